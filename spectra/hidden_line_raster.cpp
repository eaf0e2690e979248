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

void hidden_line_raster::step(int32_t x, int32_t y)
{
    if (!hidden_line_raster_unit::inside(x)) {
        // No horizon here: the line ends at the last point inside.
        if (pen_down_)
            draw_to(previous_x_, previous_y_);
        pen_down_ = false;
        return;
    }
    previous_x_ = x;
    previous_y_ = y;
    if (first_point_ || x != column_) {
        commit_column();
        first_point_ = false;
        column_ = x;
        column_min_ = lower_[size_t(x)];
        column_max_ = upper_[size_t(x)];
    }
    const bool visible = y > upper_[size_t(x)] || y < lower_[size_t(x)];
    if (visible && !pen_down_) {
        move_to(x, y);
        pen_down_ = true;
    } else if (!visible && pen_down_) {
        draw_to(x, y);
        pen_down_ = false;
    }
    column_min_ = std::min(column_min_, y);
    column_max_ = std::max(column_max_, y);
}

void hidden_line_raster::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t dx = std::abs(x2 - x1);
    const int32_t dy = std::abs(y2 - y1);
    const int32_t sx = x2 >= x1 ? 1 : -1;
    const int32_t sy = y2 >= y1 ? 1 : -1;
    const int32_t steps = std::max(dx, dy);
    int32_t x = x1;
    int32_t y = y1;
    int32_t error = 0;
    for (int32_t i = 0; i <= steps; ++i) {
        step(x, y);
        // Along the longer direction one unit per step; the other when the error reaches half.
        if (dx >= dy) {
            x += sx;
            error += dy;
            if (2 * error >= dx && dx > 0) {
                y += sy;
                error -= dx;
            }
        } else {
            y += sy;
            error += dx;
            if (2 * error >= dy) {
                x += sx;
                error -= dy;
            }
        }
    }
    if (pen_down_)
        draw_to(previous_x_, previous_y_);
}
