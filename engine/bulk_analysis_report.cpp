// The report of a sample: every results file of its method folder in the workbook sheet
// "Bulk analysis report" and in text files, with average, deviation and range of each value.

#include "engine/keldo_98_main.h"
#include "foundation/bulk_analysis.h"
#include "foundation/file_listing.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "views/report_w.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace {
namespace bulk_analysis_report_unit {

const QString sheet = QStringLiteral("Bulk analysis report");
const QString thickness = QStringLiteral("Thickness [micron]:");

// Invalid, modified and inconsistent files all stay in the list; the flags decide whether the
// values are shown, counted in the statistics or followed by a note.
struct results_file {
    QString name;
    // Without its ".inv" marker.
    bool valid = true;
    // With a ".rem" file beside it.
    bool modified = false;
    // Its names are those of the first file.
    bool consistent = true;
    // One value per entry of analysis::names, in the same order, or empty when the file is
    // inconsistent, so check consistent before indexing.
    std::vector<float> values;
};

// All zero when no file could be counted for the parameter.
struct statistics {
    float average = 0.0f, deviation = 0.0f, range = 0.0f, minimum = 0.0f, maximum = 0.0f;
};

// Here names, decimals and per_name share one index: entry i of each belongs to the same
// parameter, as does values[i] in a consistent file. The first file sets names and decimals.
struct analysis {
    QStringList names;
    std::vector<int32_t> decimals;
    std::vector<results_file> files;
    std::vector<statistics> per_name;

    int index_of(const QString& name) const { return int(names.indexOf(name)); }
    QString text(float value, int index) const { return single_to_string(value, 10, decimals[size_t(index)]); }
    // The value of the named parameter in the file as report text; empty when there is none.
    QString text_of(const results_file& file, const QString& name) const
    {
        // Both tests guard the indexing: index_of gives -1 for an unknown name, and an
        // inconsistent file has no values at all.
        const int index = index_of(name);
        return index < 0 || !file.consistent ? QString() : text(file.values[size_t(index)], index);
    }
};

int32_t decimals_of(const QString& value_text)
{
    // Counts the characters after the point: "12.50" has its point at 2 and size 5, so 5 - 2 - 1
    // gives 2 decimals. Text without a point gives 0.
    const qsizetype point = value_text.indexOf(u'.');
    return point < 0 ? 0 : int32_t(value_text.size() - point - 1);
}

void split(const QString& line, QString& name, QString& value)
{
    // Only the first tab separates; later tabs stay in the value. A line without a tab is all name
    // with an empty value, which decimals_of turns into 0 decimals.
    const qsizetype tab = line.indexOf(u'\t');
    name = (tab < 0 ? line : line.left(tab)).trimmed();
    value = tab < 0 ? QString() : line.mid(tab + 1).trimmed();
}

// Files whose names differ from the first file's, or that have fewer lines, are inconsistent:
// listed without values and left out of the statistics; the message comes once.
analysis analyse(const QString& folder)
{
    analysis result;
    QStringList names;
    get_filenames(folder, QStringLiteral("*.res"), names);
    bool told = false;
    for (const QString& name : names) {
        results_file file;
        file.name = name;
        const QString base = folder + name.left(name.size() - 4);
        file.valid = !QFile::exists(base + QStringLiteral(".inv"));
        file.modified = QFile::exists(base + QStringLiteral(".rem"));
        QStringList lines;
        load_string_list(folder + name, lines);
        // Trailing blank lines would otherwise become parameters with empty names when they stand
        // in the first file.
        while (!lines.isEmpty() && lines.back().trimmed().isEmpty())
            lines.removeLast();
        QString line_name, value_text;
        // True only for the first file, since a file is pushed at the end of its pass. Compared
        // with its own names below, that file comes out consistent.
        if (result.files.empty()) {
            for (const QString& line : lines) {
                split(line, line_name, value_text);
                result.names << line_name;
                result.decimals.push_back(decimals_of(value_text));
            }
        }
        // More lines than names are accepted and the surplus is ignored; with fewer, lines.at(i)
        // would run past the end.
        file.consistent = lines.size() >= result.names.size();
        // The loop stops at the first differing name, but the value of that line has already been
        // pushed. That is why the values are cleared below.
        for (qsizetype i = 0; file.consistent && i < result.names.size(); ++i) {
            split(lines.at(i), line_name, value_text);
            file.consistent = line_name == result.names.at(i);
            file.values.push_back(single_from_string_nan(value_text));
        }
        if (!file.consistent) {
            file.values.clear();
            if (!told)
                show_message(QStringLiteral("Inconsistent file structure"));
            told = true;
        }
        result.files.push_back(std::move(file));
    }
    for (qsizetype p = 0; p < result.names.size(); ++p) {
        std::vector<double> taken;
        // A file marked invalid is left out of the statistics only; its values still appear in the
        // tables.
        for (const results_file& file : result.files)
            if (file.valid && file.consistent)
                taken.push_back(file.values[size_t(p)]);
        statistics s;
        // With nothing taken, the average would divide by zero and minmax_element would return the
        // end iterator, so the zeros of the struct stay.
        if (!taken.empty()) {
            double sum = 0.0;
            for (double v : taken)
                sum += v;
            const double average = sum / double(taken.size());
            double squares = 0.0;
            for (double v : taken)
                squares += (v - average) * (v - average);
            const auto [low, high] = std::minmax_element(taken.begin(), taken.end());
            s.average = float(average);
            // Sample deviation with n - 1 as divisor, so a single value gives 0 instead of 0 / 0.
            // For 1, 2 and 3 the average is 2, the squares sum to 2, and 2 / 2 gives a deviation
            // of 1; the range is 2.
            s.deviation = taken.size() < 2 ? 0.0f : float(std::sqrt(squares / double(taken.size() - 1)));
            s.minimum = float(*low);
            s.maximum = float(*high);
            s.range = s.maximum - s.minimum;
        }
        result.per_name.push_back(s);
    }
    return result;
}

// The average-thickness block and the customer table, into the sheet and as report lines.
QStringList customer_part(const analysis& a, Treport_window& book)
{
    const int t = a.index_of(thickness);
    const QString average = t < 0 ? QString() : a.text(a.per_name[size_t(t)].average, t);
    const QString deviation = t < 0 ? QString() : a.text(a.per_name[size_t(t)].deviation, t);
    book.write_cell_text(sheet, 1, 1, bulk_analysis_sample);
    book.write_cell_text(sheet, 3, 1, QStringLiteral("Average thickness [micron]:"));
    book.write_cell_number_if_possible(sheet, 3, 2, average);
    book.write_cell_text(sheet, 4, 1, QStringLiteral("Standard deviation [micron]:"));
    book.write_cell_number_if_possible(sheet, 4, 2, deviation);
    QStringList lines{bulk_analysis_sample, QString(), QStringLiteral("Average thickness [micron]:\t") + average,
                      QStringLiteral("Standard deviation [micron]:\t") + deviation, QString()};
    const QStringList header{QStringLiteral("Position"), QStringLiteral("Thickness [micron]"),
                             QStringLiteral("Fit deviation"), QStringLiteral("Carrier conc."),
                             QStringLiteral("Mobility")};
    for (int c = 0; c < header.size(); ++c)
        book.write_cell_text(sheet, 6, c + 1, header.at(c));
    lines << header.join(u'\t');
    // In the order of the header after "Position". The names must match the files' text exactly,
    // colon included; one that is not found gives an empty cell, so the later columns keep their
    // places.
    const QStringList columns{thickness, QStringLiteral("fit deviation:"),
                              QStringLiteral("substrate_carrier_concentration:"), QStringLiteral("substrate_mobility:")};
    // Raised before each write, so the first file lands in row 7. The full table's header is in
    // row 40, which the 34th file reaches.
    int row = 6;
    for (const results_file& file : a.files) {
        ++row;
        QStringList cells{bulk_analysis_position_index(file.name)};
        for (const QString& name : columns)
            cells << a.text_of(file, name);
        book.write_cell_text(sheet, row, 1, cells.front());
        for (int c = 1; c < cells.size(); ++c)
            book.write_cell_number_if_possible(sheet, row, c + 1, cells.at(c));
        QString line = cells.join(u'\t');
        // Columns 1 to 5 hold the cells, column 6 stays empty and the note goes into 7; the two
        // tabs make the same gap in the text line.
        if (!file.valid) {
            book.write_cell_text(sheet, row, 7, QStringLiteral("Invalid data"));
            line += QStringLiteral("\t\tInvalid data");
        }
        lines << line;
    }
    lines << QString();
    return lines;
}

QStringList full_table(const analysis& a, Treport_window& book)
{
    book.write_cell_text(sheet, 40, 1, QStringLiteral("File"));
    for (int p = 0; p < a.names.size(); ++p)
        book.write_cell_text(sheet, 40, p + 2, a.names.at(p));
    QStringList lines{QStringLiteral("File\t") + a.names.join(u'\t')};
    int row = 40;
    for (const results_file& file : a.files) {
        ++row;
        QStringList cells{file.name};
        for (const QString& name : a.names)
            cells << a.text_of(file, name);
        book.write_cell_text(sheet, row, 1, file.name);
        for (int c = 1; c < cells.size(); ++c)
            book.write_cell_number_if_possible(sheet, row, c + 1, cells.at(c));
        QString line = cells.join(u'\t');
        // The file name and n values fill columns 1 to n + 1, and the note leaves one column free:
        // with 3 names the values end in column 4 and the note is in column 6.
        if (file.modified) {
            book.write_cell_text(sheet, row, int(a.names.size()) + 3, QStringLiteral("modified by interactive fit"));
            line += QStringLiteral("\tmodified by interactive fit");
        }
        lines << line;
    }
    return lines;
}

QStringList pane_table(const analysis& a, Treport_window& book)
{
    QStringList header{QStringLiteral("File"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    header << a.names;
    for (int c = 0; c < header.size(); ++c)
        book.write_cell_text(sheet, 1, c + 1, header.at(c));
    QStringList lines{header.join(u'\t')};
    int row = 1;
    for (const results_file& file : a.files) {
        ++row;
        const int32_t position[3] = {sample_position_x_from_filename(file.name),
                                     sample_position_y_from_filename(file.name),
                                     sample_position_z_from_filename(file.name)};
        QStringList cells{file.name};
        book.write_cell_text(sheet, row, 1, file.name);
        for (int c = 0; c < 3; ++c) {
            book.write_cell_number(sheet, row, c + 2, position[c]);
            cells << QString::number(position[c]);
        }
        for (const QString& name : a.names)
            cells << a.text_of(file, name);
        for (int c = 4; c < cells.size(); ++c)
            book.write_cell_number_if_possible(sheet, row, c + 1, cells.at(c));
        lines << cells.join(u'\t');
    }
    return lines;
}

}  // namespace bulk_analysis_report_unit
}  // namespace

using namespace bulk_analysis_report_unit;

QString bulk_analysis_position_index(const QString& file_name)
{
    // "S_007.res" gives "007.res", then "007" without the four-character extension, then "7".
    // Without an underscore indexOf returns -1, and mid(0) keeps the whole name.
    const qsizetype underscore = file_name.indexOf(u'_');
    QString index = file_name.mid(underscore + 1);
    index.chop(4);
    while (index.startsWith(u'0'))
        index.remove(0, 1);
    return index;
}

// Runs analyse once and lets the processing mode choose the tables. Each table function both
// writes into the sheet and returns its tab-separated lines, so sheet and text files come from the
// same values.
void TKELDO_98_main::bulk_analysis_write_report()
{
    const QString folder = bulk_analysis_sample_method_folder();
    if (no_Files_in_folder(folder, QStringLiteral("*.res")) == 0)
        return;
    const analysis a = analyse(folder);
    Treport_window& book = *the_book;
    QStringList lines;
    const bool mode_2 = bulk_analysis_file_processing_mode == 2;
    if (mode_2) {
        book.make_sure_sheet_exists(sheet);
        book.select_sheet(sheet);
        book.clear_sheet();
        // operator<< evaluates its operands from left to right since C++17, so the customer table
        // is written before the full table, which wins where their rows meet.
        lines << customer_part(a, book) << full_table(a, book);
    } else if (bulk_analysis_file_processing_mode == 1000) {
        book.make_sure_sheet_exists(sheet);
        book.select_sheet(sheet);
        lines << pane_table(a, book);
    }
    save_string_list(lines, folder + bulk_analysis_sample + (mode_2 ? QStringLiteral(".txt") : QStringLiteral(".csv")));
    if (mode_2) {
        save_string_list(customer_part(a, book),
                         folder + QStringLiteral("results_KELDOv") + single_to_string(current_program_object_version, 4, 2) +
                             u'_' + bulk_analysis_sample + QStringLiteral(".txt"));
        // A long customer table reaches into the full table's rows.
        full_table(a, book);
    }
}
