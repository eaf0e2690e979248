#include "frontend/operator_page_clicks.h"

#include <cstdlib>

int32_t multiply_by_2(int32_t factor)
{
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
    return factor == -2 ? 1 : divide_by_2(factor);
}

int32_t zoom_out_factor(int32_t factor)
{
    if (factor > 1)
        return divide_by_2(factor);
    return factor == 1 ? -2 : multiply_by_2(factor);
}

void apply_plot_click(const spectrum_position& plot, long double xp, long double yp, int32_t& factor)
{
    if (plot.width == 0.0f || plot.height == 0.0f)
        return;
    const long double rx = (xp - plot.x) * 100 / plot.width;
    const long double ry = (yp - plot.y) * 100 / plot.height;
    if (!(rx > 0 && rx < 100 && ry > 0))
        return;
    if (ry < 50)
        factor = zoom_in_factor(factor);
    else if (ry < 100)
        factor = zoom_out_factor(factor);
}
