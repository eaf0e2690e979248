/*
 * Draws the recent course of one parameter as a strip: first names, axis and frame, then one mark
 * per pane, newest first. The results are walked from the newest back and averaged per pane into a
 * list of samples. That list is finished before the first mark is drawn, because the time axis and
 * the bar width depend on the oldest sample kept. The sign of the line mode chooses joined dots or
 * bars, its size a time axis or a sequence of panes. Limits, amplitude and the last dot are left
 * in the page object, so drawing changes its state.
 */
#include "frontend/operator_history_plot.h"

#include "coating_line/coating_line.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/product_folders.h"
#include "foundation/plot/page_transform.h"
#include "frontend/history_tab.h"
#include "frontend/operator_page_data.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {
namespace operator_history_plot_unit {

constexpr color_ref strip_grey = rgb_color(120, 120, 120);
constexpr color_ref white = rgb_color(255, 255, 255);

}  // namespace operator_history_plot_unit
}  // namespace

void draw_operator_history_plot(drawing_target& canvas, operator_page_data& page, int32_t p, const history_sources& src)
{
    using namespace operator_history_plot_unit;
    // A p of 0 wraps to a huge index here, which the p < 1 test rejects before it is used. The
    // parameter list stands for the other per-plot lists, which must reach as far.
    const auto i = size_t(p - 1);
    if (p < 1 || p > page.operator_page_no_history_plots || i >= page.operator_page_history_parameter.size())
        return;
    const QString& parameter = page.operator_page_history_parameter[i];
    const QString& vn = page.operator_page_history_vn[i];
    if (!src.line.is_parameter(parameter))
        return;

    const auto [ox, oy, l, t, w, h] = current_page_plot_frame();
    // The centre line, from which deviations from the target are drawn; y grows downwards, so
    // heights are subtracted from c.
    const int32_t c = oy + t + h / 2;
    const int32_t top = oy + t;

    canvas.set_background_transparent(true);
    canvas.select_pen(stock_black_pen);
    canvas.set_text_color(0);
    const bool quality = history_settings::is_quality(parameter);
    const a_parameter* line_parameter = src.line.parameter_by_name(parameter);
    const parameter_limits limits = page_plot_limits(src.line, parameter);
    const float target = limits.target;
    const float lower = limits.minimum;
    const float upper = limits.maximum;
    page.operator_page_history_mean[i] = target;
    page.operator_page_history_min[i] = lower;
    page.operator_page_history_max[i] = upper;
    // Minutes to days, the unit in which the times are compared below: 720 minutes give 0.5.
    const float interval = float(page.operator_page_history_time_interval[i]) / 1440.0f;
    page.operator_page_history_time_interval_days = interval;

    // The background.
    logical_font font = canvas.font();
    font.height = pixel_maxy / 16;
    // Must come before the text_extent calls, since the name rectangles and the label height are
    // measured in this font.
    canvas.select_font(font);
    canvas.select_brush(hollow_brush);
    const int32_t decimals = strip_decimals(parameter);
    const float amplitude = strip_amplitude(target, lower, upper, quality);
    page.operator_page_history_amplitude[i] = amplitude;
    const strip_scale scale{target, amplitude, page.operator_page_history_y_factor[i]};
    // Without a usable scale the strip still gets its names, frame, centre line and zoom symbols;
    // ticks, warning lines and samples are left out.
    const bool usable = scale.usable();
    const int32_t names_y = oy - canvas.text_extent(QStringLiteral("M")).height() / 2;
    const QString head_name = translate_this(vn);
    const QString parameter_name = translate_this(quality ? QStringLiteral("-log(quality_number)") : parameter);
    canvas.text_out(ox + l + w / 6, names_y, head_name);
    canvas.text_out(ox + l + (3 * w) / 6, names_y, parameter_name);
    // The pane labels keep off the names.
    const QRect names[] = {QRect(QPoint(ox + l + w / 6, names_y), canvas.text_extent(head_name)),
                           QRect(QPoint(ox + l + (3 * w) / 6, names_y), canvas.text_extent(parameter_name))};
    const strip_frame strip{ox + l, top, w, h, zoom_symbols_width(h, src.zoom_in, src.zoom_out)};
    if (usable) {
        if (src.automatic_tick_selection == 1) {
            const auto r = float(scale.half_range());
            draw_automatic_ticks(canvas, strip, target - r, target + r, decimals);
        } else {
            draw_fixed_axis(canvas, strip, scale, lower, upper, decimals, fixed_axis_style::page_plot);
        }
    }
    canvas.select_pen(stock_black_pen);
    canvas.select_brush({false, strip_grey});
    canvas.rectangle(ox + l, top, ox + l + w + 1, top + h + 1);
    canvas.move_to(ox + l, c);
    canvas.line_to(ox + l + w, c);
    if (usable)
        draw_warning_lines(canvas, strip, scale, lower, upper, ox + l, ox + l + w);
    draw_zoom_symbols(canvas, ox + l, top, h, src.zoom_in, src.zoom_out);
    if (!usable)
        return;

    // The samples, newest pane first.
    const int32_t mode = page.operator_page_history_line_mode[i];
    // Widened to 64 bits first, as the lowest 32-bit number has no positive counterpart. From 10
    // on the size is the number of panes across the strip, so the division below cannot meet zero:
    // w = 300 and mode 20 give each pane 15 pixels, a bar of 13 and a gap of 2.
    const int64_t magnitude = std::llabs(int64_t(mode));
    const bool time_axis = magnitude < 10;
    // The bar width; that of a time axis follows the window drawn, set below.
    int32_t b = time_axis ? 2 : int32_t(w / magnitude) - 2;
    int32_t& last_position = page.operator_page_history_last_position;
    int32_t& last_value = page.operator_page_history_last_value;
    // -1 stands for "no dot yet", so the first dot gets no joining line.
    last_position = -1;
    last_value = -1;
    int32_t protection = ox + l;
    const int32_t text_height = canvas.text_extent(QStringLiteral("W")).height();
    const int32_t reverse = src.reverse;
    int64_t n = 0;

    // Captures by reference: it uses the bar width set further down, before the first call, and n
    // advances from call to call.
    const auto draw_sample = [&](double mean, const QString& label, double time, float window) {
        // The logarithm is taken of the pane's mean, not averaged itself: 0.1 and 0.001 have the
        // mean 0.0505 and give about 1.3, not 2.
        double v = quality ? -std::log10(mean) : mean;
        // Limited as a deviation from the target. The bar colour below is chosen from this limited
        // value, not from the raw mean.
        v = scale.clamp(v - target);
        const int32_t ti = scale.height(h, v);
        int32_t position =
            time_axis ? pixel_round((src.now - time) * w / window) : pixel_round((long double)n * (b + 2));
        // The place before mirroring, kept for the pane label. With w = 300 and a window of 0.5
        // days, a sample 0.125 days old lies at 75; reversed, its mark moves to 225.
        const int32_t p0 = position;
        if (reverse == 1)
            position = w - position;
        // A dot keeps its 5 px inside the strip: on the strip's left edge (the newest sample's
        // place) it would lie half on the zoom arrows, white on white, and an off-scale value's dot
        // half above or below the strip.
        const auto dot_place = [&](int32_t at) { return ox + l + std::clamp(at, 2, std::max(w - 2, 2)); };
        const int32_t x = mode < 0 ? dot_place(position) : ox + l + position;
        if (mode < 0) {
            // The inner std::max keeps the bounds in order on a very low strip, as std::clamp
            // needs a lower bound not above the upper.
            const int32_t dot_height = std::clamp(ti, -std::max(h / 2 - 2, 0), std::max(h / 2 - 2, 0));
            canvas.select_pen({ps_solid, 0, 0, white});
            // On an unreversed sequence axis the newest pane lies at 0, so 0 has to count as a
            // previous dot there.
            if (time_axis ? last_position > 0 : last_position >= 0) {
                canvas.move_to(dot_place(last_position), c - last_value);
                canvas.line_to(x, c - dot_height);
            }
            // Stored before the sideways limit; dot_place is applied again for the next line,
            // which therefore starts at the dot as drawn.
            last_position = position;
            last_value = dot_height;
            canvas.select_brush({false, white});
            canvas.rectangle(x - 2, c - dot_height - 2, x + 2, c - dot_height + 2);
        } else {
            // The bar extends away from the newest edge: to the right normally, to the left when
            // reversed.
            const int32_t x2 = reverse == 1 ? x - b : x + b;
            if (quality) {
                canvas.select_brush({false, white});
                canvas.select_pen({ps_solid, 0, 0, white});
                canvas.rectangle(x, c - ti + 1, x2, c - ti);
            } else {
                const color_ref colour = src.line.parameter_color(line_parameter, float(v + target));
                canvas.select_brush({false, colour});
                canvas.select_pen({ps_solid, 0, 0, colour});
                draw_value_bar(canvas, x, x2, c, ti,
                               time_axis ? bar_style::page_time_axis : bar_style::page_sequence_axis);
            }
        }
        draw_pane_label(canvas, x, top, h, text_height, label, reverse, ox + l + p0, !time_axis, protection, names);
        if (!time_axis)
            ++n;
    };

    const int32_t minimum = page.operator_page_history_scan_position_min[i];
    const int32_t maximum = page.operator_page_history_scan_position_max[i];
    // With no upper limit the plot takes one scan position exactly; averaging, when on, replaces
    // the page's range altogether.
    const bool exact = maximum == no_position && !src.averaging.on;
    const int32_t lo = src.averaging.on ? src.averaging.min : minimum;
    const int32_t hi = src.averaging.on ? src.averaging.max : maximum;
    const int32_t column = src.results.parameter_index_from_name(parameter);
    const auto& records = src.results.results;
    // The completed samples inside the window, newest first.
    struct completed_sample {
        double mean;
        QString label;
        double time;
    };
    std::vector<completed_sample> samples;
    QString sample;
    double sum = 0.0;
    int32_t count = 0;
    double sample_time = 0.0;
    // Relies on the records being stored oldest first. Those of another head or position are
    // passed over without ending the pane being summed.
    for (auto index = int64_t(records.size()) - 1; index >= 0; --index) {
        const poi_tovra_result& record = *records[size_t(index)];
        if (record.vn != vn)
            continue;
        const int32_t y = record.position_y;
        if (exact ? y != minimum : y < lo || y > hi)
            continue;
        const double value = history_record_value(record, column, quality);
        if (count > 0 && record.pane_index == sample) {
            sum += value;
            ++count;
            continue;
        }
        // Another pane has begun, so the collected one is complete. It is stored, unless it is too
        // old or enough panes are stored; going on would then only reach older ones.
        if (count > 0) {
            if (time_axis ? src.now - sample_time >= interval : int64_t(samples.size()) >= magnitude)
                break;
            samples.push_back({sum / count, sample, sample_time});
        }
        sample = record.pane_index;
        sum = value;
        count = 1;
        // The first result met is the pane's newest, and its time stands for the whole pane.
        sample_time = record.time;
    }
    // A time axis spans the samples there are.
    const float shown =
        time_axis && !samples.empty() ? time_window_for_data(src.now - samples.back().time, interval) : interval;
    // Half a minute's width, held between 2 and 8 pixels: w = 720 and a window of 0.05 days (72
    // minutes) give 10 pixels a minute and a bar of 5.
    if (time_axis)
        b = std::clamp(pixel_round(w / 1440.0L / 2 / shown), 2, 8);
    for (const completed_sample& completed : samples)
        draw_sample(completed.mean, completed.label, completed.time, shown);
}
