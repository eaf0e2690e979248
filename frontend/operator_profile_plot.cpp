/*
 * Draws one parameter of one measuring head against position for the newest panes. A single pass
 * over the results, from the last record back, collects pixel offsets per pane and the newest
 * pane's statistics. This pass comes before any axis is drawn, because with autoscale the mean
 * decides both the axis values and a vertical shift shared by all curves. The frame and axis marks
 * follow, then the curves over them, and the statistics text last.
 */
#include "frontend/operator_profile_plot.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/operator_vocabulary.h"
#include "coating_line/product_folders.h"
#include "foundation/date_time_format.h"
#include "foundation/date_time_value.h"
#include "foundation/plot/page_transform.h"
#include "foundation/spectral_unit.h"
#include "frontend/history_tab.h"
#include "frontend/operator_page_data.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {
namespace operator_profile_plot_unit {

constexpr color_ref plot_grey = rgb_color(120, 120, 120);
constexpr color_ref red = rgb_color(255, 0, 0);
// Sets the number of point lists, the record at which the search stops and the first curve drawn.
// A larger value needs a colour from color_fading for each added pane.
constexpr int32_t panes_shown = 3;

// The pixel offsets of one pane's values from the frame's left edge and from the middle line
// (positive above it), in the order collected.
struct pane_points {
    // x[k] and y[k] belong to one point, so both lists must grow together and be sorted together.
    std::vector<float> x;
    std::vector<float> y;
};

}  // namespace operator_profile_plot_unit
}  // namespace

// The limits and amplitude are stored in the page before a record is read, so they are current
// even when the head has no results. The other per-profile lists are read with the same index as
// the parameter list and must be at least as long.
void draw_operator_profile_plot(drawing_target& canvas, operator_page_data& page, int32_t p, const profile_sources& src)
{
    using namespace operator_profile_plot_unit;
    const auto i = size_t(p - 1);
    if (p < 1 || p > page.operator_page_no_profiles || i >= page.operator_page_profile_parameter.size())
        return;
    const QString& parameter = page.operator_page_profile_parameter[i];
    const QString& vn = page.operator_page_profile_vn[i];
    if (!src.line.is_parameter(parameter))
        return;

    // Initialisations.
    const parameter_limits limits = page_plot_limits(src.line, parameter);
    page.operator_page_profile_mean[i] = limits.target;
    page.operator_page_profile_min[i] = limits.minimum;
    page.operator_page_profile_max[i] = limits.maximum;
    logical_font font = canvas.font();
    font.height = pixel_maxy / 16;
    canvas.select_font(font);
    canvas.set_background_transparent(true);
    canvas.set_text_color(0);
    const auto [ox, oy, l, t, w, h] = current_page_plot_frame();
    // Measured after the new font is selected, because the text rows and tick lengths below depend
    // on its height.
    const int32_t text_offset = canvas.text_extent(QStringLiteral("M")).height() / 2;
    const int32_t xl = ox + l;
    const int32_t yt = oy + t;
    const int32_t yb = yt + h;
    const int32_t ym = yt + h / 2;
    const float target = limits.target;
    const bool quality = history_settings::is_quality(parameter);
    const float amplitude = strip_amplitude(target, limits.minimum, limits.maximum, quality);
    page.operator_page_profile_amplitude[i] = amplitude;
    const strip_scale scale{target, amplitude, page.operator_page_profile_y_factor[i]};
    const bool usable = scale.usable();
    const int32_t pmin = page.operator_page_profile_position_min[i];
    const int32_t pmax = page.operator_page_profile_position_max[i];

    // The three newest panes of the head, newest first; the title from the first result met.
    std::array<pane_points, panes_shown> panes;
    profile_statistics statistics;
    // A quality value is plotted as its negative decimal logarithm: 0.001 becomes 3. Statistics
    // are added before the position and scale tests, so a value outside the visible positions can
    // still count towards the mean. The averaging limits include both ends, the standard range
    // excludes them.
    const auto process_value = [&](int32_t x, int32_t pane, float v) {
        const float u = quality ? -std::log10(v) : v;
        if (pane == 1 &&
            (src.averaging.on ? src.averaging.min <= x && x <= src.averaging.max
                              : statistics_position_range_minimum < x && x < statistics_position_range_maximum))
            statistics.add(u);
        int32_t xv = 0;
        if (!usable || std::isnan(u) || !profile_position_pixels(x, pmin, pmax, src.reverse, w, xv))
            return;
        pane_points& points = panes[size_t(pane - 1)];
        points.x.push_back(float(xv));
        points.y.push_back(float(scale.height(h, double(u) - target)));
    };
    const int32_t column = src.results.parameter_index_from_name(parameter);
    const auto& records = src.results.results;
    // Counts runs of equal pane indexes, from 1 for the newest. Records without a value are
    // skipped before counting, so a pane lacking this parameter does not use up one of the three
    // places.
    int32_t pane = 0;
    const QString* last_pane = nullptr;
    bool title = true;
    for (auto index = int64_t(records.size()) - 1; index >= 0; --index) {
        const poi_tovra_result& record = *records[size_t(index)];
        if (record.vn != vn)
            continue;
        const float v = history_record_value(record, column, quality);
        if (std::isnan(v))
            continue;
        if (!last_pane || record.pane_index != *last_pane) {
            ++pane;
            last_pane = &record.pane_index;
        }
        if (pane > panes_shown)
            break;
        if (title) {
            canvas.select_pen(stock_black_pen);
            canvas.select_brush(hollow_brush);
            canvas.text_out(xl + (4 * w) / 6, oy + text_offset,
                            record.pane_index + QStringLiteral("   ") +
                                format_date_time(QStringLiteral("d/m hh:mm"), date_time_from_value(record.time)));
            title = false;
        }
        // A result with another status still opens its pane and can supply the title, but adds no
        // point and no statistics.
        if (record.status == QStringLiteral("OK"))
            process_value(record.position_y, pane, v);
    }
    const bool centred_on_mean = src.autoscale && statistics.count > 0;
    const long double mean = statistics.count > 0 ? statistics.sum / statistics.count : 0;
    // Moves the curves so that the mean lies on the middle line. With target 100 and mean 103 this
    // is the height of -3, which cancels the height of +3 stored for a value of 103.
    const int32_t shift = centred_on_mean && usable ? scale.height(h, double(target - mean)) : 0;

    // The background.
    const int32_t decimals = strip_decimals(parameter);
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);
    canvas.text_out(xl, oy + text_offset, translate_this(vn));
    canvas.text_out(xl + (2 * w) / 6, oy + text_offset, profile_parameter_caption(parameter));
    // The filled rectangle comes before ticks, marks and curves, which it would otherwise cover.
    // The hollow brush is selected again right after it.
    canvas.select_brush({false, plot_grey});
    canvas.rectangle(xl, yt, xl + w + 1, yb + 1);
    canvas.select_brush(hollow_brush);
    draw_position_ticks(canvas, xl, w, yb, yb + 2 * text_offset, text_offset, pmin, pmax, src.reverse);
    if (usable) {
        // The axis must follow the same centre as the curves. With mean 103 and a half range of 10
        // it runs from 93 to 113, and the limit marks are placed within that range.
        const float centre = centred_on_mean ? float(mean) : target;
        const auto r = float(scale.half_range());
        const float lo = centre - r;
        const float hi = centre + r;
        const strip_frame strip{xl, yt, w, h, zoom_symbols_width(h, src.zoom_in, src.zoom_out)};
        if (src.automatic_tick_selection == 1) {
            draw_automatic_ticks(canvas, strip, lo, hi, decimals);
        } else {
            draw_axis_mark(canvas, strip, lo, hi, centre, decimals, true, color_ref(0));
            draw_axis_mark(canvas, strip, lo, hi, lo, decimals, true, std::nullopt);
            draw_axis_mark(canvas, strip, lo, hi, hi, decimals, true, std::nullopt);
        }
        draw_axis_mark(canvas, strip, lo, hi, limits.maximum, decimals, false, red);
        draw_axis_mark(canvas, strip, lo, hi, limits.minimum, decimals, false, red);
    }
    draw_zoom_symbols(canvas, xl, yt, h, src.zoom_in, src.zoom_out);

    // The curves, oldest pane first.
    const auto screen_offset = [&](float yv) { return std::clamp(-pixel_round(double(yv)) - shift, -(h / 2), h / 2); };
    // Points arrive in record order, and a polyline through unsorted positions would run back and
    // forth.
    for (pane_points& points : panes)
        sort_xy_fields_by_x(points.x, points.y, int32_t(points.x.size()));
    const bool lines = src.line_display || quality || page.operator_page_profile_line_mode[i] > 0;
    // The newest pane is drawn last so that it lies on top.
    for (int32_t s = panes_shown; s >= 1; --s) {
        const pane_points& points = panes[size_t(s - 1)];
        if (points.x.empty())
            continue;
        const color_ref colour = color_fading(s);
        canvas.select_brush({false, colour});
        if (lines) {
            QPolygon polyline;
            for (size_t k = 0; k < points.x.size(); ++k)
                polyline << QPoint(xl + pixel_round(double(points.x[k])), ym + screen_offset(points.y[k]));
            canvas.select_pen({ps_solid, s == 1 ? 2 : 3, 0, colour});
            canvas.polyline(polyline);
            canvas.select_pen({ps_solid, 0, 0, colour});
            if (s == 1)
                for (size_t k = 0; k < points.x.size(); ++k) {
                    const int32_t yo = screen_offset(points.y[k]);
                    canvas.rectangle(xl + pixel_round(points.x[k] - 3.0), ym + yo + 3,
                                     xl + pixel_round(points.x[k] + 3.0), ym + yo - 3);
                }
        } else {
            canvas.select_pen({ps_solid, 0, 0, colour});
            // Bars are 6 pixels wide and start at the middle line. Pane 2 is moved 3 pixels to the
            // right and pane 3 by 6, so that bars at the same position stay distinguishable.
            const double moved = 3.0 * (s - 1);
            for (size_t k = 0; k < points.x.size(); ++k)
                canvas.rectangle(xl + pixel_round(points.x[k] - 3.0 + moved), ym,
                                 xl + pixel_round(points.x[k] + 3.0 + moved), ym + screen_offset(points.y[k]));
        }
    }

    // The newest pane's statistics.
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);
    const QString text =
        profile_statistics_text(page.operator_page_profile_display_mode[i], statistics, decimals, sigma_divisor::n);
    if (!text.isEmpty())
        draw_statistics_line(canvas, xl + w / 2 - canvas.text_extent(text).width() / 2, yt + h / 20 + text_offset, text);
}
