#pragma once

// The drawing of the Profiles tab: the current profile group as a grid of plots, one column per
// channel and one row per pane (the newest at the top), each value of a pane at its position
// across the plot as a bar or a mark about the channel's target, with the pane's average and
// standard deviation.

#include "foundation/plot/drawing_target.h"
#include "frontend/profile_plot.h"
#include "frontend/profile_settings.h"

#include <cstdint>

// At most this many records, newest first, are walked per drawing.
inline constexpr int32_t profiles_walk_limit = 30000;

// Draws the current group on a canvas of width x height pixels; the layout, the scales and the
// per-pane sums are left in the settings. Nothing at all without groups.
void draw_profiles(drawing_target& canvas, int32_t width, int32_t height, profile_settings& settings,
                   const profile_sources& sources);

// A click at picture pixel (x, y) of the last drawing: the upper half of a row doubles the zoom
// factor of the channel in that column, the lower half halves it down to 1. False, with nothing
// changed, when no channel is there.
bool profiles_zoom_click(profile_settings& settings, int32_t x, int32_t y);
