/*
 * Draws one history group as a stack of strips, one per channel, and turns clicks on that picture
 * into zoom steps. draw_history first settles the time window and the layout, then prepares a plan
 * for each channel, paints ticks, captions and axes, and finally walks the results from the newest
 * back to the edge of the window. It writes to the settings as it goes: the corrected window, the
 * strip pitch, the amplitudes and the last point of each line. history_zoom_click depends on that
 * pitch and changes only zoom factors, which show at the next drawing.
 */
#include "frontend/history_tab.h"

#include "coating_line/coating_line.h"
#include "coating_line/operator_vocabulary.h"
#include "foundation/colours_and_text.h"
#include "foundation/date_time_value.h"
#include "frontend/operator_page_clicks.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
namespace history_tab_unit {

constexpr color_ref strip_grey = rgb_color(120, 120, 120);
constexpr color_ref white = rgb_color(255, 255, 255);
// The shortest time window of the settings: 10 minutes as the settings hold it.
constexpr float shortest_interval = 0.0069444445f;
// The shortest window a run's results are spread over: 10 seconds.
constexpr float shortest_data_window = float(10.0 / 86400.0);

// What the walk needs of a channel, looked up once per drawing.
struct channel_plan {
    // Points into the settings' tables, which must not be resized while the plans are in use.
    const QString* vn = nullptr;
    const QString* parameter = nullptr;
    const a_parameter* line_parameter = nullptr;
    // Negative when the results have no column for the parameter; a quality channel can still be
    // drawn from quality_number.
    int32_t column = -1;
    bool quality = false;
    // Known to the line with a scale that places values.
    bool drawn = false;
    strip_scale scale;
    int32_t top = 0;
    // Height of the target value in the picture; marks are placed up or down from here.
    int32_t mid = 0;
};

struct strip_geometry {
    int32_t l = 0;
    int32_t t = 0;
    int32_t w = 0;
    int32_t h = 0;
    // Distance from the top of one strip to the top of the next, so it includes the gap.
    int32_t h_shift = 0;
};

// Strips and gaps together fill at most 95% of the height. With no channels the last branch
// divides by -1, not by 0, and its result places no strip.
strip_geometry geometry(int32_t width, int32_t height, int32_t nc)
{
    strip_geometry g;
    g.l = pixel_round(0.1L * width);
    g.t = pixel_round(0.02L * height);
    g.w = pixel_round(0.85L * width);
    if (nc == 1) {
        g.h = g.h_shift = pixel_round(0.95L * height);
    } else if (nc == 2) {
        g.h = pixel_round(2.0L * height * 0.95L / 5);
        g.h_shift = pixel_round(1.3L * g.h);
    } else {
        g.h = pixel_round(0.95L * height / (nc + 1));
        // The strips use nc of nc + 1 equal shares, and the remaining share is split among the nc
        // - 1 gaps. For 3 channels and a height of 800, strips are 190 high with a pitch of 285,
        // so they span 2 * 285 + 190 = 760.
        g.h_shift = g.h + pixel_round(0.95L * height / ((nc - 1) * (long double)(nc + 1)));
    }
    return g;
}

// Each tick's line runs from axis_top (under the last strip) to the picture's bottom, clear of the
// pane labels between the strips; its label stands beside it towards older results, or on the line's
// other side where it would leave the picture, and wholly above the picture's bottom; labels that
// would run together are thinned.
void paint_time_ticks(drawing_target& canvas, const strip_geometry& g, int32_t width, int32_t height, double now,
                      double interval, double tick, int32_t reverse, int32_t axis_top)
{
    const int32_t gap = canvas.text_extent(QStringLiteral("00")).width();
    // These start values make the first label collide with nothing.
    int32_t written_from = std::numeric_limits<int32_t>::max();
    int32_t written_to = std::numeric_limits<int32_t>::min() / 2;
    // Starts at the last whole multiple of the tick before now, so lines stay at round times while
    // the axis moves on. With now at 10.3 and a tick of 1, the ages are 0.3, 1.3, 2.3 and so on.
    for (double start = std::trunc(now / tick) * tick; now - start < interval; start -= tick) {
        const double age = now - start;
        // The newest time is at the left edge, or at the right edge when reversed. In a window of
        // an hour, an age of 15 minutes falls at a quarter or at three quarters of the width.
        const double q = reverse ? interval - age : age;
        const int32_t x = pixel_round(g.l + g.w * q / interval);
        canvas.move_to(x, axis_top);
        canvas.line_to(x, height);
        const QString text = date_time_to_string(start);
        const QSize extent = canvas.text_extent(text);
        const int32_t right_of_line = x + 2;
        const int32_t left_of_line = x - extent.width() - 2;
        int32_t left = reverse ? left_of_line : right_of_line;
        if (left + extent.width() > width)
            left = left_of_line;
        else if (left < 0)
            left = right_of_line;
        // A label that would run into the one written before is left out; its line stays.
        if (left + extent.width() + gap > written_from && left < written_to + gap)
            continue;
        canvas.text_out(left, height - std::max(15, extent.height() + 1), text);
        // Both edges are kept because successive labels move right normally and left when
        // reversed; the one test above serves both.
        written_from = left;
        written_to = left + extent.width();
    }
}

// The time window drawn: that of the settings, narrowed to the age of the oldest result of the
// group's heads inside it (a twentieth more, at least 10 seconds), so that a run younger than the
// window spans the axis. The settings' window where no result lies inside it, or where the narrowed
// window has no tick length.
float shown_interval(const history_settings& s, int32_t group, const history_sources& src, float interval)
{
    const auto& records = src.results.results;
    // Stays negative if no result of the group's heads is found, which time_window_for_data
    // answers with the full window.
    double oldest_age = -1.0;
    int32_t walked = 0;
    // Uses the same limit as the walk in draw_history, so that the window is not fitted to results
    // that would not be drawn.
    for (auto index = int64_t(records.size()) - 1; index >= 0 && walked < history_walk_limit; --index, ++walked) {
        const poi_tovra_result& record = *records[size_t(index)];
        const double age = src.now - record.time;
        const auto& heads = s.results_history_vn[size_t(group)];
        if (std::find(heads.begin(), heads.end(), record.vn) == heads.end())
            continue;
        // A result at or beyond the window's edge means that the data already reach across it, so
        // nothing is narrowed.
        if (!(age < interval))
            return interval;
        oldest_age = std::max(oldest_age, age);
    }
    const float narrowed = time_window_for_data(oldest_age, interval);
    // A window of 10 days with an oldest result of 8.5 days would narrow to about 8.9 days, for
    // which no tick length fits; the 10 days are kept.
    return time_tick_length(narrowed) > 0.0 ? narrowed : interval;
}

}  // namespace history_tab_unit
}  // namespace

float history_record_value(const poi_tovra_result& record, int32_t column, bool quality)
{
    // A column takes precedence, even for quality; the result's own quality_number is used only
    // when there is none.
    if (column < 0 && quality)
        return record.quality_number;
    // A result may hold fewer values than the column asks for, which gives NAN instead of a read
    // past the end.
    return column >= 0 && column < record.no_parameters() ? record.parameter_value[size_t(column)] : NAN;
}

float time_window_for_data(double oldest_age, float interval)
{
    using namespace history_tab_unit;
    // Written as a negation so that NaN is caught along with negative ages.
    if (!(oldest_age >= 0.0))
        return interval;
    // In a window of an hour, an oldest age of 20 minutes gives 21 minutes, and 5 seconds are
    // raised to 10. An age of 58 minutes would give 60.9, so the hour stays.
    const float narrowed = std::max(float(oldest_age * 1.05), shortest_data_window);
    return narrowed < interval ? narrowed : interval;
}

// Returns the shortest length that divides the window into more than 2 and fewer than 8 parts, or
// 0 if none does. For an hour, 5 minutes would give 12 parts, so 10 minutes with 6 is chosen.
double time_tick_length(double interval_days)
{
    const double second = 1.0 / 86400.0;
    const double minute = 60 * second;
    const double lengths[] = {second,      2 * second,  5 * second,   10 * second,  20 * second,
                              30 * second, minute,      2 * minute,   5 * minute,   10 * minute,
                              30 * minute, 60 * minute, 120 * minute, 360 * minute, 1.0};
    // Relies on the list being in ascending order.
    for (const double tick : lengths) {
        const double ticks = interval_days / tick;
        if (ticks > 2.0 && ticks < 8.0)
            return tick;
    }
    return 0.0;
}

// Corrects the caller's window as well as returning a tick, which keeps repeated clicks on the
// range buttons within bounds: 7.5 minutes go back to 10.
double history_tick_length(float& interval_days)
{
    using namespace history_tab_unit;
    if (!(interval_days >= shortest_interval))
        interval_days = shortest_interval;
    if (const double tick = time_tick_length(interval_days); tick > 0.0)
        return tick;
    // Reached for windows of 8 days and more, among others; the fallback is 10 days with a line
    // for each day.
    interval_days = 10.0f;
    return 1.0;
}

void draw_history(drawing_target& canvas, int32_t width, int32_t height, history_settings& s,
                  const history_sources& src)
{
    using namespace history_tab_unit;
    canvas.set_background_transparent(true);
    canvas.set_text_color(0);
    // May change the stored window, so it must run before the window is copied for this drawing.
    double tick = history_tick_length(s.results_history_time_interval_days);
    const int32_t group = s.results_history_current_group;
    const bool has_group = group >= 0 && group < s.results_history_no_groups;
    // The narrowed window stays local: the range buttons keep working on the stored one, and the
    // axis can widen again as results age.
    float shown = s.results_history_time_interval_days;
    if (has_group && s.results_history_time_based_display) {
        const float narrowed = shown_interval(s, group, src, shown);
        if (narrowed < shown) {
            shown = narrowed;
            // The tick was chosen for the wider window. shown_interval has made sure that a length
            // exists for the narrowed one.
            tick = time_tick_length(narrowed);
        }
    }
    const double interval = shown;
    const int32_t nc = s.channels(group);
    const strip_geometry g = geometry(width, height, nc);
    // Stored for history_zoom_click, and before the early return below, so that it is also updated
    // when there is no group.
    s.results_history_h = g.h;
    s.results_history_h_shift = g.h_shift;

    const color_ref background = has_group ? s.results_history_bk_color[size_t(group)] : src.page_color;
    // A pen in the fill colour keeps the rectangle from showing a border.
    canvas.select_pen({ps_solid, 0, 0, background});
    canvas.select_brush({false, background});
    canvas.rectangle(0, 0, width, height);
    if (!has_group)
        return;
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);
    const bool time_based = s.results_history_time_based_display;
    if (time_based)
        paint_time_ticks(canvas, g, width, height, src.now, interval, tick, src.reverse,
                         nc > 0 ? g.t + (nc - 1) * g.h_shift + g.h + 1 : g.t);

    const auto gi = size_t(group);
    std::vector<channel_plan> plans(static_cast<size_t>(nc));
    std::vector<int32_t> decimals(size_t(nc), 2);
    for (int32_t j = 0; j < nc; ++j) {
        const auto c = size_t(j);
        channel_plan& plan = plans[c];
        plan.vn = &s.results_history_vn[gi][c];
        plan.parameter = &s.results_history_parameter[gi][c];
        // The position is set before the test below, since even a channel with an unknown
        // parameter gets its grey strip and zoom symbols. It has no caption, axis or marks.
        plan.top = g.t + j * g.h_shift;
        plan.mid = plan.top + g.h / 2;
        if (!src.line.is_parameter(*plan.parameter))
            continue;
        plan.quality = history_settings::is_quality(*plan.parameter);
        decimals[c] = strip_decimals(*plan.parameter);
        const float target = s.results_history_mean[gi][c];
        float& amplitude = s.results_history_amplitude[gi][c];
        // amplitude is a reference, so this updates the settings too. It is computed anew from the
        // limits at each drawing, while the zoom factor is only read.
        amplitude = strip_amplitude(target, s.results_history_min[gi][c], s.results_history_max[gi][c], plan.quality);
        s.results_history_label_protection[gi][c] = 0;
        plan.scale = {target, amplitude, s.results_history_factor[gi][c]};
        plan.drawn = plan.scale.usable();
        plan.column = src.results.parameter_index_from_name(*plan.parameter);
        plan.line_parameter = src.line.parameter_by_name(*plan.parameter);
        canvas.select_pen(stock_black_pen);
        const int32_t y = plan.top + (3 * g.h) / 7;
        // The first band reaches up to the picture's top and the last down to its bottom, so the
        // caption bands cover the full height without overlapping.
        const int32_t band_top = j == 0 ? 0 : plan.top;
        const int32_t band_bottom = j == nc - 1 ? height : plan.top + g.h_shift;
        const int32_t beside =
            draw_strip_caption(canvas, translate_this(*plan.vn), g.l / 10, y, band_top, band_bottom);
        // Starts at a fifth of the left margin, or further right if the value returned for the
        // first caption demands it.
        draw_strip_caption(canvas,
                           translate_this(plan.quality ? QStringLiteral("-log(quality_number)") : *plan.parameter),
                           std::max((2 * g.l) / 10, beside), y, band_top, band_bottom);
    }
    for (int32_t j = 0; j < nc; ++j) {
        const channel_plan& plan = plans[size_t(j)];
        canvas.select_pen(stock_black_pen);
        canvas.select_brush({false, strip_grey});
        canvas.rectangle(g.l, plan.top, g.l + g.w, plan.top + g.h + 1);
        canvas.select_brush(hollow_brush);
        if (!plan.drawn)
            continue;
        const strip_frame strip{g.l, plan.top, g.w, g.h, zoom_symbols_width(g.h, src.zoom_in, src.zoom_out)};
        const float lower = s.results_history_min[gi][size_t(j)];
        const float upper = s.results_history_max[gi][size_t(j)];
        // Automatic ticks span the target plus and minus half the zoomed range, and the warning
        // lines are drawn separately; the fixed axis takes the limits itself.
        if (src.automatic_tick_selection == 1) {
            const auto r = float(plan.scale.half_range());
            draw_automatic_ticks(canvas, strip, plan.scale.target - r, plan.scale.target + r, decimals[size_t(j)]);
            draw_warning_lines(canvas, strip, plan.scale, lower, upper, g.l, g.l + g.w);
        } else {
            draw_fixed_axis(canvas, strip, plan.scale, lower, upper, decimals[size_t(j)],
                            fixed_axis_style::history_tab);
        }
    }
    for (const channel_plan& plan : plans)
        draw_zoom_symbols(canvas, g.l, plan.top, g.h, src.zoom_in, src.zoom_out);

    // The marks, newest result first.
    const int32_t samples = s.results_history_no_displayed_samples;
    // By time, a bar is half a minute wide: 850 pixels for an hour give 7. By sequence, b is also
    // the distance between results; 850 pixels for 20 samples would give over 40, which the limit
    // below cuts to 8.
    int32_t b = time_based ? pixel_round(g.w / 1440.0L / 2 / interval) : pixel_round((long double)g.w / samples) + 2;
    b = std::clamp(b, 2, 8);
    for (int32_t j = 0; j < nc; ++j) {
        // -1 marks that a channel has no previous point yet, so its first result only sets the
        // start of the line.
        s.results_history_last_position[gi][size_t(j)] = -1;
        s.results_history_last_value[gi][size_t(j)] = -1;
    }
    const int32_t text_height = canvas.text_extent(QStringLiteral("W")).height();
    const bool lines = s.results_history_line_display;
    // k is the number of newer results from all heads, not just this channel's, so in sequence
    // mode a strip leaves room for results of other heads.
    const auto draw_record = [&](int32_t j, const poi_tovra_result& record, int32_t k) {
        const channel_plan& plan = plans[size_t(j)];
        if (!plan.drawn)
            return;
        double v = history_record_value(record, plan.column, plan.quality);
        if (plan.quality)
            v = -std::log10(v);
        // From here on v is the distance from the target, limited by the scale.
        v = plan.scale.clamp(v - plan.scale.target);
        const int32_t ti = plan.scale.height(g.h, v);
        int32_t p = 0;
        if (time_based) {
            // Age as a share of the window, in pixels from the newest edge: 15 minutes of an hour
            // on 800 pixels give 200.
            p = pixel_round((src.now - record.time) * g.w / interval);
        } else {
            p = (k + 1) * b;
            if (p >= g.w)
                return;
        }
        // Keeps the distance from the newest edge before mirroring, because the label anchor below
        // is measured that way in both directions.
        const int32_t p0 = p;
        if (src.reverse == 1)
            p = g.w - p;
        int32_t& last_position = s.results_history_last_position[gi][size_t(j)];
        int32_t& last_value = s.results_history_last_value[gi][size_t(j)];
        if (lines) {
            canvas.select_pen({ps_solid, 0, 0, white});
            // Joins this result to the next newer one of the same channel, as the walk goes back
            // in time.
            if (last_position > 0) {
                canvas.move_to(g.l + last_position, plan.mid - last_value);
                canvas.line_to(g.l + p, plan.mid - ti);
            }
            last_position = p;
            last_value = ti;
        } else {
            const int32_t x1 = g.l + p;
            // A bar extends from its time towards older results, which is to the left when
            // reversed.
            const int32_t x2 = src.reverse == 1 ? g.l + p - b : g.l + p + b;
            if (plan.quality) {
                canvas.select_brush({false, white});
                canvas.select_pen({ps_solid, 0, 0, white});
                // Quality is a flat mark at its value, whereas the other parameters get a bar
                // built from the middle line and the height.
                canvas.rectangle(x1, plan.mid - ti + 1, x2, plan.mid - ti - 1);
            } else {
                // The target is added back because the colour depends on the value itself and not
                // on its distance from the target.
                const color_ref colour = src.line.parameter_color(plan.line_parameter, float(v + plan.scale.target));
                canvas.select_brush({false, colour});
                canvas.select_pen({ps_solid, 0, 0, colour});
                draw_value_bar(canvas, x1, x2, plan.mid, ti, bar_style::history_tab);
            }
        }
        // Grows as the walk goes back, whichever way time runs, so it can be compared with the
        // stored end of the channel's last pane label.
        const int32_t anchor = time_based ? g.l + p0 : g.l + (k + 1) * b;
        draw_pane_label(canvas, g.l + p, plan.top, g.h, text_height, record.pane_index, src.reverse, anchor, false,
                        s.results_history_label_protection[gi][size_t(j)]);
    };

    // The channels by head, so that each record is compared with each head once.
    std::vector<std::pair<const QString*, std::vector<int32_t>>> heads;
    // Channels with heads A, B and A become A with 0 and 2, and B with 1.
    for (int32_t j = 0; j < nc; ++j) {
        const QString* vn = plans[size_t(j)].vn;
        auto head = std::find_if(heads.begin(), heads.end(), [vn](const auto& h) { return *h.first == *vn; });
        if (head == heads.end())
            head = heads.insert(heads.end(), {vn, {}});
        head->second.push_back(j);
    }
    const auto& records = src.results.results;
    int32_t k = 0;
    // The newest result is at the end of the list, so the walk goes backwards and can stop at the
    // first one out of range.
    for (auto index = int64_t(records.size()) - 1; index >= 0; --index) {
        const poi_tovra_result& record = *records[size_t(index)];
        bool ended = false;
        for (const auto& [vn, channels] : heads) {
            if (record.vn != *vn)
                continue;
            // Only a result of the group's own heads can end the walk by age or number; with 20
            // samples, k from 0 to 20 is still accepted.
            for (const int32_t j : channels)
                if (time_based ? src.now - record.time >= interval : k >= samples + 1)
                    ended = true;
                else
                    draw_record(j, record, k);
        }
        ++k;
        // The limit counts results of all heads, so a group whose heads have few or no results
        // does not force a walk through the whole list.
        if (k == history_walk_limit || ended)
            break;
    }
}

bool history_zoom_click(history_settings& s, int32_t y)
{
    const int32_t pitch = s.results_history_h_shift;
    const int32_t group = s.results_history_current_group;
    // The pitch is 0 until a first drawing has set it, and the division below needs it to be
    // positive.
    if (pitch <= 0 || y < 0)
        return false;
    const int32_t j = y / pitch;
    if (j >= s.channels(group))
        return false;
    int32_t& factor = s.results_history_factor[size_t(group)][size_t(j)];
    // The upper half of a pitch doubles the zoom and the lower half halves it, down to 1. With a
    // pitch of 285, a click at 320 is 35 into channel 1 and doubles; one at 500 is 215 into it and
    // halves.
    if (y % pitch < pitch / 2)
        factor = multiply_by_2(factor);
    else if (factor > 1)
        factor /= 2;
    // Also returned when the factor was already 1 and stayed so; it means that a channel was hit,
    // not that its zoom changed.
    return true;
}
