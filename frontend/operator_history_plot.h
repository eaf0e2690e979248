#pragma once

// The history plot of an operator page: the course of one parameter of one measuring head in the
// item's rectangle (the plot engine's pixel frame), one mark per pane whose value is the mean of
// that pane's results inside a position range, by time or by the sequence of the newest panes.

#include "foundation/plot/drawing_target.h"
#include "frontend/history_tab.h"

#include <cstdint>

class operator_page_data;

// Draws history plot p (from 1) of the page inside the pixel frame; nothing for a parameter the
// line does not know. The page's working values of the plot are left as the drawing set them.
void draw_operator_history_plot(drawing_target& canvas, operator_page_data& page, int32_t p,
                                const history_sources& sources);
