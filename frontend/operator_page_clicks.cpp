/*
 * Moves a plot's scaling factor by one step of two per click, jumping between -2 and 1, after
 * converting the click into percent of the plot's rectangle.
 */
#include "frontend/operator_page_clicks.h"

#include <cstdlib>

int32_t multiply_by_2(int32_t factor)
{
    // Widening to 64 bits first keeps the absolute value of the lowest int32_t defined.
    return std::llabs(int64_t(factor)) < 1000000 ? factor * 2 : factor;
}

int32_t divide_by_2(int32_t factor)
{
    return std::llabs(int64_t(factor)) > 1 ? factor / 2 : factor;
}

int32_t zoom_in_factor(int32_t factor)
{
    if (factor > 0)
        return multiply_by_2(factor);
    // The jump from -2 to 1 leaves out -1 and 0: -8 becomes -4, -2, 1, then 2.
    return factor == -2 ? 1 : divide_by_2(factor);
}

int32_t zoom_out_factor(int32_t factor)
{
    if (factor > 1)
        return divide_by_2(factor);
    return factor == 1 ? -2 : multiply_by_2(factor);
}

void get_relative_cursor_position(long double x_in, long double y_in, const spectrum_position& rectangle,
                                  long double& x_out, long double& y_out)
{
    x_out = (x_in - rectangle.x) * 100 / rectangle.width;
    y_out = (y_in - rectangle.y) * 100 / rectangle.height;
}

void apply_plot_click(const spectrum_position& plot, long double xp, long double yp, int32_t& factor)
{
    if (plot.width == 0.0f || plot.height == 0.0f)
        return;
    long double rx = 0;
    long double ry = 0;
    get_relative_cursor_position(xp, yp, plot, rx, ry);
    // Written as a negated condition, so a NaN position is rejected too.
    if (!(rx > 0 && rx < 100 && ry > 0))
        return;
    if (ry < 50)
        factor = zoom_in_factor(factor);
    else if (ry < 100)
        factor = zoom_out_factor(factor);
}
