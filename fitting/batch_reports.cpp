// What the batch window makes of a finished batch: the "Statistics" sheet, the best and the worst
// fitted sample, the frozen "Reference" results, the Word report with one picture per sample, the
// PDF report paged through the samples, and the average over a part of a result row.

#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace batch_sheets;

namespace {
namespace batch_reports_unit {

const QString statistics_sheet = QStringLiteral("Statistics");
const QString reference_sheet = QStringLiteral("Reference");
// Columns A to IV, as the formulas name them.
constexpr int formula_last_column = 256;

// A workbook's AVERAGE, STDEV, MIN and MAX over the numbers of one row (cells holding no number
// are left out); NaN where the workbook shows an error.
struct row_statistics {
    long double values[4];
};

// Works out the same figures as the formulas written beside them. For 2, 4 and 6 the sum is 12 and
// the sum of squares 56, giving a mean of 4, a variance of (56 - 48) / 2 = 4 and a deviation of 2.
row_statistics statistics_of_row(report_window_service& book, int32_t row)
{
    long double sum = 0;
    long double squares = 0;
    long double minimum = std::numeric_limits<long double>::infinity();
    long double maximum = -minimum;
    int32_t count = 0;
    // Starts at column 1 because the formulas start at A; a label there is text and is passed over
    // like other cells without a number.
    for (int32_t column = 1; column <= formula_last_column; ++column) {
        if (!book.cell_contains_number(results_sheet, row, column))
            continue;
        const long double v = book.read_cell_number(results_sheet, row, column);
        sum += v;
        squares += v * v;
        minimum = std::min(minimum, v);
        maximum = std::max(maximum, v);
        ++count;
    }
    const long double nan = std::numeric_limits<long double>::quiet_NaN();
    // A row without numbers has no average or deviation, while its minimum and maximum are 0.
    // Returning here also keeps the starting infinities out of the sheet.
    if (count == 0)
        return {{nan, nan, 0, 0}};
    // Divides by count - 1, so a single number has no deviation and gives NaN. For nearly equal
    // values rounding can push the difference slightly below zero; the lower limit of 0 keeps the
    // square root defined.
    const long double variance = count > 1 ? std::max((squares - sum * sum / count) / (count - 1), 0.0L) : nan;
    return {{sum / count, std::sqrt(variance), minimum, maximum}};
}

// percent of columns, cut to a whole number; kept within a million columns either way.
int32_t percent_of_columns(float percent, float columns)
{
    // Cut towards zero: 33 percent of 10 columns is 3. The limits are applied before the cast,
    // since converting a float outside the int range is undefined.
    const float value = std::trunc(percent * columns / 100.0f);
    return std::isfinite(value) ? int32_t(std::clamp(value, -1e6f, 1e6f)) : 0;
}

}  // namespace batch_reports_unit
}  // namespace

using namespace batch_reports_unit;

// ---- Statistics ----

void batch_control::statistics()
{
    if (!engine)
        return;
    // The sheet is emptied on each run, so rows from an earlier, longer result list cannot remain.
    select_or_create(book, statistics_sheet);
    book.clear_sheet();
    book.write_cell_text(statistics_sheet, 1, 1, QStringLiteral("Statistics of batch fit results"));
    const QStringList headers{QStringLiteral("Parameter"), QStringLiteral("Average"),
                              QStringLiteral("Standard deviation"), QStringLiteral("Minimum"),
                              QStringLiteral("Maximum")};
    for (int32_t i = 0; i < headers.size(); ++i)
        book.write_cell_text(statistics_sheet, 3, i + 1, headers.at(i));

    // Writes one line of the table: the label, then four formulas, each with its value already
    // computed. Results row 20 gives "AVERAGE(Results!A20:IV20)". The order of the function names
    // must match row_statistics and the headers above.
    const auto statistics_row = [this](int32_t row, const QString& label, int32_t results_row) {
        static const char* const functions[] = {"AVERAGE", "STDEV", "MIN", "MAX"};
        const QString range = QStringLiteral("(Results!A%1:IV%1)").arg(results_row);
        const row_statistics values = statistics_of_row(book, results_row);
        book.write_cell_text(statistics_sheet, row, 1, label);
        for (int32_t i = 0; i < 4; ++i)
            book.write_cell_formula_and_result(statistics_sheet, row, i + 2,
                                               QString::fromLatin1(functions[i]) + range, values.values[i]);
    };
    // Same offsets as in Enterfitparameters_in; parameter i moves from its results row to row 3 +
    // i, directly under the headers.
    const int32_t rows = n();
    const int32_t steps = m();
    const int32_t parameters = k();
    for (int32_t i = 1; i <= parameters; ++i)
        statistics_row(3 + i, engine->batch_fit_parameters()->fit_parameter_name(i - 1), rows + steps + 13 + i);

    const int32_t functions_row = rows + steps + parameters + 15;
    if (book.read_cell_text(results_sheet, functions_row, 1) == QLatin1String("Functions")) {
        // The fixed shift of 12 keeps the spacing of the results sheet. With 3 inputs, 2 steps and
        // 4 parameters the first function is in results row 25 and goes to row 13, clear of the
        // parameters in rows 4 to 7. As the shifted row grows with the parameter count, the two
        // blocks cannot meet.
        int32_t row = functions_row + 1;
        // The functions, then after one empty row the optical functions.
        for (int block = 0; block < 2; ++block, ++row)
            for (; !book.cell_is_empty(results_sheet, row, 1); ++row)
                statistics_row(row - 12, book.read_cell_text(results_sheet, row, 1), row);
    }
    book.select_sheet(statistics_sheet);
    book.grid_update();
    show_batch_window();
}

// ---- Best and worst fit ----

int32_t batch_control::extreme_fit_column(bool largest, float& deviation)
{
    // The first sample is taken unconditionally, so the caller's starting deviation has no
    // influence. Later ones must be strictly better, so of equal samples the leftmost is reported.
    // With no samples the result is 0 and deviation stays unchanged.
    const int32_t deviation_row = n() + 9;
    int32_t found = 0;
    for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column) {
        const float value = float(book.read_cell_number(results_sheet, deviation_row, column));
        if (found == 0 || (largest ? value > deviation : value < deviation)) {
            found = column;
            deviation = value;
        }
    }
    return found;
}

// Shows nothing when there are no samples, as column 0 stands for none found.
void batch_control::find_best_fit()
{
    float deviation = 0;
    if (!engine)
        return;
    if (const int32_t column = extreme_fit_column(false, deviation))
        show_message(QStringLiteral("Sample with smallest fit deviation: ") +
                     book.read_cell_text(results_sheet, 2, column) + QStringLiteral("\n\r") +
                     QStringLiteral("Smallest fit deviation: ") + float_to_text_general(deviation, 15) +
                     QStringLiteral("\n\r") + QStringLiteral("Column: ") + QString::number(column));
}

// Counterpart of find_best_fit, with the comparison turned round by the flag.
void batch_control::find_worst_fit()
{
    float deviation = 0;
    if (!engine)
        return;
    if (const int32_t column = extreme_fit_column(true, deviation))
        show_message(QStringLiteral("Sample with largest fit deviation: ") +
                     book.read_cell_text(results_sheet, 2, column) + QStringLiteral("\n\r") +
                     QStringLiteral("Largest fit deviation: ") + float_to_text_general(deviation, 15) +
                     QStringLiteral("Column: ") + QString::number(column));
}

// ---- Reference ----

void batch_control::store_results_as_reference()
{
    if (!engine)
        return;
    engine->batch_show_object_tree();
    // An existing reference is replaced, not extended: the sheet is cleared before the copy
    // starts.
    select_or_create(book, reference_sheet);
    book.clear_sheet();
    const int32_t rows = n();
    const int32_t steps = m();
    const int32_t parameters = k();
    // The labels are copied down to the "Functions" heading and no further; values below it are
    // not part of the reference.
    const int32_t functions_row = rows + steps + parameters + 15;
    for (int32_t row = 1; row <= functions_row; ++row)
        book.write_cell_text(reference_sheet, row, 1, book.read_cell_text(results_sheet, row, 1));
    const int32_t deviation_row = rows + 9;
    // The copied cells keep their row numbers, so a reference cell lies at the same address as its
    // result. Stop reasons and the start set's name are left out of the sample columns.
    for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column) {
        book.write_cell_text(reference_sheet, 1, column, QString::number(column - 1));
        book.write_cell_text(reference_sheet, 2, column, book.read_cell_text(results_sheet, 2, column));
        // Parameters are copied as the text of their cells, whereas the deviation below is written
        // as a number. With 3 inputs, 2 steps and 4 parameters these are rows 19 to 22.
        for (int32_t row = rows + steps + 14; row <= rows + steps + 13 + parameters; ++row)
            book.write_cell_text(reference_sheet, row, column, book.read_cell_text(results_sheet, row, column));
        book.write_cell_number(reference_sheet, deviation_row, column,
                               book.read_cell_number(results_sheet, deviation_row, column));
    }
    book.select_sheet(reference_sheet);
    book.grid_update();
    show_message(QStringLiteral("Batch control: Generation of reference data finished!"));
}

// ---- Reports ----

void batch_control::generate_word_report()
{
    if (!engine)
        return;
    const QString template_file =
        path_with_existing_case(file_in_executable_directory(QStringLiteral("database/templates/word_report_batch_fit.docx")));
    // Tested before the file dialog, so the user is not asked for a destination that could not be
    // filled.
    if (!QFile::exists(template_file)) {
        show_message(QStringLiteral("Batch control: the report template ") + template_file +
                     QStringLiteral(" does not exist; no report was made."));
        return;
    }
    int filter = 1;
    const QString destination = dialogs().save_file_name(QStringLiteral("Save Word report as"), QString(),
                                                         QStringLiteral("Word document|*.docx"), filter);
    if (destination.isEmpty())
        return;
    // One file serves all samples in turn: it is overwritten by each picture, so its content must
    // be read into memory before the next sample.
    const QString picture_file = file_in_application_directory(QStringLiteral("temporary_transfer_file.jpg"));
    // Ends as the last column with a sample name. With no samples it stays 1, the loop below does
    // not run and the report is written without pictures.
    int32_t last = 1;
    while (!book.cell_is_empty(results_sheet, 2, last + 1))
        ++last;
    std::vector<QByteArray> pictures;
    bool complete = true;
    // Runs from the last sample to the first, so pictures[0] belongs to the last column;
    // write_word_report gets them in this order. The first failure ends the loop.
    for (int32_t column = last; column >= 2 && complete; --column) {
        engine->batch_set_sample_description(book.read_cell_text(results_sheet, 2, column));
        loadspectra_at(column);
        Loadfitparameters_from(column);
        QFile picture(picture_file);
        // The file is opened only after the picture was saved, since a leftover from the previous
        // sample would otherwise be read. The QFile goes out of scope with each round, which
        // closes it before the next picture is written.
        complete = engine->batch_save_view_picture(picture_file) && picture.open(QIODevice::ReadOnly);
        if (complete)
            pictures.push_back(picture.readAll());
    }
    // Removed after a failure as well. The report is then not written at all, so a partial set of
    // pictures never reaches the destination.
    QFile::remove(picture_file);
    if (complete)
        write_word_report(template_file, destination, pictures);
}

void batch_control::batch_loop_through_results_and_generate_PDF()
{
    // "No" skips the sample; the loop always runs to the last one.
    ask_for_every_sample(QStringLiteral("Add this to PDF report?"), [this](bool yes) {
        // By this point the walk has loaded the sample's spectra and stored parameters, so the
        // view added is that of the sample just asked about.
        if (yes)
            engine->batch_add_view_to_pdf_report();
        return true;
    });
}

// ---- Cell functions ----

float batch_control::result_average(const QString& definition)
{
    if (!engine)
        return 0;
    // The definition holds three items separated by commas: the results row, the start and the
    // width, the last two in percent of the sheet's columns.
    const int32_t row = integer_from_string_null_as_default(item_from_string_comma(definition, 1).trimmed());
    float start = 0;
    float width = 0;
    // A percentage that is no number counts as 0.
    number_from_string(item_from_string_comma(definition, 2).trimmed(), start);
    number_from_string(item_from_string_comma(definition, 3).trimmed(), width);
    const float columns = float(max_column);
    // Column 1 holds labels, so the range begins at 2 or later. With 200 columns, start 25 and
    // width 50 give columns 50 to 150. Both ends are included, so a width of 0 still averages one
    // column.
    const int32_t first = std::max(percent_of_columns(start, columns), 2);
    const int32_t last = first + percent_of_columns(width, columns);
    // Happens with a negative width; returning here also keeps the divisor below from reaching 0.
    if (last < first)
        return 0;
    float sum = 0;
    for (int32_t column = first; column <= last; ++column)
        sum += float(book.read_cell_number(results_sheet, row, column));
    // Divides by the number of columns in the range, 101 in the example above, not by the number
    // of filled cells.
    return sum / float(last - first + 1);
}
