#pragma once

// What the two profile displays (the Profiles tab and the profile plots of the operator pages)
// share: their sources, the place of a position across a plot, the position axis below it and the
// statistics text of a pane.

#include "foundation/plot/drawing_target.h"
#include "frontend/latest_value.h"

#include <QImage>
#include <QString>

#include <cstdint>

class coating_line;
class poi_tovra_result;
class poi_tovra_results;

struct profile_sources {
    const poi_tovra_results& results;
    const coating_line& line;
    const QImage& zoom_in;
    const QImage& zoom_out;
    // 1: every position axis runs from its maximum at the left to its minimum at the right.
    int32_t reverse = 0;
    int32_t automatic_tick_selection = 0;
    // The Profiles tab's "Display continuous lines", which the operator pages follow too.
    bool line_display = false;
    // "Autoscale graphs": the operator pages' value axes centred on the newest pane's mean.
    bool autoscale = false;
    // The range that replaces the statistics position range of the operator pages' plots while on.
    global_averaging averaging;
};

// The record's position in direction 1 (x), 2 (y) or 3 (z); false for any other direction.
bool profile_position(const poi_tovra_result& record, int32_t direction, int32_t& position);

// Pixels from the plot's left edge of position p on a plot w pixels wide showing pmin to pmax
// (mirrored when reverse is 1); false without a range (pmax <= pmin).
bool profile_position_pixels(long double p, int32_t pmin, int32_t pmax, int32_t reverse, int32_t w, int32_t& pixels);

// The position ticks below a plot from x0, w pixels wide, with its bottom at `bottom`: at each tick
// its position as an integer centred at label_y and a mark `mark` pixels down, in the current pen.
// Nothing without a range; the loop ends where the spacing no longer advances the position.
void draw_position_ticks(drawing_target& canvas, int32_t x0, int32_t w, int32_t bottom, int32_t label_y, int32_t mark,
                         int32_t pmin, int32_t pmax, int32_t reverse);

// The values of one pane that enter its statistics text.
struct profile_statistics {
    int32_t count = 0;
    long double sum = 0;
    long double sum_of_squares = 0;
    float minimum = 1e30f;
    float maximum = -1e30f;

    void add(float u);
};

// The statistics text of a pane, numbers 8 wide with the decimals: mode 1 the average and the
// standard deviation (divided by n or by n - 1; a variance below 0 by rounding counts as 0), mode
// 2 the average and the range, mode 3 the average and the range in per cent of the average; the
// "---" form for one value or none; empty for any other mode.
enum class sigma_divisor { n, n_minus_1 };
QString profile_statistics_text(int32_t mode, const profile_statistics& s, int32_t decimals, sigma_divisor divisor);

// A line of a pane's statistics text with its top left at (x, y), on a white ground of its own: it
// reads on the plots' grey and over the curves drawn before it.
void draw_statistics_line(drawing_target& canvas, int32_t x, int32_t y, const QString& line);

// "-log(quality_number)" for the quality number, the parameter otherwise, in the operator's wording.
QString profile_parameter_caption(const QString& parameter);
