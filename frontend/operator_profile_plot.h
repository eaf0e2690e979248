#pragma once

// The profile plot of an operator page: one parameter of one measuring head across the pane (its
// results' y positions) for the three newest panes at once in the item's rectangle (the plot
// engine's pixel frame), the newest in white, the one before in green and the third in black, as
// lines with the newest pane's dots or as bars, with the newest pane's statistics.

#include "foundation/plot/drawing_target.h"
#include "frontend/profile_plot.h"

#include <cstdint>

class operator_page_data;

// Draws profile plot p (from 1) of the page inside the pixel frame; nothing for a parameter the
// line does not know. The plot's target, limits and scale are left in the page. The canvas font
// keeps the plot's height (a sixteenth of the frame) afterwards.
void draw_operator_profile_plot(drawing_target& canvas, operator_page_data& page, int32_t p,
                                const profile_sources& sources);
