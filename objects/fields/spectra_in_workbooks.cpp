/*
 * Moves spectra between a spectrum object and workbook cells or variant lists. The imports from
 * cells first work out where the x and y cells lie, then count and read the pairs through
 * cell-locating functions, so that columns and rows share one reader. Pairs from cells and from
 * variant lists meet in take_pairs, which resamples them onto an equidistant grid, while
 * import_spectrum_via_variant takes over a finished grid. Functions without a workbook parameter
 * work on the shared report_window pointer and must test it before use. The exports write point by
 * point and leave the spectrum's data alone.
 */
#include "objects/fields/spectra_in_workbooks.h"

#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/formats/xy_resampling.h"
#include "objects/report_window_service.h"

#include <QList>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {
namespace spectra_in_workbooks_unit {

// Shared by the imports that read pairs; each of them needs at least three before it touches grid
// or values.
const QString too_few_points_message = QStringLiteral("Warning: not enough data points!");
const QString inconsistent_data_message =
    QStringLiteral("Inconsistent data found: Number of array data points and specified number of points do not "
                   "match. No data are imported ...");

// A cell of a sheet.
struct cell {
    // Both numbers count from 1, as the workbook's read and write calls take them; row() and col()
    // of the window need 1 added first.
    int32_t row;
    int32_t col;
};

// Where pair j of a reading lies.
using pair_cells = std::function<cell(int32_t j)>;

// Runs the NaN repair when the import ends, whichever way it ends.
template <class Field>
struct nan_repair_at_end {
    // Holds a reference only, so the spectrum must outlive this object. The imports declare it as
    // their first local, which makes its destructor run last, after the new values are in place
    // and on every early return.
    generic_y_field_impl<Field>& spectrum;
    ~nan_repair_at_end() { spectrum.remove_nan_data(); }
};

// Puts the pairs onto the grid from their smallest to their largest x.
template <class Field>
void take_pairs(generic_y_field_impl<Field>& spectrum, std::vector<float>& x, std::vector<float>& y)
{
    // The range is found before resampling because it is an argument of it. For x values 700, 400
    // and 550 it becomes 400 to 700. The running value stands first in std::min and std::max, so a
    // NaN position compares false and leaves the range as it is; swapping the arguments would let
    // NaN in.
    float new_min = 1e10f;
    float new_max = -1e10f;
    for (const float position : x) {
        new_min = std::min(new_min, position);
        new_max = std::max(new_max, position);
    }
    // The number of points on the new grid is whatever the resampling returns, not the number of
    // pairs; resampling_limit caps it.
    std::vector<float> values =
        resample_xy_pairs(x, y, new_min, new_max, pair_ordering::reversal_and_sorting, resampling_limit);
    // Range, point count and values have to change together, since positions are derived from the
    // first two. The size is read before the move, which gives the buffer of values away.
    spectrum.min = new_min;
    spectrum.max = new_max;
    spectrum.change_no_points(static_cast<int32_t>(values.size()));
    spectrum.y_data = std::move(values);
}

// Counts the cells from the first one on while they are not empty.
int32_t filled_cells(report_window_service& book, const QString& sheet, const pair_cells& x_cell)
{
    // The body raises count before the loop step runs, so x_cell(count) is already the next cell
    // to test. With x in rows 3 to 5 and row 6 empty the result is 3; an empty first cell gives 0.
    // Only emptiness ends the count, so a text cell inside the run is counted too.
    int32_t count = 0;
    for (cell c = x_cell(0); !book.cell_is_empty(sheet, c.row, c.col); c = x_cell(count))
        ++count;
    return count;
}

// Reads count pairs, x from x_cell(j) and y from y_cell(j), when there are at least three.
template <class Field>
bool import_cell_pairs(generic_y_field_impl<Field>& spectrum, report_window_service& book, const QString& sheet,
                       int32_t count, const pair_cells& x_cell, const pair_cells& y_cell)
{
    // count comes from the x cells alone. Refusing here, before anything is read, leaves the grid
    // and values of the spectrum untouched.
    if (count < 3) {
        show_message(too_few_points_message);
        return false;
    }
    std::vector<float> x(static_cast<size_t>(count));
    std::vector<float> y(static_cast<size_t>(count));
    // Each pair is read with the same j from both locators, which keeps x and y aligned whatever
    // direction the cells run in. The y cells are not tested for being empty.
    for (int32_t j = 0; j < count; ++j) {
        const cell at_x = x_cell(j);
        const cell at_y = y_cell(j);
        x[static_cast<size_t>(j)] = static_cast<float>(book.read_cell_number(sheet, at_x.row, at_x.col));
        y[static_cast<size_t>(j)] = static_cast<float>(book.read_cell_number(sheet, at_y.row, at_y.col));
    }
    take_pairs(spectrum, x, y);
    return true;
}

// Has to succeed before report_window is dereferenced. The column and row choosers passed in by
// import_workbook and import_workbook_row dereference it without a test of their own and rely on
// this call.
bool workbook_window_installed()
{
    if (report_window)
        return true;
    show_message(QStringLiteral("No workbook window - no data imported!"));
    return false;
}

// Pairs in two columns of the process-wide window from the selected cell down, y in y_col.
template <class Field>
bool import_columns(generic_y_field_impl<Field>& spectrum, const std::function<int32_t(int32_t c)>& y_col_of)
{
    // Stands before the window test so that the repair also runs when the import is refused.
    const nan_repair_at_end<Field> repair{spectrum};
    if (!workbook_window_installed())
        return false;
    // Created only after the window test, so the refusal message appears without the wait cursor.
    // It is destroyed before the repair object, as locals go in reverse order.
    const wait_cursor hourglass;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    // The window's row and column count from 0 and cell addresses from 1: a selection at row() 4
    // and col() 1 starts at cell (5, 2).
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    // Called only now because the chooser may read the selection of report_window. It gets the
    // 1-based x column and must return a 1-based y column.
    const int32_t y_col = y_col_of(c);
    const pair_cells x_cell = [r, c](int32_t j) { return cell{r + j, c}; };
    // The x locator is used twice, first to find the length of the run and then to read it. Both
    // locators capture plain numbers by value, so a later change of the selection cannot shift
    // them.
    return import_cell_pairs(spectrum, book, sheet, filled_cells(book, sheet, x_cell), x_cell,
                             [r, y_col](int32_t j) { return cell{r + j, y_col}; });
}

// Pairs in two rows of the process-wide window from the selected cell to the right, y in y_row.
template <class Field>
bool import_rows(generic_y_field_impl<Field>& spectrum, const std::function<int32_t(int32_t r)>& y_row_of)
{
    // The mirror image of import_columns: the same order of repair, window test and wait cursor,
    // with j running along the columns instead of the rows.
    const nan_repair_at_end<Field> repair{spectrum};
    if (!workbook_window_installed())
        return false;
    const wait_cursor hourglass;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    // As with the y column, the chooser may look at the selection and therefore runs after the
    // window test.
    const int32_t y_row = y_row_of(r);
    const pair_cells x_cell = [r, c](int32_t j) { return cell{r, c + j}; };
    return import_cell_pairs(spectrum, book, sheet, filled_cells(book, sheet, x_cell), x_cell,
                             [y_row, c](int32_t j) { return cell{y_row, c + j}; });
}

}  // namespace spectra_in_workbooks_unit
}  // namespace

// The selection's column numbers count from 0, hence the added 1. If columns 1 to 3 are selected,
// x is read from cell column 2 and y from cell column 4, and the columns between are ignored. With
// a single column selected at 1, y comes from cell column 3.
template <class Field>
bool import_workbook(generic_y_field_impl<Field>& spectrum)
{
    return spectra_in_workbooks_unit::import_columns(spectrum, [](int32_t c) {
        const report_window_service& book = *report_window;
        return book.selection_last_col() != book.selection_first_col() ? book.selection_last_col() + 1 : c + 1;
    });
}

// An offset of 0 means the column directly right of x, and the offset is the number of columns
// skipped: x in column 2 with offset 1 takes y from column 4.
template <class Field>
bool import_workbook_offset(generic_y_field_impl<Field>& spectrum, int32_t offset_columns)
{
    return spectra_in_workbooks_unit::import_columns(spectrum,
                                                     [offset_columns](int32_t c) { return c + offset_columns + 1; });
}

// Takes the larger of the two selection rows, so the order in which they are reported does not
// matter: rows 5 and 2 give cell row 6 for y. A selection within one row falls back to the row
// below x.
template <class Field>
bool import_workbook_row(generic_y_field_impl<Field>& spectrum)
{
    return spectra_in_workbooks_unit::import_rows(spectrum, [](int32_t r) {
        const report_window_service& book = *report_window;
        const int32_t first = book.selection_first_row();
        const int32_t last = book.selection_last_row();
        return std::abs(last - first) >= 1 ? std::max(first, last) + 1 : r + 1;
    });
}

// The offset counts the rows skipped between x and y, so 0 means the next row.
bool import_workbook_row_offset(Tgeneric_y_field& spectrum, int32_t offset_rows)
{
    return spectra_in_workbooks_unit::import_rows(spectrum, [offset_rows](int32_t r) { return r + offset_rows + 1; });
}

// Works on the workbook passed in and never looks at report_window, so there is no window test.
// Here row and col are cell addresses already and are used without adding 1.
bool import_from_arbitrary_workbook_with_offset(Tgeneric_y_field& spectrum, report_window_service& the_workbook,
                                                const QString& the_sheet, int32_t row, int32_t col,
                                                int32_t offset_columns)
{
    using namespace spectra_in_workbooks_unit;
    const nan_repair_at_end<Tgeneric_field> repair{spectrum};
    const wait_cursor hourglass;
    std::vector<float> x;
    std::vector<float> y;
    // An empty x cell ends the run, whereas a filled cell without a number, such as a heading, is
    // only passed over. Both vectors grow together, so their indices stay matched even when rows
    // are skipped.
    for (int32_t r = row; !the_workbook.cell_is_empty(the_sheet, r, col); ++r) {
        if (!the_workbook.cell_contains_number(the_sheet, r, col))
            continue;
        x.push_back(static_cast<float>(the_workbook.read_cell_number(the_sheet, r, col)));
        y.push_back(static_cast<float>(the_workbook.read_cell_number(the_sheet, r, col + offset_columns + 1)));
    }
    // Counts the pairs kept, not the rows passed: two headings above two numbers are four filled
    // cells but only two pairs, which is refused.
    if (x.size() < 3) {
        show_message(too_few_points_message);
        return false;
    }
    take_pairs(spectrum, x, y);
    return true;
}

// The length of spectral_positions decides how many pairs are read. spectral_data may be longer,
// and its surplus is ignored, but a shorter list is refused because the loop would run past its
// end. The unnamed integer is not used.
template <class Field>
void import_data_via_variants(generic_y_field_impl<Field>& spectrum, int32_t, const QVariantList& spectral_positions,
                              const QVariantList& spectral_data, const QString& unit_string)
{
    using namespace spectra_in_workbooks_unit;
    const nan_repair_at_end<Field> repair{spectrum};
    const qsizetype count = spectral_positions.size();
    if (count <= 2 || spectral_data.size() < count) {
        show_message(too_few_points_message);
        return;
    }
    std::vector<float> x(static_cast<size_t>(count));
    std::vector<float> y(static_cast<size_t>(count));
    for (qsizetype j = 0; j < count; ++j) {
        // toFloat gives 0 for an element that cannot be converted, so such an element becomes a
        // pair value of 0 instead of stopping the import.
        x[static_cast<size_t>(j)] = spectral_positions[j].toFloat();
        y[static_cast<size_t>(j)] = spectral_data[j].toFloat();
    }
    take_pairs(spectrum, x, y);
    // Set after the pairs are taken, so that a refused import keeps the old unit as well.
    spectrum.spectral_unit = unit_from_string(unit_string);
}

// No resampling takes place here: the values are stored one to one on the grid the caller
// describes.
template <class Field>
void import_spectrum_via_variant(generic_y_field_impl<Field>& spectrum, float new_min, float New_max,
                                 int32_t new_np, const QString& new_unit, const QVariantList& new_data)
{
    using namespace spectra_in_workbooks_unit;
    const nan_repair_at_end<Field> repair{spectrum};
    // Equality, not just enough elements, is required. It also guarantees that the loop below
    // stays inside new_data.
    if (new_np < 1 || new_np != new_data.size()) {
        show_message(inconsistent_data_message);
        return;
    }
    // Both cases end as a text, so that unit_from_string is the single way to the unit that is
    // set.
    const QString unit_text = new_unit.isEmpty() ? unitstring_from_unit(spectrum.spectral_unit) : new_unit;
    spectrum.set_range(new_min, New_max, new_np, unit_from_string(unit_text));
    // Gives the vector exactly one place for each grid point before the loop writes by index.
    spectrum.y_data.resize(static_cast<size_t>(new_np));
    for (int32_t i = 0; i < new_np; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = new_data[i].toFloat();
}

// The header takes the_row itself, so point i lands in row the_row + 1 + i: starting at (1, 1),
// the first point is in row 2 and point 9 in row 11. The last argument of each formatted write is
// the number of decimals.
void export_to_worksheet(Tgeneric_y_field& spectrum, const QString& sheet_name, int32_t the_row, int32_t the_col)
{
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    book.write_cell_text(sheet_name, the_row, the_col, unitstring_from_unit(spectrum.spectral_unit));
    book.write_cell_text(sheet_name, the_row, the_col + 1, spectrum.name());
    for (int32_t i = 0; i < spectrum.no_points; ++i) {
        book.write_cell_number_and_format(sheet_name, the_row + 1 + i, the_col, spectrum.grid().x(i), 2);
        book.write_cell_number_and_format(sheet_name, the_row + 1 + i, the_col + 1, spectrum.yval(i), 4);
    }
}

// The pointer is tested here as well because the sheet name is fetched from it before
// export_to_worksheet makes its own test.
void export_workbook(Tgeneric_y_field& spectrum)
{
    if (report_window)
        export_to_worksheet(spectrum, report_window->active_sheet_name(), 1, 1);
}

// Point 0 goes into the selected cell itself. Because there is no header, this is the layout
// import_workbook reads when a single column is selected.
void export_workbook(nv_generic_y_field& spectrum)
{
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    for (int32_t i = 0; i < spectrum.no_points; ++i) {
        book.write_cell_number(sheet, r + i, c, spectrum.xval(i));
        book.write_cell_number(sheet, r + i, c + 1, spectrum.yval(i));
    }
    // Done once, after the last cell is written.
    if (book.is_visible())
        book.repaint_window();
}

// Lays the points out as import_workbook_row expects them when a single row is selected: x in the
// selected row and y in the row below.
template <class Field>
void export_workbook_row(generic_y_field_impl<Field>& spectrum)
{
    if (!report_window)
        return;
    report_window_service& book = *report_window;
    const QString sheet = book.active_sheet_name();
    const int32_t r = book.row() + 1;
    const int32_t c = book.col() + 1;
    for (int32_t i = 0; i < spectrum.no_points; ++i) {
        book.write_cell_number(sheet, r, c + i, spectrum.xval(i));
        book.write_cell_number(sheet, r + 1, c + i, spectrum.yval(i));
    }
}

// A failed select_sheet is taken as a missing sheet, which is then created and selected. The cells
// are addressed by the sheet's name, so the selection itself does not steer the writing.
void export_data_to_workbook(Tgeneric_y_field& spectrum)
{
    if (!report_window)
        return;
    const QString sheet = spectrum.name();
    if (!report_window->select_sheet(sheet)) {
        report_window->create_sheet(sheet);
        report_window->select_sheet(sheet);
    }
    export_to_worksheet(spectrum, sheet, 1, 1);
}

// Writes no header, so point 0 is in row itself, and row plus the result is the first row below
// the block. The caller supplies the window, so report_window plays no part.
int32_t rows_written_exporting_to_arbitrary_workbook(Tgeneric_y_field& spectrum, report_window_service& my_workbook,
                                                     const QString& the_sheet, int32_t row, int32_t col)
{
    for (int32_t i = 0; i < spectrum.no_points; ++i) {
        my_workbook.write_cell_number_and_format(the_sheet, row + i, 1, spectrum.xval(i), 2);
        my_workbook.write_cell_number_and_format(the_sheet, row + i, col, spectrum.yval(i), 4);
    }
    return spectrum.no_points;
}

// Fills two lists of equal length, with element i of each belonging to point i, and then hands
// them over as variants that hold lists. The unnamed integer is not used.
void export_data_via_variants(Tgeneric_y_field& spectrum, int32_t, QVariant& spectral_positions,
                              QVariant& spectral_data, QString& unit_string)
{
    QVariantList positions;
    QVariantList values;
    for (int32_t i = 0; i < spectrum.no_points; ++i) {
        positions.append(QVariant::fromValue(spectrum.xval(i)));
        values.append(QVariant::fromValue(spectrum.yval(i)));
    }
    spectral_positions = positions;
    spectral_data = values;
    unit_string = unitstring_from_unit(spectrum.spectral_unit);
}

// The templates are defined in this source file, so other sources can link only to the field types
// instantiated here. A new field type needs its own set of lines.
template bool import_workbook(generic_y_field_impl<Tgeneric_field>&);
template bool import_workbook(generic_y_field_impl<nv_generic_field>&);
template bool import_workbook_offset(generic_y_field_impl<Tgeneric_field>&, int32_t);
template bool import_workbook_offset(generic_y_field_impl<nv_generic_field>&, int32_t);
template bool import_workbook_row(generic_y_field_impl<Tgeneric_field>&);
template bool import_workbook_row(generic_y_field_impl<nv_generic_field>&);
template void import_data_via_variants(generic_y_field_impl<Tgeneric_field>&, int32_t, const QVariantList&,
                                       const QVariantList&, const QString&);
template void import_data_via_variants(generic_y_field_impl<nv_generic_field>&, int32_t, const QVariantList&,
                                       const QVariantList&, const QString&);
template void import_spectrum_via_variant(generic_y_field_impl<Tgeneric_field>&, float, float, int32_t,
                                          const QString&, const QVariantList&);
template void import_spectrum_via_variant(generic_y_field_impl<nv_generic_field>&, float, float, int32_t,
                                          const QString&, const QVariantList&);
template void export_workbook_row(generic_y_field_impl<Tgeneric_field>&);
template void export_workbook_row(generic_y_field_impl<nv_generic_field>&);
