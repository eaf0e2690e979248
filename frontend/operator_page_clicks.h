#pragma once

// Clicks on the history and profile plots of an operator page change their scaling factors, which
// run through ..., -8, -4, -2, 1, 2, 4, 8, ... (positive: enlarged, negative: reduced).

#include "frontend/operator_page_data.h"

#include <cstdint>

// Doubled while its magnitude is below 1000000.
int32_t multiply_by_2(int32_t factor);
// Halved towards zero while its magnitude is above 1.
int32_t divide_by_2(int32_t factor);
// The upper half of a plot zooms in, the lower half (from half the height on) zooms out.
int32_t zoom_in_factor(int32_t factor);
int32_t zoom_out_factor(int32_t factor);

// The point (x_in, y_in), in percent of the page, in percent of the rectangle (left, top, height
// and width in percent of the page). The rectangle must have a width and a height.
void get_relative_cursor_position(long double x_in, long double y_in, const spectrum_position& rectangle,
                                  long double& x_out, long double& y_out);

// A click at (xp, yp) percent of the image on the plot's rectangle: strictly right of its left edge
// and left of its right edge, below its top and above its bottom changes the factor. A rectangle of
// no width or height takes no clicks.
void apply_plot_click(const spectrum_position& plot, long double xp, long double yp, int32_t& factor);
