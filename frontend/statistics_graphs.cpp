#include "frontend/statistics_graphs.h"

#include "coating_line/operator_vocabulary.h"
#include "coating_line/results_table.h"
#include "coating_line/statistics_test.h"
#include "foundation/colours_and_text.h"
#include "foundation/number_text.h"
#include "foundation/shown_number.h"
#include "frontend/value_strip.h"
#include "objects/exchange/poi_tovra_results.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {
namespace statistics_graphs_unit {

constexpr color_ref band_green = rgb_color(210, 255, 220);
constexpr color_ref white = rgb_color(255, 255, 255);
// More ticks than any chart can show end the axis.
constexpr int32_t most_ticks = 1000;

int field_index(const results_table& table, const QString& name)
{
    for (size_t f = 0; f < table.fields().size(); ++f)
        if (table.fields()[f].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(f);
    return -1;
}

QString text_of(const results_table::row& row, int field)
{
    return field >= 0 && size_t(field) < row.size() ? row[size_t(field)].toString() : QString();
}

// NaN for an empty field or none.
double value_of(const results_table::row& row, int field)
{
    if (field < 0 || size_t(field) >= row.size() || row[size_t(field)].isNull())
        return NAN;
    bool ok = false;
    const double value = row[size_t(field)].toDouble(&ok);
    return ok ? value : NAN;
}

// One chart: its specification, its top and height, and whether its axis places values (a display
// range of some width and a positive tick length).
struct chart {
    const statistics_target* spec = nullptr;
    int32_t top = 0;
    int32_t h = 0;
    bool placeable = false;

    int32_t y(double v) const
    {
        return pixel_round(top + h - (v - spec->display_min) * h / (double(spec->display_max) - spec->display_min));
    }
};

struct layout {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t w = 0;
};

chart chart_of(const statistics_target* spec, const layout& g, int32_t k, int32_t h, int32_t h_shift)
{
    chart c;
    c.spec = spec;
    c.top = g.y0 + k * h_shift;
    c.h = h;
    c.placeable = spec && std::isfinite(spec->display_min) && std::isfinite(spec->display_max) &&
        spec->display_max != spec->display_min && spec->display_tick_length > 0.0f;
    return c;
}

// The turned texts, the tolerance band, the vertical lines and the value ticks of a chart.
// The captions stay in the chart's band: from its top to the next chart's (the picture's edges for
// the first and the last).
void draw_chart_background(drawing_target& canvas, int32_t band_top, int32_t band_bottom, const layout& g,
                           const chart& c, const QString& first, const QString& second, int32_t vertical_lines)
{
    canvas.select_pen(stock_black_pen);
    const int32_t y_text = c.top + (3 * c.h) / 7;
    const int32_t beside = draw_strip_caption(canvas, first, g.x0 / 10, y_text, band_top, band_bottom);
    draw_strip_caption(canvas, second, std::max((2 * g.x0) / 10, beside), y_text, band_top, band_bottom);
    if (c.placeable) {
        canvas.select_pen({ps_solid, 0, 0, band_green});
        canvas.select_brush({false, band_green});
        canvas.rectangle(g.x0, c.y(c.spec->tolerated_min), g.x0 + g.w, c.y(c.spec->tolerated_max));
    }
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(hollow_brush);
    for (int32_t i = 0; i < vertical_lines; ++i) {
        const int32_t x = vertical_lines > 1 ? g.x0 + (g.w * i) / (vertical_lines - 1) : g.x0;
        canvas.move_to(x, c.top);
        canvas.line_to(x, c.top + c.h);
    }
    if (!c.placeable)
        return;
    const int32_t room = canvas.text_extent(QStringLiteral("---------------")).width();
    const int32_t half_m = canvas.text_extent(QStringLiteral("M")).height() / 2;
    float v = c.spec->display_min;
    for (int32_t n = 0; n < most_ticks && v <= c.spec->display_max; ++n) {
        const int32_t y = c.y(v);
        canvas.move_to(g.x0, y);
        canvas.line_to(g.x0 + g.w, y);
        canvas.text_out(g.x0 - room, y - half_m, single_to_shown_string(v, 10, c.spec->decimals));
        const float next = v + c.spec->display_tick_length;
        if (!(next > v))
            break;
        v = next;
    }
}

// At most `limit` rows of the statistics table, newest first, from the start record on (the newest
// while live), its filter switched off.
std::vector<results_table::row> statistics_rows(results_table& table, const statistics_graphs_settings& s,
                                                int64_t limit)
{
    table.clear_filter();
    table.set_index(QStringLiteral("bytime"));
    const int64_t offset = s.statistics_graphs_live ? 0 : int64_t(s.statistics_graphs_start_record) - 1;
    return table.rows(offset, limit);
}

void square(drawing_target& canvas, int32_t x, int32_t y)
{
    canvas.rectangle(x - 2, y - 2, x + 2, y + 2);
}

const statistics_target* specification(const statistics_test& specs, const QString& name)
{
    const int32_t index = specs.target_index(name);
    return index >= 0 && size_t(index) < specs.target_checks.size() ? &specs.target_checks[size_t(index)] : nullptr;
}

void draw_history_group(drawing_target& canvas, int32_t height, const layout& g, statistics_graphs_settings& s,
                        const statistics_graphs_sources& src, statistics_graphs_panes& panes)
{
    const auto group = size_t(s.statistics_graphs_current_group);
    const int32_t nc = s.channels(s.statistics_graphs_current_group);
    // The charts fill the height but for the room of the pane labels right under the last of them.
    const int32_t lw = canvas.text_extent(QStringLiteral("XXXX_XXXXXX_XXXXXX")).width();
    const int32_t h = std::max(pixel_round((0.95L * height - g.y0 - lw) / (1.1L * nc - 0.1L)), 1);
    s.statistics_graphs_h = h;
    s.statistics_graphs_h_shift = pixel_round(1.1L * h);
    const int32_t charts_bottom = g.y0 + (nc - 1) * s.statistics_graphs_h_shift + h;
    const QString type = translate_this(s.statistics_graphs_type[group]);
    std::vector<chart> charts;
    for (int32_t k = 0; k < nc; ++k) {
        const QString& channel = s.statistics_graphs_parameter[group][size_t(k)];
        charts.push_back(chart_of(specification(src.specifications, channel), g, k, h, s.statistics_graphs_h_shift));
        if (charts.back().spec)
            draw_chart_background(canvas, k == 0 ? 0 : charts.back().top,
                                  k == nc - 1 ? height : charts.back().top + s.statistics_graphs_h_shift, g,
                                  charts.back(), type, translate_this(channel), 9);
    }
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(stock_white_brush);

    const results_table& table = src.statistics;
    const std::vector<results_table::row> rows = statistics_rows(src.statistics, s, statistics_history_samples + 1);
    const int pane_field = field_index(table, QStringLiteral("Pane_index"));
    const int32_t m_height = canvas.text_extent(QStringLiteral("M")).height();
    const auto drawn = int32_t(std::min<size_t>(rows.size(), statistics_history_samples));
    // The samples there are spread over the width, one slot each; every fourth sample, or fewer
    // where the labels would run together, names its pane.
    const int32_t sample_slots = std::max(drawn, 1);
    int32_t label_step = 4;
    while (label_step < sample_slots && (long double)g.w * label_step / sample_slots < 1.5L * m_height)
        label_step *= 2;
    // The pane labels under the charts, written once for all of them.
    bool labels_written = false;
    for (int32_t k = 0; k < nc; ++k) {
        const chart& c = charts[size_t(k)];
        if (!c.spec)
            continue;
        const bool write_labels = c.placeable && !labels_written;
        labels_written = labels_written || write_labels;
        const QString& parameter = c.spec->parameter_name;
        const bool range = c.spec->checked_quantity.toLower() == QStringLiteral("range");
        const int value_field =
            field_index(table, parameter + u'_' + (range ? QStringLiteral("max") : c.spec->checked_quantity));
        const int minimum_field = range ? field_index(table, parameter + QStringLiteral("_min")) : -1;
        if (k == 0)
            panes.from = rows.empty() ? QString() : text_of(rows.front(), pane_field);
        for (int32_t a = 0; a < drawn && c.placeable; ++a) {
            const results_table::row& row = rows[size_t(a)];
            const double value =
                range ? value_of(row, value_field) - value_of(row, minimum_field) : value_of(row, value_field);
            const int32_t x = pixel_round((long double)g.w * (a + 0.5L) / sample_slots + g.x0);
            canvas.select_pen(stock_black_pen);
            if (!std::isnan(value))
                square(canvas, x, c.y(value));
            if (write_labels && a % label_step == 0) {
                canvas.select_brush(hollow_brush);
                const QString label = text_of(row, pane_field);
                rotated_textout(canvas, label, x - m_height, charts_bottom + 3 + canvas.text_extent(label).width() / 2,
                                90);
            }
        }
        if (k == 0)
            panes.to = rows.empty()
                ? QString()
                : text_of(rows[size_t(rows.size() > size_t(drawn) ? drawn : drawn - 1)], pane_field);
    }
}

void draw_profile_group(drawing_target& canvas, int32_t height, const layout& g, statistics_graphs_settings& s,
                        const statistics_graphs_sources& src, statistics_graphs_panes& panes)
{
    const auto group = size_t(s.statistics_graphs_current_group);
    const int32_t nc = s.channels(s.statistics_graphs_current_group);
    s.statistics_graphs_h_shift = pixel_round(0.95L * height / nc);
    const int32_t h = pixel_round(0.9L * s.statistics_graphs_h_shift);
    s.statistics_graphs_h = h;
    const QString type = s.statistics_graphs_type[group];
    std::vector<chart> charts;
    for (int32_t k = 0; k < nc; ++k) {
        charts.push_back(chart_of(specification(src.specifications, s.statistics_graphs_parameter[group][size_t(k)]), g,
                                  k, h, s.statistics_graphs_h_shift));
        const chart& c = charts.back();
        if (c.spec)
            draw_chart_background(canvas, k == 0 ? 0 : c.top, k == nc - 1 ? height : c.top + s.statistics_graphs_h_shift,
                                  g, c,
                                  translate_this(c.spec->vn) + QStringLiteral("   ") + translate_this(type),
                                  translate_this(c.spec->parameter_name), 2);
    }
    canvas.select_pen(stock_black_pen);
    canvas.select_brush(stock_white_brush);

    const std::vector<results_table::row> rows = statistics_rows(src.statistics, s, 1);
    const QString pane =
        rows.empty() ? QString() : text_of(rows.front(), field_index(src.statistics, QStringLiteral("Pane_index")));
    panes.from = pane;

    const QString lower_type = type.toLower();
    const int32_t axis = lower_type == QStringLiteral("profile x") ? 0
        : lower_type == QStringLiteral("profile y")                ? 1
        : lower_type == QStringLiteral("profile z")                ? 2
                                                                   : -1;
    const int32_t m_height = canvas.text_extent(QStringLiteral("M")).height();
    const auto& records = src.results.results;
    std::vector<int32_t> positions;
    std::vector<double> values;
    positions.reserve(statistics_profile_points);
    values.reserve(statistics_profile_points);
    for (const chart& c : charts) {
        if (!c.spec || axis < 0 || rows.empty())
            continue;
        positions.clear();
        values.clear();
        const int32_t column = src.results.parameter_index_from_name(c.spec->parameter_name);
        auto index = int64_t(records.size()) - 1;
        while (index >= 0 && !(records[size_t(index)]->pane_index == pane && records[size_t(index)]->vn == c.spec->vn))
            --index;
        for (; index >= 0 && positions.size() < size_t(statistics_profile_points); --index) {
            const poi_tovra_result& record = *records[size_t(index)];
            if (record.vn != c.spec->vn)
                continue;
            if (record.pane_index != pane)
                break;
            const int32_t where[] = {record.position_x, record.position_y, record.position_z};
            positions.push_back(where[axis]);
            values.push_back(column >= 0 && column < record.no_parameters() ? record.parameter_value[size_t(column)]
                                                                            : NAN);
        }
        if (positions.empty() || !c.placeable)
            continue;
        const auto [low, high] = std::minmax_element(positions.begin(), positions.end());
        const double xmin = *low;
        const double xmax = *high;
        if (xmax == xmin)
            continue;
        const auto x_of = [&](int32_t position) {
            return pixel_round(g.x0 + 0.02L * g.w + 0.96L * g.w * (position - xmin) / (xmax - xmin));
        };
        canvas.select_pen(stock_black_pen);
        for (size_t p = 0; p < positions.size(); ++p)
            if (!std::isnan(values[p]))
                square(canvas, x_of(positions[p]), c.y(values[p]));
        // The positions named under the chart from the left, each clear of the one before.
        canvas.select_brush(hollow_brush);
        std::vector<int32_t> named = positions;
        std::sort(named.begin(), named.end());
        named.erase(std::unique(named.begin(), named.end()), named.end());
        const int32_t gap = canvas.text_extent(QStringLiteral("0")).width();
        int32_t free_from = std::numeric_limits<int32_t>::min();
        for (const int32_t position : named) {
            const QString text = QString::number(position);
            const int32_t left = x_of(position) - canvas.text_extent(text).width() / 2;
            if (left < free_from)
                continue;
            canvas.text_out(left, c.top + c.h + m_height / 2, text);
            free_from = left + canvas.text_extent(text).width() + gap;
        }
    }
}

}  // namespace statistics_graphs_unit
}  // namespace

void draw_statistics_graphs(drawing_target& canvas, int32_t width, int32_t height, statistics_graphs_settings& s,
                            const statistics_graphs_sources& src, statistics_graphs_panes& panes)
{
    using namespace statistics_graphs_unit;
    canvas.set_background_transparent(true);
    canvas.set_text_color(0);
    canvas.select_pen({ps_solid, 0, 0, white});
    canvas.select_brush({false, white});
    canvas.rectangle(0, 0, width, height);
    const int32_t group = s.statistics_graphs_current_group;
    if (s.statistics_graphs_no_groups < 1 || group < 0 || group >= s.statistics_graphs_no_groups)
        return;
    const QString type = s.current_type();
    const bool history = type == QStringLiteral("history");
    if (!history && !type.startsWith(QStringLiteral("profile")))
        return;
    const color_ref background = s.statistics_graphs_bk_color[size_t(group)];
    canvas.select_pen({ps_solid, 0, 0, background});
    canvas.select_brush({false, background});
    canvas.rectangle(0, 0, width, height);
    if (s.channels(group) < 1)
        return;
    const layout g{pixel_round(0.1L * width), pixel_round(0.02L * height), pixel_round(0.85L * width)};
    if (history)
        draw_history_group(canvas, height, g, s, src, panes);
    else
        draw_profile_group(canvas, height, g, s, src, panes);
}
