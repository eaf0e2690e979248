/*
 * Draws the channels of the current profile group side by side and their latest panes one below
 * the other, and turns clicks on that picture into zoom steps. draw_profiles lays out the plots,
 * plans each channel once, paints axes and frames, then walks the results from the newest back,
 * drawing marks and adding up the sums for the statistics printed last. Layout, scales and sums
 * stay in the profile_settings passed in. profiles_zoom_click works with that stored layout, so a
 * drawing has to come before it.
 */
#include "frontend/profiles_tab.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/operator_vocabulary.h"
#include "foundation/colours_and_text.h"
#include "frontend/history_tab.h"
#include "frontend/operator_page_clicks.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <vector>

namespace {
namespace profiles_tab_unit {

constexpr color_ref plot_grey = rgb_color(120, 120, 120);
constexpr color_ref white = rgb_color(255, 255, 255);

// What the walk needs of a channel, looked up once per drawing.
struct channel_plan {
    bool known = false;
    // Known, with a scale that places values.
    bool usable = false;
    bool quality = false;
    int32_t column = -1;
    const a_parameter* line_parameter = nullptr;
    strip_scale scale;
    int32_t x0 = 0;
    int32_t decimals = 2;
};

// The shifts are the steps from one plot to the next. At width 1000 two channels get plots 300
// wide at 100 and 600, three get plots 180 wide at 100, 400 and 700. At height 600 two panes get
// plots 190 high at 30 and 410.
void lay_out(profile_settings& s, int32_t width, int32_t height, int32_t n, int32_t m)
{
    s.profiles_l = pixel_round(0.1L * width);
    s.profiles_t = pixel_round(0.05L * height);
    if (n == 1) {
        s.profiles_w = s.profiles_w_shift = pixel_round(0.9L * width);
    } else if (n == 2) {
        s.profiles_w = pixel_round(0.9L * width / 3);
        s.profiles_w_shift = 2 * s.profiles_w - s.profiles_w / 3;
    } else if (n > 2) {
        s.profiles_w = pixel_round(0.9L * width / (n + 2));
        s.profiles_w_shift = pixel_round(0.9L * width / n);
    } else {
        // No channel: no column to step to.
        s.profiles_w = pixel_round(0.9L * width / 2);
        s.profiles_w_shift = 0;
    }
    if (m == 2) {
        s.profiles_h = pixel_round(0.95L * height / 3);
        s.profiles_h_shift = 2 * s.profiles_h;
    } else if (m > 2) {
        s.profiles_h = pixel_round(0.95L * height / (m + 1));
        s.profiles_h_shift = s.profiles_h + pixel_round(0.95L * height / m / (m + 1));
    } else {
        s.profiles_h = s.profiles_h_shift = pixel_round(0.95L * height);
    }
}

// The value axis of channel j in the row from y0: automatic ticks with lines across, or the target,
// the ends of the range and (at factor 1) the warning values labelled beside the plot, lines at the
// top, middle and bottom and red lines at the warning values. The value axis spans the strip: the
// plot less a band at its top for the pane's statistics text and one as high at its bottom, so that
// the marks keep out of the text.
void draw_value_axis(drawing_target& canvas, const profile_settings& s, const channel_plan& plan,
                     const strip_frame& strip, float lower, float upper, int32_t automatic_tick_selection)
{
    const int32_t x0 = plan.x0;
    const int32_t w = s.profiles_w;
    const int32_t y0 = strip.top;
    const int32_t h = strip.height;
    const strip_scale& scale = plan.scale;
    const auto r = float(scale.half_range());
    if (automatic_tick_selection == 1) {
        draw_automatic_ticks(canvas, strip, scale.target - r, scale.target + r, plan.decimals, tick_style::across);
        return;
    }
    const int32_t right = value_label_right(strip, s.profiles_w_shift / 20);
    draw_value_label(canvas, right, pixel_round(y0 + h * 0.5L), scale.target, plan.decimals);
    draw_value_label(canvas, right, y0, scale.target + r, plan.decimals);
    draw_value_label(canvas, right, y0 + h, scale.target - r, plan.decimals);
    // At other factors only these labels are left out. A ratio of 0.5 in a strip 200 high from y
    // 50 places the label at 150 - 50 = 100.
    if (scale.factor == 1)
        for (const float warning : {upper, lower})
            draw_value_label(canvas, right, pixel_round(y0 + h / 2.0L - h / 2.0L * scale.ratio(warning - scale.target)),
                             warning, plan.decimals);
    canvas.select_pen(stock_black_pen);
    for (const int32_t y : {y0, y0 + h / 2, y0 + h}) {
        canvas.move_to(x0 - w / 20, y);
        canvas.line_to(x0 + w, y);
    }
    draw_warning_lines(canvas, strip, scale, lower, upper, x0 - w / 20, x0 + w);
    canvas.select_pen(stock_black_pen);
}

// The statistics text of a plot `room` pixels wide: one line, or where it is wider than the plot its
// two parts, average and spread, one under the other.
QStringList statistics_lines(drawing_target& canvas, const QString& text, int32_t room)
{
    // The second value's name follows the first value, whose digits may be padded with spaces too.
    static const QRegularExpression second_value(QStringLiteral(" {3,}(?=[A-Za-z])"));
    // For the sample text of draw_profiles the split falls at 13, right after the first number.
    // Padding in front of a digit does not match, and without a match the text stays one line
    // however wide it is.
    const qsizetype split = text.indexOf(second_value);
    if (canvas.text_extent(text).width() <= room || split < 0)
        return {text};
    return {text.left(split).trimmed(), text.mid(split).trimmed()};
}

}  // namespace profiles_tab_unit
}  // namespace

void draw_profiles(drawing_target& canvas, int32_t width, int32_t height, profile_settings& s,
                   const profile_sources& src)
{
    using namespace profiles_tab_unit;
    const int32_t group = s.profiles_current_group;
    if (s.profiles_no_groups <= 0 || group < 0 || group >= s.profiles_no_groups)
        return;
    const auto g = size_t(group);
    const int32_t n = s.channels(group);
    const int32_t m = s.samples(group);
    lay_out(s, width, height, n, m);
    const int32_t w = s.profiles_w;
    const int32_t h = s.profiles_h;
    const auto row_top = [&s](int32_t k) { return s.profiles_t + k * s.profiles_h_shift; };

    canvas.set_background_transparent(true);
    canvas.set_text_color(0);
    const color_ref background = s.profiles_bk_color[g];
    canvas.select_pen({ps_solid, 0, 0, background});
    canvas.select_brush({false, background});
    canvas.rectangle(0, 0, width, height);
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);

    // The statistics text at the top of each plot and the band the marks leave free for it: two lines
    // where the text of eight-digit numbers is wider than the plot.
    const int32_t text_room = w - 4;
    const int32_t text_lines = int32_t(
        statistics_lines(canvas, QStringLiteral("AVG: 00000000   SIGMA: 00000000"), text_room).size());
    const int32_t line_height = canvas.text_extent(QStringLiteral("AVG:")).height();
    const int32_t band = std::min(h / 20 + text_lines * line_height + 2, h / 4);
    // The band is taken off at both ends, so the strip's middle stays the plot's middle, from
    // which draw_value measures.
    const auto strip_of = [&](int32_t x0, int32_t k) {
        return strip_frame{x0, row_top(k) + band, w, h - 2 * band, zoom_symbols_width(h, src.zoom_in, src.zoom_out)};
    };

    std::vector<channel_plan> plans(static_cast<size_t>(n));
    for (int32_t j = 0; j < n; ++j) {
        const auto c = size_t(j);
        channel_plan& plan = plans[c];
        const QString& parameter = s.profiles_parameter[g][c];
        plan.x0 = s.profiles_l + j * s.profiles_w_shift;
        plan.known = src.line.is_parameter(parameter);
        if (!plan.known)
            continue;
        plan.quality = history_settings::is_quality(parameter);
        plan.decimals = strip_decimals(parameter);
        const float target = s.profiles_target_value[g][c];
        float& amplitude = s.profiles_y_amplitude[g][c];
        amplitude = strip_amplitude(target, s.profiles_y_min[g][c], s.profiles_y_max[g][c], plan.quality);
        plan.scale = {target, amplitude, s.profiles_y_factor[g][c]};
        // An unusable scale suppresses the value axis and the marks; frame, position ticks and
        // statistics still appear.
        plan.usable = plan.scale.usable();
        plan.column = src.results.parameter_index_from_name(parameter);
        plan.line_parameter = src.line.parameter_by_name(parameter);
        canvas.text_out(plan.x0 + w / 3, 10, translate_this(s.profiles_vn[g][c]));
        canvas.text_out(plan.x0 + (2 * w) / 3, 10, profile_parameter_caption(parameter));
    }
    for (int32_t j = 0; j < n; ++j) {
        const channel_plan& plan = plans[size_t(j)];
        if (!plan.known)
            continue;
        for (int32_t k = 0; k < m; ++k) {
            const int32_t y0 = row_top(k);
            draw_position_ticks(canvas, plan.x0, w, y0 + h, y0 + h + 5, 4, s.profiles_x_min[g][size_t(j)],
                                s.profiles_x_max[g][size_t(j)], src.reverse);
            if (plan.usable)
                draw_value_axis(canvas, s, plan, strip_of(plan.x0, k), s.profiles_y_min[g][size_t(j)],
                                s.profiles_y_max[g][size_t(j)], src.automatic_tick_selection);
        }
    }
    // The filled frames come after the axes: they cover the parts of the axis lines inside the
    // plot, and the ends left of x0 stay visible.
    canvas.select_brush({false, plot_grey});
    for (const channel_plan& plan : plans)
        for (int32_t k = 0; plan.known && k < m; ++k) {
            canvas.select_pen(stock_black_pen);
            canvas.rectangle(plan.x0, row_top(k), plan.x0 + w, row_top(k) + h + 1);
        }
    for (const channel_plan& plan : plans)
        for (int32_t k = 0; plan.known && k < m; ++k)
            draw_zoom_symbols(canvas, plan.x0, row_top(k), h, src.zoom_in, src.zoom_out);

    // The sums of every pane from zero.
    for (int32_t j = 0; j < n; ++j) {
        const auto c = size_t(j);
        // The settings keep the sums of the last drawing; without this reset every repaint would
        // add the same values again.
        s.profiles_avg_mean[g][c].assign(size_t(m), 0.0f);
        s.profiles_avg_stddev[g][c].assign(size_t(m), 0.0f);
        s.profiles_avg_points[g][c].assign(size_t(m), 0);
    }

    // Half the width of a mark: 6 for a plot 300 wide. In a very narrow plot it rounds to 0, and 1
    // keeps the mark from vanishing.
    int32_t b = pixel_round(w / 50.0L);
    if (b == 0)
        b = 1;
    // Adds one value to the sums of its pane and draws its mark. pane counts from 1 and must not
    // exceed m, or the sums would be indexed past their end; the walk checks this before the call.
    const auto draw_value = [&](int32_t position, int32_t j, int32_t pane, float v) {
        const auto c = size_t(j);
        const auto k = size_t(pane - 1);
        const channel_plan& plan = plans[c];
        const float x = plan.quality ? -std::log10(v) : v;
        // Done before the test whether the mark can be drawn, so the statistics include values
        // outside the shown position range. The two limits themselves are excluded.
        if (statistics_position_range_minimum < position && position < statistics_position_range_maximum) {
            s.profiles_avg_points[g][c][k] += 1;
            s.profiles_avg_mean[g][c][k] += x;
            s.profiles_avg_stddev[g][c][k] += x * x;
        }
        int32_t px = 0;
        if (!plan.usable ||
            !profile_position_pixels(position, s.profiles_x_min[g][c], s.profiles_x_max[g][c], src.reverse, w, px))
            return;
        // Only the mark and its colour use the clamped value; the sums above took the value in
        // full.
        const double d = plan.scale.clamp(double(x) - plan.scale.target);
        const int32_t e = plan.scale.height(h - 2 * band, d);
        const int32_t xc = plan.x0 + px;
        const int32_t ym = row_top(pane - 1) + h / 2;
        const color_ref colour =
            plan.quality ? white : src.line.parameter_color(plan.line_parameter, float(d + plan.scale.target));
        canvas.select_brush({false, colour});
        canvas.select_pen({ps_solid, 0, 0, colour});
        if (s.profiles_line_display || plan.quality)
            canvas.rectangle(xc - b, ym - e + 1, xc + b, ym - e - 1);
        else
            draw_value_bar(canvas, xc - b, xc + b, ym, e, bar_style::history_tab);
    };

    // Rows are panes in the order they are met from the newest result back.
    const auto& records = src.results.results;
    int32_t pane = 0;
    const QString* last_pane = nullptr;
    bool stop = false;
    int32_t walked = 0;
    // The signed index makes an empty list start at -1 and skip the loop. The walk ends after the
    // oldest record, at the limit of records, or with the first pane beyond m.
    for (auto index = int64_t(records.size()) - 1; index >= 0 && !stop && walked < profiles_walk_limit;
         --index, ++walked) {
        const poi_tovra_result& record = *records[size_t(index)];
        for (int32_t j = 0; j < n; ++j) {
            const auto c = size_t(j);
            const channel_plan& plan = plans[c];
            if (!plan.known || record.vn != s.profiles_vn[g][c])
                continue;
            const float v = history_record_value(record, plan.column, plan.quality);
            if (std::isnan(v))
                continue;
            // Compared with the last pane met only, so panes arriving as A, B, A take three rows.
            // A pane gets its row and title before position and status are checked, so it can stay
            // without marks.
            if (!last_pane || record.pane_index != *last_pane) {
                ++pane;
                last_pane = &record.pane_index;
                canvas.select_pen(stock_black_pen);
                canvas.select_brush(hollow_brush);
                rotated_textout(canvas, record.pane_index, w / 10,
                                s.profiles_t + (pane - 1) * s.profiles_h_shift + h / 2, 90);
            }
            // The remaining channels of this record fail the same test, then stop ends the walk.
            if (pane > m) {
                stop = true;
                continue;
            }
            int32_t position = 0;
            if (!profile_position(record, s.profiles_direction[g][c], position) ||
                record.status != QStringLiteral("OK"))
                continue;
            draw_value(position, j, pane, v);
        }
    }

    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);
    for (int32_t j = 0; j < n; ++j) {
        const auto c = size_t(j);
        if (!plans[c].known)
            continue;
        for (int32_t k = 0; k < m; ++k) {
            const auto row = size_t(k);
            profile_statistics pane_values;
            pane_values.count = s.profiles_avg_points[g][c][row];
            pane_values.sum = s.profiles_avg_mean[g][c][row];
            pane_values.sum_of_squares = s.profiles_avg_stddev[g][c][row];
            const QString text = profile_statistics_text(1, pane_values, plans[c].decimals, sigma_divisor::n_minus_1);
            // Starts at h / 20 like the band's own calculation, so the expected number of text
            // lines stays above the strip unless the band was capped.
            int32_t y = row_top(k) + h / 20;
            for (const QString& line : statistics_lines(canvas, text, text_room)) {
                draw_statistics_line(canvas, plans[c].x0 + w / 2 - canvas.text_extent(line).width() / 2, y, line);
                y += line_height;
            }
        }
    }
}

bool profiles_zoom_click(profile_settings& s, int32_t x, int32_t y)
{
    const int32_t group = s.profiles_current_group;
    // A shift of 0 means no drawing yet or no channels, and nothing to divide by. A small negative
    // x would be rounded towards channel 0.
    if (s.profiles_h_shift <= 0 || s.profiles_w_shift <= 0 || x < 0)
        return false;
    // Counted from the left edge of the picture, so the label margin belongs to the plot right of
    // it: with a step of 500, x 550 is channel 1, whose plot starts at 600.
    const int32_t c = x / s.profiles_w_shift;
    if (c >= s.channels(group))
        return false;
    const int32_t from_top = y - s.profiles_t;
    // The remainder within the row: y 450 with the top at 30 and a step of 380 gives 420 - 380 =
    // 40, in the upper half of a plot 190 high. A channel has one factor for all its panes, so the
    // row itself does not matter.
    const int32_t r = from_top - from_top / s.profiles_h_shift * s.profiles_h_shift;
    int32_t& factor = s.profiles_y_factor[size_t(group)][size_t(c)];
    // The gap under a plot counts as its lower half. Halving stops at 1.
    if (r < s.profiles_h / 2)
        factor = multiply_by_2(factor);
    else if (factor >= 2)
        factor /= 2;
    return true;
}
