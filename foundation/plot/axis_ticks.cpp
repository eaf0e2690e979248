#include "foundation/plot/axis_ticks.h"

#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/plot/xy_plotparameter_object.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {
namespace axis_ticks_impl {

// Labels of a single never need more: beyond them a value shows in the scientific form.
constexpr int32_t most_decimals = 50;
// Ticks closer than this on the page cannot be told apart: an axis gets no more ticks than its length
// has room for at this distance, however small a stored spacing is.
constexpr long double least_tick_distance_mm = 0.5L;
// No walk goes further than the ticks of a two-metre axis.
constexpr int32_t most_ticks = 4001;
// The page distance between two ticks must exceed the widest label by this much.
constexpr long double label_room = 1.3L;
// Decimals that single_to_string shows at most.
constexpr int32_t most_shown_decimals = 216;

float effective_factor(float factor)
{
    return factor != 0 && std::isfinite(factor) ? factor : 1;
}

// +1 for an axis that runs from min up to max, -1 for one that runs backwards.
long double direction(float min, float max)
{
    return max < min ? -1 : 1;
}

// The label text of value / factor with d decimals in a field of d + 3, blanks and all.
QString raw_label(float value, float factor, int32_t d)
{
    const int32_t shown = std::clamp(d, 0, most_shown_decimals);
    return single_to_string(static_cast<float>(static_cast<long double>(value) / effective_factor(factor)),
                            static_cast<uint8_t>(std::min(shown + 3, 255)), shown);
}

// Visits the ticks t, t + step, ... while keep(t) holds and visit(t) asks for more, limit ticks at
// most. The ticks are summed in single precision; the walk ends where adding the step no longer
// moves them.
template <class keep_function, class visit_function>
void walk_ticks(float first, float step, int32_t limit, keep_function keep, visit_function visit)
{
    float t = first;
    for (int32_t k = 0; k < limit && keep(t); ++k) {
        if (!visit(t))
            return;
        const float next = t + step;
        if (next == t)
            return;
        t = next;
    }
}

// The step from one tick to the next along the axis.
float tick_step(float min, float max, float tick)
{
    return static_cast<float>(direction(min, max) * std::abs(tick));
}

// Whether the tick t still lies on the axis: up to its end, with a margin of 1e-5 of its range for
// the sums of ticks that fall just beyond.
bool within_axis(float t, float min, float max)
{
    const long double s = direction(min, max);
    return s * t <= s * max + 1e-5L * std::abs(static_cast<long double>(max) - min);
}

// The ticks an axis of len millimetres has room for.
int32_t ticks_with_room(float len)
{
    const long double room = std::abs(static_cast<long double>(len)) / least_tick_distance_mm + 1;
    if (std::isnan(room))
        return 1;
    return room < most_ticks ? static_cast<int32_t>(room) : most_ticks;
}

// Visits every linear tick from the first one to the end of the axis, as many as its room allows.
template <class visit_function>
void walk_axis_ticks(float min, float max, float tick, int32_t limit, visit_function visit)
{
    walk_ticks(find_first_tick(min, max, tick), tick_step(min, max, tick), limit,
               [min, max](float t) { return within_axis(t, min, max); },
               [&visit](float t) {
                   visit(t);
                   return true;
               });
}

// Whether the labels of spacing p at letter_height leave room between the ticks (always on a
// logarithmic axis); d are the decimals the labels take.
bool labels_fit(float min, float max, float p, float factor, float len, float letter_height, int16_t decimals)
{
    if (decimals < 0)
        return true;
    const int32_t d = find_decimals(min, max, p, factor);
    const tvector_text meter(0, 0, 0, QString(), letter_height, 0, 0, 0);
    long double widest = 0;
    walk_axis_ticks(min, max, p, most_ticks, [&](float t) {
        widest = std::max<long double>(widest, meter.width(tick_label(t, factor, d)));
    });
    const long double between = len * static_cast<long double>(p) / std::abs(static_cast<long double>(max) - min);
    return label_room * widest < between;
}

// The power of ten p0 with range / p0 in (1, 10].
long double power_of_ten_below(long double range)
{
    int32_t e = static_cast<int32_t>(std::trunc(std::log10(range))) - 2;
    do
        ++e;
    while (std::pow(10.0L, e + 1) < range);
    return std::pow(10.0L, e);
}

// The range that an automatic spacing is chosen for: its size, with ranges below `smallest` (and
// those that are not numbers) counting as 1.
long double spacing_range(float min, float max, long double smallest)
{
    const long double range = std::abs(static_cast<long double>(max) - min);
    return range >= smallest && std::isfinite(range) ? range : 1;
}

long double whole_ticks(long double range, long double p)
{
    return std::trunc(range / p);
}

QString caption_with_unit(const axis_object& axis, const QString& factor_part)
{
    return axis.translated_text + QStringLiteral(" [") + factor_part + axis.translated_unit_str + QLatin1Char(']');
}

// Both limits positive numbers, as logarithmic scaling needs them.
bool has_logarithmic_limits(const axis_object& axis)
{
    return axis.data_min > 0 && axis.data_max > 0 && std::isfinite(axis.data_min) && std::isfinite(axis.data_max);
}

bool shows_factor(const axis_object& axis)
{
    return axis.decimals >= 0 && effective_factor(axis.factor) != 1;
}

void tick_line(float x1, float y1, float x2, float y2, int16_t pen)
{
    tpoint(x1, y1, pen).move_to();
    tpoint(x2, y2, pen).line_to();
}

void draw_text(float x, float y, int16_t pen, const QString& text, float height, float angle, int32_t x_justify,
               int32_t y_justify)
{
    // Pens beyond a byte stay beyond the pen table and draw nothing.
    tvector_text(x, y, static_cast<uint8_t>(std::clamp<int32_t>(pen, 0, 255)), text, height, angle, x_justify, y_justify)
        .plot();
}

float text_width(const QString& text, float height)
{
    return tvector_text(0, 0, 0, QString(), height, 0, 0, 0).width(text);
}

// The page height of a text's cell (the letters with the room above and below them).
float text_cell(float height)
{
    return height * 5 / 3;
}

// Every how many ticks a label is drawn, so that the labels drawn keep the gap between them: extent
// gives the room a label takes along the axis. The ticks themselves are all drawn.
size_t label_stride(const std::vector<axis_tick>& ticks, const std::function<float(const axis_tick&)>& extent,
                    float gap)
{
    const auto apart = [&](size_t stride) {
        for (size_t i = 0; i + stride < ticks.size(); i += stride)
            if (std::abs(ticks[i + stride].position - ticks[i].position) <
                (extent(ticks[i]) + extent(ticks[i + stride])) / 2 + gap)
                return false;
        return true;
    };
    size_t stride = 1;
    while (stride < ticks.size() && !apart(stride))
        ++stride;
    return stride;
}

}  // namespace axis_ticks_impl
}  // namespace

using namespace axis_ticks_impl;

float readable_letter_height(float height)
{
    if (!(height > 0) || !(pixel_maxy > 0) || !(pageheight > 0))
        return height;
    // Half a pixel more than the least, so that rounding the cell keeps it.
    const long double least = (least_readable_text_cell + 0.5L) * 3 / 5 * pageheight / pixel_maxy;
    return static_cast<float>(std::max<long double>(height, least));
}

float find_first_tick(float min, float max, float tick_length)
{
    float t = static_cast<float>(std::trunc(static_cast<long double>(min) / tick_length) * tick_length);
    if (min < max) {
        if (t < min)
            t = t + tick_length;
    } else if (t > min) {
        t = t - tick_length;
    }
    return t;
}

bool string_zero(const QString& test)
{
    return std::none_of(test.begin(), test.end(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); });
}

uint8_t find_decimals(float min, float max, float tick, float factor)
{
    const long double s = direction(min, max);
    const long double last_pair_start = s * max - std::abs(static_cast<long double>(tick));
    const float step = tick_step(min, max, tick);
    for (int32_t d = 0; d < most_decimals; ++d) {
        bool labels_apart = true;
        walk_ticks(find_first_tick(min, max, tick), step, most_ticks, [&](float t) { return s * t <= last_pair_start; },
                   [&](float t) {
                       const QString here = raw_label(t, factor, d);
                       const QString next = raw_label(t + step, factor, d);
                       labels_apart = here != next && !(string_zero(here) && string_zero(next));
                       return labels_apart;
                   });
        if (labels_apart)
            return static_cast<uint8_t>(d);
    }
    return static_cast<uint8_t>(most_decimals);
}

float find_tick_length(float min, float max, float factor, float /*offset*/, float len, float letter_height,
                       bool /*vertical*/, int16_t& decimals)
{
    const long double range = spacing_range(min, max, 1e-6L);
    const long double p0 = power_of_ten_below(range);
    const auto fits = [&](long double p) {
        return labels_fit(min, max, static_cast<float>(p), factor, len, letter_height, decimals);
    };

    long double p = p0;
    if (fits(p0)) {
        if (whole_ticks(range, p0) < 5 && fits(p0 / 2)) {
            p = p0 / 2;
            if (whole_ticks(range, p0 / 2) < 5 && fits(p0 / 5))
                p = p0 / 5;
        }
    } else {
        p = fits(2 * p0) ? 2 * p0 : 5 * p0;
    }

    const float spacing = static_cast<float>(p);
    if (decimals >= 0)
        decimals = find_decimals(min, max, spacing, factor);
    return spacing;
}

float find_tick_length_simple(float min, float max)
{
    const long double range = spacing_range(min, max, 1e-20L);
    long double p = power_of_ten_below(range);
    if (whole_ticks(range, p) < 5)
        p /= 2;
    return static_cast<float>(p);
}

QString tick_label(float t, float factor, int32_t decimals)
{
    QString label = raw_label(t, factor, decimals).trimmed();
    if (string_zero(label) && label.startsWith(QLatin1Char('-')))
        label.remove(0, 1);
    return label;
}

QString decade_label(int32_t k)
{
    return QStringLiteral("10^%1^").arg(k);
}

QString axis_caption(const axis_object& axis)
{
    if (shows_factor(axis)) {
        const long double power = std::log10(std::abs(static_cast<long double>(effective_factor(axis.factor))));
        const QString e = single_to_string(static_cast<float>(power), 3, 0).trimmed();
        const QString factor_part = e != QLatin1String("0") ? QStringLiteral("10^") + e + QStringLiteral("^ ") : QString();
        return caption_with_unit(axis, factor_part + QLatin1Char(' '));
    }
    if (!axis.unit_str.isEmpty())
        return caption_with_unit(axis, QString());
    return axis.translated_text;
}

std::vector<axis_tick> axis_ticks(const axis_object& axis)
{
    std::vector<axis_tick> ticks;
    const auto add = [&ticks](long double position, const QString& label) {
        const auto page = static_cast<float>(position);
        if (std::isfinite(page))
            ticks.push_back({page, label});
    };

    if (axis.decimals >= 0) {
        const long double scale = axis.len / (static_cast<long double>(axis.data_max) - axis.data_min);
        walk_axis_ticks(axis.data_min, axis.data_max, axis.tick_length, ticks_with_room(axis.len), [&](float t) {
            add(axis.offset + (static_cast<long double>(t) - axis.data_min) * scale,
                tick_label(t, axis.factor, axis.decimals));
        });
        return ticks;
    }

    if (!has_logarithmic_limits(axis))
        return ticks;
    const long double low = std::log10(static_cast<long double>(axis.data_min));
    const long double high = std::log10(static_cast<long double>(axis.data_max));
    const long double scale = axis.len / (high - low);
    // As on a linear axis, a decade within 1e-5 of the range beyond an end still counts: single
    // limits such as 0.1 lie just inside their decade.
    const long double margin = 1e-5L * std::abs(high - low);
    const auto last = static_cast<int32_t>(std::floor(std::max(low, high) + margin));
    for (auto k = static_cast<int32_t>(std::ceil(std::min(low, high) - margin)); k <= last; ++k)
        add(axis.offset + (k - low) * scale, decade_label(k));
    return ticks;
}

std::vector<float> grid_line_positions(const axis_object& axis)
{
    std::vector<float> positions;
    const auto add = [&positions](long double position) {
        const auto page = static_cast<float>(position);
        if (std::isfinite(page))
            positions.push_back(page);
    };

    const float min = axis.data_min;
    const float max = axis.data_max;
    if (axis.decimals >= 0) {
        const long double s = direction(min, max);
        const float step = tick_step(min, max, axis.tick_length);
        float first = find_first_tick(min, max, axis.tick_length);
        if (s * first <= s * min)
            first += step;
        const long double last = s * max - 0.01L * std::abs(static_cast<long double>(axis.tick_length));
        const long double scale = axis.len / (static_cast<long double>(max) - min);
        walk_ticks(first, step, ticks_with_room(axis.len), [&](float t) { return s * t <= last; },
                   [&](float t) {
                       add(axis.offset + (static_cast<long double>(t) - min) * scale);
                       return true;
                   });
        return positions;
    }

    if (!has_logarithmic_limits(axis))
        return positions;
    const long double low = std::log10(static_cast<long double>(min));
    const long double scale = axis.len / (std::log10(static_cast<long double>(max)) - low);
    const long double lowest = std::min<long double>(min, max);
    const long double highest = std::max<long double>(min, max);
    for (auto k = static_cast<int32_t>(std::trunc(std::log10(lowest))) - 1;; ++k) {
        const long double decade = std::pow(10.0L, k);
        for (int32_t m = 1; m <= 9; ++m) {
            const long double v = m * decade;
            if (v > highest)
                return positions;
            if (v >= lowest)
                add(axis.offset + (std::log10(v) - low) * scale);
        }
    }
}

void plot_x_axis(const xy_plotparameter_object& plot_para)
{
    const axis_object& x_axis = plot_para.x_axis;
    const axis_object& y_axis = plot_para.y_axis;
    if (!(x_axis.letter_height > 0))
        return;
    const float height = readable_letter_height(x_axis.letter_height);
    const int16_t pen = plot_para.pen_frame;
    const float tick_end = y_axis.offset - 0.02f * y_axis.len;
    const float label_top = y_axis.offset - 0.04f * y_axis.len;
    const std::vector<axis_tick> ticks = axis_ticks(x_axis);
    const size_t stride = label_stride(
        ticks, [height](const axis_tick& tick) { return text_width(tick.label, height); }, height / 2);
    for (size_t i = 0; i < ticks.size(); ++i) {
        tick_line(ticks[i].position, y_axis.offset, ticks[i].position, tick_end, pen);
        if (i % stride == 0)
            draw_text(ticks[i].position, label_top, pen, ticks[i].label, height, 0, 0, 1);
    }
    draw_text(x_axis.offset + 0.7f * x_axis.len, label_top - 1.8f * height, pen, axis_caption(x_axis), height, 0, 0,
              1);
}

void plot_y_axis(const xy_plotparameter_object& plot_para)
{
    const axis_object& x_axis = plot_para.x_axis;
    const axis_object& y_axis = plot_para.y_axis;
    if (!(y_axis.letter_height > 0))
        return;
    const float height = readable_letter_height(y_axis.letter_height);
    const std::vector<axis_tick> ticks = axis_ticks(y_axis);
    const size_t stride = label_stride(ticks, [height](const axis_tick&) { return text_cell(height); }, 0);
    const float caption_y = y_axis.offset + 0.7f * y_axis.len;
    float widest = 0;

    if (plot_para.frame_mode != 10) {
        const int16_t pen = plot_para.pen_frame;
        const float tick_end = x_axis.offset - 0.02f * x_axis.len;
        const float label_right = x_axis.offset - 0.04f * x_axis.len;
        for (size_t i = 0; i < ticks.size(); ++i) {
            tick_line(x_axis.offset, ticks[i].position, tick_end, ticks[i].position, pen);
            if (i % stride != 0)
                continue;
            widest = std::max(widest, text_width(ticks[i].label, height));
            draw_text(label_right, ticks[i].position, pen, ticks[i].label, height, 0, 1, 0);
        }
        draw_text(x_axis.offset - 0.05f * x_axis.len - 1.4f * widest, caption_y, pen, axis_caption(y_axis), height, 90,
                  0, -1);
        return;
    }

    // A second y axis on the right of an existing graph: the label column starts 4 % of the x axis
    // beyond the frame, right-aligned to its widest label.
    for (size_t i = 0; i < ticks.size(); i += stride)
        widest = std::max(widest, text_width(ticks[i].label, height));
    const int16_t pen = plot_para.pen_data;
    const float frame_right = x_axis.offset + x_axis.len;
    const float label_right = x_axis.offset + 1.04f * x_axis.len + widest;
    for (size_t i = 0; i < ticks.size(); ++i) {
        tick_line(frame_right, ticks[i].position, frame_right + 0.02f * x_axis.len, ticks[i].position, pen);
        if (i % stride == 0)
            draw_text(label_right, ticks[i].position, pen, ticks[i].label, height, 0, 1, 0);
    }
    const bool linear = y_axis.decimals >= 0;
    const bool unit_shown = shows_factor(y_axis) || !y_axis.unit_str.isEmpty();
    draw_text(x_axis.offset + 1.05f * x_axis.len + 1.4f * widest, caption_y,
              linear || unit_shown ? pen : plot_para.pen_frame, axis_caption(y_axis), height, 90, 0, linear ? 1 : -1);
}
