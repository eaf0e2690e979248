/*
 * Lets the user shape a curve by adding, dragging and deleting knots, and fills the field's y
 * values from a natural spline through them. The knots exist twice: g_x and g_y hold them in data
 * units, sorted by x for the fit, and point_list holds them as circles in page millimetres for
 * picking and drawing. update_point_list converts data to page; recalc converts page to data,
 * sorts, refits and resamples. Whoever changes one form has to run the matching conversion before
 * the other is read, or the change is overwritten.
 */
#include "objects/fields/spline_field.h"

#include "foundation/byte_stream.h"
#include "foundation/plot/page_transform.h"
#include "foundation/user_dialogs.h"
#include "objects/fields/complex_field_view.h"
#include "objects/fields/single_graph.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace {
namespace spline_field_unit {

constexpr float marker_radius = 1.5f;
// In page millimetres like the circles, so the reach on the screen grows with the magnification.
constexpr float pick_distance = 2.0f;
// The natural spline needs three knots.
constexpr size_t minimum_knots = 3;
constexpr int16_t marker_pen = 2;

// Presses, moves and releases on the drawing, taken before the field's zoom presses.
class knot_mouse final : public QObject {
public:
    // The image is the parent and deletes the filter with itself.
    knot_mouse(QWidget& image, Tspline_field& field) : QObject(&image), field_(field) { image.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto* press = static_cast<QMouseEvent*>(event);
            const QPoint at = press->position().toPoint();
            field_.mouse_down(press->button(), at.x(), at.y(), press->modifiers());
            // True ends the event here, so the image's own handlers do not see it; mouse_down
            // therefore has to pass on the zoom presses itself.
            return true;
        }
        case QEvent::MouseMove: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            field_.mouse_move(at.x(), at.y());
            return true;
        }
        case QEvent::MouseButtonRelease: {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            field_.mouse_up(at.x(), at.y());
            return true;
        }
        default:
            return false;
        }
    }

private:
    Tspline_field& field_;
};

// A negative number of decimals marks a logarithmic axis.
bool logarithmic(const axis_object& axis) { return axis.decimals < 0; }

float axis_to_page(const axis_object& axis, float value)
{
    // For an axis from 1 to 100 with offset 20 and length 80, the value 10 lies at 20 + 80 * 1 / 2
    // = 60. Values and limits must be positive here.
    if (logarithmic(axis))
        return axis.offset + axis.len * (std::log10(value) - std::log10(axis.data_min)) /
                                 (std::log10(axis.data_max) - std::log10(axis.data_min));
    return axis.offset + axis.len * (value - axis.data_min) / (axis.data_max - axis.data_min);
}

// The inverse of axis_to_page: on the same axis, page position 60 gives 10 to the power 0 + 2 * 40
// / 80, which is 10 again.
float page_to_axis(const axis_object& axis, float page)
{
    if (logarithmic(axis)) {
        const float low = std::log10(axis.data_min);
        return std::pow(10.0f, low + (std::log10(axis.data_max) - low) * (page - axis.offset) / axis.len);
    }
    return axis.data_min + (axis.data_max - axis.data_min) * (page - axis.offset) / axis.len;
}

QString spline_error_text(int32_t error)
{
    if (error < 0)
        return QStringLiteral("Spline error: two points at the same position!");
    if (error == 1)
        return QStringLiteral("Spline error: three to 200 points are needed!");
    return QStringLiteral("Spline error: the points cannot be interpolated!");
}

}  // namespace spline_field_unit
}  // namespace

using namespace spline_field_unit;

Tspline_field::Tspline_field(QWidget* owner) : Tgeneric_y_field(owner)
{
    // The menu is built in a window step, so the field can work before its window exists. Until
    // then the mode and the status text are kept in members, and build_points_menu shows them.
    add_window_step([this] { build_points_menu(); });
    type_spec = type_name(QStringLiteral("Spline Field"));
    change_no_points(501);
    std::fill(y_data.begin(), y_data.end(), 0.0f);
    // The range has to be set before default_knots, which places the knots at min, the middle and
    // max.
    min = 0;
    max = 1;
    plotpara.title = QStringLiteral("Spline field");
    default_knots();
    update_point_list();
    update_spline_field();
    // Set only once knots, circles and curve exist, because do_plot draws nothing before that.
    running = true;
    set_action(2);
}

void Tspline_field::build_points_menu()
{
    Points1 = new QMenu(QStringLiteral("Points"), MainMenu1);
    AddPoint1 = Points1->addAction(QStringLiteral("Add Point"));
    MovePoint1 = Points1->addAction(QStringLiteral("Move Point"));
    DeletePoint1 = Points1->addAction(QStringLiteral("Delete Point"));
    DeletePoint2 = Points1->addAction(QStringLiteral("Delete all Points"));
    N6 = Points1->addSeparator();
    ContinuusUpdate1 = Points1->addAction(QStringLiteral("Continous Update"));
    MainMenu1->insertMenu(Help1, Points1);
    for (QAction* item : {AddPoint1.get(), MovePoint1.get(), DeletePoint1.get(), ContinuusUpdate1.get()})
        item->setCheckable(true);
    // A click toggles the item's own check mark; set_action then sets all three marks again, so
    // clicking the active mode leaves it checked.
    connect(AddPoint1, &QAction::triggered, this, [this] { set_action(1); });
    connect(MovePoint1, &QAction::triggered, this, [this] { set_action(2); });
    connect(DeletePoint1, &QAction::triggered, this, [this] { set_action(3); });
    connect(DeletePoint2, &QAction::triggered, this, [this] { delete_all_points(); });
    new knot_mouse(*drawing_image, *this);
    show_action();
    ContinuusUpdate1->setChecked(true);
    if (!status_text_.isEmpty())
        Panel1->setText(status_text_);
}

Tspline_field::~Tspline_field() { running = false; }

// Three knots, the fewest the spline accepts: zero at both ends and the middle of the y axis at
// the centre. For a range of 0 to 1 they lie at x = 0, 0.5 and 1.
void Tspline_field::default_knots()
{
    number_intervals = 2;
    g_x[0] = min;
    g_y[0] = 0;
    g_x[1] = (min + max) / 2;
    g_y[1] = (plotpara.y_axis.data_min + plotpara.y_axis.data_max) / 2;
    g_x[2] = max;
    g_y[2] = 0;
}

void Tspline_field::set_action(int16_t new_action)
{
    action = new_action;
    if (window_built())
        show_action();
}

void Tspline_field::show_action()
{
    AddPoint1->setChecked(action == 1);
    MovePoint1->setChecked(action == 2);
    DeletePoint1->setChecked(action == 3);
}

float Tspline_field::calc_cursor_x(int32_t x) const
{
    // With no offset, 800 pixels and a page width of 200, pixel 400 lies at 100.
    return static_cast<float>(x - pixel_offset_x) / static_cast<float>(pixel_maxx) * pagewidth;
}

float Tspline_field::calc_cursor_y(int32_t y) const
{
    // Pixel rows grow downwards and page positions upwards, hence the difference from 1.
    return (1.0f - static_cast<float>(y - pixel_offset_y) / static_cast<float>(pixel_maxy)) * pageheight;
}

void Tspline_field::page_to_data(float x_mm, float y_mm, float& x, float& y) const
{
    x = page_to_axis(plotpara.x_axis, x_mm);
    y = page_to_axis(plotpara.y_axis, y_mm);
}

void Tspline_field::data_to_page(float x, float y, float& x_mm, float& y_mm) const
{
    x_mm = axis_to_page(plotpara.x_axis, x);
    y_mm = axis_to_page(plotpara.y_axis, y);
}

bool Tspline_field::inside_frame(float x_mm, float y_mm) const
{
    const axis_object& xa = plotpara.x_axis;
    const axis_object& ya = plotpara.y_axis;
    // The border belongs to the frame. A NaN position fails the comparisons and so counts as
    // outside.
    return xa.offset <= x_mm && x_mm <= xa.offset + xa.len && ya.offset <= y_mm && y_mm <= ya.offset + ya.len;
}

void Tspline_field::update_point_list()
{
    point_list.clear();
    for (int32_t i = 0; i <= number_intervals; ++i) {
        float x_mm = 0;
        float y_mm = 0;
        data_to_page(g_x[static_cast<size_t>(i)], g_y[static_cast<size_t>(i)], x_mm, y_mm);
        point_list.emplace_back(x_mm, y_mm, marker_radius, marker_pen);
    }
}

void Tspline_field::show_status(const QString& text)
{
    status_text_ = text;
    if (window_built())
        Panel1->setText(text);
}

void Tspline_field::update_spline_field()
{
    const int32_t knots = number_intervals + 1;
    int32_t error = 0;
    // The fit goes to local arrays, so after an error the previous coefficients and y values stay
    // in place and only the status text changes.
    spline_array a{}, b{}, c{}, d{};
    Spline_nat(g_x, g_y, knots, a, b, c, d, error);
    if (error != 0) {
        show_status(spline_error_text(error));
        return;
    }
    spline_a = a;
    spline_b = b;
    spline_c = c;
    spline_d = d;
    for (int32_t i = 0; i < no_points; ++i) {
        const float x = xval(i);
        // The curve is not extended beyond the outer knots; grid points there become 0.
        y_data[static_cast<size_t>(i)] =
            (g_x[0] <= x && x <= g_x[static_cast<size_t>(number_intervals)])
                ? splinewert(x, knots, g_x, spline_a, spline_b, spline_c, spline_d)
                : 0.0f;
    }
}

void Tspline_field::knots_from_points()
{
    // The count is one less than the number of knots, and circles beyond the capacity of the
    // arrays are ignored.
    number_intervals = static_cast<int32_t>(std::min<size_t>(point_list.size(), spline_capacity)) - 1;
    for (int32_t i = 0; i <= number_intervals; ++i) {
        const tfullcircle& knot = point_list[static_cast<size_t>(i)];
        page_to_data(knot.x, knot.y, g_x[static_cast<size_t>(i)], g_y[static_cast<size_t>(i)]);
    }
    // Exchanges neighbours until a pass finds none out of order, moving x and y together. The
    // comparison must stay strict: with equal positions, a test for greater or equal would swap
    // them forever. point_list is not reordered here.
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i < number_intervals; ++i) {
            const auto k = static_cast<size_t>(i);
            if (g_x[k] > g_x[k + 1]) {
                std::swap(g_x[k], g_x[k + 1]);
                std::swap(g_y[k], g_y[k + 1]);
                swapped = true;
            }
        }
    }
}

void Tspline_field::recalc()
{
    knots_from_points();
    update_spline_field();
    data_changed = true;
}

void Tspline_field::Add_Point(int32_t x, int32_t y)
{
    const float x_mm = calc_cursor_x(x);
    const float y_mm = calc_cursor_y(y);
    if (inside_frame(x_mm, y_mm)) {
        // number_intervals + 1 is the present number of knots, so this refuses a knot that would
        // no longer fit into the arrays.
        if (number_intervals + 1 >= spline_capacity) {
            show_message(QStringLiteral("At most 200 points can be defined!"));
            return;
        }
        // The new knot goes behind the last one, whatever its x; recalc sorts it into place.
        ++number_intervals;
        const auto k = static_cast<size_t>(number_intervals);
        page_to_data(x_mm, y_mm, g_x[k], g_y[k]);
    }
    // Has to precede recalc, which reads the knots back from the circles; without it the new knot
    // would be lost.
    update_point_list();
    recalc();
    redraw();
}

void Tspline_field::Move_Point(int32_t x, int32_t y)
{
    const float x_mm = calc_cursor_x(x);
    const float y_mm = calc_cursor_y(y);
    // Only selects; the knot moves in mouse_move or mouse_up. The loop does not stop at a hit, so
    // of several circles within reach the last in the list is taken.
    for (size_t i = 0; i < point_list.size(); ++i)
        if (std::hypot(point_list[i].x - x_mm, point_list[i].y - y_mm) < pick_distance) {
            selected = static_cast<int32_t>(i);
            button_down = true;
        }
}

void Tspline_field::Delete_Point(int32_t x, int32_t y)
{
    const float x_mm = calc_cursor_x(x);
    const float y_mm = calc_cursor_y(y);
    // One click removes every knot within reach, but stops with a message once only three are
    // left.
    for (size_t i = 0; i < point_list.size();) {
        if (std::hypot(point_list[i].x - x_mm, point_list[i].y - y_mm) < pick_distance) {
            if (point_list.size() <= minimum_knots) {
                show_status(QStringLiteral("At least three points are needed!"));
                return;
            }
            point_list.erase(point_list.begin() + static_cast<std::ptrdiff_t>(i));
            recalc();
            // recalc sorts the knots; the circles follow them so that the list stays in step.
            update_point_list();
            redraw();
            // The list was rebuilt in sorted order, so the old index means nothing and the search
            // starts again.
            i = 0;
        } else {
            ++i;
        }
    }
}

void Tspline_field::mouse_down(Qt::MouseButton button, int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    update_data();
    redraw();
    // With Shift held a press only zooms, whatever the mode: left in, right out.
    if (shift.testFlag(Qt::ShiftModifier)) {
        if (button == Qt::LeftButton)
            mouse_zoom(x, y, shift);
        else if (button == Qt::RightButton)
            mouse_dezoom(x, y, shift);
        return;
    }
    switch (action) {
    case 1:
        Add_Point(x, y);
        break;
    case 2:
        Move_Point(x, y);
        break;
    case 3:
        Delete_Point(x, y);
        break;
    default:
        break;
    }
}

void Tspline_field::move_selected_to_cursor(int32_t x, int32_t y)
{
    cursor_x = calc_cursor_x(x);
    cursor_y = calc_cursor_y(y);
    // Outside the frame the knot stays at its last valid place. The index is checked because the
    // list may have become shorter since the selection.
    if (!inside_frame(cursor_x, cursor_y) || selected < 0 || static_cast<size_t>(selected) >= point_list.size())
        return;
    point_list[static_cast<size_t>(selected)].x = cursor_x;
    point_list[static_cast<size_t>(selected)].y = cursor_y;
    recalc();
    redraw();
}

void Tspline_field::mouse_move(int32_t x, int32_t y)
{
    // Without continuous update the knot stays put during the drag and jumps to the cursor on
    // release.
    if (button_down && ContinuusUpdate1->isChecked())
        move_selected_to_cursor(x, y);
}

void Tspline_field::mouse_up(int32_t x, int32_t y)
{
    if (!button_down)
        return;
    button_down = false;
    move_selected_to_cursor(x, y);
}

void Tspline_field::delete_all_points()
{
    point_list.clear();
    default_knots();
    update_point_list();
    recalc();
    set_action(2);
    redraw();
}

void Tspline_field::do_plot(drawing_target& canvas)
{
    if (!running)
        return;
    // The axes may have changed since the last drawing, so the circles are placed anew from the
    // data values before each plot.
    update_point_list();
    Tgeneric_y_field::do_plot(canvas);
    const current_dc_scope target(canvas);
    select_pen(marker_pen);
    for (tfullcircle& knot : point_list)
        if (inside_frame(knot.x, knot.y))
            knot.plot();
}

void Tspline_field::edit_plotparameters()
{
    Tgeneric_y_field::edit_plotparameters();
    paint_mode = 10;
    update_point_list();
    redraw();
}

void Tspline_field::auto_scale_graphics(bool, bool)
{
    plotpara.x_axis.data_min = min;
    plotpara.x_axis.data_max = max;
    // The smallest and largest elements of an empty range must not be read. A flat curve gets a
    // range of 1, so all zeros give 0 to 1 and axis_to_page does not divide by zero.
    if (!y_data.empty()) {
        const auto [low, high] = std::minmax_element(y_data.begin(), y_data.end());
        plotpara.y_axis.data_min = *low;
        plotpara.y_axis.data_max = *low == *high ? *high + 1 : *high;
    }
    plotpara.x_axis.len = std::max(plotpara.x_axis.len, 5.0f);
    plotpara.y_axis.len = std::max(plotpara.y_axis.len, 5.0f);
    plotpara.y_axis.tick_length = 0;
    update_point_list();
    redraw();
}

void Tspline_field::key_dezoom()
{
    key_zoom_complex_graphs(single_graph(plotpara).graphs, zoom_x, false);
    if (!logarithmic(plotpara.x_axis))
        plotpara.x_axis.tick_length = 0;
    update_point_list();
    redraw();
}

void Tspline_field::mouse_zoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift | Qt::ControlModifier, true);
}

void Tspline_field::mouse_dezoom(int32_t x, int32_t y, Qt::KeyboardModifiers shift)
{
    mouse_zoom_single_graph(*this, x, y, shift | Qt::ControlModifier, false);
}

void Tspline_field::store_config(QIODevice& stream)
{
    Tgeneric_y_field::store_config(stream);
    // The number of intervals is stored, followed by one more x, y pair than that: 2 intervals
    // mean 3 pairs. load_config reads the same order, including the closing byte.
    write_int32(stream, number_intervals);
    for (int32_t i = 0; i <= number_intervals; ++i) {
        write_single(stream, g_x[static_cast<size_t>(i)]);
        write_single(stream, g_y[static_cast<size_t>(i)]);
    }
    write_uint8(stream, 1);
}

void Tspline_field::load_config(QIODevice& stream)
{
    Tgeneric_y_field::load_config(stream);
    const int32_t intervals = read_int32(stream);
    // Equality is refused too, since that many intervals need one knot more than the arrays hold.
    if (intervals < 0 || intervals >= spline_capacity)
        throw stream_read_error();
    // Read into local arrays first, so a read error among the pairs leaves the present knots and
    // their count as they were.
    spline_array xs{};
    spline_array ys{};
    for (int32_t i = 0; i <= intervals; ++i) {
        xs[static_cast<size_t>(i)] = read_single(stream);
        ys[static_cast<size_t>(i)] = read_single(stream);
    }
    read_uint8(stream);
    number_intervals = intervals;
    g_x = xs;
    g_y = ys;
    // The coefficients are not part of the stream and are fitted again, on the grid that the base
    // class has loaded before.
    update_spline_field();
    update_point_list();
}
