#pragma once

// The drawing rules the history and profile graphs of the operator window share: a horizontal strip
// with the target along its middle and the warning values as red lines, its value axis (automatic
// ticks or fixed labels), the zoom symbols beside it, the marks of the values and the pane labels
// along its top.

#include "foundation/plot/drawing_target.h"
#include "frontend/history_settings.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>

class coating_line;

// Rounding of drawing arithmetic (halves to even); a value that is no number, or far outside any
// picture, is kept inside the integers.
int32_t pixel_round(long double x);
// The same in double precision, for the values of every record.
int32_t pixel_round(double x);

// The value scale of a strip: the target at its middle, the scale A and the zoom factor f; f > 0
// spans the target ± f A, f <= 0 the target ± A / -f.
struct strip_scale {
    float target = 0.0f;
    float amplitude = 0.0f;
    int32_t factor = 1;

    // f A or A / -f.
    double half_range() const;
    // v / A / f or v / A × -f.
    double ratio(double v) const;
    // A scale that places values: A and the half range finite and not 0.
    bool usable() const;
    // A deviation from the target limited to ± the half range; one that is no number becomes the
    // half range (the upper edge).
    double clamp(double deviation) const;
    // Height of a deviation above the middle of a strip h pixels high.
    int32_t height(int32_t h, double deviation) const;
    // y of the value u in the strip from top, h pixels high.
    int32_t y(int32_t top, int32_t h, double u) const;
};

// A = twice the larger distance of the warning values from the target; quality channels take half
// the distance of the warning values.
float strip_amplitude(float target, float lower, float upper, bool quality);

// Target and tolerated limits of an operator-page plot's parameter on the line. A quality plot on a
// line without a parameter of that name takes the fixed quality scale 3, 0 and 6: its line values
// would all be 0 and leave no scale.
parameter_limits page_plot_limits(const coating_line& line, const QString& parameter);

// The frame of an operator-page plot in the current pixel area: the area's offsets and the frame's
// left and top margins, width and height (20 %, 10 %, 75 % and 80 % of the area).
struct page_plot_frame {
    int32_t ox, oy, l, t, w, h;
};
page_plot_frame current_page_plot_frame();

// Decimals of a parameter's labels: those of the product's table, 2 where it has none.
int32_t strip_decimals(const QString& parameter);

// A strip on the canvas: the value axis at x = left, the plot area from left to left + width,
// from top to top + height.
struct strip_frame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    // Room left of the axis that the zoom symbols take: the value labels stand left of it.
    int32_t symbols = 0;
};

// The right end of the value labels left of the strip's axis: `gap` pixels from it, or past the
// zoom symbols where they take more room.
int32_t value_label_right(const strip_frame& strip, int32_t gap);

// A value label (width 6) with its right end at x, centred on y by half the height of "M".
void draw_value_label(drawing_target& canvas, int32_t right, int32_t y, float value, int32_t decimals);

// y of the value u on an axis from lo at the strip's bottom to hi at its top.
int32_t strip_axis_y(const strip_frame& strip, float lo, float hi, float u);

// Automatic ticks from lo to hi: spacing and first tick by the plot engine's rules, the labels left
// of the axis (a third of 13 minus signs of room) in black, each with a tick mark to the axis or a
// line from a twentieth of the width left of the axis across the strip. Nothing for an empty or
// unusable range; the loop ends also where the spacing no longer advances the value.
enum class tick_style { mark, across };
void draw_automatic_ticks(drawing_target& canvas, const strip_frame& strip, float lo, float hi, int32_t decimals,
                          tick_style style = tick_style::mark);

// One mark of an axis from lo (bottom) to hi (top) at u, nothing outside them: the label and tick
// mark of the automatic ticks when `labelled`, and a line across the strip in `line_colour` when
// one is given.
void draw_axis_mark(drawing_target& canvas, const strip_frame& strip, float lo, float hi, float u,
                    int32_t decimals, bool labelled, std::optional<color_ref> line_colour);

// Fixed labels of the History tab: target, lo and hi (15 minus signs of room), the warning labels
// while f < 2, the top, middle and bottom lines (red while f < 2) and the red warning lines, all
// from a fifth of the room left of the axis across the strip.
// Fixed labels of a plot on an operator page: target, lo and hi with tick marks (13 minus signs
// of room), the warning values as red labels only at f = 1.
enum class fixed_axis_style { history_tab, page_plot };
void draw_fixed_axis(drawing_target& canvas, const strip_frame& strip, const strip_scale& scale, float lower,
                     float upper, int32_t decimals, fixed_axis_style style);

// The warning lines across the strip in red, the upper first, from x_from to x_to.
void draw_warning_lines(drawing_target& canvas, const strip_frame& strip, const strip_scale& scale, float lower,
                        float upper, int32_t x_from, int32_t x_to);

// A caption beside a strip, turned to read upwards from its left edge at x, centred at y, but kept whole inside the band
// from band_top to band_bottom (the strip's share of the picture's height), in a smaller font (not
// below a readable size) where it is longer than the band. Returns the least x of a caption beside
// it that keeps clear of it.
int32_t draw_strip_caption(drawing_target& canvas, const QString& text, int32_t x, int32_t y, int32_t band_top,
                           int32_t band_bottom);

// The zoom symbols of a strip h pixels high, just left of its left edge, so that they stand beside
// the value labels instead of on them: the minus glass near its top and the plus glass near its
// bottom, or without both pictures four white arrows (apart at the top: zoom out; together at the
// bottom: zoom in).
void draw_zoom_symbols(drawing_target& canvas, int32_t left, int32_t top, int32_t h, const QImage& zoom_in,
                       const QImage& zoom_out);
// The room the zoom symbols of a strip h pixels high take left of it.
int32_t zoom_symbols_width(int32_t h, const QImage& zoom_in, const QImage& zoom_out);

// The mark of a value as a bar from the middle line mid to mid - ti, from x1 to x2 (filled with the
// brush, outlined with the pen); the three styles differ by a pixel at the middle line.
enum class bar_style { history_tab, page_time_axis, page_sequence_axis };
void draw_value_bar(drawing_target& canvas, int32_t x1, int32_t x2, int32_t mid, int32_t ti, bar_style style);

// A pane label: when its anchor lies beyond the protection (or at it, when `at_protection_too`), a
// line in the current pen from just above the strip's top to its bottom at x, the label beside it
// (left of it when reversed), inside the picture, and the protection moved past the label. A label
// that would run into one of the texts kept clear is left out; its line stays.
// text_height: of "W".
void draw_pane_label(drawing_target& canvas, int32_t x, int32_t top, int32_t h, int32_t text_height,
                     const QString& label, int32_t reverse, int32_t anchor, bool at_protection_too,
                     int32_t& protection, std::span<const QRect> kept_clear = {});
