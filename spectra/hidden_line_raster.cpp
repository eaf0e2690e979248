#include "spectra/hidden_line_raster.h"

#include "foundation/plot/vector_graphics.h"

#include <algorithm>
#include <cstdlib>

namespace {
namespace hidden_line_raster_unit {

constexpr float steps_per_mm = 20.0f;

bool inside(int32_t x)
{
    return x >= 0 && x < hidden_line_raster::columns;
}

}  // namespace hidden_line_raster_unit
}  // namespace

void hidden_line_raster::clear()
{
    lower_.fill(lowest);
    upper_.fill(highest);
    pen_down_ = false;
    first_point_ = true;
}

void hidden_line_raster::move_to(int32_t x, int32_t y) const
{
    using hidden_line_raster_unit::steps_per_mm;
    tpoint(float(x) / steps_per_mm, float(y) / steps_per_mm, int16_t(pen_)).move_to();
}

void hidden_line_raster::draw_to(int32_t x, int32_t y) const
{
    using hidden_line_raster_unit::steps_per_mm;
    tpoint(float(x) / steps_per_mm, float(y) / steps_per_mm, int16_t(pen_)).line_to();
}

void hidden_line_raster::commit_column()
{
    if (first_point_ || !hidden_line_raster_unit::inside(column_))
        return;
    lower_[size_t(column_)] = column_min_;
    upper_[size_t(column_)] = column_max_;
}

void hidden_line_raster::fresh_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    pen_down_ = false;
    commit_column();
    first_point_ = true;
    move_to(x1, y1);
    line(x1, y1, x2, y2);
}

void hidden_line_raster::leave_raster()
{
    if (pen_down_)
        draw_to(previous_x_, previous_y_);
    pen_down_ = false;
}

void hidden_line_raster::enter_column(int32_t x)
{
    if (!first_point_ && x == column_)
        return;
    commit_column();
    first_point_ = false;
    column_ = x;
    column_min_ = lower_[size_t(x)];
    column_max_ = upper_[size_t(x)];
}

void hidden_line_raster::pen_to(bool visible, int32_t x, int32_t y)
{
    if (visible == pen_down_)
        return;
    if (visible)
        move_to(x, y);
    else
        draw_to(x, y);
    pen_down_ = visible;
}

void hidden_line_raster::visit_point(int32_t x, int32_t y)
{
    enter_column(x);
    previous_x_ = x;
    previous_y_ = y;
    pen_to(y > upper_[size_t(x)] || y < lower_[size_t(x)], x, y);
    column_min_ = std::min(column_min_, y);
    column_max_ = std::max(column_max_, y);
}

void hidden_line_raster::visit_next_column(int32_t x, int32_t y)
{
    lower_[size_t(column_)] = column_min_;
    upper_[size_t(column_)] = column_max_;
    column_ = x;
    const int32_t low = lower_[size_t(x)];
    const int32_t high = upper_[size_t(x)];
    previous_x_ = x;
    previous_y_ = y;
    pen_to(y > high || y < low, x, y);
    column_min_ = std::min(low, y);
    column_max_ = std::max(high, y);
}

void hidden_line_raster::visit_run(int32_t x, int32_t first, int32_t last)
{
    enter_column(x);
    previous_x_ = x;
    previous_y_ = last;
    // The points between the horizons are hidden; with crossed horizons (nothing drawn yet) none.
    // The run meets the points above, between and below them in the order it walks.
    const int32_t low = lower_[size_t(x)];
    const int32_t high = upper_[size_t(x)];
    if (first <= last) {
        if (first < low)
            pen_to(true, x, first);
        if (std::max(first, low) <= std::min(last, high))
            pen_to(false, x, std::max(first, low));
        if (std::max(first, high + 1) <= last)
            pen_to(true, x, std::max(first, high + 1));
    } else {
        if (first > high)
            pen_to(true, x, first);
        if (std::min(first, high) >= std::max(last, low))
            pen_to(false, x, std::min(first, high));
        if (std::min(first, low - 1) >= last)
            pen_to(true, x, std::min(first, low - 1));
    }
    column_min_ = std::min(column_min_, std::min(first, last));
    column_max_ = std::max(column_max_, std::max(first, last));
}

void hidden_line_raster::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // The points of the line are those of Bresenham's walk with the error starting at zero: along
    // the longer direction one unit per step, the other when the error reaches half a unit. The
    // walk is taken column by column, each column's points as one run; columns outside the raster
    // are passed over at once.
    const int64_t dx = std::abs(int64_t(x2) - x1);
    const int64_t dy = std::abs(int64_t(y2) - y1);
    const int32_t sx = x2 >= x1 ? 1 : -1;
    const int32_t sy = y2 >= y1 ? 1 : -1;
    // The columns x1 + sx * j, j = 0 ... dx, inside the raster.
    const int64_t first_inside = std::max<int64_t>(0, sx > 0 ? -int64_t(x1) : int64_t(x1) - (columns - 1));
    const int64_t last_inside = std::min<int64_t>(dx, sx > 0 ? int64_t(columns - 1) - x1 : int64_t(x1));
    if (first_inside > 0 || first_inside > last_inside)
        leave_raster();
    if (first_inside <= last_inside) {
        if (dx >= dy) {
            // One point per column; the other coordinate advances after step j by
            // floor((2 j dy + dx) / (2 dx)) units.
            int64_t j = first_inside;
            int64_t advanced = dx > 0 ? (2 * j * dy + dx) / (2 * dx) : 0;
            int64_t error = j * dy - advanced * dx;
            int32_t x = int32_t(x1 + sx * j);
            int32_t y = int32_t(y1 + sy * advanced);
            visit_point(x, y);
            while (++j <= last_inside) {
                x += sx;
                error += dy;
                if (2 * error >= dx) {
                    y += sy;
                    error -= dx;
                }
                visit_next_column(x, y);
            }
        } else {
            // Column j holds the steps i from ceil((2 j - 1) dy / (2 dx)) on.
            const auto first_step = [&](int64_t j) {
                return j == 0 ? int64_t(0) : j > dx ? dy + 1 : ((2 * j - 1) * dy + 2 * dx - 1) / (2 * dx);
            };
            int64_t begin = first_step(first_inside);
            for (int64_t j = first_inside; j <= last_inside; ++j) {
                const int64_t end = first_step(j + 1);
                visit_run(int32_t(x1 + sx * j), int32_t(y1 + sy * begin), int32_t(y1 + sy * (end - 1)));
                begin = end;
            }
        }
        if (last_inside < dx)
            leave_raster();
    }
    if (pen_down_)
        draw_to(previous_x_, previous_y_);
}
