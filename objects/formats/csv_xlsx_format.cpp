/*
 * Turns an evenly spaced spectrum into comma separated text or a workbook, and workbook rows back
 * into a spectrum. Both text exports end in write_csv_file, which builds the whole contents in
 * memory before the destination is replaced; the workbook export saves into a temporary folder
 * first and then uses the same replacement. Workbook export and import each need
 * make_private_report_window to be set beforehand: without it the export reports a failure and the
 * import raises. The import assigns a new range and new values only after the rows have been read
 * and resampled.
 */
#include "objects/formats/csv_xlsx_format.h"

#include "foundation/ansi_charset.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/equidistant_grid.h"
#include "objects/formats/io_paras.h"
#include "objects/formats/safe_file_replacement.h"
#include "objects/formats/spectrum_reading.h"
#include "objects/formats/spectrum_text.h"
#include "objects/formats/xy_resampling.h"
#include "objects/report_window_service.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {
namespace csv_xlsx_format_unit {

// Saving and loading both pass this text, so a change affects the two directions together.
const QString workbook_version = QStringLiteral("2007");
const QString workbook_format = QStringLiteral("Excel");
const QString not_exported_message = QStringLiteral("Error - file not exported!");

template <class Field>
std::span<const float> stored_values(const generic_y_field_impl<Field>& spectrum)
{
    // The smaller of no_points and the stored count wins, so the span does not run past y_data: 5
    // announced points with 3 stored values give 3. A negative no_points gives an empty span. The
    // span is a view and holds only while y_data is not resized.
    const size_t points = std::min(static_cast<size_t>(std::max(spectrum.no_points, 0)), spectrum.y_data.size());
    return std::span<const float>(spectrum.y_data).first(points);
}

template <class Field>
void write_csv_file(const generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t x_size,
                    int32_t x_decimals, int32_t y_size, int32_t y_decimals)
{
    const wait_cursor hourglass;
    replace_file_safely(file_name, csv_file_contents(spectrum.min, spectrum.max, stored_values(spectrum), x_size,
                                                     x_decimals, y_size, y_decimals));
}

// The result is false in each case, so a caller can report and leave in one return statement.
bool report_not_exported()
{
    message_board_message(not_exported_message);
    if (message_board)
        message_board->show_in_new_window();
    return false;
}

// A file that does not open and one without bytes both give an empty array; export_xlsx takes
// either as a failed save.
QByteArray file_contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A workbook that did not load. When the file does not open that may pass (a lock held by another
// program), so it raises for the retrying import; a file that opens holds no workbook: false after
// the message, at once.
bool refuse_unloaded_workbook(const QString& file_name)
{
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("workbook file not opened");
    if (file.size() == 0)
        report_empty_file(workbook_format, file_name);
    else
        show_message(workbook_format + QStringLiteral(" import: the file holds no workbook!\n\r") + file_name);
    return false;
}

}  // namespace csv_xlsx_format_unit
}  // namespace

QByteArray csv_file_contents(float min, float max, std::span<const float> values, int32_t x_size, int32_t x_decimals,
                             int32_t y_size, int32_t y_decimals)
{
    // The point count comes from the values, so x and value stay paired: min 400, max 500 and
    // three values give lines for 400, 450 and 500. No values give an empty text.
    const equidistant_grid grid{min, max, static_cast<int32_t>(values.size())};
    QString text;
    for (int32_t i = 0; i < grid.no_points; ++i)
        text += fixed_number_text(grid.x(i), x_size, x_decimals) + u',' +
                fixed_number_text(values[static_cast<size_t>(i)], y_size, y_decimals) + QStringLiteral("\r\n");
    return to_ansi(text);
}

template <class Field>
void export_csv(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    Tio_paras_2 dialog;
    // The dialog works on the spectrum's own members, and the write below reads the accepted
    // widths back from them, so it has to come second.
    if (!dialog.ask(spectrum.y_size, spectrum.y_decimals, spectrum.x_size, spectrum.x_decimals)) {
        show_message(QStringLiteral("Warning: no output to file!"));
        return;
    }
    csv_xlsx_format_unit::write_csv_file(spectrum, file_name, spectrum.x_size, spectrum.x_decimals, spectrum.y_size,
                                         spectrum.y_decimals);
}

void export_csv_2(Tgeneric_y_field& spectrum, const QString& file_name)
{
    csv_xlsx_format_unit::write_csv_file(spectrum, file_name, 12, 6, 12, 6);
}

template <class Field>
bool export_xlsx(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace csv_xlsx_format_unit;
    if (!make_private_report_window)
        return report_not_exported();
    const std::unique_ptr<report_window_service> book = make_private_report_window();
    const QString sheet = book->active_sheet_name();
    const std::span<const float> values = stored_values(spectrum);
    // Sheet rows and columns count from 1, the spectrum from 0: point 0 goes to row 1.
    for (int32_t i = 0; i < static_cast<int32_t>(values.size()); ++i) {
        book->write_cell_number_and_format(sheet, i + 1, 1, spectrum.xval(i), spectrum.plotpara.x_axis.decimals);
        // The gap left by a NaN matters when the file is read back: import_xlsx stops at the first
        // row without a number in column B.
        if (!std::isnan(values[static_cast<size_t>(i)]))
            book->write_cell_number_and_format(sheet, i + 1, 2, values[static_cast<size_t>(i)],
                                               spectrum.plotpara.y_axis.decimals);
    }
    // The folder and its contents are deleted when this object goes out of scope, so the saved
    // file must be read into memory before the function returns.
    const QTemporaryDir folder;
    const QString saved = folder.filePath(QStringLiteral("spectrum.xlsx"));
    if (!folder.isValid() || !book->savetofile(saved, workbook_version))
        return report_not_exported();
    const QByteArray contents = file_contents(saved);
    if (contents.isEmpty())
        return report_not_exported();
    return replace_file_safely(file_name, contents);
}

template <class Field>
bool import_xlsx(generic_y_field_impl<Field>& spectrum, const QString& file_name)
{
    using namespace csv_xlsx_format_unit;
    // The destructor does the repair on each way out, the exceptions included. It must stay ahead
    // of the first return or throw, and as the first local object it is destroyed last.
    struct nan_repair_at_end {
        generic_y_field_impl<Field>& spectrum;
        ~nan_repair_at_end() { spectrum.remove_nan_data(); }
    } const repair{spectrum};

    if (!make_private_report_window)
        throw std::runtime_error("no workbook window");
    const std::unique_ptr<report_window_service> book = make_private_report_window();
    if (!book->loadfromfile(file_name, workbook_version))
        return refuse_unloaded_workbook(file_name);
    const QString sheet = book->first_sheet_name();
    int32_t rows = 0;
    // Counting first gives the vector sizes. Numbers in rows 1 to 5 and a text in row 6 give 5; a
    // heading in row 1 gives 0 and so the warning.
    while (book->cell_contains_number(sheet, rows + 1, 1) && book->cell_contains_number(sheet, rows + 1, 2))
        ++rows;
    if (rows < 3) {
        show_message(QStringLiteral("Warning: not enough data points!\n\r") + file_name);
        return false;
    }
    std::vector<float> x(static_cast<size_t>(rows));
    std::vector<float> y(static_cast<size_t>(rows));
    // The start values lie beyond the expected x, so the first row replaces both: x of 400, 300,
    // 500 ends with 300 and 500.
    float new_min = 1e10f;
    float new_max = -1e10f;
    for (int32_t r = 0; r < rows; ++r) {
        x[static_cast<size_t>(r)] = static_cast<float>(book->read_cell_number(sheet, r + 1, 1));
        y[static_cast<size_t>(r)] = static_cast<float>(book->read_cell_number(sheet, r + 1, 2));
        new_min = std::min(new_min, x[static_cast<size_t>(r)]);
        new_max = std::max(new_max, x[static_cast<size_t>(r)]);
    }
    std::vector<float> values =
        resample_xy_pairs(x, y, new_min, new_max, pair_ordering::reversal_and_sorting, large_resampling_limit);
    spectrum.min = new_min;
    spectrum.max = new_max;
    // Resampling decides the number of points, which need not equal rows. Assigning y_data after
    // this call makes the resampled vector the final one, whatever the call does to the old
    // values.
    spectrum.change_no_points(static_cast<int32_t>(values.size()));
    spectrum.y_data = std::move(values);
    return true;
}

// The template bodies are visible only in this file, so each field type in use needs its
// instantiation here; another type would fail at linking.
template void export_csv(generic_y_field_impl<Tgeneric_field>&, const QString&);
template void export_csv(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool export_xlsx(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool export_xlsx(generic_y_field_impl<nv_generic_field>&, const QString&);
template bool import_xlsx(generic_y_field_impl<Tgeneric_field>&, const QString&);
template bool import_xlsx(generic_y_field_impl<nv_generic_field>&, const QString&);
