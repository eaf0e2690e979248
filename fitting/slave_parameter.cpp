/*
 * Computes a dependent parameter's value from master values, by a parsed formula or, when there is
 * no tree, by interpolation in a lookup table. Setting or loading the formula only marks it as
 * changed; slave_value has it parsed on the next use. Tables come from the object's stream or from
 * the workbook, where imports pass through take_table, which sorts, or take_y_only, which keeps
 * the x values. The interpolation relies on ascending x and on lut_n matching both vectors, so the
 * three change together.
 */
#include "fitting/slave_parameter.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "materials/susceptibility.h"
#include "objects/report_window_service.h"

#include <optional>

namespace {
namespace slave_parameter_unit {

constexpr long double stream_string_from = 1.62L;
constexpr long double table_from = 2.59L;
// One table point in the stream is two 4-byte singles, x and y.
constexpr int32_t table_point_bytes = 8;

// The workbook's active sheet and its top-left selected cell (R, C), from 1.
struct workbook_place {
    // A reference to the live window, so a place is meant for use within one call and not for
    // keeping.
    report_window_service& book;
    QString sheet;
    int row;
    int col;
};

std::optional<workbook_place> place()
{
    if (!report_window)
        return std::nullopt;
    // The window counts rows and columns from 0, the cell calls from 1.
    return workbook_place{*report_window, report_window->active_sheet_name(), report_window->row() + 1,
                          report_window->col() + 1};
}

// The numbers of the cells from (row, col) onwards in steps (dr, dc) up to the first empty one; the
// walk ends at the sheet's used area.
std::vector<float> read_run(workbook_place& at, int row, int col, int dr, int dc)
{
    std::vector<float> values;
    const int last_row = at.book.last_row() + 1;
    const int last_col = at.book.last_col() + 1;
    // One of the steps must be positive for the walk to end. Cells 3, 5, empty, 7 give 3 and 5; an
    // empty first cell gives an empty vector.
    for (; row <= last_row && col <= last_col && !at.book.cell_is_empty(at.sheet, row, col); row += dr, col += dc)
        values.push_back(float(at.book.read_cell_number(at.sheet, row, col)));
    return values;
}

// A table whose x values run from (row, col) in steps (dr, dc) up to the first empty cell, each y
// value standing at (y_dr, y_dc) from its x value.
std::pair<std::vector<float>, std::vector<float>> read_table(workbook_place& at, int row, int col, int dr, int dc,
                                                             int y_dr, int y_dc)
{
    std::vector<float> x = read_run(at, row, col, dr, dc);
    std::vector<float> y;
    // The x run alone sets the length. The y cells are not tested for being empty, so a gap among
    // them does not shorten the table.
    for (int i = 0; i < int(x.size()); ++i)
        y.push_back(float(at.book.read_cell_number(at.sheet, row + y_dr + i * dr, col + y_dc + i * dc)));
    return {std::move(x), std::move(y)};
}

void write_run(workbook_place& at, int row, int col, int dr, int dc, const std::vector<float>& values)
{
    // Cells after the last value are left as they are, so the rest of a longer earlier run stays
    // on the sheet.
    for (const float value : values) {
        at.book.write_cell_number(at.sheet, row, col, value);
        row += dr;
        col += dc;
    }
}

}  // namespace slave_parameter_unit
}  // namespace

slave_parameter::slave_parameter()
{
    mode = target_term;
}

slave_parameter::~slave_parameter()
{
    delete_function(func);
}

QString slave_parameter::name() const
{
    if (!df || !suscept)
        return QString();
    return suscept->name_of_fit_parameter(parameter);
}

bool slave_parameter::accept_value(int32_t column, const QString& text)
{
    if (column != 3)
        return false;
    // Capital letters match the names C1 to C6. The text is accepted unparsed, so a syntax error
    // does not show in the return value.
    the_function = text.toUpper();
    function_changed = true;
    return true;
}

void slave_parameter::store_config(QIODevice& stream)
{
    using namespace slave_parameter_unit;
    fit_parameter::store_config(stream);
    // Writing follows the program's generation and reading the file's, so load_config can still
    // take older streams. Both must switch format at the same two limits.
    if (generation_at_least(program_object_version, stream_string_from))
        save_string_to_stream(the_function, stream);
    else
        save_short_string(the_function, stream);
    if (generation_at_least(program_object_version, table_from)) {
        write_int32(stream, lut_n);
        for (int32_t i = 0; i < lut_n; ++i) {
            write_single(stream, lut_x[size_t(i)]);
            write_single(stream, lut_y[size_t(i)]);
        }
    }
}

void slave_parameter::load_config(QIODevice& stream)
{
    using namespace slave_parameter_unit;
    fit_parameter::load_config(stream);
    if (generation_at_least(file_object_version, stream_string_from))
        load_string_from_stream(the_function, stream);
    else
        the_function = load_short_string(stream);
    // Emptied first, so that a file from before the table existed does not leave the previous
    // table in place.
    lut_n = 0;
    lut_x.clear();
    lut_y.clear();
    if (generation_at_least(file_object_version, table_from)) {
        const int32_t n = read_int32(stream);
        // A count the stream cannot hold is refused before anything is sized.
        if (n < 0 || qint64(n) * table_point_bytes > stream.bytesAvailable())
            throw stream_read_error();
        for (int32_t i = 0; i < n; ++i) {
            lut_x.push_back(read_single(stream));
            lut_y.push_back(read_single(stream));
        }
        // Set only after the last point is read: if a read throws, lut_n stays 0 and lut returns 0
        // instead of using half a table.
        lut_n = n;
    }
    function_changed = true;
}

void slave_parameter::build_function()
{
    if (!function_changed)
        return;
    delete_function(func);
    if (!the_function.isEmpty())
        func = FunktionsAnalyse(the_function);
    // Cleared even when parsing gave no tree, so a faulty formula is not parsed again for each
    // value.
    function_changed = false;
}

float slave_parameter::slave_value(const float (&d)[6])
{
    build_function();
    if (func)
        return float(function_call(func.get(), 0, d[0], d[1], d[2], d[3], d[4], d[5]));
    // The table knows only the first master value; the other five count only in a formula.
    return lut(d[0]);
}

float slave_parameter::lut(float x) const
{
    const int32_t n = lut_n;
    if (n < 2)
        return 0.0f;
    // The two end tests leave only x strictly between the first and last entry, so the search
    // below has a valid interval from the start.
    if (x <= lut_x[0])
        return lut_y[0];
    if (x >= lut_x[size_t(n - 1)])
        return lut_y[size_t(n - 1)];
    int32_t lo = 0;
    int32_t hi = n - 1;
    // For x = 25 in 0, 10, 20, 30 the bounds go from 0 and 3 to 1 and 3, then 2 and 3. With y = 10
    // and 20 there, the result is 10 + 5 * 10 / 10 = 15. At a repeated x the search goes on to the
    // later point, whose y is returned.
    while (hi - lo > 1) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (x < lut_x[size_t(mid)])
            hi = mid;
        else
            lo = mid;
    }
    const double xl = lut_x[size_t(lo)], xh = lut_x[size_t(hi)];
    const double yl = lut_y[size_t(lo)], yh = lut_y[size_t(hi)];
    return float(yl + (double(x) - xl) * (yh - yl) / (xh - xl));
}

bool slave_parameter::take_table(std::vector<float> x, std::vector<float> y)
{
    // Surplus values of the longer vector are dropped. The members are touched only after this
    // check, so a refusal keeps the old table.
    const size_t n = std::min(x.size(), y.size());
    if (n < 2) {
        show_message(QStringLiteral("Warning: not enough data points to create lookup table!"));
        return false;
    }
    x.resize(n);
    y.resize(n);
    // Passes of neighbour swaps until one swaps nothing; equal x values keep their order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        // The strict comparison also ends the loop, since equal neighbours would otherwise be
        // swapped for ever. 3, 1, 2 is sorted after one pass and a second confirms it; the effort
        // can grow with the square of n.
        for (size_t i = 0; i + 1 < n; ++i)
            if (x[i] > x[i + 1]) {
                std::swap(x[i], x[i + 1]);
                std::swap(y[i], y[i + 1]);
                swapped = true;
            }
    }
    lut_x = std::move(x);
    lut_y = std::move(y);
    lut_n = int32_t(n);
    return true;
}

bool slave_parameter::take_y_only(const std::vector<float>& y, bool row_form)
{
    // Each new y belongs to the x at the same index, so the count must match exactly. row_form
    // chooses only the wording of the warning.
    if (int32_t(y.size()) != lut_n) {
        if (row_form)
            show_message(QStringLiteral("Warning: Incorrect number of data points in workbook.\n\r") +
                         integer_to_string(lut_n, 0) + QStringLiteral(" required, but ") +
                         integer_to_string(int32_t(y.size()), 0) + QStringLiteral(" found.") + u'\n' + u'\r' +
                         QStringLiteral("Lookup table has not been changed!"));
        else
            show_message(QStringLiteral("Warning: Incorrect number of data points. Lookup table has not been changed!"));
        return false;
    }
    lut_y = y;
    return true;
}

// ---- The workbook window ----

bool slave_parameter::import_workbook()
{
    using namespace slave_parameter_unit;
    auto at = place();
    if (!at)
        return false;
    // Lives until the return, so the wait cursor also covers the sorting in take_table.
    const wait_cursor busy;
    auto [x, y] = read_table(*at, at->row, at->col, 1, 0, 0, 1);
    return take_table(std::move(x), std::move(y));
}

bool slave_parameter::import_workbook_row(int32_t p)
{
    using namespace slave_parameter_unit;
    auto at = place();
    if (!at)
        return false;
    const wait_cursor busy;
    // Starts one column to the right because export_workbook_row puts its labels in the selected
    // column. With the same cell and the same p, an exported table can be read back.
    auto [x, y] = read_table(*at, at->row, at->col + 1, 0, 1, p, 0);
    return take_table(std::move(x), std::move(y));
}

void slave_parameter::export_workbook()
{
    using namespace slave_parameter_unit;
    if (auto at = place()) {
        write_run(*at, at->row, at->col, 1, 0, lut_x);
        write_run(*at, at->row, at->col + 1, 1, 0, lut_y);
    }
}

void slave_parameter::export_workbook_row(int32_t p)
{
    using namespace slave_parameter_unit;
    if (auto at = place()) {
        at->book.write_cell_text(at->sheet, at->row, at->col, QStringLiteral("Slave parameter lookup table"));
        // p must not be 0, or the name would replace the title and the y values the x values. With
        // p = 2 the y values stand two rows below x.
        at->book.write_cell_text(at->sheet, at->row + p, at->col, name());
        write_run(*at, at->row, at->col + 1, 0, 1, lut_x);
        write_run(*at, at->row + p, at->col + 1, 0, 1, lut_y);
    }
}

bool slave_parameter::import_workbook_y_only(int32_t offset)
{
    using namespace slave_parameter_unit;
    auto at = place();
    if (!at)
        return false;
    const wait_cursor busy;
    // The run stops at the first empty cell, so a gap in the column makes the count too small and
    // take_y_only refuses it.
    return take_y_only(read_run(*at, at->row, at->col + offset, 1, 0), false);
}

bool slave_parameter::import_workbook_row_y_only(int32_t offset)
{
    using namespace slave_parameter_unit;
    auto at = place();
    if (!at)
        return false;
    const wait_cursor busy;
    // Unlike import_workbook_row this begins in the selected column itself, so the selection must
    // be on the first value and not on a label.
    return take_y_only(read_run(*at, at->row + offset, at->col, 0, 1), true);
}

void slave_parameter::export_workbook_y_only(int32_t offset)
{
    using namespace slave_parameter_unit;
    if (auto at = place())
        write_run(*at, at->row, at->col + offset, 1, 0, lut_y);
}

void slave_parameter::export_workbook_row_y_only(int32_t offset)
{
    using namespace slave_parameter_unit;
    // Writes from the same cell that import_workbook_row_y_only reads, with neither x values nor
    // labels.
    if (auto at = place())
        write_run(*at, at->row + offset, at->col, 0, 1, lut_y);
}
