// The shapes of a view page drawn into pictures: the plateau's edges, the gradients' bands, the
// ellipse and the polygon; the polygon's corners from the workbook and its stream.
#include "views/shapes.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/tests/dialog_test_support.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/report_w.h"
#include "views/tests/view_test_elements.h"
#include "views/view_element_factory.h"
#include "views/view_elements.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace shape_tests {

using view_tests::element_picture;
using view_tests::pixel_colour;
using view_tests::set_frame;

// Draws single shapes into small pictures and compares chosen pixels with the colours expected
// there; further tests cover the shapes' starting values and the polygon's stream and workbook
// input. Frames are given in ten-thousandths of the picture, so a frame of 10000 by 10000 fills it
// whatever its pixel size, and polygon corners are ten-thousandths of the frame in turn. A
// polygon's count n and its two coordinate lists belong together and are changed together. White
// is what a picture shows where nothing was drawn. The element registration and the report window
// are installed globally, so the tests using them remove them at the end.
constexpr color_ref white = rgb_color(255, 255, 255);

class shapes : public testing::Test {
protected:
    void SetUp() override { scripted_dialogs().clear(); }
    // The pixel factors are shared state, so they are reset to keep one test's drawing from
    // affecting the next.
    void TearDown() override { reset_pixel_factors(); }
};

TEST_F(shapes, kinds_start_with_their_names_frames_and_colours)
{
    // The factory finds a kind by its type text, so the kinds are registered before the first one
    // is created.
    register_view_elements();
    struct case_ {
        const char* type;
        const char* name;
        int32_t left, top, width, height;
        color_ref fill, outline;
    };
    const color_ref grey = rgb_color(128, 128, 128);
    for (const case_& c : {
             case_{"Plateau", "Dummy name", 1000, 1000, 2000, 2000, rgb_color(0, 0, 255), 0},
             case_{"Background", "Dummy name", 0, 0, 10000, 10000, grey, white},
             case_{"Color gradient (vertical)", "Color gradient (vertical)", 0, 0, 5000, 5000, grey, white},
             case_{"Color gradient (horizontal)", "Color gradient (horizontal)", 0, 0, 5000, 5000, grey, white},
             case_{"Ellipse", "Dummy name", 1000, 1000, 2000, 2000, grey, 0},
             case_{"Polygon", "Dummy name", 1000, 1000, 2000, 2000, grey, 0},
         }) {
        const auto made = create_view_element_of_type(QString::fromLatin1(c.type));
        // Each kind in the table, the ellipse and the polygon included, derives from rectangle,
        // which holds the frame, colours and pen compared below.
        auto* shape = dynamic_cast<rectangle*>(made.get());
        ASSERT_NE(shape, nullptr) << c.type;
        EXPECT_EQ(shape->type_spec.text(), QString::fromLatin1(c.type));
        EXPECT_EQ(shape->name(), QString::fromLatin1(c.name));
        // QRect serves as a holder for the four numbers, so that one comparison covers the whole
        // frame.
        EXPECT_EQ(QRect(shape->left, shape->top, shape->width, shape->height),
                  QRect(c.left, c.top, c.width, c.height))
            << c.type;
        EXPECT_EQ(shape->brush_color, c.fill) << c.type;
        EXPECT_EQ(shape->pen_color, c.outline) << c.type;
        EXPECT_EQ(shape->pen_size, 1u);
    }
    unregister_view_elements();
}

TEST_F(shapes, the_plateau_is_lit_from_the_top_left)
{
    plateau raised;
    set_frame(raised, 0, 0, 10000, 10000);
    raised.brush_color = rgb_color(0, 0, 255);
    // At 1000 pixels one pixel is 10 frame units. The samples lie 2 or 3 pixels in from each side,
    // within the edges, and at the middle of the other direction, away from the corners where two
    // edges meet.
    const QImage image = element_picture(raised, 1000, 1000);
    EXPECT_EQ(pixel_colour(image, 3, 500), white);
    EXPECT_EQ(pixel_colour(image, 500, 2), white);
    EXPECT_EQ(pixel_colour(image, 500, 997), rgb_color(192, 192, 192));
    EXPECT_EQ(pixel_colour(image, 997, 500), rgb_color(128, 128, 128));
    EXPECT_EQ(pixel_colour(image, 500, 500), rgb_color(0, 0, 255));
    // The outlines take the fill colours: no black anywhere.
    EXPECT_EQ(pixel_colour(image, 8, 500), rgb_color(0, 0, 255));

    raised.visible = false;
    // An invisible plateau must leave the picture untouched.
    const QImage hidden = element_picture(raised, 100, 100);
    EXPECT_EQ(pixel_colour(hidden, 50, 50), white);
}

TEST_F(shapes, background_bands_blend_from_the_outline_to_the_fill_colour)
{
    // 100 pixels high: 200 bands one pixel apart, each 5 pixels high; the last ones reach below the
    // frame (which ends at row 100 of the 300).
    background back;
    back.pen_color = rgb_color(0, 0, 199);
    back.brush_color = rgb_color(199, 0, 0);
    set_frame(back, 0, 0, 10000, 3334);
    const QImage image = element_picture(back, 50, 300);
    // Band k starts at row k and covers k to k + 4, but the next one is painted over all except
    // its first row. Row 57 therefore shows band 57: red 57, blue 199 - 57 = 142.
    for (int y : {0, 1, 57, 99, 150, 199})
        EXPECT_EQ(pixel_colour(image, 20, y), rgb_color(uint8_t(y), 0, uint8_t(199 - y))) << y;
    // Nothing follows band 199, so it keeps all five of its rows, 199 to 203, in the full fill
    // colour; row 204 is the first one untouched.
    for (int y : {200, 203})
        EXPECT_EQ(pixel_colour(image, 20, y), back.brush_color) << y;
    EXPECT_EQ(pixel_colour(image, 20, 204), white);

    // 1000 pixels wide: bands 6 pixels apart, 10 wide, from left to right.
    color_gradient_horizontal across;
    across.pen_color = rgb_color(0, 0, 199);
    across.brush_color = rgb_color(199, 0, 0);
    set_frame(across, 0, 0, 10000, 10000);
    const QImage wide = element_picture(across, 1000, 20);
    // With a step of 6, column x shows band x / 6 rounded down: 5 gives band 0, 6 and 11 give band
    // 1, 999 gives band 166, that is red 166 and blue 33. The later bands fall outside the
    // picture, so the fill colour is not reached.
    for (int x : {0, 5, 6, 11, 600, 999})
        EXPECT_EQ(pixel_colour(wide, x, 10), rgb_color(uint8_t(x / 6), 0, uint8_t(199 - x / 6))) << x;

    // The vertical gradient draws as the background.
    color_gradient_vertical down;
    down.pen_color = back.pen_color;
    down.brush_color = back.brush_color;
    set_frame(down, 0, 0, 10000, 3334);
    EXPECT_EQ(element_picture(down, 50, 300), image);
}

TEST_F(shapes, the_ellipse_is_inscribed_in_the_frame)
{
    ellipse round_shape;
    set_frame(round_shape, 0, 0, 10000, 10000);
    round_shape.brush_color = rgb_color(0, 200, 0);
    round_shape.pen_color = rgb_color(200, 0, 0);
    const QImage image = element_picture(round_shape, 100, 100);
    EXPECT_EQ(pixel_colour(image, 50, 50), round_shape.brush_color);
    // The leftmost point of the ellipse touches the frame at half height, so the outline shows in
    // column 0.
    EXPECT_EQ(pixel_colour(image, 0, 50), round_shape.pen_color);
    // Pixels 2 and 97 on the diagonal are about 67 pixels from the centre, beyond the radius of
    // 50, and stay white although they lie in the frame.
    EXPECT_EQ(pixel_colour(image, 2, 2), white);
    EXPECT_EQ(pixel_colour(image, 97, 97), white);
}

TEST_F(shapes, polygon_corners_lie_in_the_frame_and_fewer_than_three_draw_nothing)
{
    // The corners at creation cross: two triangles meeting in the middle of the frame.
    polygon figure;
    set_frame(figure, 0, 0, 10000, 10000);
    figure.brush_color = rgb_color(0, 200, 0);
    const QImage image = element_picture(figure, 100, 100);
    EXPECT_EQ(pixel_colour(image, 10, 70), figure.brush_color);
    EXPECT_EQ(pixel_colour(image, 90, 30), figure.brush_color);
    EXPECT_EQ(pixel_colour(image, 10, 20), white);
    EXPECT_EQ(pixel_colour(image, 90, 80), white);

    // Corners in ten-thousandths of a frame in the lower right quarter.
    set_frame(figure, 5000, 5000, 5000, 5000);
    figure.n = 3;
    figure.x_a = {0, 10000, 0};
    figure.y_a = {0, 10000, 10000};
    const QImage quarter = element_picture(figure, 100, 100);
    // (55, 90) lies below the triangle's slanting side, (90, 55) above it, and (40, 90) is left of
    // the frame.
    EXPECT_EQ(pixel_colour(quarter, 55, 90), figure.brush_color);
    EXPECT_EQ(pixel_colour(quarter, 90, 55), white);
    EXPECT_EQ(pixel_colour(quarter, 40, 90), white);

    figure.n = 2;
    figure.x_a.resize(2);
    figure.y_a.resize(2);
    const QImage none = element_picture(figure, 100, 100);
    // QImage compares size and format as well as pixels, so the blank picture has to match the
    // drawn one in both.
    QImage blank(100, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_EQ(none, blank);
}

TEST_F(shapes, polygon_stream_keeps_the_corners_and_refuses_impossible_counts)
{
    polygon figure;
    figure.n = 3;
    // Negative values and values above 10000 show that the stream keeps corners as they are,
    // without limiting them to the frame.
    figure.x_a = {1, -2, 30000};
    figure.y_a = {4, 5, -6};
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    figure.store_config(buffer);
    const QByteArray bytes = buffer.data();
    // Loading depends on the version of the file being read; setting it to the program's own makes
    // the reader expect the layout just written.
    file_object_version = program_object_version;

    buffer.seek(0);
    polygon read;
    read.load_config(buffer);
    // Nothing may be left over: an element that reads less than it stored would shift whatever
    // follows it in a file.
    EXPECT_EQ(buffer.bytesAvailable(), 0);
    EXPECT_EQ(read.n, 3);
    EXPECT_EQ(read.x_a, (std::vector<int32_t>{1, -2, 30000}));
    EXPECT_EQ(read.y_a, (std::vector<int32_t>{4, 5, -6}));
    // x and y of each corner in turn after the count.
    {
        QBuffer tail;
        // The polygon's part ends the stream: 4 bytes for the count and 8 for each of the three
        // corners, 28 bytes in all.
        tail.setData(bytes.right(4 + 3 * 8));
        tail.open(QIODevice::ReadOnly);
        EXPECT_EQ(read_int32(tail), 3);
        EXPECT_EQ(read_int32(tail), 1);
        EXPECT_EQ(read_int32(tail), 4);
    }

    const qsizetype count_at = bytes.size() - (4 + 3 * 8);
    // A negative count, one more corner than the 24 remaining bytes hold (4 would need 32), and
    // the largest possible count.
    for (int32_t bad_count : {-1, 4, INT32_MAX}) {
        QByteArray damaged = bytes;
        // The stream stores integers in little-endian order, so the bytes patched in must have it
        // too, whatever the machine's own order.
        const int32_t le = qToLittleEndian(bad_count);
        damaged.replace(count_at, 4, reinterpret_cast<const char*>(&le), 4);
        QBuffer in(&damaged);
        in.open(QIODevice::ReadOnly);
        polygon failed;
        EXPECT_THROW(failed.load_config(in), stream_read_error) << bad_count;
        // A refused load leaves the new polygon with the four corners it was created with.
        EXPECT_EQ(failed.n, 4);
        EXPECT_EQ(failed.x_a.size(), 4u);
    }
}

TEST_F(shapes, polygon_reads_its_corners_from_the_selected_workbook_column)
{
    // The polygon is not handed this window; it reads from the one installed, so it must exist
    // before the first read.
    Treport_window* book = install_report_window(nullptr);
    const QString sheet = book->active_sheet_name();
    const auto put = [&](int row, int col, const char* text) {
        book->write_cell_text(sheet, row, col, QString::fromLatin1(text));
    };
    put(2, 2, "100");
    put(2, 3, "200.5");
    put(3, 2, "9000");
    put(3, 3, "abc");
    // The selected cell is the first x value; the y values stand in the column to its right.
    book->set_selection(2, 2, 2, 2);

    // Two filled cells keep the corners.
    polygon figure;
    // Two points make no area, so the read reports false and the corners from creation remain.
    EXPECT_FALSE(figure.read_points_from_workbook());
    EXPECT_EQ(figure.n, 4);
    EXPECT_EQ(figure.x_a, (std::vector<int32_t>{0, 0, 10000, 10000}));

    // A third one is read, through the edit's question; the colour dialogs follow (cancelled).
    put(4, 2, "7.5");
    put(4, 3, "3000");
    // Row 5 is still empty, so this value lies behind a gap and must not be read: the run ends at
    // row 4 and gives three points.
    put(6, 2, "1");
    scripted_modal_runner runner;
    scripted_dialogs().queue_button(dialog_answer::yes);
    figure.edit();
    EXPECT_EQ(figure.n, 3);
    // 7.5 becomes 8 and, below, 200.5 becomes 200: halves go to the even neighbour.
    EXPECT_EQ(figure.x_a, (std::vector<int32_t>{100, 9000, 8}));
    // 200.5 rounds to even; a text that is no number gives 0.
    EXPECT_EQ(figure.y_a, (std::vector<int32_t>{200, 0, 3000}));
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.front().text, QStringLiteral("Read points from workbook position ?"));
    // One dialog was shown after the question, and it was cancelled.
    EXPECT_EQ(runner.shown.size(), 1);

    // No leaves everything, and no colour dialog opens.
    put(5, 2, "5");
    scripted_dialogs().queue_button(dialog_answer::no);
    figure.edit();
    EXPECT_EQ(figure.n, 3);
    EXPECT_EQ(runner.shown.size(), 1);
    remove_report_window();
}

}  // namespace shape_tests
