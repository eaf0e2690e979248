/*
 * Turns values into pixel positions and draws strips with them: axes, warning lines, captions,
 * zoom symbols, value bars and pane labels. A strip_frame gives the place in pixels. A strip_scale
 * gives the range around the target for fixed axes, while automatic axes work from a plain lo and
 * hi. Positions derived from values pass through pixel_round, so odd input still yields a bounded
 * integer. The canvas carries state between calls: text is measured in the font selected at that
 * moment, and several functions leave their own pen or brush selected.
 */
#include "frontend/value_strip.h"

#include "coating_line/coating_line.h"
#include "coating_line/product_folders.h"
#include "foundation/colours_and_text.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/page_transform.h"
#include "foundation/rounding.h"

#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace {
namespace value_strip_unit {

constexpr color_ref red = rgb_color(255, 0, 0);
// The two rows of minus signs are only measured, not drawn: their widths turn the current font
// into the room for labels and tick marks.
const QString thirteen_minus = QStringLiteral("-------------");
const QString fifteen_minus = QStringLiteral("---------------");
// More ticks than any strip can show end the automatic axis.
constexpr long double most_ticks = 10000;

void label_at(drawing_target& canvas, int32_t x, int32_t y, float value, int32_t decimals)
{
    canvas.text_out(x, y, single_to_shown_string(value, 6, decimals));
}

// The arrows' unit: a fiftieth of the strip's height, at most 6 pixels, so that the arrows of a
// tall strip do not crowd its value labels towards the texts left of them.
int32_t arrow_step(int32_t h)
{
    // A height of 200 gives 4; from 300 upwards the step stays 6.
    return std::min(h / 50, 6);
}

void line(drawing_target& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.move_to(x1, y1);
    canvas.line_to(x2, y2);
}

}  // namespace value_strip_unit
}  // namespace

int32_t pixel_round(long double x)
{
    // NaN must be caught first, because std::clamp passes it through unchanged. Infinities need no
    // such test: they end at ±1e8.
    if (std::isnan(x))
        return 0;
    return round_to_int32(std::clamp<long double>(x, -1e8L, 1e8L));
}

int32_t pixel_round(double x)
{
    if (std::isnan(x))
        return 0;
    // The clamp comes before the cast, since casting a double outside the int32_t range is
    // undefined. With the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int32_t>(std::nearbyint(std::clamp(x, -1e8, 1e8)));
}

double strip_scale::half_range() const
{
    // With A = 10, factor 3 gives 30 and factor -2 gives 5. Factor 0 divides by zero and gives no
    // finite result, which usable() rejects.
    return factor > 0 ? double(factor) * amplitude : double(amplitude) / -factor;
}

double strip_scale::ratio(double v) const
{
    // The inverse of half_range: a deviation of one half range gives 1, so with A = 10 and factor
    // -2 a deviation of 5 becomes 5 / 10 * 2 = 1.
    return factor > 0 ? v / amplitude / factor : v / amplitude * -factor;
}

bool strip_scale::usable() const
{
    const double r = half_range();
    return std::isfinite(amplitude) && amplitude != 0.0f && std::isfinite(target) && std::isfinite(r) && r != 0.0;
}

double strip_scale::clamp(double deviation) const
{
    const double r = half_range();
    // NaN needs its own test, as both range comparisons are false for it and it would otherwise be
    // returned.
    if (std::isnan(deviation) || deviation > r)
        return r;
    return deviation < -r ? -r : deviation;
}

int32_t strip_scale::height(int32_t h, double deviation) const
{
    return pixel_round(h / 2.0 * ratio(deviation));
}

int32_t strip_scale::y(int32_t top, int32_t h, double u) const
{
    // y grows downwards, so ratio 1 lands on top and -1 on top + h. With top 100, h 200, target
    // 50, A = 10 and factor 1, the value 55 has ratio 0.5 and y 150. Nothing is limited here: a
    // value beyond the half range gets a y outside the strip.
    return top + pixel_round(h / 2.0L * (1.0L - ratio(u - double(target))));
}

float strip_amplitude(float target, float lower, float upper, bool quality)
{
    // For quality limits 0 and 6 this gives 3, so around target 3 at factor 1 the limits fall on
    // the strip's edges.
    if (quality)
        return (upper - lower) * 0.5f;
    // Doubling puts the farther limit halfway between middle and edge at factor 1. Target 50 with
    // limits 45 and 58 gives 2 * 8 = 16, a strip from 34 to 66.
    return upper - target >= target - lower ? 2.0f * (upper - target) : 2.0f * (target - lower);
}

page_plot_frame current_page_plot_frame()
{
    // The offsets are passed on separately and not added to the margins. An area 1000 wide gives
    // left 200 and width 750, leaving 50 on the right.
    return {pixel_offset_x, pixel_offset_y, pixel_round(0.2L * pixel_maxx), pixel_round(0.1L * pixel_maxy),
            pixel_round(0.75L * pixel_maxx), pixel_round(0.8L * pixel_maxy)};
}

parameter_limits page_plot_limits(const coating_line& line, const QString& parameter)
{
    if (history_settings::is_quality(parameter) && !line.parameter_by_name(parameter))
        return {3.0f, 0.0f, 6.0f};
    return {line.parameter_value_target_by_name(parameter), line.parameter_value_min_by_name(parameter),
            line.parameter_value_max_by_name(parameter)};
}

int32_t strip_decimals(const QString& parameter)
{
    const int32_t d = get_decimals_from_parameter_name(parameter);
    // 8 is taken as the sign that the table has no entry, not as a number of decimals.
    return d == 8 ? 2 : d;
}

void draw_value_label(drawing_target& canvas, int32_t right, int32_t y, float value, int32_t decimals)
{
    const QString text = single_to_shown_string(value, 6, decimals);
    canvas.text_out(right - canvas.text_extent(text).width(), y - canvas.text_extent(QStringLiteral("M")).height() / 2,
                    text);
}

int32_t value_label_right(const strip_frame& strip, int32_t gap)
{
    // With a gap of 10 and symbols 26 wide the labels end 28 pixels left of the axis.
    return strip.left - std::max(gap, strip.symbols + 2);
}

int32_t strip_axis_y(const strip_frame& strip, float lo, float hi, float u)
{
    // Needs hi different from lo; the callers here check hi > lo first. For 0 to 10 on a strip
    // with top 20 and height 200, the value 2.5 gives 220 - 50 = 170.
    return strip.top + strip.height - pixel_round((long double)(u - lo) * strip.height / (hi - lo));
}

void draw_automatic_ticks(drawing_target& canvas, const strip_frame& strip, float lo, float hi, int32_t decimals,
                          tick_style style)
{
    using namespace value_strip_unit;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo))
        return;
    const float spacing = find_tick_length_simple(lo, hi);
    // Written as !(spacing > 0) so that zero and negative spacings both stop here, before the
    // division.
    if (!std::isfinite(spacing) || !(spacing > 0.0f) || (long double)(hi - lo) / spacing > most_ticks)
        return;
    const int32_t d = canvas.text_extent(thirteen_minus).width();
    canvas.select_pen(stock_black_pen);
    for (float u = find_first_tick(lo, hi, spacing); u <= hi;) {
        const int32_t y = strip_axis_y(strip, lo, hi, u);
        draw_value_label(canvas, value_label_right(strip, d / 3), y, u, decimals);
        if (style == tick_style::mark)
            line(canvas, strip.left, y, strip.left - d / 3, y);
        else
            line(canvas, strip.left - strip.width / 20, y, strip.left + strip.width, y);
        // A float can be too coarse for the step: at 1e8 adding 1 gives 1e8 again, and the loop
        // would never end.
        const float next = u + spacing;
        if (!(next > u))
            break;
        u = next;
    }
}

void draw_axis_mark(drawing_target& canvas, const strip_frame& strip, float lo, float hi, float u,
                    int32_t decimals, bool labelled, std::optional<color_ref> line_colour)
{
    using namespace value_strip_unit;
    // The negated comparisons also turn away a NaN in u, lo or hi.
    if (!(u >= lo && u <= hi) || !(hi > lo))
        return;
    const int32_t y = strip_axis_y(strip, lo, hi, u);
    canvas.select_pen(stock_black_pen);
    if (labelled) {
        const int32_t d = canvas.text_extent(thirteen_minus).width();
        draw_value_label(canvas, value_label_right(strip, d / 3), y, u, decimals);
        line(canvas, strip.left, y, strip.left - d / 3, y);
    }
    if (line_colour) {
        canvas.select_pen({ps_solid, 0, 0, *line_colour});
        line(canvas, strip.left, y, strip.left + strip.width, y);
    }
}

void draw_fixed_axis(drawing_target& canvas, const strip_frame& strip, const strip_scale& scale, float lower,
                     float upper, int32_t decimals, fixed_axis_style style)
{
    using namespace value_strip_unit;
    const int32_t x = strip.left;
    const int32_t top = strip.top;
    const int32_t bottom = strip.top + strip.height;
    const int32_t mid = strip.top + strip.height / 2;
    const auto r = float(scale.half_range());
    const float lo = scale.target - r;
    const float hi = scale.target + r;
    // A label starts `d` pixels left of the axis, or further left where it would reach the symbols.
    const auto label_left = [&](int32_t d, float value) {
        const int32_t width = canvas.text_extent(single_to_shown_string(value, 6, decimals)).width();
        // The smaller x wins, so a long label moves left until it ends two pixels before the
        // symbols.
        return std::min(x - d, value_label_right(strip, 0) - width);
    };
    // A warning value's label where it does not stand on the label of the target or of a range end
    // (a warning value equal to one of them has its label there already).
    const int32_t text_height = canvas.text_extent(QStringLiteral("M")).height();
    // Lines closer than one text height would have overlapping labels. With text 12 high, a limit
    // 8 pixels from the middle gets no label.
    const auto clear_of_the_three = [&](int32_t y) {
        return std::min({std::abs(y - top), std::abs(y - mid), std::abs(y - bottom)}) >= text_height;
    };
    // Labels stand centred on their lines, so that the lowest stays within a strip's margin.
    const int32_t centred = text_height / 2;
    if (style == fixed_axis_style::history_tab) {
        const int32_t d = canvas.text_extent(fifteen_minus).width();
        label_at(canvas, label_left(d, scale.target), mid - centred, scale.target, decimals);
        label_at(canvas, label_left(d, lo), bottom - centred, lo, decimals);
        label_at(canvas, label_left(d, hi), top - centred, hi, decimals);
        canvas.select_pen(stock_black_pen);
        // The red pen selected here stays in use for the three lines below; from factor 2 on they
        // are black.
        if (scale.factor < 2) {
            canvas.select_pen({ps_solid, 0, 0, red});
            for (const float limit : {upper, lower})
                if (const int32_t y = scale.y(top, strip.height, limit); clear_of_the_three(y))
                    label_at(canvas, label_left(d, limit), y - centred, limit, decimals);
        }
        for (const int32_t y : {top, mid, bottom})
            line(canvas, x - d / 5, y, x + strip.width, y);
        draw_warning_lines(canvas, strip, scale, lower, upper, x - d / 5, x + strip.width);
        return;
    }
    const int32_t d = canvas.text_extent(thirteen_minus).width();
    const auto labelled_tick = [&](int32_t y, float value) {
        label_at(canvas, label_left(d, value), y - centred, value, decimals);
        line(canvas, x, y, x - d / 3, y);
    };
    // No pen is selected before these three ticks, so they take the one the caller left on the
    // canvas.
    labelled_tick(mid, scale.target);
    labelled_tick(bottom, lo);
    labelled_tick(top, hi);
    if (scale.factor == 1) {
        canvas.select_pen({ps_solid, 0, 0, red});
        for (const float limit : {upper, lower})
            if (const int32_t y = scale.y(top, strip.height, limit); clear_of_the_three(y))
                labelled_tick(y, limit);
    }
}

void draw_warning_lines(drawing_target& canvas, const strip_frame& strip, const strip_scale& scale, float lower,
                        float upper, int32_t x_from, int32_t x_to)
{
    using namespace value_strip_unit;
    canvas.select_pen({ps_solid, 0, 0, red});
    for (const float limit : {upper, lower}) {
        const int32_t y = scale.y(strip.top, strip.height, limit);
        line(canvas, x_from, y, x_to, y);
    }
}

int32_t draw_strip_caption(drawing_target& canvas, const QString& text, int32_t x, int32_t y, int32_t band_top,
                           int32_t band_bottom)
{
    const logical_font previous = canvas.font();
    QSize extent = canvas.text_extent(text);
    const int32_t room = band_bottom - band_top - 2;
    // The second test avoids dividing by the zero width of an empty text when the band is too thin
    // to leave room.
    if (extent.width() > room && extent.width() > 0) {
        logical_font smaller = previous;
        // Text width shrinks roughly with the cell height: a caption 200 wide and 16 high in room
        // 100 gets height 8, unless the least readable height is larger.
        smaller.height = std::max(least_readable_text_cell, extent.height() * room / extent.width());
        canvas.select_font(smaller);
        extent = canvas.text_extent(text);
    }
    // Rounded up so that an odd width still fits. The band's top is applied last below, so a
    // caption too long even in the smaller font runs out at the bottom.
    const int32_t half = (extent.width() + 1) / 2;
    // rotated_textout lays the turned text from its x + height / 2 to x + 3 height / 2.
    rotated_textout(canvas, text, x - extent.height() / 2,
                    std::max(std::min(y, band_bottom - half - 1), band_top + half + 1), 90);
    canvas.select_font(previous);
    return x + extent.height() + 3;
}

int32_t zoom_symbols_width(int32_t h, const QImage& zoom_in, const QImage& zoom_out)
{
    if (!zoom_in.isNull() && !zoom_out.isNull())
        return std::max(zoom_in.width(), zoom_out.width()) + 1;
    using namespace value_strip_unit;
    // Must match the space draw_zoom_symbols uses: arrows 4 steps wide ending 2 pixels before the
    // edge, so 26 at step 6. One missing picture is enough to switch both functions to arrows.
    return 4 * arrow_step(h) + 2;
}

void draw_zoom_symbols(drawing_target& canvas, int32_t left, int32_t top, int32_t h, const QImage& zoom_in,
                       const QImage& zoom_out)
{
    using namespace value_strip_unit;
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(stock_white_brush);
    if (!zoom_in.isNull() && !zoom_out.isNull()) {
        const int32_t y_out = top + zoom_in.height() / 2;
        // Leaves half a picture height free at both ends: with h 200 and pictures 20 high, they
        // start at top + 10 and top + 170.
        const int32_t y_in = y_out + h - 2 * zoom_in.height();
        canvas.stretch_picture({left - 1 - zoom_out.width(), y_out, left - 1, y_out + zoom_out.height()}, zoom_out);
        canvas.stretch_picture({left - 1 - zoom_in.width(), y_in, left - 1, y_in + zoom_in.height()}, zoom_in);
        return;
    }
    const int32_t s = arrow_step(h);
    const int32_t x = left - 2 - 2 * s;
    // An arrow with its tip at (x, tip), its shaft `way` pixels long per step (+: pointing up).
    const auto arrow = [&](int32_t tip, int32_t way) {
        canvas.polygon(QPolygon({QPoint(x, tip), QPoint(x - 2 * s, tip + 4 * way), QPoint(x - s, tip + 4 * way),
                                 QPoint(x - s, tip + 7 * way), QPoint(x + s, tip + 7 * way),
                                 QPoint(x + s, tip + 4 * way), QPoint(x + 2 * s, tip + 4 * way)}));
    };
    // Each arrow is 7 steps long and each pair fills 15, with one step between its arrows. The
    // upper pair has its tips at the outer ends; the lower pair has them facing each other across
    // the gap.
    arrow(top, s);
    arrow(top + h - 7 * s, s);
    arrow(top + 15 * s, -s);
    arrow(top + h - 8 * s, -s);
}

void draw_value_bar(drawing_target& canvas, int32_t x1, int32_t x2, int32_t mid, int32_t ti, bar_style style)
{
    // A positive ti goes up. With mid 100, ti 30 spans 69 to 101 in the other two styles; ti 0
    // still gets a bar two pixels high there, so a value on the target stays visible.
    if (style == bar_style::page_sequence_axis)
        canvas.rectangle(x1, mid - ti, x2, mid);
    else if (ti > 0)
        canvas.rectangle(x1, mid - ti - 1, x2, mid + 1);
    else if (ti < 0)
        canvas.rectangle(x1, mid - ti + 1, x2, style == bar_style::history_tab ? mid - 1 : mid);
    else
        canvas.rectangle(x1, mid - 1, x2, mid + 1);
}

void draw_pane_label(drawing_target& canvas, int32_t x, int32_t top, int32_t h, int32_t text_height,
                     const QString& label, int32_t reverse, int32_t anchor, bool at_protection_too,
                     int32_t& protection, std::span<const QRect> kept_clear)
{
    // An anchor that fails this test gets neither line nor label, and protection stays as it was.
    if (!(anchor > protection || (at_protection_too && anchor == protection)))
        return;
    canvas.move_to(x, top - text_height / 2);
    canvas.line_to(x, top + h);
    canvas.select_brush(hollow_brush);
    const QSize extent = canvas.text_extent(label);
    // reverse acts as a factor: 1 shifts the label left by its width plus 5, 0 starts it at x.
    const QRect placed(QPoint(x - (extent.width() + 5) * reverse, std::max(top - text_height - 5, 0)), extent);
    // Two pixels apart from the texts kept clear.
    const QRect with_gap = placed.adjusted(-2, -2, 2, 2);
    if (std::any_of(kept_clear.begin(), kept_clear.end(), [&](const QRect& r) { return r.intersects(with_gap); }))
        return;
    canvas.text_out(placed.left(), placed.top(), label);
    // Reached only when the label was drawn, so a label left out reserves no room. Anchor 100 with
    // a label 40 wide sets 150, which the next anchor must pass, or may equal with
    // at_protection_too.
    protection = anchor + extent.width() + 10;
}
