/*
 * Samples x values with a probability that follows a user-defined curve. The curve comes from a
 * parsed formula, a lookup table or evenly spaced imported data, and y evaluates it.
 * compute_ladder integrates integration_value from min to max and inverts the running integral
 * into the ladder, a table of x values at equal steps of probability. a_value then turns a uniform
 * random number into an x by interpolating in it. The ladder is a snapshot: after a change of
 * source, range or np, compute_ladder has to run again, as edit and load_config do at their end.
 */
#include "integral_quantities/user_function.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_window.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "integral_quantities/user_function_display.h"
#include "objects/report_window_service.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

namespace user_function_unit {

namespace {

void set_plot(xy_plotparameter_object& p, const QString& title, int16_t frame_mode, int16_t grid_line_mode,
              int16_t pen_grid)
{
    p.title = title;
    p.title_height = 7;
    p.frame_mode = frame_mode;
    p.line_mode = 1;
    p.grid_line_mode = grid_line_mode;
    p.pen_data = 4;
    p.pen_frame = 1;
    p.pen_grid = pen_grid;
}

// A count read from the stream that the rest of it can hold at bytes_each bytes per entry.
int32_t checked_count(QIODevice& stream, int64_t bytes_each)
{
    const int32_t count = read_int32(stream);
    // The product is formed in 64 bits, so a large count cannot overflow it. Checking here, before
    // the caller sizes its vectors, keeps a damaged count from requesting a huge allocation.
    if (count < 0 || count * bytes_each > bytes_left(stream))
        throw stream_read_error();
    return count;
}

}  // namespace

user_function::user_function()
{
    set_plot(display_parameters, QStringLiteral("User-defined function"), 1, 3, 2);
    set_default_axis(display_parameters.x_axis, QStringLiteral("x-axis"), QStringLiteral("x-axis"), 1, 0, 1, 0.1f,
                     50, 200);
    set_default_axis(display_parameters.y_axis, QStringLiteral("y-axis"), QStringLiteral("y-axis"), 1, 0, 2, 1, 35,
                     150);
}

// Returns 0 when no source is switched on. The formula must already be parsed into the_func; its
// other four arguments are fixed at 0.
float user_function::y(float x) const
{
    float value = 0.0f;
    if (use_formula)
        value = static_cast<float>(FunktionsBerechnung(the_func.get(), x, 0, 0, 0, 0));
    if (use_lut)
        value = lookup_value(x);
    if (use_imported_data)
        value = imported_value(x);
    return value;
}

// Linear interpolation between table points, held constant at the first and last y outside the
// table. The x values must ascend, which sort_lookup_table provides. Fewer than two usable points
// give 0.
float user_function::lookup_value(float x) const
{
    const int32_t n = std::min<int32_t>(lut_np, static_cast<int32_t>(std::min(lut_x.size(), lut_y.size())));
    if (n < 2)
        return 0.0f;
    if (x <= lut_x[0])
        return lut_y[0];
    const auto last = static_cast<size_t>(n - 1);
    if (x >= lut_x[last])
        return lut_y[last];
    // Bisection keeping lut_x[lo] <= x < lut_x[hi]. For x values 0, 10, 20, 30 and x = 12, mid 1
    // moves lo to 1, mid 2 moves hi to 2, and the result is y[1] plus 0.2 of the step to y[2]. At
    // a repeated inner x the last of its entries is used.
    size_t lo = 0;
    size_t hi = last;
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        (lut_x[mid] > x ? hi : lo) = mid;
    }
    const float span = lut_x[hi] - lut_x[lo];
    return span == 0 ? lut_y[lo] : lut_y[lo] + (lut_y[hi] - lut_y[lo]) * (x - lut_x[lo]) / span;
}

// Treats the data as n values evenly spread from min to max, both ends included. With 11 values
// over 0 to 10, x = 2.5 gives position 2.5, halfway between entries 2 and 3.
float user_function::imported_value(float x) const
{
    const int32_t n = std::min<int32_t>(np, static_cast<int32_t>(imported_data.size()));
    if (n < 1)
        return 0.0f;
    // An empty range puts every x on the first value.
    const float a = max != min ? (x - min) / (max - min) * static_cast<float>(n - 1) : 0.0f;
    // Written as a negation so that a NaN position also ends here instead of reaching the
    // conversion to an index.
    if (!(a >= 0))
        return imported_data.front();
    // Positions at or past the last entry must leave here, because the interpolation below reads
    // entry i + 1.
    if (a >= static_cast<float>(n - 1))
        return imported_data[static_cast<size_t>(n - 1)];
    const auto i = static_cast<size_t>(a);
    return imported_data[i] + (imported_data[i + 1] - imported_data[i]) * (a - static_cast<float>(i));
}

// The weight that compute_ladder integrates: here the curve itself, while angle_distribution has
// its own with a sine factor.
float user_function::integration_value(float x) const
{
    return y(x);
}

// Builds the inverse of the normalised running integral. For y = x over 0 to 4 with np = 5, the
// integral becomes 0, 0.0625, 0.25, 0.5625, 1 and the ladder 0, 2, 2.8, 3.43, 4: the steps crowd
// together where the curve is high. On either failure the previous ladder stays in place.
void user_function::compute_ladder()
{
    // A single point would make the divisions by np - 1 below divide by zero.
    if (np < 2) {
        show_message(QStringLiteral("Ladder computation failed: Number of points <1!"));
        return;
    }
    if (use_formula && !the_func)
        the_func = FunktionsAnalyse(the_function);
    const auto n = static_cast<size_t>(np);
    const float delta = (max - min) / static_cast<float>(np - 1);
    // Midpoint rule: f[i] sums the weight at the centres of the first i intervals. The factor
    // delta is left out because the division by the total would cancel it.
    std::vector<float> f(n, 0.0f);
    for (size_t i = 1; i < n; ++i)
        f[i] = f[i - 1] + integration_value(min + (static_cast<float>(i) - 0.5f) * delta);
    if (f[n - 1] == 0) {
        show_message(QStringLiteral("Integration of user-defined function failed. Integral = 0!"));
        return;
    }
    const float total = f[n - 1];
    for (size_t i = 1; i < n; ++i)
        f[i] /= total;
    std::vector<float> steps(n);
    steps[0] = min;
    // m is not reset between steps: the target u grows with k, so the search resumes where it
    // stopped and the whole table takes one pass.
    size_t m = 0;
    for (size_t k = 1; k + 1 < n; ++k) {
        const float u = static_cast<float>(k) / static_cast<float>(np - 1);
        while (m < n - 1 && f[m] < u)
            ++m;
        const float rise = m > 0 ? f[m] - f[m - 1] : 0.0f;
        const float part = rise != 0 ? (u - f[m - 1]) / rise : 0.0f;
        // u lies between f[m - 1] and f[m], so x starts at grid point m - 1 and adds the fraction
        // part. In the example above, u = 0.5 stops at m = 3 with part = 0.1875 / 0.3125 = 0.6 of
        // the way back from the top, that is 0.25 / 0.3125 = 0.8 from below, giving 2.8.
        steps[k] = min + delta * (static_cast<float>(m) - 1.0f + part);
    }
    // Both ends are set directly, so rounding cannot move them off min and max.
    steps[n - 1] = max;
    ladder = std::move(steps);
}

float user_function::ladder_value(float r) const
{
    const int32_t n = static_cast<int32_t>(ladder.size());
    if (n < 2)
        return min;
    const float u = r * static_cast<float>(n - 1);
    // The cap at n - 2 lets r = 1 use the last interval with fraction 1 instead of reading past
    // the end.
    const auto i = std::min(static_cast<size_t>(u), static_cast<size_t>(n - 2));
    const float result = ladder[i] + (ladder[i + 1] - ladder[i]) * (u - static_cast<float>(i));
    if (std::isinf(result))
        show_message(QStringLiteral("u = ") + QString::number(u) + QStringLiteral(", fraction = ") +
                     QString::number(u - static_cast<float>(i)) + QStringLiteral(", i = ") + QString::number(i) +
                     QStringLiteral(", ladder = ") + QString::number(ladder[i]) + QStringLiteral(", ") +
                     QString::number(ladder[i + 1]));
    return result;
}

// Draws an x whose density is proportional to integration_value. A float holds every 24-bit
// integer exactly, so the division cannot round up to 1.
float user_function::a_value() const
{
    // 24 random bits: below 1 for certain.
    return ladder_value(static_cast<float>(QRandomGenerator::global()->bounded(1u << 24)) /
                       static_cast<float>(1u << 24));
}

// Bubble sort by x that carries each y along. Only strictly greater neighbours are swapped, so
// pairs with equal x keep their order. Both vectors must hold at least lut_np entries.
void user_function::sort_lookup_table()
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (size_t i = 1; i < static_cast<size_t>(lut_np); ++i)
            if (lut_x[i - 1] > lut_x[i]) {
                std::swap(lut_x[i - 1], lut_x[i]);
                std::swap(lut_y[i - 1], lut_y[i]);
                exchanged = true;
            }
    }
}

// Replaces the table only if the input is acceptable; otherwise the current one stays and the
// result is false.
bool user_function::take_lookup_table(const std::vector<float>& x, const std::vector<float>& y)
{
    if (x.size() < 2 || x.size() != y.size()) {
        show_message(QStringLiteral("Warning: not enough data points to create lookup table!"));
        return false;
    }
    lut_x = x;
    lut_y = y;
    // The count has to be set before the sort, which takes its range from it.
    lut_np = static_cast<int32_t>(x.size());
    sort_lookup_table();
    return true;
}

// Reads pairs starting at the active cell: along a row, x lies in that row and y in the one below;
// otherwise x lies in that column and y in the next one. The first empty x cell ends the table; y
// cells are not tested for being empty.
bool user_function::import_lookup_table(report_window_service& book, bool along_row)
{
    const wait_cursor hourglass;
    const QString sheet = book.active_sheet_name();
    const int r = book.row() + 1;
    const int c = book.col() + 1;
    const auto x_cell = [&](int i) { return along_row ? std::pair{r, c + i} : std::pair{r + i, c}; };
    const auto y_cell = [&](int i) { return along_row ? std::pair{r + 1, c + i} : std::pair{r + i, c + 1}; };
    std::vector<float> x;
    std::vector<float> y_values;
    for (int i = 0;; ++i) {
        const auto [xr, xc] = x_cell(i);
        if (book.cell_is_empty(sheet, xr, xc))
            break;
        const auto [yr, yc] = y_cell(i);
        x.push_back(static_cast<float>(book.read_cell_number(sheet, xr, xc)));
        y_values.push_back(static_cast<float>(book.read_cell_number(sheet, yr, yc)));
    }
    return take_lookup_table(x, y_values);
}

// Uses the same cell layout as import_lookup_table. Nothing is written after the last pair, so no
// end mark is set for a later import.
void user_function::export_lookup_table(report_window_service& book, bool along_row) const
{
    const QString sheet = book.active_sheet_name();
    const int r = book.row() + 1;
    const int c = book.col() + 1;
    for (int i = 0; i < lut_np; ++i) {
        const auto k = static_cast<size_t>(i);
        if (along_row) {
            book.write_cell_number(sheet, r, c + i, lut_x[k]);
            book.write_cell_number(sheet, r + 1, c + i, lut_y[k]);
        } else {
            book.write_cell_number(sheet, r + i, c, lut_x[k]);
            book.write_cell_number(sheet, r + i, c + 1, lut_y[k]);
        }
    }
}

void user_function::edit()
{
    Tuser_function_display window;
    window.set_formula(the_function);
    window.plotpara.copy_from_object(display_parameters);
    window.min = min;
    window.max = max;
    window.spectral_unit = static_cast<spec_unit_type>(spectral_unit);
    window.change_no_points(np);
    // Gives the window access to this object itself, besides the copies of the settings placed in
    // its fields.
    window.my_function = this;
    window.active_checkbox->setChecked(active);
    // The buttons exclude each other: a later source wins, as in y.
    window.use_formula_button->setChecked(use_formula);
    window.use_lut_button->setChecked(use_lut);
    window.use_imported_data_button->setChecked(use_imported_data);
    if (use_imported_data)
        std::copy_n(imported_data.begin(), std::min(imported_data.size(), window.y_data.size()),
                    window.y_data.begin());
    window.recalc();
    show_window_modally(window);

    // The window's state is taken over without asking how it was closed.
    the_function = window.formula();
    display_parameters.copy_from_object(window.plotpara);
    np = window.no_points;
    min = window.min;
    max = window.max;
    spectral_unit = static_cast<uint8_t>(window.spectral_unit);
    active = window.active_checkbox->isChecked();
    use_formula = window.use_formula_button->isChecked();
    use_lut = window.use_lut_button->isChecked();
    use_imported_data = window.use_imported_data_button->isChecked();
    if (use_imported_data)
        imported_data.assign(window.y_data.begin(),
                             window.y_data.begin() + std::min(static_cast<size_t>(np), window.y_data.size()));
    compute_ladder();
}

namespace {

// The entries, with a line feed and carriage return after every one whose index is a multiple of 10.
QString report_of(int count, const std::function<QString(int)>& entry)
{
    QString text;
    for (int i = 0; i < count; ++i) {
        text += entry(i);
        // Index 0 counts as a multiple, so the first line holds one entry and the next ones ten:
        // 0, then 1 to 10, then 11 to 20.
        if (i % 10 == 0)
            text += QStringLiteral("\n\r");
    }
    return text;
}

}  // namespace

QString user_function::ladder_report() const
{
    return report_of(static_cast<int>(ladder.size()), [this](int i) {
        return QString::number(i) + QStringLiteral("  ") + QString::number(ladder[static_cast<size_t>(i)]) +
               QStringLiteral("     ");
    });
}

// Makes 100 fresh draws per call, so two reports normally differ.
QString user_function::random_values_report() const
{
    return report_of(100, [this](int i) {
        return QString::number(i + 1) + QStringLiteral(" ") + QString::number(a_value()) + QStringLiteral("   ");
    });
}

// The order and widths written here must match load_config. The ladder is not stored, since
// loading recomputes it.
void user_function::store_config(QIODevice& stream)
{
    save_string_to_stream(the_function, stream);
    write_int32(stream, lut_np);
    for (size_t i = 0; i < static_cast<size_t>(lut_np); ++i) {
        write_single(stream, lut_x[i]);
        write_single(stream, lut_y[i]);
    }
    display_parameters.store_config(stream);
    for (const bool flag : {active, use_formula, use_lut, use_imported_data})
        write_bool(stream, flag);
    write_int32(stream, np);
    write_single(stream, min);
    write_single(stream, max);
    write_uint8(stream, spectral_unit);
    // Exactly np values are written, padded with 0 where the data is shorter, because load_config
    // reads np of them.
    if (use_imported_data)
        for (size_t i = 0; i < static_cast<size_t>(np); ++i)
            write_single(stream, i < imported_data.size() ? imported_data[i] : 0.0f);
}

void user_function::load_config(QIODevice& stream)
{
    load_string_from_stream(the_function, stream);
    // Eight bytes per entry: one 4-byte x and one 4-byte y. The pairs go into local vectors first,
    // so a failed read leaves the old table and its count consistent.
    const int32_t pairs = checked_count(stream, 8);
    std::vector<float> x(static_cast<size_t>(pairs));
    std::vector<float> y_values(static_cast<size_t>(pairs));
    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = read_single(stream);
        y_values[i] = read_single(stream);
    }
    lut_np = pairs;
    lut_x = std::move(x);
    lut_y = std::move(y_values);
    display_parameters.load_config(stream);
    active = read_bool(stream);
    use_formula = read_bool(stream);
    use_lut = read_bool(stream);
    use_imported_data = read_bool(stream);
    const int32_t points = read_int32(stream);
    min = read_single(stream);
    max = read_single(stream);
    spectral_unit = read_uint8(stream);
    // The check waits until here because min, max and the unit stand between the count and the
    // data. Without imported data no values follow, so only a negative count is rejected.
    if (points < 0 || (use_imported_data && points * int64_t{4} > bytes_left(stream)))
        throw stream_read_error();
    np = points;
    if (use_imported_data) {
        imported_data.resize(static_cast<size_t>(np));
        for (float& value : imported_data)
            value = read_single(stream);
    }
    // compute_ladder parses the formula only when the_func is empty, so a formula loaded over an
    // earlier one must be parsed here.
    if (use_formula)
        the_func = FunktionsAnalyse(the_function);
    compute_ladder();
}

// 91 points over 0 to 90 degrees give a grid of 1 degree. No ladder is built here; compute_ladder
// must run before draws follow the distribution.
angle_distribution::angle_distribution()
{
    active = false;
    the_function = QStringLiteral("1.0");
    lut_np = 0;
    min = 0;
    max = 90;
    np = 91;
    spectral_unit = 5;
    set_plot(display_parameters, QStringLiteral("Angle distribution"), 3, 1, 7);
    set_default_axis(display_parameters.x_axis, QStringLiteral("Theta"), QStringLiteral("Theta"), 1, 0, 90, 10, 50,
                     200);
    display_parameters.x_axis.unit_str = QStringLiteral("deg");
    set_default_axis(display_parameters.y_axis, QStringLiteral("Probability"), QStringLiteral("Probability"), 1, 0,
                     1.1f, 0.1f, 35, 150);
}

// The sine accounts for the solid angle of a ring at polar angle x in degrees, which grows with
// sin x. With a constant y of 1 the running integral is 1 - cos x, so half of the draws fall below
// about 60 degrees.
float angle_distribution::integration_value(float x) const
{
    return std::sin(x * std::numbers::pi_v<float> / 180.0f) * y(x);
}

}  // namespace user_function_unit
