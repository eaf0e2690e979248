/*
 * Draws the coloured shapes of a page: bevelled plateaus, gradients made of slices, ellipses and
 * free polygons. Frames are held in page units and scaled by pixel_factor_x and pixel_factor_y
 * when drawn. Each draw selects brush and pen before it paints, and an invisible shape paints
 * nothing. A polygon keeps its points relative to its frame and takes them from a stream or from
 * the report window's active sheet.
 */
#include "views/shapes.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"
#include "views/colour_choice.h"

#include <cmath>

// ---- pixel_figure ----

void pixel_figure::add(long double x, long double y)
{
    const auto px = int32_nearest(x);
    const auto py = int32_nearest(y);
    // One corner outside the int32 range spoils the whole figure: whole_ goes false and none of
    // the draw methods paints it, rather than joining the remaining corners into a wrong outline.
    if (px && py)
        corners_ << QPoint(*px, *py);
    else
        whole_ = false;
}

void pixel_figure::draw_polygon(drawing_target& canvas) const
{
    if (whole_)
        canvas.polygon(corners_);
}

void pixel_figure::draw_polyline(drawing_target& canvas) const
{
    if (whole_)
        canvas.polyline(corners_);
}

void pixel_figure::draw_line(drawing_target& canvas) const
{
    if (!whole_ || corners_.size() < 2)
        return;
    canvas.move_to(corners_[0].x(), corners_[0].y());
    canvas.line_to(corners_[1].x(), corners_[1].y());
}

logical_pen shape_pen(uint32_t pen_size, color_ref colour)
{
    // The size is capped before the cast, because a larger unsigned value would turn negative:
    // 4000000000 becomes 2147483647.
    return {ps_solid, int32_t(std::min<uint32_t>(pen_size, INT32_MAX)), 0, colour};
}

void select_shape_colours(drawing_target& canvas, const rectangle& shape)
{
    canvas.select_brush({false, shape.brush_color});
    canvas.select_pen(shape_pen(shape.pen_size, shape.pen_color));
}

namespace shape_drawing {

constexpr color_ref grey_128 = rgb_color(128, 128, 128);

// A figure whose corners are given in page units, as fractions of the frame.
struct frame_corner {
    double x;  // left + x * width
    double y;  // top + y * height
};

void fill_in_own_colour(drawing_target& canvas, const generic_view& view, color_ref colour, uint32_t pen_size,
                        std::initializer_list<frame_corner> corners)
{
    canvas.select_brush({false, colour});
    // The pen has the brush's colour, so no outline shows and neighbouring figures meet without a
    // seam. A corner at x 0.5 in a frame with left 1000 and width 5000 lies at 3500 page units
    // before scaling.
    canvas.select_pen(shape_pen(pen_size, colour));
    pixel_figure figure;
    for (const frame_corner& corner : corners)
        figure.add((view.left + corner.x * view.width) * pixel_factor_x,
                   (view.top + corner.y * view.height) * pixel_factor_y);
    figure.draw_polygon(canvas);
}

}  // namespace shape_drawing

// ---- plateau ----

plateau::plateau()
{
    type_spec.assign(QStringLiteral("Plateau"));
    brush_color = rgb_color(0, 0, 255);
}

void plateau::edit()
{
    choose_colour(brush_color, nullptr);
}

void plateau::draw(drawing_target& canvas)
{
    using shape_drawing::fill_in_own_colour;
    if (!visible)
        return;
    constexpr color_ref white = rgb_color(255, 255, 255);
    constexpr color_ref silver = rgb_color(192, 192, 192);
    constexpr double in_x = 0.008;
    constexpr double out_x = 0.995;
    constexpr double in_y = 0.005;
    constexpr double out_y = 0.995;
    // Four thin border figures lie between the frame and an inner rectangle, light at the left and
    // top and darker at the bottom and right, which makes the face look raised. With a width of
    // 5000 the left border is 40 units wide and the right one 25. The face comes last, so its pen
    // covers the inner edges of the borders.
    fill_in_own_colour(canvas, *this, white, pen_size, {{0, 0}, {0, 1}, {in_x, out_y}, {in_x, in_y}});
    fill_in_own_colour(canvas, *this, white, pen_size, {{in_x, in_y}, {out_x, in_y}, {1, 0}, {0, 0}});
    fill_in_own_colour(canvas, *this, silver, pen_size, {{in_x, out_y}, {out_x, out_y}, {1, 1}, {0, 1}});
    fill_in_own_colour(canvas, *this, shape_drawing::grey_128, pen_size,
                       {{1, 0}, {1, 1}, {out_x, out_y}, {out_x, in_y}});
    fill_in_own_colour(canvas, *this, brush_color, pen_size,
                       {{in_x, in_y}, {out_x, in_y}, {out_x, out_y}, {in_x, out_y}});
}

// ---- background and the colour gradients ----

background::background()
{
    type_spec.assign(QStringLiteral("Background"));
    left = 0;
    top = 0;
    width = 10000;
    height = 10000;
    brush_color = shape_drawing::grey_128;
    pen_color = rgb_color(255, 255, 255);
}

color_ref background::slice_color(int32_t k) const
{
    uint8_t pen[3];
    uint8_t brush[3];
    rgb_from_color(pen_color, pen[0], pen[1], pen[2]);
    rgb_from_color(brush_color, brush[0], brush[1], brush[2]);
    // Slice 0 has the pen colour and the last slice the brush colour, with a linear mix between.
    // With 11 slices, pen 255 and brush 128, slice 5 gets 64 + 127.5 = 191.5, rounded to 192.
    // There must be at least two slices, or this divisor is 0.
    const double last = no_slices - 1;
    uint8_t channel[3];
    for (int i = 0; i < 3; ++i)
        channel[i] = uint8_t(std::nearbyint(k * brush[i] / last + (no_slices - k - 1) * pen[i] / last));
    return rgb_color(channel[0], channel[1], channel[2]);
}

int32_t background::slice_thickness(float extent)
{
    // Page units times the pixel factor stay far inside the int32 range.
    return (int32_t(std::trunc(extent)) + 1) / no_slices + 1;
}

void background::draw_slices(drawing_target& canvas, bool left_to_right) const
{
    if (!visible)
        return;
    const int32_t t = slice_thickness(left_to_right ? width * pixel_factor_x : height * pixel_factor_y);
    // Each band is 4 pixels longer than the step to the next one. The slices must be drawn in
    // rising order, so that each covers the surplus of the one before and no gap shows.
    const float band = float(t + 4);
    for (int32_t k = 0; k < no_slices; ++k) {
        const color_ref colour = slice_color(k);
        canvas.select_brush({false, colour});
        canvas.select_pen(shape_pen(pen_size, colour));
        const float offset = float(t * k);
        if (left_to_right)
            draw_canvas_rectangle_floats(canvas, left * pixel_factor_x + offset, top * pixel_factor_y, band,
                                         height * pixel_factor_y);
        else
            draw_canvas_rectangle_floats(canvas, left * pixel_factor_x, top * pixel_factor_y + offset,
                                         width * pixel_factor_x, band);
    }
}

void background::draw(drawing_target& canvas)
{
    draw_slices(canvas, false);
}

color_gradient_vertical::color_gradient_vertical()
{
    set_kind("Color gradient (vertical)", "Color gradient (vertical)", 0, 0, 5000, 5000);
}

color_gradient_horizontal::color_gradient_horizontal()
{
    set_kind("Color gradient (horizontal)", "Color gradient (horizontal)", 0, 0, 5000, 5000);
}

void color_gradient_horizontal::draw(drawing_target& canvas)
{
    draw_slices(canvas, true);
}

// ---- ellipse ----

ellipse::ellipse()
{
    type_spec.assign(QStringLiteral("Ellipse"));
    brush_color = shape_drawing::grey_128;
}

void ellipse::draw(drawing_target& canvas)
{
    if (!visible)
        return;
    select_shape_colours(canvas, *this);
    const auto l = int32_nearest(left * (long double)pixel_factor_x);
    const auto t = int32_nearest(top * (long double)pixel_factor_y);
    // The far edge is summed first and rounded once, so it does not collect the rounding errors of
    // left and width. If any edge does not fit an int32, nothing is drawn.
    const auto r = int32_nearest(((long double)left + width) * pixel_factor_x);
    const auto b = int32_nearest(((long double)top + height) * pixel_factor_y);
    if (l && t && r && b)
        canvas.ellipse(*l, *t, *r, *b);
}

// ---- polygon ----

polygon::polygon()
{
    type_spec.assign(QStringLiteral("Polygon"));
    brush_color = shape_drawing::grey_128;
}

void polygon::store_config(QIODevice& stream)
{
    rectangle::store_config(stream);
    // The layout is the rectangle's data, the count, then x and y in turn for each point;
    // load_config must read in the same order.
    write_int32(stream, n);
    for (int32_t i = 0; i < n; ++i) {
        write_int32(stream, x_a[size_t(i)]);
        write_int32(stream, y_a[size_t(i)]);
    }
}

void polygon::load_config(QIODevice& stream)
{
    rectangle::load_config(stream);
    const int32_t count = read_int32(stream);
    // Each point takes 8 bytes, so 3 points need 24. The product is taken in 64 bits so that it
    // cannot overflow, and the test comes before the vectors are sized from the count.
    if (count < 0 || int64_t(count) * 8 > bytes_left(stream))
        throw stream_read_error();
    std::vector<int32_t> x(static_cast<size_t>(count));
    std::vector<int32_t> y(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        x[size_t(i)] = read_int32(stream);
        y[size_t(i)] = read_int32(stream);
    }
    // The members change only after every point has been read, so an exception in the loop leaves
    // n and both vectors matching each other.
    n = count;
    x_a = std::move(x);
    y_a = std::move(y);
}

bool polygon::read_points_from_workbook()
{
    if (!report_window)
        return false;
    const QString sheet = report_window->active_sheet_name();
    const int row = report_window->row() + 1;
    const int col = report_window->col() + 1;
    int32_t count = 0;
    // Counts filled cells downwards from the current one, in the x column only; the y values are
    // taken from the column to its right. Fewer than three points return false and keep the old
    // polygon.
    while (!report_window->read_cell_text(sheet, row + count, col).isEmpty())
        ++count;
    if (count <= 2)
        return false;
    const auto corner_value = [&](int cell_row, int cell_col) {
        const long double value = report_window->read_cell_number(sheet, cell_row, cell_col);
        if (const auto whole = int32_nearest(value))
            return *whole;
        // A value that does not fit an int32 is held at the nearer end of the range.
        return value < 0 ? INT32_MIN : INT32_MAX;
    };
    n = count;
    x_a.assign(size_t(count), 0);
    y_a.assign(size_t(count), 0);
    for (int32_t j = 0; j < count; ++j) {
        x_a[size_t(j)] = corner_value(row + j, col);
        y_a[size_t(j)] = corner_value(row + j, col + 1);
    }
    return true;
}

void polygon::edit()
{
    if (!ask_yes_no(QStringLiteral("Read points from workbook position ?")))
        return;
    // The result can be ignored: on false the old points remain, and the rectangle's own editing
    // follows either way.
    read_points_from_workbook();
    rectangle::edit();
}

void polygon::draw(drawing_target& canvas)
{
    if (!visible || n < 3)
        return;
    select_shape_colours(canvas, *this);
    pixel_figure corners;
    // Points are ten-thousandths of the frame: x 5000 with left 1000 and width 4000 gives 1000 +
    // 2000 = 3000 page units. The polygon therefore moves and scales with its frame.
    for (int32_t i = 0; i < n; ++i)
        corners.add((left + (long double)x_a[size_t(i)] * width / 10000) * pixel_factor_x,
                    (top + (long double)y_a[size_t(i)] * height / 10000) * pixel_factor_y);
    corners.draw_polygon(canvas);
}
