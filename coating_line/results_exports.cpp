#include "coating_line/results_exports.h"

#include "coating_line/results_table.h"
#include "coating_line/statistics_test.h"
#include "foundation/basics_extension.h"
#include "foundation/date_time_value.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "objects/exchange/poi_tovra_results.h"
#include "objects/report_window_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {
namespace results_exports_unit {

const QString results_sheet = QStringLiteral("TOVRA results");
const char* const fixed_titles[] = {"Result ID", "Time",       "VN",         "Pane_index",     "Status",
                                    "Quality_number", "Quality_string", "Position_x", "Position_y", "Position_z",
                                    "Analysis method"};
constexpr int fixed_fields = 11;
const char* const statistics_suffixes[] = {"_min", "_max", "_avg", "_sigma"};

// The place of each parameter name among the store's values; -1 for a name the store lacks.
std::vector<int32_t> value_places(const poi_tovra_results& results, const QStringList& parameter_names)
{
    std::vector<int32_t> places;
    for (const QString& name : parameter_names)
        places.push_back(results.parameter_index_from_name(name));
    return places;
}

float value_at(const poi_tovra_result& record, int32_t place)
{
    return place >= 0 && place < record.no_parameters() ? record.parameter_value[size_t(place)] : NAN;
}

// Every field followed by a comma.
QString csv_line(const QStringList& fields)
{
    QString line;
    for (const QString& field : fields)
        line += csv_field(field) + QLatin1Char(',');
    return line;
}

QString record_line(const poi_tovra_result& record, const std::vector<int32_t>& places)
{
    QStringList fields{QString::number(record.result_id), export_time_text(record.time), record.vn,
                       record.pane_index, record.status, export_number_text(record.quality_number),
                       record.quality_string, QString::number(record.position_x), QString::number(record.position_y),
                       QString::number(record.position_z), QString::number(record.analysis_method)};
    for (const int32_t place : places)
        fields << export_number_text(value_at(record, place));
    return csv_line(fields);
}

// Records from the newest back, at most number_of_records of them (all for 0 or less).
int32_t records_to_write(const poi_tovra_results& results, int32_t number_of_records)
{
    return number_of_records <= 0 ? results.no_results() : std::min(number_of_records, results.no_results());
}

// The records of a comma-separated text: quoted fields may hold commas, quotes ("") and line
// breaks; records end at CR LF, LF or CR outside quotes.
std::vector<QStringList> csv_records(const QString& text)
{
    std::vector<QStringList> records;
    QStringList fields;
    QString current;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                current += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                current += c;
            }
            continue;
        }
        if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == u',') {
            fields << current;
            current.clear();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            fields << current;
            records.push_back(any || !current.isEmpty() ? fields : QStringList());
            fields.clear();
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any || !current.isEmpty()) {
        fields << current;
        records.push_back(fields);
    }
    return records;
}

bool is_number_or_empty(const QString& text)
{
    float value = 0.0f;
    return text.isEmpty() || text.compare(QLatin1String("NAN"), Qt::CaseInsensitive) == 0 ||
           number_from_string(text, value) || string_is_number(text);
}

bool is_integer(const QString& text)
{
    int32_t value = 0;
    return integer_from_string(text, value);
}

// Empty when the line's fields can be imported, else what is wrong with them.
QString line_fault(const QStringList& items, qsizetype expected_fields)
{
    if (items.size() != expected_fields)
        return QStringLiteral("it has %1 fields instead of %2").arg(items.size()).arg(expected_fields);
    try {
        date_time_from_string(items[1]);
    } catch (const conversion_error&) {
        return QStringLiteral("the time \"%1\" is no time").arg(items[1]);
    }
    if (!is_number_or_empty(items[5]))
        return QStringLiteral("the quality number \"%1\" is no number").arg(items[5]);
    for (int i = 7; i < fixed_fields; ++i)
        if (!is_integer(items[i]))
            return QStringLiteral("\"%1\" is no whole number").arg(items[i]);
    for (qsizetype i = fixed_fields; i < items.size(); ++i)
        if (!is_number_or_empty(items[i]))
            return QStringLiteral("the value \"%1\" is no number").arg(items[i]);
    return {};
}

// Written under a temporary name in the target's folder, then renamed over it.
bool write_bytes_safely(const QString& file, const QByteArray& bytes)
{
    QSaveFile target(local_path(file));
    return target.open(QIODevice::WriteOnly) && target.write(bytes) == bytes.size() && target.commit();
}

// The display texts of the named fields of every row, each field followed by a comma; a name the
// table lacks gives an empty field.
bool export_table_fields(const results_table& table, const QStringList& names, const QString& file)
{
    std::vector<int> columns;
    for (const QString& name : names) {
        int column = -1;
        for (size_t f = 0; f < table.fields().size(); ++f)
            if (table.fields()[f].name.compare(name, Qt::CaseInsensitive) == 0) {
                column = int(f);
                break;
            }
        columns.push_back(column);
    }
    QStringList lines{csv_line(names)};
    for (const results_table::row& values : table.rows()) {
        QStringList fields;
        for (const int column : columns)
            fields << (column < 0 || size_t(column) >= values.size()
                           ? QString()
                           : table_field_text(values[size_t(column)], table.fields()[size_t(column)].type));
        lines << csv_line(fields);
    }
    return save_string_list(lines, file);
}

}  // namespace results_exports_unit
}  // namespace

QString export_number_text(long double value)
{
    return float_to_text_general(value, 15);
}

QString export_time_text(double value)
{
    return date_time_to_string(value);
}

QString table_field_text(const QVariant& value, results_table::field_type type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case results_table::field_type::date_time: return export_time_text(value.toDouble());
    case results_table::field_type::floating: return export_number_text(value.toDouble());
    case results_table::field_type::integer: return QString::number(value.toLongLong());
    case results_table::field_type::string: break;
    }
    return value.toString();
}

QString csv_field(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString results_csv_header(const QStringList& parameter_names)
{
    using namespace results_exports_unit;
    QStringList titles;
    for (const char* title : fixed_titles)
        titles << QLatin1String(title);
    return csv_line(titles + parameter_names);
}

QStringList results_csv_lines(const poi_tovra_results& results, const QStringList& parameter_names,
                              int32_t number_of_records)
{
    using namespace results_exports_unit;
    QStringList lines{results_csv_header(parameter_names)};
    const std::vector<int32_t> places = value_places(results, parameter_names);
    const int32_t count = records_to_write(results, number_of_records);
    for (int32_t i = 0; i < count; ++i)
        lines << record_line(*results.results[size_t(results.no_results() - 1 - i)], places);
    return lines;
}

bool database_export_csv(const poi_tovra_results& results, const QStringList& parameter_names, const QString& file,
                         int32_t number_of_records)
{
    return save_string_list(results_csv_lines(results, parameter_names, number_of_records), file);
}

bool database_export_excel(const poi_tovra_results& results, const QStringList& parameter_names,
                           const QString& file, const QString& format, int32_t number_of_records)
{
    using namespace results_exports_unit;
    if (!make_private_report_window)
        return false;
    const std::unique_ptr<report_window_service> book = make_private_report_window();
    book->rename_active_sheet(results_sheet);
    book->select_sheet(results_sheet);
    int col = 1;
    for (const char* title : fixed_titles)
        book->write_cell_text(results_sheet, 1, col++, QLatin1String(title));
    for (const QString& name : parameter_names)
        book->write_cell_text(results_sheet, 1, col++, name);
    const std::vector<int32_t> places = value_places(results, parameter_names);
    const int32_t count = records_to_write(results, number_of_records);
    const auto number = [&](int row, int column, long double value) {
        if (!std::isnan(value))
            book->write_cell_number(results_sheet, row, column, value);
    };
    for (int32_t i = 0; i < count; ++i) {
        const poi_tovra_result& record = *results.results[size_t(results.no_results() - 1 - i)];
        const int row = i + 2;
        number(row, 1, record.result_id);
        book->write_cell_text(results_sheet, row, 2, export_time_text(record.time));
        book->write_cell_text(results_sheet, row, 3, record.vn);
        book->write_cell_text(results_sheet, row, 4, record.pane_index);
        book->write_cell_text(results_sheet, row, 5, record.status);
        number(row, 6, record.quality_number);
        book->write_cell_text(results_sheet, row, 7, record.quality_string);
        number(row, 8, record.position_x);
        number(row, 9, record.position_y);
        number(row, 10, record.position_z);
        number(row, 11, record.analysis_method);
        for (size_t p = 0; p < places.size(); ++p)
            number(row, fixed_fields + 1 + int(p), value_at(record, places[p]));
    }
    return book->savetofile(file, format);
}

bool database_export_csv_last_pane_to_viewer_folder(const poi_tovra_results& results,
                                                    const QStringList& parameter_names, const QString& viewer_path,
                                                    bool skip_last_record)
{
    using namespace results_exports_unit;
    if (viewer_path.isEmpty() || !QFileInfo(local_path(viewer_path)).isDir())
        return true;
    int32_t index = results.no_results() - 1 - (skip_last_record ? 1 : 0);
    if (index < 0)
        return true;
    const QString pane = results.results[size_t(index)]->pane_index;
    // A pane name that would leave the folder names no viewer file.
    if (pane.isEmpty() || pane.contains(u'/') || pane.contains(u'\\') || pane.contains(QLatin1String("..")))
        return false;
    const std::vector<int32_t> places = value_places(results, parameter_names);
    QStringList lines{results_csv_header(parameter_names)};
    for (; index >= 0 && results.results[size_t(index)]->pane_index == pane; --index)
        lines << record_line(*results.results[size_t(index)], places);
    return save_string_list(lines, viewer_path + pane + QStringLiteral(".csv"));
}

bool database_import_csv(poi_tovra_results& results, const QStringList& parameter_names, const QString& file,
                         QString& refusal)
{
    using namespace results_exports_unit;
    QFile source(local_path(file));
    if (!source.open(QIODevice::ReadOnly)) {
        refusal = QStringLiteral("The file ") + file + QStringLiteral(" cannot be read; nothing is imported.");
        return false;
    }
    const std::vector<QStringList> records = csv_records(text_from_file_bytes(source.readAll()));
    if (records.empty()) {
        refusal = QStringLiteral("The file ") + file + QStringLiteral(" holds no header line; nothing is imported.");
        return false;
    }
    const qsizetype expected = records.front().size();
    std::vector<QStringList> lines;
    for (size_t r = 1; r < records.size(); ++r) {
        if (records[r].isEmpty())
            continue;
        QStringList items;
        for (const QString& item : records[r])
            items << item.trimmed();
        const QString fault = line_fault(items, expected);
        if (!fault.isEmpty()) {
            refusal = QStringLiteral("Line %1 of the file ").arg(r + 1) + file + QStringLiteral(": ") + fault +
                      QStringLiteral("; nothing is imported.");
            return false;
        }
        lines.push_back(items);
    }
    for (const QStringList& items : lines) {
        results.insert_result_at_top_of_list();
        results.current_record = results.results.front().get();
        results.set_Time_from_string(items[1]);
        results.set_VN(items[2]);
        results.set_Pane_index(items[3]);
        results.set_Status(items[4]);
        results.set_Quality_number_from_string(items[5]);
        results.set_Quality_string(items[6]);
        results.set_Position_x_from_string(items[7]);
        results.set_Position_y_from_string(items[8]);
        results.set_Position_z_from_string(items[9]);
        results.set_analysis_method_from_string(items[10]);
        for (qsizetype p = 0; p < parameter_names.size() && fixed_fields + p < items.size(); ++p)
            results.set_parameter_value_by_name_from_string(parameter_names[p], items[fixed_fields + p]);
    }
    return true;
}

bool database_export_statistics_csv(const results_table& table, const QStringList& parameter_names,
                                    const QString& file)
{
    using namespace results_exports_unit;
    QStringList names{QStringLiteral("Time"), QStringLiteral("VN"), QStringLiteral("Pane_index")};
    for (const QString& name : parameter_names)
        for (const char* suffix : statistics_suffixes)
            names << name + QLatin1String(suffix);
    return export_table_fields(table, names, file);
}

bool database_export_statistics_checks_csv(const results_table& table, const statistics_test& specifications,
                                           const QString& file)
{
    using namespace results_exports_unit;
    QStringList names{QStringLiteral("Time"), QStringLiteral("Pane_index"), QStringLiteral("Specification")};
    for (const statistics_target& target : specifications.target_checks)
        names << target.target_name;
    return export_table_fields(table, names, file);
}

bool save_table_xml(const results_table& table, const QString& file)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("table"));
    xml.writeStartElement(QStringLiteral("fields"));
    for (const results_table::field& f : table.fields()) {
        xml.writeStartElement(QStringLiteral("field"));
        xml.writeAttribute(QStringLiteral("name"), f.name);
        xml.writeAttribute(QStringLiteral("type"), QString::number(int(f.type)));
        xml.writeAttribute(QStringLiteral("size"), QString::number(f.size));
        xml.writeAttribute(QStringLiteral("required"), f.required ? QStringLiteral("1") : QStringLiteral("0"));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    for (const results_table::row& values : table.rows()) {
        xml.writeStartElement(QStringLiteral("row"));
        for (size_t i = 0; i < values.size() && i < table.fields().size(); ++i) {
            if (values[i].isNull())
                continue;
            const auto type = table.fields()[i].type;
            xml.writeAttribute(QStringLiteral("f%1").arg(i),
                               type == results_table::field_type::string    ? values[i].toString()
                               : type == results_table::field_type::integer ? QString::number(values[i].toLongLong())
                                                                            : QString::number(values[i].toDouble(), 'g', 17));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return results_exports_unit::write_bytes_safely(file, bytes);
}

bool post_table_xml(results_table& table, const QString& file)
{
    QFile source(local_path(file));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QXmlStreamReader xml(&source);
    QStringList names;
    std::vector<results_table::row> rows;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("field")) {
            names << xml.attributes().value(QStringLiteral("name")).toString();
        } else if (xml.name() == QLatin1String("row")) {
            results_table::row values;
            for (const results_table::field& f : table.fields()) {
                const qsizetype i = names.indexOf(f.name);
                const QString key = QStringLiteral("f%1").arg(i);
                if (i < 0 || !xml.attributes().hasAttribute(key)) {
                    values.emplace_back();
                    continue;
                }
                const QString text = xml.attributes().value(key).toString();
                bool ok = true;
                if (f.type == results_table::field_type::string)
                    values.emplace_back(text);
                else if (f.type == results_table::field_type::integer)
                    values.emplace_back(text.toLongLong(&ok));
                else
                    values.emplace_back(text.toDouble(&ok));
                if (!ok)
                    return false;
            }
            rows.push_back(std::move(values));
        }
    }
    return !xml.hasError() && table.post(rows);
}

bool save_table_binary(const results_table& table, const QString& file)
{
    QFile source(local_path(table.file_name()));
    return table.is_open() && source.open(QIODevice::ReadOnly) && results_exports_unit::write_bytes_safely(file, source.readAll());
}
