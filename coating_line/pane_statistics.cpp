/*
 * Gathers the measured values of the open pane under a head and, when the pane is finished, turns
 * them into a statistics row and a check row judged against specifications from a settings file.
 * The running values live in the line, sorted by vn. A finish carries a mark made of a result id
 * and the kind of finish, by which a repeat after a restart finds out what is already stored.
 * Values the results store has no column for are also kept in a text file until the finish.
 * Specifications must be read and the tables opened before rebuild_open_panes, which relies on the
 * marks and the position range.
 */
#include "coating_line/pane_statistics.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/varnel.h"
#include "foundation/appended_line.h"
#include "foundation/date_time_value.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/message_board.h"
#include "foundation/string_list_file.h"
#include "foundation/text_items.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {
namespace pane_statistics_unit {

using field = results_table::field;
using field_type = results_table::field_type;

// Handled like a parameter of this name in the line's statistics, so it gets the same four columns
// as a real parameter.
const QString quality_number = QStringLiteral("Quality_number");
// The order must match the values array in save_statistics, which pairs the two by index.
const char* const suffixes[] = {"_min", "_max", "_avg", "_sigma"};
const QString count_key = QStringLiteral("Number of target specifications");
// The position in this array is the k of key(). read_statistical_specifications picks entries by
// fixed position and specification_file_lines writes them in this order, so a new entry in the
// middle would shift both. The trailing blank separates the text from the number.
const char* const specification_keys[] = {"Name of specification ",
                                          "VN ",
                                          "Parameter name ",
                                          "Quantity (avg, range, sigma) ",
                                          "Target value ",
                                          "Tolerated minimum ",
                                          "Tolerated maximum ",
                                          "Display: Minimum ",
                                          "Display: Maximum ",
                                          "Display: Ticklength ",
                                          "Display: Decimals ",
                                          "Critical quantity (yes/no) "};
const QString range_minimum_key = QStringLiteral("Position range minimum");
const QString range_maximum_key = QStringLiteral("Position range maximum");
// Size of the text fields of both tables.
constexpr int32_t text_size = 30;
// More specifications than a file of reasonable size can hold are not believed.
constexpr int32_t most_specifications = 1000;

// The number i counts from 1: key(1, 3) gives "VN 3".
QString key(int k, int32_t i)
{
    return QLatin1String(specification_keys[k]) + QString::number(i);
}

// A line with two parameters gives three names with the quality number, so 3 * 4 = 12 value
// columns and 15 fields in all.
std::vector<field> statistics_fields(const coating_line& line)
{
    std::vector<field> fields{{QStringLiteral("Time"), field_type::date_time, 0, true},
                              {QStringLiteral("VN"), field_type::string, text_size, true},
                              {QStringLiteral("Pane_index"), field_type::string, text_size, true}};
    QStringList names{quality_number};
    for (int32_t i = 0; i < line.no_parameters(); ++i)
        names << line.parameter_name(i);
    for (const QString& name : names)
        for (const char* suffix : suffixes)
            fields.push_back({name + QLatin1String(suffix), field_type::floating, 0, false});
    return fields;
}

// Letter case is ignored, as in the check for taken names in connect_checks_table. Gives -1 when
// no field has the name.
int field_index(const results_table& table, const QString& name)
{
    for (size_t f = 0; f < table.fields().size(); ++f)
        if (table.fields()[f].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(f);
    return -1;
}

// A name without a column is passed over silently, so callers may offer any parameter. The row
// must be sized from the fields of the same table, or the index would point to a different column.
void set_field(results_table::row& values, const results_table& table, const QString& name, const QVariant& value)
{
    const int f = field_index(table, name);
    if (f >= 0 && size_t(f) < values.size())
        values[size_t(f)] = value;
}

// Packs both parts into one number: id 25 with kind 2 gives 102, and 102 / 4 = 25 with remainder 2
// gives them back. This needs kinds from 0 to 3. Marks sort by result id first, so the larger mark
// belongs to the later id or, for equal ids, to the higher kind.
int64_t mark_of(int64_t result_id, pane_statistics::finish_kind kind)
{
    return result_id * 4 + int64_t(kind);
}

// A line of the open-pane values file: the result's id, its head, and the name and value pairs.
struct kept_values {
    int64_t id = -1;
    QString vn;
    std::vector<std::pair<QString, QString>> values;
};

// Compact JSON escapes line breaks inside texts, so a record takes exactly one line and
// read_kept_values can split the file at the line feeds. The values stay texts, which keeps them
// as they were delivered.
QByteArray line_of(const kept_values& kept)
{
    QJsonArray values;
    for (const auto& [name, value] : kept.values)
        values.append(QJsonArray{name, value});
    const QJsonObject json{{QStringLiteral("id"), qint64(kept.id)},
                           {QStringLiteral("vn"), kept.vn},
                           {QStringLiteral("values"), values}};
    return QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
}

// The file's lines, whole ones only (a kill may have cut the last), each with its text.
std::vector<std::pair<kept_values, QByteArray>> read_kept_values(const QString& file)
{
    std::vector<std::pair<kept_values, QByteArray>> lines;
    QFile source(local_path(file));
    if (!source.open(QIODevice::ReadOnly))
        return lines;
    for (const QByteArray& line : source.readAll().split('\n')) {
        // Text that is not complete JSON parses to an empty object and is skipped below. So is the
        // empty piece that split leaves after the last line feed.
        const QJsonObject json = QJsonDocument::fromJson(line).object();
        if (json.isEmpty())
            continue;
        kept_values kept;
        kept.id = json.value(QStringLiteral("id")).toInteger(-1);
        kept.vn = json.value(QStringLiteral("vn")).toString();
        for (const QJsonValue& pair : json.value(QStringLiteral("values")).toArray())
            kept.values.emplace_back(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
        // split took the line feed away. It is put back so that forget_open_pane_values can write
        // the text out unchanged.
        lines.emplace_back(std::move(kept), line + '\n');
    }
    return lines;
}

}  // namespace pane_statistics_unit
}  // namespace

// Undoes the naming of statistics_fields: "Speed_avg" gives "Speed". A column without one of the
// suffixes, such as "Time", comes back as it is, and so does a bare "_avg", which would otherwise
// leave an empty name.
QString statistics_column_parameter(const QString& column)
{
    using namespace pane_statistics_unit;
    for (const char* suffix : suffixes)
        if (column.endsWith(QLatin1String(suffix)) && column.size() > qsizetype(qstrlen(suffix)))
            return column.chopped(qsizetype(qstrlen(suffix)));
    return column;
}

QString pane_statistics::statistics_file()
{
    return product_file(QStringLiteral("tovra_statistics.cds"));
}

QString pane_statistics::checks_file()
{
    return product_file(QStringLiteral("tovra_statistics_checks.cds"));
}

QString pane_statistics::specifications_file()
{
    return product_file(QStringLiteral("statistical_target_specifications.ini"));
}

QString pane_statistics::open_pane_values_file()
{
    return product_file(QStringLiteral("open_pane_values.txt"));
}

// Only these two words, in any letter case, exclude a result. Any other text counts, an empty one
// included.
bool pane_statistics::quality_counts(const QString& quality_string)
{
    const QString lower = quality_string.toLower();
    return lower != QLatin1String("bad") && lower != QLatin1String("rejected");
}

// An existing table keeps its rows and can only gain columns; the indexes passed in are used for a
// new file alone. A new table has to be defined before it is created, and created before it is
// opened. Callers must include an index named "bytime", because it is selected at the end.
void pane_statistics::open_or_create(results_table& table, const QString& file, const QString& creation_note,
                                     const std::vector<results_table::field>& fields,
                                     const std::vector<results_table::index>& indexes)
{
    if (QFileInfo::exists(local_path(file))) {
        if (!table.open(file))
            return;
        const QStringList added = table.add_missing_fields(fields);
        if (!added.isEmpty())
            message_board_message(QStringLiteral("The table ") + file + QStringLiteral(" gets the new columns ") +
                                  added.join(QStringLiteral(", ")) + u'.');
    } else {
        show_message(creation_note);
        table.define(fields, indexes);
        if (!table.create(file) || !table.open(file)) {
            message_board_message(QStringLiteral("The table ") + file + QStringLiteral(" could not be created."));
            return;
        }
    }
    table.set_index(QStringLiteral("bytime"));
}

void pane_statistics::re_build_statistics_database(const coating_line& line)
{
    using namespace pane_statistics_unit;
    open_or_create(tovra_statistics, statistics_file(),
                   QStringLiteral("Please note: Creating new statistics database table. Press OK to continue."),
                   statistics_fields(line),
                   {{QStringLiteral("bytime"), {QStringLiteral("Time"), QStringLiteral("VN")}},
                    {QStringLiteral("byvn"), {QStringLiteral("VN"), QStringLiteral("Pane_index"), QStringLiteral("Time")}},
                    {QStringLiteral("bypane"), {QStringLiteral("Pane_index"), QStringLiteral("Time")}}});
}

// Turns the specification names into columns, so statistics_specs must be filled first.
void pane_statistics::connect_checks_table()
{
    using namespace pane_statistics_unit;
    std::vector<field> fields{{QStringLiteral("Time"), field_type::date_time, 0, true},
                              {QStringLiteral("Pane_index"), field_type::string, text_size, true},
                              {QStringLiteral("Specification"), field_type::string, text_size, true}};
    // A column per name: an empty name or the second of two equal names (in any letter case) has none.
    for (const statistics_target& target : statistics_specs.target_checks) {
        // The search covers the three fixed fields as well: a specification called "time" counts
        // as taken.
        const bool taken = target.target_name.trimmed().isEmpty() ||
                           std::any_of(fields.begin(), fields.end(), [&](const field& f) {
                               return f.name.compare(target.target_name, Qt::CaseInsensitive) == 0;
                           });
        if (taken)
            message_board_message(QStringLiteral("The statistical specification \"") + target.target_name +
                                  QStringLiteral("\" has no column of its own in the statistics checks table."));
        else
            fields.push_back({target.target_name, field_type::floating, 0, false});
    }
    open_or_create(tovra_statistics_checks, checks_file(),
                   QStringLiteral("Please note: Creating new statistics checks database table. Press OK to continue."),
                   fields,
                   {{QStringLiteral("bytime"), {QStringLiteral("Time")}},
                    {QStringLiteral("bypane"), {QStringLiteral("Pane_index")}}});
}

// Without a file the specifications are emptied, the checks table is closed and the position range
// goes back to its defaults, so nothing of a previously loaded product stays in force. Closing
// matters because save_statistics takes an open checks table as the sign that check rows are
// wanted.
void pane_statistics::read_statistical_specifications()
{
    using namespace pane_statistics_unit;
    QStringList list;
    if (!QFileInfo::exists(local_path(specifications_file())) || !load_string_list(specifications_file(), list)) {
        statistics_specs.set_new_length(0);
        tovra_statistics_checks.close();
        statistics_position_range_minimum = float(no_position);
        statistics_position_range_maximum = 100000.0f;
        return;
    }
    int32_t n = 0;
    get_integer(list, count_key, n, 0);
    // A negative count becomes 0 and a count of 5000 becomes 1000, before any memory is reserved
    // for it.
    n = std::clamp(n, 0, most_specifications);
    statistics_specs.set_new_length(n);
    for (int32_t i = 1; i <= n; ++i) {
        statistics_target& t = statistics_specs.target_checks[size_t(i - 1)];
        get_string(list, key(0, i), t.target_name, QString());
        get_string(list, key(1, i), t.vn, QString());
        get_string(list, key(2, i), t.parameter_name, QString());
        get_string(list, key(3, i), t.checked_quantity, QString());
        // In the order of specification_keys 4 to 9, since the loop below pairs number k with key
        // 4 + k.
        float* const numbers[] = {&t.target_value, &t.tolerated_min, &t.tolerated_max,
                                  &t.display_min,  &t.display_max,   &t.display_tick_length};
        for (int k = 0; k < 6; ++k)
            get_single(list, key(4 + k, i), *numbers[k], 0.0f);
        get_integer(list, key(10, i), t.decimals, 0);
        QString critical;
        get_string(list, key(11, i), critical, QString());
        t.parameter_critical_for_rejection = yesno(critical);
    }
    // The position range is read even with no specifications, because it also decides which
    // results enter the statistics.
    get_single(list, range_minimum_key, statistics_position_range_minimum, float(no_position));
    get_single(list, range_maximum_key, statistics_position_range_maximum, 100000.0f);
    if (n > 0)
        connect_checks_table();
    else
        tovra_statistics_checks.close();
}

// Writes a key line followed by its value line, with the same key texts the reader looks up. One
// specification gives 2 + 24 + 4 = 30 lines. The values are taken as texts and are not checked
// here.
QStringList pane_statistics::specification_file_lines(const std::vector<specification_texts>& specifications,
                                                      const QString& range_minimum, const QString& range_maximum)
{
    using namespace pane_statistics_unit;
    QStringList lines{count_key, QString::number(specifications.size())};
    for (size_t i = 0; i < specifications.size(); ++i)
        for (int k = 0; k < 12; ++k)
            lines << key(k, int32_t(i + 1)) << specifications[i][size_t(k)];
    lines << range_minimum_key << range_minimum << range_maximum_key << range_maximum;
    return lines;
}

// ---- Collecting ----

void pane_statistics::add_values(coating_line& line, const poi_tovra_results& results, const poi_tovra_result& record)
{
    // Both limits are needed: p indexes the names of the results and the values of the record, and
    // a record may hold fewer values than there are names.
    for (int32_t p = 0; p < results.no_parameters() && p < record.no_parameters(); ++p) {
        const float value = record.parameter_value[size_t(p)];
        // NaN stands for no value. Nine significant digits are enough to bring a float back
        // exactly from its text.
        if (!std::isnan(value))
            line.update_statistics(record.vn, results.parameter_name[p], QString::number(value, 'g', 9));
    }
    add_quality_number(line, record);
}

// Shared by add_record and add_values, so the number is treated alike in live collection and after
// a restart.
void pane_statistics::add_quality_number(coating_line& line, const poi_tovra_result& record)
{
    using namespace pane_statistics_unit;
    // A quality number of 0 says that no fit was made, as for a value entered by hand.
    if (!std::isnan(record.quality_number) && record.quality_number != 0.0f)
        line.update_statistics(record.vn, quality_number, QString::number(record.quality_number, 'g', 9));
}

// Closes the pane before the one that the record opens, so it has to run before the record's own
// values are added. The mark bears the id of that record, and the kind new_pane tells
// collected_after_last_finish that the record itself still belongs to the open pane. The viewer
// callback goes first, while the statistics have not yet been reset.
void pane_statistics::finish_previous_pane(coating_line& line, const poi_tovra_result& record)
{
    if (write_viewer_file)
        write_viewer_file(true);
    save_statistics(line, record.vn, record.result_id, finish_kind::new_pane);
}

// Names in the head's statistics that cannot be read back from the results after a restart. The
// quality number is left out because the record itself carries it.
QStringList pane_statistics::parameters_without_column(const coating_line& line, const QString& vn,
                                                       const poi_tovra_results& results)
{
    using namespace pane_statistics_unit;
    QStringList names;
    for (int32_t i = 0; i < line.no_statistics_parameters(vn); ++i) {
        const QString name = line.statistics_parameter_name(vn, i);
        if (name != quality_number && !results.parameter_name.contains(name))
            names << name;
    }
    return names;
}

// Failure is reported once and then not again until an append has succeeded, so a lasting write
// problem does not produce a message per result.
void pane_statistics::keep_open_pane_values(const QStringList& without_column, const result_file_content& content,
                                            const poi_tovra_result& record)
{
    using namespace pane_statistics_unit;
    kept_values kept{record.result_id, record.vn, {}};
    for (const auto& parameter : content.parameters)
        if (!std::isnan(parameter.value) && without_column.contains(parameter.name))
            kept.values.emplace_back(parameter.name, parameter.value_text);
    // The line is written even if it holds no values. It then proves that this result had none to
    // keep, whereas rebuild_open_panes takes a result without a line as one whose values are
    // missing.
    if (append_line(open_pane_values_file(), line_of(kept))) {
        keeping_failure_said_ = false;
    } else if (!keeping_failure_said_) {
        keeping_failure_said_ = true;
        message_board_message(QStringLiteral("The values of ") + without_column.join(QStringLiteral(", ")) +
                              QStringLiteral(" of the open pane cannot be kept in ") + open_pane_values_file() +
                              QStringLiteral("; after a restart the pane's rows leave them empty."));
    }
}

// Removes the lines of one head; lines of other heads may belong to panes that are still open and
// are carried over.
void pane_statistics::forget_open_pane_values(const QString& vn)
{
    using namespace pane_statistics_unit;
    const QString file = open_pane_values_file();
    if (!QFileInfo::exists(local_path(file)))
        return;
    // QSaveFile writes to a temporary file and replaces the old one only at commit, so an
    // interruption before that leaves the old lines whole. If no other head has lines, nothing is
    // committed and the file is deleted instead.
    QSaveFile target(local_path(file));
    bool others = false;
    bool kept = target.open(QIODevice::WriteOnly);
    if (kept)
        for (const auto& [values, text] : read_kept_values(file))
            if (values.vn != vn) {
                target.write(text);
                others = true;
            }
    // Lines left behind name results of finished panes, which no restart collects again.
    if (kept)
        kept = others ? target.commit() : QFile::remove(local_path(file));
    if (!kept)
        message_board_message(QStringLiteral("The values of the finished pane of ") + vn +
                              QStringLiteral(" could not be removed from ") + file + u'.');
}

// Takes in one result as it arrives: filter, add the values, keep those the store has no column
// for, and finish the pane if it is complete. Values come from the result file as texts here,
// while add_values uses the stored numbers.
void pane_statistics::add_record(coating_line& line, const poi_tovra_results& results,
                                 const result_file_content& content, const poi_tovra_result& record, float y,
                                 bool repeat)
{
    using namespace pane_statistics_unit;
    // A record filed again after a kill that a finish has taken into its pane already.
    if (repeat && !collected_after_last_finish(record))
        return;
    // Both bounds are exclusive. The negated comparisons also turn away a NaN position, which y <=
    // minimum would let through.
    if (!quality_counts(record.quality_string) || !(y > statistics_position_range_minimum) ||
        !(y < statistics_position_range_maximum))
        return;
    for (const auto& parameter : content.parameters)
        if (!std::isnan(parameter.value))
            line.update_statistics(record.vn, parameter.name, parameter.value_text);
    add_quality_number(line, record);
    // Comes after the update, so that names first seen in this result are known to the head, and
    // before a possible finish, which removes the head's lines from the file again.
    if (const QStringList without_column = parameters_without_column(line, record.vn, results);
        !without_column.isEmpty())
        keep_open_pane_values(without_column, content, record);
    if (!line.finalize_statistics_check(record.vn))
        return;
    if (write_viewer_file)
        write_viewer_file(false);
    save_statistics(line, record.vn, record.result_id, finish_kind::completed);
}

// Finishes the pane of one head: builds both rows, posts them under one mark and resets the head.
// The two tables are asked for the mark separately, so a finish that was cut short between them
// adds just the row that is missing. If the line has nothing to finalize, the posts are still made
// with the mark but without rows.
void pane_statistics::save_statistics(coating_line& line, const QString& vn, int64_t result_id, finish_kind kind)
{
    using namespace pane_statistics_unit;
    // The id "---" means that there is no pane to finish; nothing is written, reset or forgotten.
    const QString full_pane = line.current_pane_id(vn);
    if (full_pane == QLatin1String("---"))
        return;
    // The tables keep texts at the size of their text fields.
    const QString pane = full_pane.left(text_size);
    // Without a result id there is no mark to look up, so both tables count as not yet written.
    const int64_t mark = result_id < 0 ? -1 : mark_of(result_id, kind);
    const bool rows_written = mark >= 0 && tovra_statistics.has_mark(mark);
    const bool checks_written = mark >= 0 && tovra_statistics_checks.has_mark(mark);
    std::vector<results_table::row> statistics_rows;
    std::vector<results_table::row> check_rows;
    if (line.finalize_statistics(vn)) {
        if (pane != full_pane && !rows_written)
            message_board_message(QStringLiteral("The pane index ") + full_pane +
                                  QStringLiteral(" is longer than %1 characters; its statistics are kept as pane ")
                                      .arg(text_size) +
                                  pane + u'.');
        // One time for both rows and the SQL row, so that they can be matched.
        const double now = date_time_value(current_date_time());
        results_table::row statistics_row(tovra_statistics.fields().size());
        set_field(statistics_row, tovra_statistics, QStringLiteral("Time"), now);
        set_field(statistics_row, tovra_statistics, QStringLiteral("VN"), vn.left(text_size));
        set_field(statistics_row, tovra_statistics, QStringLiteral("Pane_index"), pane);
        // With the checks table closed the verdict is still worked out, but no check row is posted
        // and post_sql_check_row is not called.
        const bool checked = tovra_statistics_checks.is_open();
        results_table::row check_row(tovra_statistics_checks.fields().size());
        set_field(check_row, tovra_statistics_checks, QStringLiteral("Time"), now);
        set_field(check_row, tovra_statistics_checks, QStringLiteral("Pane_index"), pane);
        QString verdict = QStringLiteral("Good");
        sql_check_row sql_row{now, pane, QString(), {}};
        // Parameters that lost some of their values in a restart. Figures from the remainder would
        // look complete, so their columns stay empty and their targets are not judged.
        const QSet<QString> not_rebuilt = not_rebuilt_[vn];
        for (int32_t i = 0; i < line.no_statistics_parameters(vn); ++i) {
            const QString name = line.statistics_parameter_name(vn, i);
            if (not_rebuilt.contains(name))
                continue;
            const float minimum = line.statistics_parameter_min(vn, i);
            const float maximum = line.statistics_parameter_max(vn, i);
            const float average = line.statistics_parameter_average(vn, i);
            const float sigma = line.statistics_parameter_stddev(vn, i);
            const float values[] = {minimum, maximum, average, sigma};
            for (int k = 0; k < 4; ++k)
                set_field(statistics_row, tovra_statistics, name + QLatin1String(suffixes[k]), values[k]);
            for (const statistics_target& target : statistics_specs.target_checks) {
                if (target.parameter_name != name || target.vn != vn)
                    continue;
                // Blanks at the ends and letter case do not matter. For a minimum of 2.0 and a
                // maximum of 2.5, "range" gives 0.5.
                const QString quantity = target.checked_quantity.trimmed().toLower();
                std::optional<float> v;
                if (quantity == QLatin1String("avg"))
                    v = average;
                else if (quantity == QLatin1String("sigma"))
                    v = sigma;
                else if (quantity == QLatin1String("range"))
                    v = maximum - minimum;
                if (v)
                    set_field(check_row, tovra_statistics_checks, target.target_name, *v);
                const float judged = v.value_or(0.0f);
                // The limits themselves are tolerated: between 1.0 and 2.0, a value of 2.0 passes
                // and 2.1 does not. A target that is not critical fills its column but leaves the
                // verdict alone, and once the verdict is "Bad" no later target turns it back.
                const bool bad = judged < target.tolerated_min || judged > target.tolerated_max;
                if (target.parameter_critical_for_rejection && bad)
                    verdict = QStringLiteral("Bad");
                if (target.parameter_critical_for_rejection && v) {
                    QString column = target.target_name;
                    // The SQL row takes critical targets only, with underscores for the blanks in
                    // their names.
                    sql_row.values.emplace_back(column.replace(u' ', u'_'), double(*v));
                }
            }
        }
        set_field(check_row, tovra_statistics_checks, QStringLiteral("Specification"), verdict);
        sql_row.specification = verdict;
        statistics_rows.push_back(std::move(statistics_row));
        if (checked)
            check_rows.push_back(std::move(check_row));
        // Both callbacks depend on the mark of their own table, so a pane whose finish is already
        // stored is not announced a second time.
        if (pane_saved && !rows_written)
            pane_saved(pane);
        if (checked && !checks_written && post_sql_check_row)
            post_sql_check_row(sql_row);
    }
    // The full vn, not the shortened one of the row, because collected_after_last_finish asks for
    // the last mark by the record's full vn.
    const QString label = vn;
    if (!rows_written && tovra_statistics.is_open() && !tovra_statistics.post(statistics_rows, mark, label))
        message_board_message(QStringLiteral("The statistics of pane ") + pane + QStringLiteral(" of ") + vn +
                              QStringLiteral(" could not be written to ") + tovra_statistics.file_name() + u'.');
    if (!checks_written && tovra_statistics_checks.is_open() &&
        !tovra_statistics_checks.post(check_rows, mark, label))
        message_board_message(QStringLiteral("The statistics check of pane ") + pane +
                              QStringLiteral(" could not be written to ") + tovra_statistics_checks.file_name() +
                              u'.');
    // Clearing comes after the posts: if the program stops earlier, the kept values are still in
    // the file for rebuild_open_panes. It is done after a failed post too, so the next pane starts
    // empty.
    line.reset_statistics(vn);
    not_rebuilt_.erase(vn);
    forget_open_pane_values(vn);
}

int64_t pane_statistics::highest_marked_result_id() const
{
    const int64_t mark = std::max(tovra_statistics.highest_mark(), tovra_statistics_checks.highest_mark());
    // The test for a negative mark is needed because -1 / 4 is 0 in C++, which would pass for
    // result id 0.
    return mark < 0 ? -1 : mark / 4;
}

// Tells whether the record still belongs to the open pane of its head, or was dealt with by an
// earlier finish.
bool pane_statistics::collected_after_last_finish(const poi_tovra_result& record) const
{
    // A finish counts once both tables hold it: a kill between the statistics row and the check
    // row leaves the finish to be done again, which writes the missing row alone. A finish caused
    // by the record itself for a new pane came before the record's values.
    int64_t mark = tovra_statistics.last_mark(record.vn);
    // The older of the two marks decides: marks 100 and 80 stand for results 25 and 20, so
    // everything after 20 is collected again.
    if (tovra_statistics_checks.is_open())
        mark = std::min(mark, tovra_statistics_checks.last_mark(record.vn));
    const int64_t finished_by = mark < 0 ? -1 : mark / 4;
    // If result 25 completed its pane, 25 is done and 26 is the first to collect. If 25 opened a
    // new pane, 25 has to be collected as well.
    return record.result_id > finished_by ||
           (record.result_id == finished_by && mark % 4 == int64_t(finish_kind::new_pane));
}

// Finishes the open panes of the heads that the line lists, with the kind product_left.
void pane_statistics::save_statistics_all_vn(coating_line& line, const poi_tovra_results& results)
{
    QStringList heads;
    line.fill_vn_list(heads);
    for (const QString& vn : heads) {
        // The search runs from the back and stops at the first match, the result filed last for
        // this head. A head without results keeps -1 and is saved without a mark.
        int64_t newest = -1;
        for (auto it = results.results.rbegin(); it != results.results.rend() && newest < 0; ++it)
            if ((*it)->vn == vn)
                newest = (*it)->result_id;
        save_statistics(line, vn, newest, finish_kind::product_left);
    }
}

// Restores the running statistics after a restart. For each head it finds the latest stretch of
// results with one pane index, drops what an earlier finish has used, and adds the rest as if it
// had just arrived.
void pane_statistics::rebuild_open_panes(coating_line& line, const poi_tovra_results& results)
{
    using namespace pane_statistics_unit;
    // The last line of a result wins: a result filed again after a kill may have two.
    std::map<int64_t, kept_values> kept;
    for (auto& [values, text] : read_kept_values(open_pane_values_file()))
        kept[values.id] = std::move(values);
    for (varnel* head : line.heads()) {
        const QString vn = head->name;
        // Starting from nothing keeps a repeated rebuild from counting values twice.
        head->reset_statistics();
        std::vector<const poi_tovra_result*> run;
        for (auto it = results.results.rbegin(); it != results.results.rend(); ++it) {
            if ((*it)->vn != vn)
                continue;
            // Results of other heads in between do not end the stretch, but another pane index of
            // this head does. Going back through P7, P7, P6, P7 collects the first two only.
            if (!run.empty() && (*it)->pane_index != run.front()->pane_index)
                break;
            run.push_back(it->get());
        }
        not_rebuilt_.erase(vn);
        if (run.empty())
            continue;
        // Set even if every result of the stretch turns out to be finished, so the head still
        // knows its latest pane.
        head->last_pane = run.front()->pane_index;
        const QStringList without_column = parameters_without_column(line, vn, results);
        bool collected = false;
        bool values_missing = false;
        // The stretch was gathered newest first; walking it backwards adds the values in the order
        // they were filed.
        for (auto it = run.rbegin(); it != run.rend(); ++it) {
            const poi_tovra_result& record = **it;
            // The same quality and position conditions as in add_record, so the rebuilt statistics
            // rest on the same choice of results.
            if (collected_after_last_finish(record) && quality_counts(record.quality_string) &&
                float(record.position_y) > statistics_position_range_minimum &&
                float(record.position_y) < statistics_position_range_maximum) {
                add_values(line, results, record);
                collected = true;
                const auto values = kept.find(record.result_id);
                // A line with the right id but another vn is no match. One result without a line
                // is enough to make the kept parameters of the pane incomplete.
                if (values == kept.end() || values->second.vn != vn) {
                    values_missing = true;
                    continue;
                }
                // Names that have a column in the results are skipped, since add_values has
                // already supplied them and they would count twice.
                for (const auto& [name, value] : values->second.values)
                    if (without_column.contains(name))
                        line.update_statistics(vn, name, value);
            }
        }
        // With a line for every collected result, the kept parameters are complete and are
        // reported like the others.
        if (!collected || !values_missing)
            continue;
        for (const QString& name : without_column) {
            // With lines for two of three results, an average would silently rest on two. The name
            // is therefore barred until save_statistics finishes this pane and erases the entry.
            not_rebuilt_[vn].insert(name);
            message_board_message(QStringLiteral("The statistics of ") + name + QStringLiteral(" in pane ") +
                                  head->last_pane + QStringLiteral(" of ") + vn +
                                  QStringLiteral(" cannot be collected again after the restart (the results store "
                                                 "keeps no ") +
                                  name + QStringLiteral(" and its values were not kept); the pane's rows leave it "
                                                        "empty and do not judge it."));
        }
    }
}
