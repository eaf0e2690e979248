/*
 * Draws one data series as a 2-D graph: frame, grid, title and axes first, then the data as a
 * clipped line, as symbols or as an arrow. bare_plot completes the caller's plot parameters, and
 * the drawing steps after that only read them. data_points turns the series into page millimetres
 * and viewport gives the rectangle it is cut to. The preparations must come before any drawing,
 * because they can change the limits and lengths that the conversion uses. The dash state in
 * line_mode_left and line_mode_last outlives a single call, so grid lines, data lines and legend
 * samples reset it first. draw_legend is called on its own and shares plot_symbol with the data,
 * so its samples match the graph.
 */
#include "foundation/plot/bare_plot.h"

#include "foundation/drawing_scope.h"

#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/drawn_graph.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

namespace {
namespace bare_plot_impl {

constexpr int16_t white_pen = 8;
constexpr int16_t invisible_pen = 0;
// More outlines than this make no difference to a bar.
constexpr int32_t most_bar_outlines = 1000;

// The pen of a vector text; numbers beyond a byte stay beyond the pen table.
uint8_t text_pen(int32_t pen)
{
    // Clamping comes before the cast because the cast alone would wrap: pen 300 becomes 255 here,
    // where it would otherwise turn into pen 44.
    return static_cast<uint8_t>(std::clamp(pen, 0, 255));
}

// The axis rectangle on the page, edges included.
struct viewport {
    float left;
    float right;
    float bottom;
    float top;

    // An axis length may be negative, so the edges are sorted: offset 120 with len -100 gives left
    // 20 and right 120. The values are copied, so a viewport has to be built after the lengths are
    // final.
    explicit viewport(const xy_plotparameter_object& plot_para)
        : left(std::min(plot_para.x_axis.offset, plot_para.x_axis.offset + plot_para.x_axis.len)),
          right(std::max(plot_para.x_axis.offset, plot_para.x_axis.offset + plot_para.x_axis.len)),
          bottom(std::min(plot_para.y_axis.offset, plot_para.y_axis.offset + plot_para.y_axis.len)),
          top(std::max(plot_para.y_axis.offset, plot_para.y_axis.offset + plot_para.y_axis.len))
    {
    }

    // Strict on both sides, unlike inside(): a bar whose point lies above or below the viewport is
    // not drawn when it stands exactly on the left or right edge.
    bool contains_x(float x) const { return x > left && x < right; }
};

// A data point on the page; not valid where a coordinate is not a finite number.
struct page_point {
    float x = 0;
    float y = 0;

    // NaN and infinity both fail, so one test covers missing data and values that the axis scaling
    // cannot place.
    bool valid() const { return std::isfinite(x) && std::isfinite(y); }
};

enum class edge { bottom, left, top, right };

// Where the segment a-b crosses an edge of the viewport, when it does.
bool crosses(const page_point& a, const page_point& b, edge side, const viewport& view, page_point& crossing)
{
    const bool vertical = side == edge::left || side == edge::right;
    const float fixed = side == edge::left ? view.left : side == edge::right ? view.right
                                                   : side == edge::bottom ? view.bottom
                                                                          : view.top;
    const tpoint e1 = vertical ? tpoint(fixed, view.bottom, 0) : tpoint(view.left, fixed, 0);
    const tpoint e2 = vertical ? tpoint(fixed, view.top, 0) : tpoint(view.right, fixed, 0);
    tpoint c;
    if (!intersect(tpoint(a.x, a.y, 0), tpoint(b.x, b.y, 0), e1, e2, c))
        return false;
    crossing = {c.x, c.y};
    return crossing.valid();
}

// The first crossing of a-b with the edges tested in the order bottom, left, top, right.
bool first_crossing(const page_point& a, const page_point& b, const viewport& view, page_point& crossing)
{
    for (const edge side : {edge::bottom, edge::left, edge::top, edge::right})
        if (crosses(a, b, side, view, crossing))
            return true;
    return false;
}

// Whether the point lies in the viewport, edges included (its middle sector of nine); a point that
// is not valid lies nowhere.
bool inside(const page_point& p, const viewport& view)
{
    return p.valid() && p.x >= view.left && p.x <= view.right && p.y >= view.bottom && p.y <= view.top;
}

// v clamped into low..high; low where v is not a number.
float clamp_into(float v, float low, float high)
{
    // The negated comparison is what catches NaN, since every comparison with NaN is false; plain
    // std::min and std::max would not do so reliably.
    if (!(v >= low))
        return low;
    return std::min(v, high);
}

// The data of one bare_plot call, placed on the page point by point.
class data_points {
public:
    data_points(std::span<const float> datax, std::span<const float> datay, bool equidistant, float data_xmin,
                float data_xmax, int32_t n, const xy_plotparameter_object& plot_para)
        : datax_(datax),
          datay_(datay),
          equidistant_(equidistant),
          data_xmin_(data_xmin),
          data_xmax_(data_xmax),
          n_(n),
          plot_para_(plot_para)
    {
    }

    int32_t size() const { return n_; }

    float x(int32_t i) const
    {
        if (!equidistant_)
            return datax_[static_cast<size_t>(i)];
        // A single point has no interval to divide by, so it sits at data_xmin_; without this n_ -
        // 1 would be zero.
        if (n_ < 2)
            return data_xmin_;
        // Spreads the points so that the first lies on data_xmin_ and the last on data_xmax_: from
        // 0 to 10 with 5 points, index 1 gives 10 * 1 / 4 = 2.5.
        return static_cast<float>(data_xmin_ + (static_cast<long double>(data_xmax_) - data_xmin_) * i / (n_ - 1));
    }

    page_point on_page(int32_t i) const
    {
        page_point p;
        world_to_mm(x(i), datay_[static_cast<size_t>(i)], plot_para_, p.x, p.y);
        return p;
    }

private:
    std::span<const float> datax_;
    std::span<const float> datay_;
    bool equidistant_;
    float data_xmin_;
    float data_xmax_;
    int32_t n_;
    const xy_plotparameter_object& plot_para_;
};

// The number of points that the arrays hold of the n asked for.
int32_t usable_points(std::span<const float> datax, std::span<const float> datay, bool equidistant, int32_t n)
{
    size_t available = datay.size();
    if (!equidistant)
        available = std::min(available, datax.size());
    return static_cast<int32_t>(std::clamp<long long>(n, 0, static_cast<long long>(available)));
}

// ---- Preparations ----

void copy_untranslated_texts(xy_plotparameter_object& plot_para)
{
    plot_para.translated_title = plot_para.title;
    for (axis_object* axis : {&plot_para.x_axis, &plot_para.y_axis}) {
        axis->translated_text = axis->text;
        axis->translated_unit_str = axis->unit_str;
    }
}

// Reported during a draw: the message board gets it, once while the plot keeps these limits.
void check_logarithmic_limits(const axis_object& axis, const QString& name)
{
    // Written as a negation so that NaN limits are reported too. The message does not stop the
    // plot; such an axis just gets no ticks and no grid lines.
    if (axis.decimals < 0 && !(axis.data_min > 0 && axis.data_max > 0))
        show_message(QStringLiteral("Check %1-axis! Limits must be positive for logarithmic scaling!").arg(name));
}

// data_max := data_min + 1 where the two are equal.
void separate_limits(axis_object& axis)
{
    if (axis.data_max == axis.data_min)
        axis.data_max = axis.data_min + 1;
}

// Takes the limits from the data and clears both spacings, so that automatic_ticks chooses them
// afterwards on linear axes. All changes stay in the caller's object, including the switch to
// frame mode 3: a second call with the same object keeps these limits instead of detecting them
// again.
void handle_frame_mode_99_automatic_min_max_detection(std::span<const float> datax, std::span<const float> datay,
                                                      bool equidistant, float data_xmin, float data_xmax, int32_t n,
                                                      xy_plotparameter_object& plot_para)
{
    plot_para.frame_mode = 3;
    axis_object& x_axis = plot_para.x_axis;
    axis_object& y_axis = plot_para.y_axis;
    const field_extremes y = extremes_for_scaling(datay, n);
    y_axis.data_min = y.minimum;
    y_axis.data_max = y.maximum;
    // Constant data would give an empty range and a division by zero in the scaling; data that is
    // 7 throughout is shown on an axis from 7 to 8.
    separate_limits(y_axis);
    x_axis.len = std::max(x_axis.len, 5.0f);
    y_axis.len = std::max(y_axis.len, 5.0f);
    y_axis.tick_length = 0;
    // Equidistant data has no x array to search, so the given ends are the limits, in the order
    // given.
    const field_extremes x = equidistant ? field_extremes{data_xmin, data_xmax} : extremes_for_scaling(datax, n);
    x_axis.data_min = x.minimum;
    x_axis.data_max = x.maximum;
    separate_limits(x_axis);
    x_axis.tick_length = 0;
}

// Limits apart and a spacing of at most 40 ticks, chosen automatically where none is set (or the
// spacing is not a number), with room for labels as high as they are drawn.
void automatic_ticks(axis_object& axis, bool vertical)
{
    separate_limits(axis);
    // A range of 100 keeps a spacing of 2.5 or more, while 2 would mean 50 ticks and is dropped.
    // The negation also drops negative and NaN spacings, which fail the comparison.
    if (!(std::abs(static_cast<long double>(axis.data_max) - axis.data_min) / 40 <= axis.tick_length))
        axis.tick_length = 0;
    // find_tick_length also rewrites axis.decimals to suit the new spacing; a spacing that was
    // kept leaves the decimals as the caller set them.
    if (axis.tick_length == 0)
        axis.tick_length = find_tick_length(axis.data_min, axis.data_max, axis.factor, axis.offset, axis.len,
                                            readable_letter_height(axis.letter_height), vertical, axis.decimals);
}

// ---- Frame ----

void box_over(const viewport& view, int16_t pen)
{
    tbox(view.left, view.bottom, view.right, view.top, pen, 1).plot();
}

// A grid or zero line, its dash pattern starting afresh with a gap.
void grid_line(float x1, float y1, float x2, float y2, int16_t pen, int16_t mode)
{
    line_mode_left = 0;
    line_mode_last = 0;
    tline(x1, y1, x2, y2, pen, mode).plot();
}

// Grid positions along the x axis give vertical lines over the full height of the viewport; y_grid
// does the same with horizontal ones.
void x_grid(const xy_plotparameter_object& plot_para, const viewport& view, int16_t pen)
{
    for (const float x : grid_line_positions(plot_para.x_axis))
        grid_line(x, view.bottom, x, view.top, pen, plot_para.grid_line_mode);
}

void y_grid(const xy_plotparameter_object& plot_para, const viewport& view, int16_t pen)
{
    for (const float y : grid_line_positions(plot_para.y_axis))
        grid_line(view.left, y, view.right, y, pen, plot_para.grid_line_mode);
}

// The page position of the value 0 on an axis whose limits enclose it.
bool zero_position(const axis_object& axis, float& position)
{
    // The product is negative only when the limits have opposite signs, whichever way the axis
    // runs. A limit of exactly 0 gives no line, as it would fall on the frame.
    if (!(static_cast<long double>(axis.data_min) * axis.data_max < 0))
        return false;
    // With limits -2 and 8, offset 20 and length 100 this gives 20 + 2 * 100 / 10 = 40, a fifth of
    // the way along the axis.
    position = static_cast<float>(axis.offset - static_cast<long double>(axis.data_min) * axis.len /
                                                    (static_cast<long double>(axis.data_max) - axis.data_min));
    return std::isfinite(position);
}

void x_zero_line(const xy_plotparameter_object& plot_para, const viewport& view, int16_t pen)
{
    float x = 0;
    if (zero_position(plot_para.x_axis, x))
        grid_line(x, view.bottom, x, view.top, pen, plot_para.grid_line_mode);
}

void y_zero_line(const xy_plotparameter_object& plot_para, const viewport& view, int16_t pen)
{
    float y = 0;
    if (zero_position(plot_para.y_axis, y))
        grid_line(view.left, y, view.right, y, pen, plot_para.grid_line_mode);
}

// The lines inside the frame of frame modes 3 to 8.
void lines_inside_frame(int16_t mode, const xy_plotparameter_object& plot_para, const viewport& view, int16_t pen)
{
    switch (mode) {
    case 3:
        x_grid(plot_para, view, pen);
        y_grid(plot_para, view, pen);
        break;
    case 4:
        x_grid(plot_para, view, pen);
        break;
    case 5:
        y_grid(plot_para, view, pen);
        break;
    case 6:
        x_zero_line(plot_para, view, pen);
        y_zero_line(plot_para, view, pen);
        break;
    case 7:
        x_zero_line(plot_para, view, pen);
        break;
    case 8:
        y_zero_line(plot_para, view, pen);
        break;
    default:
        break;
    }
}

// Paints from back to front: the white box, then the grid-coloured box, then the inner lines and
// the frame last, so that nothing laid down earlier covers the lines.
void frame_plot(const xy_plotparameter_object& plot_para, const viewport& view)
{
    const int16_t mode = plot_para.frame_mode;
    if (paint_mode == 0 && mode != 9)
        box_over(view, white_pen);
    if (mode == 9 || (mode >= 13 && mode <= 18))
        box_over(view, plot_para.pen_grid);
    if (mode >= 3 && mode <= 8)
        lines_inside_frame(mode, plot_para, view, plot_para.pen_grid);
    else if (mode >= 13 && mode <= 18)
        lines_inside_frame(static_cast<int16_t>(mode - 10), plot_para, view, plot_para.pen_frame);
    tframe_box(plot_para.x_axis.offset, plot_para.y_axis.offset, plot_para.x_axis.len, plot_para.y_axis.len,
               plot_para.pen_frame, mode)
        .plot();
}

void title_plot(const xy_plotparameter_object& plot_para)
{
    if (!(plot_para.title_height > 0))
        return;
    // Centred over the x axis and 5 % of the y axis length above the frame: with offset 20 and
    // length 100 the title is placed at 125.
    tvector_text(plot_para.x_axis.offset + 0.5f * plot_para.x_axis.len,
                 plot_para.y_axis.offset + 1.05f * plot_para.y_axis.len, text_pen(plot_para.pen_frame),
                 plot_para.translated_title, plot_para.title_height, 0, 0, -1)
        .plot();
}

void draw_frame(const xy_plotparameter_object& plot_para)
{
    select_pen(invisible_pen);
    // Mode 10 adds a second y axis to a graph that is already on the page, so the box, title and x
    // axis must not be painted again over it.
    if (plot_para.frame_mode == 10) {
        plot_y_axis(plot_para);
        return;
    }
    frame_plot(plot_para, viewport(plot_para));
    title_plot(plot_para);
    plot_x_axis(plot_para);
    plot_y_axis(plot_para);
}

// ---- Data ----

class line_painter {
public:
    explicit line_painter(const xy_plotparameter_object& plot_para)
        : pen_(plot_para.pen_data), mode_(plot_para.line_mode)
    {
    }

    void piece(const page_point& from, const page_point& to) const
    {
        tline(from.x, from.y, to.x, to.y, pen_, mode_).plot();
    }

private:
    int16_t pen_;
    int16_t mode_;
};

// The visible piece of a segment whose ends both lie outside: between its first two crossings with
// the edges tested in the order bottom, right, top, left.
void line_may_cross_view_port(const page_point& a, const page_point& b, const viewport& view,
                              const line_painter& painter)
{
    // A quick way out for segments wholly to the left or right. Those wholly above or below need
    // no test of their own, because they cross no edge and the loop then draws nothing.
    if ((a.x < view.left && b.x < view.left) || (a.x > view.right && b.x > view.right))
        return;
    std::vector<page_point> crossings;
    for (const edge side : {edge::bottom, edge::right, edge::top, edge::left}) {
        page_point c;
        if (crosses(a, b, side, view, c))
            crossings.push_back(c);
        if (crossings.size() == 2) {
            painter.piece(crossings[0], crossings[1]);
            return;
        }
    }
}

// Needs at least one point, which draw_data ensures by requiring two for line modes. Each segment
// is sorted by which of its ends lie inside, and only the visible part is drawn.
void draw_continuous_line(const data_points& points, const xy_plotparameter_object& plot_para, const viewport& view)
{
    const line_painter painter(plot_para);
    // The dash state is set once before the loop and not per segment, so the pattern runs on
    // across the points; restarting it at each short segment would make a dense dashed line look
    // solid. The table check guards the index, as not every line mode has an entry.
    line_mode_last = 0;
    if (line_mode_table::contains(plot_para.line_mode))
        line_mode_left = line_mode_def[plot_para.line_mode].lengths[0];

    page_point last = points.on_page(0);
    bool last_inside = inside(last, view);
    if (last_inside)
        tpoint(last.x, last.y, plot_para.pen_data).move_to();
    for (int32_t i = 1; i < points.size(); ++i) {
        const page_point next = points.on_page(i);
        const bool next_inside = inside(next, view);
        page_point crossing;
        // This test must come first: inside() is false for an invalid point, so the branches below
        // would otherwise intersect with NaN. An invalid point removes both segments that touch
        // it; if point 2 of 0 to 4 is NaN, only 0-1 and 3-4 are drawn.
        if (!last.valid() || !next.valid()) {
            // A point that is not a number leaves a gap in the line.
        } else if (last_inside && next_inside) {
            painter.piece(last, next);
        } else if (last_inside) {
            if (first_crossing(last, next, view, crossing))
                painter.piece(last, crossing);
        } else if (next_inside) {
            if (first_crossing(last, next, view, crossing))
                painter.piece(crossing, next);
        } else {
            line_may_cross_view_port(last, next, view, painter);
        }
        last = next;
        last_inside = next_inside;
    }
}

void draw_individual_points(const data_points& points, const xy_plotparameter_object& plot_para,
                            const viewport& view)
{
    const int16_t mode = plot_para.line_mode;
    const int16_t pen = plot_para.pen_data;
    const axis_object& y_axis = plot_para.y_axis;
    const float radius = 0.01f * plot_para.x_axis.len;
    // The page height of the data value 0, from which bars and thin lines rise. It may lie outside
    // the viewport: limits 10 to 20, offset 20 and length 100 give 20 - 1000 / 10 = -80, so it is
    // clamped to the bottom edge at 20.
    const float baseline = static_cast<float>(
        y_axis.offset - static_cast<long double>(y_axis.data_min) * y_axis.len /
                            (static_cast<long double>(y_axis.data_max) - y_axis.data_min));
    const bool to_baseline = mode == 15 || mode == 17;

    for (int32_t i = 0; i < points.size(); ++i) {
        const page_point p = points.on_page(i);
        if (inside(p, view)) {
            plot_symbol(p.x, p.y, mode, pen, 0, radius, to_baseline ? clamp_into(baseline, view.bottom, view.top) : baseline,
                        0, 0);
        } else if (to_baseline && view.contains_x(p.x)) {
            // Bars of points beyond the viewport are cut at its edge.
            if (p.y > view.top && baseline < view.top)
                plot_symbol(p.x, view.top, mode, pen, 0, radius, std::max(baseline, view.bottom), 0, 0);
            else if (p.y < view.bottom && baseline > view.bottom)
                plot_symbol(p.x, std::min(baseline, view.top), mode, pen, 0, radius, view.bottom, 0, 0);
        }
    }
}

// An arrow along the last segment with its head at the last point, when that lies inside; a tail
// outside the viewport is cut at its edge.
void draw_special_graph(const data_points& points, const xy_plotparameter_object& plot_para, const viewport& view)
{
    if (points.size() < 2)
        return;
    // Only the last two points matter here; the earlier ones are not drawn in this mode.
    const page_point head = points.on_page(points.size() - 1);
    const page_point before = points.on_page(points.size() - 2);
    if (!inside(head, view) || !before.valid())
        return;
    page_point tail = before;
    // On success first_crossing has moved tail to the edge of the viewport, so the arrow keeps its
    // direction and only gets shorter.
    if (!inside(before, view) && !first_crossing(before, head, view, tail))
        return;
    tarrow(tail.x, tail.y, head.x, head.y, plot_para.pen_data, 1).plot();
}

bool within(float value, float limit_a, float limit_b)
{
    // The limits are sorted because an axis may run backwards, and a NaN value is within nothing.
    return value >= std::min(limit_a, limit_b) && value <= std::max(limit_a, limit_b);
}

// Reports how many points are finite and how many of those lie within the axis limits. The counts
// come from the data values, not from what was painted, so an arrow also reports the whole series.
// Line modes outside the tested ranges draw nothing and are not reported.
void tell_drawn(const data_points& points, const xy_plotparameter_object& plot_para, std::span<const float> datay)
{
    const int16_t mode = plot_para.line_mode;
    if (!((mode >= 1 && mode <= 9) || (mode >= 11 && mode <= 19) || mode > 1000))
        return;
    drawn_graph drawn{plot_para.title.isEmpty() ? plot_para.y_axis.text : plot_para.title, 0, 0};
    for (int32_t i = 0; i < points.size(); ++i) {
        const float x = points.x(i);
        const float y = datay[static_cast<size_t>(i)];
        if (!std::isfinite(x) || !std::isfinite(y))
            continue;
        ++drawn.points;
        if (within(x, plot_para.x_axis.data_min, plot_para.x_axis.data_max) &&
            within(y, plot_para.y_axis.data_min, plot_para.y_axis.data_max))
            ++drawn.inside;
    }
    graph_drawn(drawn);
}

void draw_data(const data_points& points, const xy_plotparameter_object& plot_para)
{
    const int16_t mode = plot_para.line_mode;
    // A line needs two points, while symbols can show a single one. The arrow modes pass here as
    // well and check their number of points themselves.
    if (!(points.size() > 1 || mode > 9))
        return;
    select_pen(plot_para.pen_data);
    const viewport view(plot_para);
    if (mode >= 1 && mode <= 9)
        draw_continuous_line(points, plot_para, view);
    else if (mode >= 10 && mode <= 999)
        draw_individual_points(points, plot_para, view);
    else if (mode > 1000)
        draw_special_graph(points, plot_para, view);
}

// ---- Symbols and legend ----

void outline(std::initializer_list<tpoint> corners)
{
    auto corner = corners.begin();
    tpoint(*corner).move_to();
    for (++corner; corner != corners.end(); ++corner)
        tpoint(*corner).line_to();
}

void bar(float x, float y, float half_width, float baseline, int16_t color)
{
    tbox(x - half_width, baseline, x + half_width, y, color, 1).plot();
}

int32_t last_digit(int32_t value)
{
    // The remainder of a negative number is negative in C++, so 10 is added and the remainder
    // taken again: -3 gives 7, 21 gives 1.
    return (value % 10 + 10) % 10;
}

}  // namespace bare_plot_impl
}  // namespace

using namespace bare_plot_impl;

// frame_mode steers the call: above 0 draws frame and data, 0 draws the data alone onto what is
// there, and below 0 draws neither. Ticks, limits and texts filled in here remain in plot_para
// after the return.
void bare_plot(std::span<const float> datax, std::span<const float> datay, bool equidistant, float data_xmin,
               float data_xmax, int32_t no_points, xy_plotparameter_object& plot_para)
{
    const drawing_scope draw;
    // Built before the limits are settled, which works because it refers to plot_para and converts
    // each point only when asked.
    const data_points points(datax, datay, equidistant, data_xmin, data_xmax,
                             usable_points(datax, datay, equidistant, no_points), plot_para);

    if (!use_translations)
        copy_untranslated_texts(plot_para);
    check_logarithmic_limits(plot_para.x_axis, QStringLiteral("x"));
    check_logarithmic_limits(plot_para.y_axis, QStringLiteral("y"));
    if (plot_para.frame_mode > 0) {
        if (plot_para.frame_mode == 99)
            handle_frame_mode_99_automatic_min_max_detection(datax, datay, equidistant, data_xmin, data_xmax,
                                                             points.size(), plot_para);
        // Negative decimals mark a logarithmic axis, whose ticks follow the decades and need no
        // spacing.
        if (plot_para.x_axis.decimals >= 0)
            automatic_ticks(plot_para.x_axis, false);
        if (plot_para.y_axis.decimals >= 0)
            automatic_ticks(plot_para.y_axis, true);
        draw_frame(plot_para);
    }
    if (plot_para.frame_mode >= 0) {
        draw_data(points, plot_para);
        if (graph_drawn)
            tell_drawn(points, plot_para, datay);
    }
}

// size is a radius or half width in page millimetres. par1 is the page height of the baseline and
// counts only for modes 15 and 17. A mode without a case draws nothing.
void plot_symbol(float x_mm, float y_mm, int16_t mode, int16_t color, int16_t /*bkcolor*/, float size, float par1,
                 float /*par2*/, float /*par3*/)
{
    const float x = x_mm;
    const float y = y_mm;
    const float r = size;
    select_pen(color);
    switch (mode) {
    case 11:
        tcircle(x, y, r, color).plot();
        break;
    case 12:
        tbox(x - r, y - r, x + r, y + r, color, 1).plot();
        break;
    case 13:
        outline({tpoint(x, y + r, color), tpoint(x - r, y, color), tpoint(x, y - r, color), tpoint(x + r, y, color),
                 tpoint(x, y + r, color)});
        break;
    case 14: {
        // Puts the centroid of an equilateral triangle on the data point: the base lies 0.577 r
        // below it and the apex 1.155 r above, which is a height of 1.732 r over a side of 2 r.
        const double tan30 = std::tan(std::numbers::pi / 6);
        const double tan60 = std::tan(std::numbers::pi / 3);
        const auto apex = static_cast<float>(y + r * (tan60 - tan30));
        const auto base = static_cast<float>(y - r * tan30);
        outline({tpoint(x, apex, color), tpoint(x - r, base, color), tpoint(x + r, base, color), tpoint(x, apex, color)});
        break;
    }
    case 15:
        bar(x, y, r, par1, color);
        // Fills the bar with nested boxes, each 0.1 mm narrower per side: r = 0.95 adds half
        // widths 0.85 down to 0.15 and stops at 0.05. The cap on k matters only for half widths
        // above about 100 mm.
        for (int32_t k = 1; k <= most_bar_outlines; ++k) {
            const float half_width = r - 0.1f * k;
            if (!(half_width > 0.1f))
                break;
            bar(x, y, half_width, par1, color);
        }
        break;
    case 16:
        tfullcircle(x, y, r / 2, color).plot();
        break;
    case 17:
        outline({tpoint(x, y, color), tpoint(x, par1, color)});
        break;
    case 18: {
        // Discs from large and black to small and light grey, which gives a shaded ball. The order
        // matters, as a larger disc drawn later would cover the smaller ones.
        const float radii[] = {r, 0.92f * r, 0.92f * 0.85f * r, 0.92f * 0.85f * 0.8f * r};
        const int32_t greys[] = {0, 100, 150, 200};
        for (size_t k = 0; k < std::size(radii); ++k)
            tfullcircle(x, y, radii[k], color).plot_rgb(greys[k], greys[k], greys[k]);
        break;
    }
    case 19:
        tfullcircle(x, y, r / 3, color).plot();
        break;
    default:
        break;
    }
}

void draw_legend(const legend_plotparameter& plot_para, const std::array<QString, legend_entries>& nl,
                 const std::array<QString, legend_entries>& pl, const std::array<int16_t, legend_entries>& cl,
                 const std::array<int16_t, legend_entries>& ml, int32_t legend_pen)
{
    // Counts the flags set among the first 50, and the loop below then draws entries 0 to k - 1.
    // The active entries therefore have to stand at the front of the arrays.
    const auto k = static_cast<int32_t>(
        std::count_if(plot_para.active.begin(), plot_para.active.begin() + 50, [](uint8_t flag) { return flag != 0; }));
    if (k == 0)
        return;
    // On a small picture the texts keep the least readable height, as the tick labels do; the rows of
    // raised texts are their cells (5/3 of the letters) and a fifth more, so they stay apart.
    const auto asked = static_cast<float>(plot_para.height);
    const float height = readable_letter_height(asked);
    const float row = height > asked ? 2 * height : asked + 2;
    const float left = static_cast<float>(plot_para.left);
    const float top = static_cast<float>(plot_para.top);
    const float width = static_cast<float>(plot_para.width);

    // The mode carries two choices. Its size sets the background: below 11 a white box with a
    // frame, 11 to 20 the box alone, from 21 on neither. Its last digit arranges the columns. The
    // box is one row higher than the entries need: 3 entries with a row of 5 give 20 mm.
    if (plot_para.mode < 21)
        tbox(left, top, left + width, top - row * static_cast<float>(k + 1), white_pen, 1).plot();
    if (plot_para.mode < 11)
        tframe_box(left, top - row * static_cast<float>(k + 1), width, row * static_cast<float>(k + 1), 1, 1).plot();

    float name_column = 0.4f;
    float parameter_column = 0.65f;
    bool names = true;
    bool parameters = true;
    // Digit 1 shows names only, 2 parameters only, 4 swaps the two columns, and any other digit
    // puts names before parameters.
    switch (last_digit(plot_para.mode)) {
    case 1:
        name_column = 0.5f;
        parameters = false;
        break;
    case 2:
        parameter_column = 0.5f;
        names = false;
        break;
    case 4:
        name_column = 0.65f;
        parameter_column = 0.4f;
        break;
    default:
        break;
    }

    const uint8_t pen = text_pen(legend_pen);
    const float sample_x = left + 0.05f * width;
    for (int32_t i = 0; i < k; ++i) {
        const auto entry = static_cast<size_t>(i);
        // With top 100 and a row of 5 the entries lie at 96, 91 and so on.
        const float y = top - row * static_cast<float>(i + 1) + 1;
        if (names)
            tvector_text(left + name_column * width, y, pen, nl[entry], height, 0, -1, 0).plot();
        if (parameters)
            tvector_text(left + parameter_column * width, y, pen, pl[entry], height, 0, -1, 0).plot();
        if (ml[entry] <= 9) {
            // The sample begins with a dash, as a data line does.
            line_mode_last = 0;
            if (line_mode_table::contains(ml[entry]))
                line_mode_left = line_mode_def[ml[entry]].lengths[0];
            tline(sample_x, y, sample_x + 15, y, cl[entry], ml[entry]).plot();
        } else {
            // Bars and thin lines stand on the entry's line rather than reaching down the page.
            const float r = 0.4f * height;
            const bool to_baseline = ml[entry] == 15 || ml[entry] == 17;
            // Symbols sit in the middle of the 15 mm that a line sample takes up. A bar runs from
            // r below the entry's line to r above it, 0.8 of the letter height in all.
            plot_symbol(sample_x + 7.5f, to_baseline ? y + r : y, ml[entry], cl[entry], 0, r,
                        to_baseline ? y - r : 0.01f * width, 0, 0);
        }
    }
}
