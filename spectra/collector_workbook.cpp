// The collector's workbook blocks: one x axis and one column (or row) of values per spectrum,
// optionally with a header of parameter values, read into new spectrum objects and written from
// the spectrum objects resampled onto the collector grid.

#include "spectra/collector_main.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/spectra_in_workbooks.h"
#include "objects/formats/xy_resampling.h"
#include "objects/report_window_service.h"

#include <algorithm>
#include <exception>
#include <functional>

namespace {
namespace collector_workbook_unit {

const QString too_few_points = QStringLiteral("Warning: not enough data points!");
const QString repeated_x = QStringLiteral("Warning: repeated x values - spectrum not imported!");

struct cell {
    int32_t row;
    int32_t col;
};

// Cells from the first on while they are not empty.
int32_t filled_cells(report_window_service& book, const QString& sheet, const std::function<cell(int32_t)>& at)
{
    // The first empty cell ends the count, so anything behind a gap is not seen. The limit of a
    // million bounds the loop.
    int32_t count = 0;
    while (count < 1000000) {
        const cell c = at(count);
        if (book.cell_is_empty(sheet, c.row, c.col))
            break;
        ++count;
    }
    return count;
}

// Three decimals more than the axis shows, and never fewer than none: 2 becomes 5, -1 becomes 2,
// -4 becomes 0.
int32_t export_decimals(int16_t axis_decimals)
{
    return std::max(axis_decimals + 3, 0);
}

}  // namespace collector_workbook_unit
}  // namespace

// Reads the x values and the j-th line of values beside them into the collector's own range and
// y_data. Downwards from row 2, column 1 with offset 1 and j = 3, x starts at row 3, column 1 and
// the values at row 3, column 4. A false return leaves range and data as they were; on success
// they are overwritten, so callers save the grid before and restore it afterwards.
bool Tcollector_main::import_workbook_spectrum(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                               int32_t offset, workbook_block_layout layout)
{
    using namespace collector_workbook_unit;
    if (!report_window)
        return false;
    report_window_service& book = *report_window;
    const wait_cursor hourglass;
    const bool down = layout == workbook_block_layout::downwards;
    const auto x_cell = [=](int32_t i) {
        return down ? cell{first_row + offset + i, first_col} : cell{first_row, first_col + offset + i};
    };
    const auto value_cell = [=](int32_t i) {
        return down ? cell{first_row + offset + i, first_col + j} : cell{first_row + j, first_col + offset + i};
    };
    // Downwards the value column sets the length, so columns may end at different rows. From left
    // to right the x row sets it for all spectra.
    const int32_t n = filled_cells(book, sheet, down ? std::function<cell(int32_t)>(value_cell)
                                                     : std::function<cell(int32_t)>(x_cell));
    if (n < 3) {
        show_message(too_few_points);
        return false;
    }
    std::vector<float> x(static_cast<size_t>(n));
    std::vector<float> values(static_cast<size_t>(n));
    float new_min = 1e10f;
    float new_max = -1e10f;
    for (int32_t i = 0; i < n; ++i) {
        const cell at_x = x_cell(i);
        const cell at_value = value_cell(i);
        x[size_t(i)] = float(book.read_cell_number(sheet, at_x.row, at_x.col));
        values[size_t(i)] = float(book.read_cell_number(sheet, at_value.row, at_value.col));
        new_min = std::min(new_min, x[size_t(i)]);
        new_max = std::max(new_max, x[size_t(i)]);
    }
    // Sorting has to come before the next test, which compares neighbours and finds equal x values
    // only when they stand side by side.
    order_pairs(x, values, pair_ordering::reversal_and_sorting);
    if (std::adjacent_find(x.begin(), x.end()) != x.end()) {
        show_message(repeated_x);
        return false;
    }
    // The unit of the x values is taken from the window title, not from the sheet.
    const spec_unit_type unit = unit_from_string(windowTitle());
    Ty_field::set_range(new_min, new_max, n, unit);
    // The sheet may hold unevenly spaced x values, so they are resampled to n points between the
    // smallest and largest x.
    y_data = pairs_on_grid(x, values, new_min, new_max, n);
    set_spectrum_axis();
    return true;
}

bool Tcollector_main::import_workbook_from_col(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                               int32_t row_offset)
{
    return import_workbook_spectrum(sheet, first_row, first_col, j, row_offset, workbook_block_layout::downwards);
}

bool Tcollector_main::import_workbook_from_row(const QString& sheet, int32_t first_row, int32_t first_col, int32_t j,
                                               int32_t col_offset)
{
    return import_workbook_spectrum(sheet, first_row, first_col, j, col_offset, workbook_block_layout::left_to_right);
}

// Imports the spectra one after another through the collector itself: each is read into its range
// and y_data, then copied into a new object.
void Tcollector_main::import_block(const QString& sheet, int32_t row, int32_t col, workbook_block_layout layout,
                                   bool with_parameters)
{
    using namespace collector_workbook_unit;
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const bool down = layout == workbook_block_layout::downwards;
    // Counts the spectra along the first line of the block, beginning next to the corner cell.
    // With parameters this is the header, otherwise the first line of values; an empty cell there
    // hides the spectra behind it.
    const int32_t spectra = filled_cells(book, sheet, [=](int32_t i) {
        return down ? cell{row, col + 1 + i} : cell{row + 1 + i, col};
    });
    const QString prefix = down ? QStringLiteral("Column ") : QStringLiteral("Row ");
    const int32_t offset = with_parameters ? 1 : 0;
    if (with_parameters && down)
        p_axis.text = book.read_cell_text(sheet, row, col);
    // Each successful import replaces the collector's range, so one save before the loop and one
    // restore after it bring the user's grid back.
    save_grid();
    for (int32_t j = 1; j <= spectra; ++j) {
        const bool read = down ? import_workbook_from_col(sheet, row, col, j, offset)
                               : import_workbook_from_row(sheet, row, col, j, offset);
        // A rejected spectrum is left out but keeps its number: if the second column fails, the
        // names are Column 1 and Column 3.
        if (!read)
            continue;
        const QString file = prefix + longint_to_string(j, 0);
        if (with_parameters)
            copy_to_new_object_3(file, down ? book.read_cell_text(sheet, row, col + j)
                                            : book.read_cell_text(sheet, row + j, col));
        else
            copy_to_new_object(file);
    }
    restore_grid();
    if (with_parameters) {
        // Sorting matters to plot_3d, which takes the parameter range from the first and last
        // spectrum. The mode set next is above zero, which lets plot_2d draw a legend.
        sort();
        parameter.mode = down ? 2 : 1;
    }
    redraw();
}

void Tcollector_main::import_block_at_selection(workbook_block_layout layout, bool with_parameters)
{
    if (!report_window)
        return;
    // The selection counts from zero and cells from one, hence the added 1.
    import_block(report_window->active_sheet_name(), report_window->row() + 1, report_window->col() + 1, layout,
                 with_parameters);
}

void Tcollector_main::import_xy_from_workbook(workbook_block_layout layout)
{
    using namespace collector_workbook_unit;
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    const bool down = layout == workbook_block_layout::downwards;
    // Counted before reading, to decide below whether there is enough for a spectrum. With fewer
    // than three filled x cells no object is made.
    const int32_t pairs =
        filled_cells(book, sheet, [=](int32_t i) { return down ? cell{r + i, c} : cell{r, c + i}; });
    save_grid();
    try {
        if (down)
            import_workbook(*this);
        else
            import_workbook_row(*this);
        if (pairs >= 3)
            copy_to_new_object(QStringLiteral("Workbook"));
    } catch (const std::exception&) {
        show_message(QStringLiteral("Error occured during reading data !"));
    }
    // Reached after success and after a caught exception alike, so the grid is restored either
    // way.
    restore_grid();
    redraw();
}

// Writes from the sheet's first cell, whatever is selected: x values in column 1 from row 2,
// spectrum k in column k + 2 with its name or parameter in row 1. Inactive spectra are written
// too. With parameters, import_block can read the result downwards.
void Tcollector_main::export_block(bool names_in_header)
{
    using namespace collector_workbook_unit;
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    if (names_in_header)
        book.write_cell_text(sheet, 1, 1, unitstring_from_unit(spectral_unit));
    for (int32_t i = 0; i < no_points; ++i)
        book.write_cell_number_and_format(sheet, i + 2, 1, grid().x(i), export_decimals(plotpara.x_axis.decimals));
    std::vector<float> field;
    for (int32_t k = 0; k < count(); ++k) {
        const Tspectrum_object& item = *list->spectrum(k);
        if (names_in_header)
            book.write_cell_text(sheet, 1, k + 2, item.name);
        else
            book.write_cell_number_and_format(sheet, 1, k + 2, item.parameter, export_decimals(p_axis.decimals));
        field.clear();
        list->give_selected_field(k, no_points, min, max, spectral_unit, field);
        // Runs over the values delivered, not over no_points; a short or empty field leaves the
        // remaining cells untouched.
        for (size_t i = 0; i < field.size(); ++i)
            book.write_cell_number_and_format(sheet, int(i) + 2, k + 2, field[i],
                                              export_decimals(plotpara.y_axis.decimals));
    }
    book.grid_update();
}

void Tcollector_main::export_workbook()
{
    export_block(false);
}

void Tcollector_main::export_workbook_using_spectrumnames()
{
    export_block(true);
}

// Starts at the selection and puts each spectrum in a row: x values in the first row from column c
// + 1, parameters in column c below. The corner cell is not written. import_block reads this
// layout from left to right with parameters.
void Tcollector_main::export_workbook_row()
{
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    for (int32_t i = 0; i < no_points; ++i)
        book.write_cell_number(sheet, r, c + 1 + i, grid().x(i));
    std::vector<float> field;
    for (int32_t k = 0; k < count(); ++k) {
        book.write_cell_number(sheet, r + 1 + k, c, list->spectrum(k)->parameter);
        field.clear();
        list->give_selected_field(k, no_points, min, max, spectral_unit, field);
        for (size_t i = 0; i < field.size(); ++i)
            book.write_cell_number(sheet, r + 1 + k, c + 1 + int32_t(i), field[i]);
    }
    book.grid_update();
}

void Tcollector_main::open_workbook()
{
    if (report_window)
        report_window->open_workbook();
    else
        show_message(QStringLiteral("No workbook found!"));
}
