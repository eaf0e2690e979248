/*
 * Keeps the axes of a real and an imaginary graph consistent while they are scaled, panned and
 * zoomed, and builds the menus and window that offer this. The axis helpers turn limits into a low
 * and a high value with span_of, do linear arithmetic on them and write them back with set_span,
 * so the same formulas serve linear and logarithmic axes. The functions on complex_graphs change
 * the real graph first; the imaginary frame mode then decides whether its axes are stepped too,
 * copied or left alone. In the shared-frame mode panning and zooming leave the imaginary axes
 * outdated until take_over_for_drawing runs, so that call has to precede drawing. The window
 * forwards its menu commands to the shown object, provided that it is a complex field.
 */
#include "objects/fields/complex_field_view.h"

#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/plot/field_statistics.h"
#include "foundation/plot/page_transform.h"
#include "foundation/sprachen.h"
#include "objects/fields/generic_complex_field.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <span>

namespace {
namespace complex_field_view_unit {

constexpr float shortest_axis = 5.0f;

// The sign of decimals doubles as the scale type, so changing decimals across zero also changes
// how every helper here reads the limits.
bool logarithmic(const axis_object& axis)
{
    return axis.decimals < 0;
}

// The axis' limits as the steps see them: log10 of the limits on a logarithmic axis.
struct axis_span {
    // Taken from data_min and so not necessarily the smaller value: on a descending axis high -
    // low is negative, and the steps computed from it keep the axis' direction.
    long double low;
    long double high;
};

axis_span span_of(const axis_object& axis)
{
    // Limits of 1 and 1000 give 0 and 3. Both limits have to be positive here, as log10 gives no
    // finite number otherwise.
    if (logarithmic(axis))
        return {std::log10(static_cast<long double>(axis.data_min)), std::log10(static_cast<long double>(axis.data_max))};
    return {axis.data_min, axis.data_max};
}

// Sets the limits from values on the scale of span_of.
void set_span(axis_object& axis, long double low, long double high)
{
    // Undoes span_of, so it must see the same sign of decimals as the span_of call before it; the
    // values are rounded to single only here.
    if (logarithmic(axis)) {
        axis.data_min = static_cast<float>(std::pow(10.0L, low));
        axis.data_max = static_cast<float>(std::pow(10.0L, high));
    } else {
        axis.data_min = static_cast<float>(low);
        axis.data_max = static_cast<float>(high);
    }
}

// The limits lo and hi with the automatic-scaling margins.
void scale_axis(axis_object& axis, float lo, float hi)
{
    // The margins multiply the limits themselves, not their logarithms: 10 and 1000 become 9.5 and
    // 1050. This keeps positive limits positive, which subtracting a share of the range might not.
    if (logarithmic(axis)) {
        axis.data_min = static_cast<float>(lo * 0.95L);
        axis.data_max = static_cast<float>(hi * 1.05L);
    } else {
        // For 0 and 10 the margin is 0.5, giving -0.5 and 10.5.
        const float margin = static_cast<float>(0.05L * static_cast<float>(hi - lo));
        axis.data_min = lo - margin;
        axis.data_max = hi + margin;
    }
    // Zero asks for automatic ticks; a length chosen for the old range need not suit the new one.
    axis.tick_length = 0;
}

// A y axis scaled to the values' extremes; equal extremes give a range of 1, on a linear axis about
// the value, which a constant curve then crosses in the middle of the frame.
void scale_axis_to_values(axis_object& axis, field_extremes extremes)
{
    if (extremes.minimum == extremes.maximum) {
        // A constant 2 on a linear axis becomes 1.5 to 2.5, and 1.45 to 2.55 with the margins. On
        // a logarithmic axis the minimum stays, because taking 0.5 from a small value such as 0.3
        // would leave a limit without a logarithm.
        if (!logarithmic(axis))
            extremes.minimum -= 0.5f;
        extremes.maximum = extremes.minimum + 1;
    }
    scale_axis(axis, extremes.minimum, extremes.maximum);
}

// The limits of the axis that a value lies on moved out by the automatic-scaling margin.
void move_limits_off_values(axis_object& axis, std::initializer_list<std::span<const float>> curves, int32_t n)
{
    // The references name the numerically smaller and larger limit, whichever way the axis runs,
    // so that outwards means down for low and up for high.
    const bool ascending = axis.data_min <= axis.data_max;
    float& low = ascending ? axis.data_min : axis.data_max;
    float& high = ascending ? axis.data_max : axis.data_min;
    bool on_low = false;
    bool on_high = false;
    // All values are compared before a limit moves, since low and high refer to the limits
    // themselves. A negative n counts as 0 before the conversion to size_t, which would otherwise
    // make it huge, and a curve shorter than n is read only to its end.
    for (std::span<const float> curve : curves)
        for (float value : curve.first(std::min(curve.size(), static_cast<size_t>(std::max(n, 0))))) {
            // The comparison is exact: a value merely close to the limit does not move it.
            on_low = on_low || value == low;
            on_high = on_high || value == high;
        }
    if (logarithmic(axis)) {
        if (on_low)
            low = static_cast<float>(low * 0.95L);
        if (on_high)
            high = static_cast<float>(high * 1.05L);
        return;
    }
    // Computed once from the unmoved limits, so that moving low does not enlarge the step of high.
    // With limits 0 and 10 and a value on each, the result is -0.5 and 10.5.
    const float margin = static_cast<float>(0.05L * (static_cast<long double>(high) - low));
    if (on_low)
        low -= margin;
    if (on_high)
        high += margin;
}

void lengthen_short_axes(xy_plotparameter_object& graph)
{
    graph.x_axis.len = std::max(graph.x_axis.len, shortest_axis);
    graph.y_axis.len = std::max(graph.y_axis.len, shortest_axis);
}

// The imaginary graph as a copy of the real one, drawn into its frame in pen 2.
void imaginary_into_real_frame(complex_graphs graphs)
{
    // The copy comes first; the frame mode and pen set afterwards then hold whatever the real
    // graph has.
    graphs.imag.copy_from_object(graphs.real);
    graphs.imag.frame_mode = imaginary_in_real_frame;
    graphs.imag.pen_data = 2;
}

bool right_axis(const complex_graphs& graphs)
{
    return graphs.imag.frame_mode == imaginary_on_right_axis;
}

// A scale of 100 with a move of 50 leaves the limits as they are, apart from rounding. With 50 and
// 50, limits 0 and 10 have their centre at 5 and a half range of 2.5, giving 2.5 to 7.5; a
// logarithmic axis from 1 to 1000 goes from exponents 0 and 3 to 0.75 and 2.25, about 5.6 to 178.
void rescale_axis(axis_object& axis, int32_t scale, int32_t move)
{
    const axis_span s = span_of(axis);
    const long double range = s.high - s.low;
    const long double centre = s.low + move / 100.0L * range;
    const long double half = scale * range / 100 / 2;
    set_span(axis, centre - half, centre + half);
    axis.tick_length = 0;
}

// Moves the axis by steps quarter ranges.
void pan_axis(axis_object& axis, int32_t steps)
{
    // Leaves an unmoved axis untouched, as the way through log10 and pow could change its limits
    // by rounding.
    if (steps == 0)
        return;
    const axis_span s = span_of(axis);
    // One step takes 0 and 10 to 2.5 and 12.5. The range stays the same, so the tick length is
    // kept.
    const long double step = 0.25L * (s.high - s.low) * steps;
    set_span(axis, s.low + step, s.high + step);
}

// Zooming in takes a quarter of the range off each end, zooming out adds half of it: 0 to 10
// becomes 2.5 to 7.5, or -5 to 15. The two undo each other except for rounding, since half of the
// halved range is the quarter taken off.
void key_zoom_axis(axis_object& axis, bool zoom_in, bool automatic_ticks)
{
    const axis_span s = span_of(axis);
    const long double range = s.high - s.low;
    if (zoom_in)
        set_span(axis, s.low + 0.25L * range, s.high - 0.25L * range);
    else
        set_span(axis, s.low - 0.5L * range, s.high + 0.5L * range);
    if (automatic_ticks && !logarithmic(axis))
        axis.tick_length = 0;
}

// Centres the axis on the value with half (zoom_in) or twice its range.
void zoom_axis_about(axis_object& axis, float value, bool zoom_in)
{
    // half is half of the new range, hence a quarter of the old one for zooming in and the whole
    // old one for zooming out. About the value 4, limits 0 and 10 become 1.5 to 6.5, or -6 to 14.
    // On a logarithmic axis the value must be positive.
    const axis_span s = span_of(axis);
    const long double half = zoom_in ? 0.25L * (s.high - s.low) : s.high - s.low;
    const long double centre = logarithmic(axis) ? std::log10(static_cast<long double>(value)) : value;
    set_span(axis, centre - half, centre + half);
    if (!logarithmic(axis))
        axis.tick_length = 0;
}

// Ordering a and b first makes this work for descending axes. A value on a limit, or one that is
// not a number, is not between them.
bool strictly_between(float value, float a, float b)
{
    return value > std::min(a, b) && value < std::max(a, b);
}

QString point_text(const xy_plotparameter_object& graph, float x, float y)
{
    return single_to_string(x, 6, graph.x_axis.decimals + 2) + u',' + single_to_string(y, 6, graph.y_axis.decimals + 2);
}

// Only where the axis sits and how long it is; limits and scale type stay those of the target.
void take_axis_place(axis_object& to, const axis_object& from)
{
    to.offset = from.offset;
    to.len = from.len;
}

// The decimals must travel with the limits because their sign says whether these are read as
// logarithmic.
void take_axis_range(axis_object& to, const axis_object& from)
{
    take_axis_place(to, from);
    to.data_min = from.data_min;
    to.data_max = from.data_max;
    to.decimals = from.decimals;
}

// The submenu among the actions with the title.
QMenu* submenu_titled(const QList<QAction*>& actions, const QString& title)
{
    // Compares the title as it stands now, so a menu has to be looked up before its caption is
    // translated.
    for (QAction* action : actions)
        if (QMenu* menu = action->menu(); menu && menu->title() == title)
            return menu;
    return nullptr;
}

// A key without an entry yields the key itself as fallback. The pointer translations is used
// unchecked, so callers test it first.
QString word(const char* key)
{
    const QString text = QString::fromLatin1(key);
    return translations->translation(text, language, text);
}

}  // namespace complex_field_view_unit
}  // namespace

// ---- The two graphs ----

void take_over_for_drawing(complex_graphs graphs)
{
    using namespace complex_field_view_unit;
    // In any other frame mode the imaginary graph keeps all of its axes.
    if (graphs.imag.frame_mode == imaginary_in_real_frame) {
        take_axis_range(graphs.imag.x_axis, graphs.real.x_axis);
        take_axis_range(graphs.imag.y_axis, graphs.real.y_axis);
    } else if (right_axis(graphs)) {
        take_axis_range(graphs.imag.x_axis, graphs.real.x_axis);
        take_axis_place(graphs.imag.y_axis, graphs.real.y_axis);
    }
}

void auto_scale_complex_graphs(complex_graphs graphs, const complex_field_values& values, bool scale_x_axis,
                               bool scale_y_axis)
{
    using namespace complex_field_view_unit;
    if (scale_x_axis)
        scale_axis(graphs.real.x_axis, values.grid.min, values.grid.max);
    const int32_t n = values.grid.no_points;
    if (right_axis(graphs)) {
        // Must precede the copy below, so that the imaginary x axis also gets the lengthened axis.
        lengthen_short_axes(graphs.real);
        graphs.imag.x_axis.copy_from_object(graphs.real.x_axis);
        if (scale_y_axis) {
            scale_axis_to_values(graphs.real.y_axis, extremes_for_scaling(values.real, n));
            scale_axis_to_values(graphs.imag.y_axis, extremes_for_scaling(values.imag, n));
        }
        return;
    }
    if (scale_y_axis) {
        const field_extremes real = extremes_for_scaling(values.real, n);
        const field_extremes imag = extremes_for_scaling(values.imag, n);
        // Both parts share one axis, so it spans both: real parts from -1 to 2 and imaginary parts
        // from 0 to 5 give -1 to 5, then -1.3 to 5.3 with the margins.
        scale_axis_to_values(graphs.real.y_axis,
                             {std::min(real.minimum, imag.minimum), std::max(real.maximum, imag.maximum)});
        lengthen_short_axes(graphs.real);
    }
    // Runs even when neither axis was asked for, so an imaginary graph that stood on its own is
    // also moved into the real frame.
    imaginary_into_real_frame(graphs);
}

void keep_curves_off_the_frame_edges(complex_graphs graphs, const complex_field_values& values)
{
    using namespace complex_field_view_unit;
    const int32_t n = values.grid.no_points;
    if (graphs.imag.frame_mode == imaginary_in_real_frame) {
        move_limits_off_values(graphs.real.y_axis, {values.real, values.imag}, n);
        return;
    }
    move_limits_off_values(graphs.real.y_axis, {values.real}, n);
    move_limits_off_values(graphs.imag.y_axis, {values.imag}, n);
}

void rescale_complex_graphs(complex_graphs graphs, int32_t x_scale, int32_t x_move, int32_t y_scale, int32_t y_move)
{
    using namespace complex_field_view_unit;
    rescale_axis(graphs.real.x_axis, x_scale, x_move);
    rescale_axis(graphs.real.y_axis, y_scale, y_move);
    if (right_axis(graphs)) {
        // Copied after the real axis was rescaled, so both x axes match exactly; the right axis
        // applies the same percentages to its own range.
        graphs.imag.x_axis.copy_from_object(graphs.real.x_axis);
        rescale_axis(graphs.imag.y_axis, y_scale, y_move);
    } else {
        imaginary_into_real_frame(graphs);
    }
}

void pan_complex_graphs(complex_graphs graphs, int32_t horizontal, int32_t vertical)
{
    using namespace complex_field_view_unit;
    pan_axis(graphs.real.x_axis, horizontal);
    pan_axis(graphs.real.y_axis, vertical);
    // In the other modes nothing is done to the imaginary graph: in the shared frame it takes over
    // the moved axes at the next drawing, while a separate graph stays where it is.
    if (right_axis(graphs)) {
        pan_axis(graphs.imag.x_axis, horizontal);
        pan_axis(graphs.imag.y_axis, vertical);
    }
}

void key_zoom_complex_graphs(complex_graphs graphs, bool x_axes, bool zoom_in)
{
    using namespace complex_field_view_unit;
    // False only for zooming out the y axes, which therefore keep their tick length.
    const bool automatic_ticks = zoom_in || x_axes;
    key_zoom_axis(x_axes ? graphs.real.x_axis : graphs.real.y_axis, zoom_in, automatic_ticks);
    if (right_axis(graphs))
        key_zoom_axis(x_axes ? graphs.imag.x_axis : graphs.imag.y_axis, zoom_in, automatic_ticks);
}

bool inside_graph_limits(const xy_plotparameter_object& graph, float x, float y)
{
    using complex_field_view_unit::strictly_between;
    return strictly_between(x, graph.x_axis.data_min, graph.x_axis.data_max) &&
           strictly_between(y, graph.y_axis.data_min, graph.y_axis.data_max);
}

void zoom_complex_graphs_about(complex_graphs graphs, float x, float y, float imag_y, bool zoom_in)
{
    using namespace complex_field_view_unit;
    zoom_axis_about(graphs.real.x_axis, x, zoom_in);
    zoom_axis_about(graphs.real.y_axis, y, zoom_in);
    if (right_axis(graphs)) {
        zoom_axis_about(graphs.imag.x_axis, x, zoom_in);
        zoom_axis_about(graphs.imag.y_axis, imag_y, zoom_in);
    }
}

mouse_zoom_place mouse_zoom_complex_graphs(complex_graphs graphs, int32_t x, int32_t y, Qt::KeyboardModifiers shift,
                                           bool zoom_in)
{
    // Either source of Ctrl is enough; the axes are untouched unless the function returns inside.
    if (!shift.testFlag(Qt::ControlModifier) && !tablet_ctrl_down)
        return mouse_zoom_place::no_ctrl;
    float xd = 0;
    float yd = 0;
    screen_to_world(x, y, graphs.real, xd, yd);
    if (!inside_graph_limits(graphs.real, xd, yd))
        return mouse_zoom_place::outside;
    float imag_y = yd;
    if (complex_field_view_unit::right_axis(graphs)) {
        float imag_x = 0;
        // The same screen point has another y value on the right axis. Both conversions are made
        // before the zoom, because it changes the limits of the graphs they are given.
        screen_to_world(x, y, graphs.imag, imag_x, imag_y);
    }
    zoom_complex_graphs_about(graphs, xd, yd, imag_y, zoom_in);
    return mouse_zoom_place::inside;
}

QString complex_cursor_text(const xy_plotparameter_object& real, const xy_plotparameter_object& imag, float x_mm,
                            float y_mm)
{
    using complex_field_view_unit::point_text;
    // The real graph is tried first, so where the two overlap its values are the ones shown.
    for (const xy_plotparameter_object* graph : {&real, &imag}) {
        float x = 0;
        float y = 0;
        mm_to_world(x_mm, y_mm, *graph, x, y);
        if (inside_graph_limits(*graph, x, y))
            return point_text(*graph, x, y);
    }
    return QString();
}

// ---- Menus ----

void add_complex_field_menus(QMenuBar& bar, QAction* before, bool with_automatic_scaling, complex_field_menus& menus)
{
    using complex_field_view_unit::submenu_titled;
    menus.import = new QAction(QStringLiteral("Import"), &bar);
    menus.export_ = new QAction(QStringLiteral("Export"), &bar);
    // Each insertion goes directly in front of before, so the entries appear in the order of these
    // calls, with Workbook last.
    bar.insertAction(before, menus.import);
    bar.insertAction(before, menus.export_);
    menus.graphics = submenu_titled(bar.actions(), QStringLiteral("Graphics"));
    if (!menus.graphics) {
        menus.graphics = new QMenu(QStringLiteral("Graphics"), &bar);
        bar.insertMenu(before, menus.graphics);
    }
    // Stays null when the Graphics menu has no such submenu, for instance when it was only just
    // made.
    menus.scaling_submenu = submenu_titled(menus.graphics->actions(), QStringLiteral("Autoscale graphics"));
    menus.real_plot_parameters = menus.graphics->addAction(QStringLiteral("Real part plot parameters"));
    menus.imag_plot_parameters = menus.graphics->addAction(QStringLiteral("Imaginary part plot parameters"));
    menus.graphics->addSeparator();
    if (with_automatic_scaling)
        menus.automatic_scaling = menus.graphics->addAction(QStringLiteral("Automatic scaling"));
    menus.workbook = new QMenu(QStringLiteral("Workbook"), &bar);
    bar.insertMenu(before, menus.workbook);
    menus.import_workbook = menus.workbook->addAction(QStringLiteral("Import x, real part, imaginary part"));
    menus.export_workbook = menus.workbook->addAction(QStringLiteral("Export x, real part, imaginary part"));
    menus.workbook->addSeparator();
    menus.open_workbook = menus.workbook->addAction(QStringLiteral("Open workbook"));
}

void translate_complex_field_menus(const complex_field_menus& menus)
{
    using complex_field_view_unit::word;
    // Has to come before the first call of word, which dereferences translations.
    if (!translations)
        return;
    // The keys are fixed texts rather than the current captions, so this can run again after a
    // change of language.
    menus.import->setText(word("Import"));
    menus.export_->setText(word("Export"));
    menus.workbook->setTitle(word("Workbook"));
    menus.open_workbook->setText(word("Open workbook"));
    if (menus.automatic_scaling)
        menus.automatic_scaling->setText(word("Automatic scaling"));
    else if (menus.scaling_submenu)
        menus.scaling_submenu->setTitle(word("Automatic scaling"));
    menus.real_plot_parameters->setText(word("Real part plot parameters"));
    menus.imag_plot_parameters->setText(word("Imaginary part plot parameters"));
}

// ---- Tv_generic_complex_field ----

Tv_generic_complex_field::Tv_generic_complex_field() : menus(parts_builder())
{
    add_complex_field_menus(*MainMenu1, Help1, false, menus);
    // The menu bar's height is asked for after the menus were added, and comes on top of the fixed
    // height.
    resize(670, 498 + MainMenu1->sizeHint().height());
    // The shown object is looked up when the action is triggered, not when it is connected, so a
    // command reaches whatever the window shows at that moment and does nothing if that is no
    // complex field.
    const auto on = [this](QAction* action, auto command) {
        connect(action, &QAction::triggered, this, [this, command] {
            if (nv_generic_complex_field* shown = field())
                command(*shown);
        });
    };
    using field_type = nv_generic_complex_field;
    on(menus.import, [](field_type& f) { f.import_command(); });
    on(menus.export_, [](field_type& f) { f.export_command(); });
    on(menus.real_plot_parameters, [](field_type& f) { f.edit_plotparameters(); });
    on(menus.imag_plot_parameters, [](field_type& f) {
        f.edit_plotpara_imag();
        f.redraw();
    });
    on(menus.import_workbook, [](field_type& f) { f.import_from_workbook(); });
    on(menus.export_workbook, [](field_type& f) { f.export_workbook(); });
    on(menus.open_workbook, [](field_type& f) { f.open_workbook_command(); });
}

nv_generic_complex_field* Tv_generic_complex_field::field() const
{
    // Gives null both when no object is shown and when it is of another type, so callers need only
    // the one test.
    return dynamic_cast<nv_generic_complex_field*>(my_nv_object);
}

// The caller's choice of axes is ignored: both are always scaled.
void Tv_generic_complex_field::auto_scale_graphics(bool, bool)
{
    if (nv_generic_complex_field* shown = field())
        shown->auto_scale_graphics(true, true);
}

void Tv_generic_complex_field::restore_graphics_parameters()
{
    if (nv_generic_complex_field* shown = field())
        shown->restore_graphics_parameters();
}

void Tv_generic_complex_field::translate_controls()
{
    Tv_generic_field::translate_controls();
    translate_complex_field_menus(menus);
}

void Tv_generic_complex_field::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    // The field view handles the key first, and may change it through the reference; focus is
    // dropped only afterwards.
    Tv_generic_field::process_key_input(key, shift);
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
}

bool Tv_generic_complex_field::event(QEvent* event)
{
    // The base class handles the event first and its result is returned unchanged, so clearing the
    // focus neither swallows an event nor marks it as handled.
    const bool handled = Tv_generic_field::event(event);
    switch (event->type()) {
    case QEvent::WindowActivate:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (QWidget* focused = focusWidget())
            focused->clearFocus();
        break;
    default:
        break;
    }
    return handled;
}
