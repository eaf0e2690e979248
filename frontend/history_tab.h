#pragma once

// The drawing of the History tab: the current group of the history settings, one strip per
// channel, the results of each channel's measuring head as bars or a line over time or over the
// sequence of the newest results, with pane labels, value axes, warning lines, time ticks and
// zoom symbols.

#include "foundation/plot/drawing_target.h"
#include "frontend/history_settings.h"
#include "frontend/latest_value.h"

#include <QImage>

#include <cstdint>

class coating_line;
class poi_tovra_result;
class poi_tovra_results;

// What a drawing of the History tab or of an operator page's history plot reads besides its
// settings.
struct history_sources {
    const poi_tovra_results& results;
    const coating_line& line;
    const QImage& zoom_in;
    const QImage& zoom_out;
    // 1: the newest result at the right.
    int32_t reverse = 0;
    int32_t automatic_tick_selection = 0;
    // Days since 30 December 1899.
    double now = 0.0;
    // The picture of a product without groups.
    color_ref page_color = rgb_color(160, 160, 164);
    // The range that replaces the position range of the operator pages' plots while on.
    global_averaging averaging;
};

// The tick length T of a time axis interval_days wide, in days: the first of 1, 2, 5, 10, 20 and
// 30 seconds, 1, 2, 5, 10 and 30 minutes, 1, 2 and 6 hours and 1 day with 2 < I / T < 8; 0 where
// none fits.
double time_tick_length(double interval_days);

// The time window of the settings corrected (at least 10 minutes; 10 days where no tick length
// fits) and the tick length T for it, both in days.
double history_tick_length(float& interval_days);

// The time window a run spans whose oldest result is oldest_age days old (< 0: none): its age and a
// twentieth more, at least 10 seconds, where that is shorter than `interval`; else `interval`.
float time_window_for_data(double oldest_age, float interval);

// The record's value in the channel's column (-1: none); a quality channel without a column of its
// own takes the record's quality number. NaN where there is no value.
float history_record_value(const poi_tovra_result& record, int32_t column, bool quality);

// At most this many records are walked per drawing.
inline constexpr int32_t history_walk_limit = 30000;

// Draws the current group on a canvas of width x height pixels; the strip height and pitch, the
// scales and the working values are left in the settings.
void draw_history(drawing_target& canvas, int32_t width, int32_t height, history_settings& settings,
                  const history_sources& sources);

// A click at picture row y: the upper half of a channel's pitch doubles its zoom factor, the lower
// half halves it down to 1. False when no channel is hit.
bool history_zoom_click(history_settings& settings, int32_t y);
