// The view element base: hit tests, edge sectors, moving, sizing and snapping driven by the mouse on
// an offscreen page, position formulas, the element table, commands, the element stream of every
// generation, drawing and the plot hand-over.
#include "views/tests/view_test_elements.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace view_tests;

namespace {

using view_element = registered_elements;

// A frame is left, top, width and height in page units, and the pixel factors scale it to the
// screen: with 0.5 and 0.25, left 1000 and width 3000 give the edges 1000 * 0.5 = 500 and 4000 *
// 0.5 = 2000. A point lying exactly on an edge counts as outside, and one pixel further in counts
// as inside. While the factors are reset, both selected and sector must report no hit.
TEST_F(view_element, hit_test_is_strict_on_every_edge_and_needs_pixel_factors)
{
    generic_view view;
    set_frame(view, 1000, 2000, 3000, 4000);
    reset_pixel_factors();
    EXPECT_FALSE(view.selected(3, 4));
    EXPECT_EQ(view.sector(3, 4), no_sector);
    pixel_factor_x = 0.5f;
    pixel_factor_y = 0.25f;
    struct point {
        int32_t x, y;
        bool inside;
    };
    // Edges: x 500 and 2000 pixels, y 500 and 1500 pixels.
    for (const point& p : {point{500, 1000, false}, point{2000, 1000, false}, point{1000, 500, false},
                           point{1000, 1500, false}, point{501, 501, true}, point{1999, 1499, true}})
        EXPECT_EQ(view.selected(p.x, p.y), p.inside) << p.x << "," << p.y;
}

// The two diagonals cut the frame into four triangles, and the sector names the edge that a drag
// will move.
TEST_F(view_element, sectors_are_the_triangles_between_the_diagonals)
{
    generic_view view;
    set_frame(view, 0, 0, 1000, 1000);
    pixel_factor_x = 1.0f;
    pixel_factor_y = 1.0f;
    struct point {
        int32_t x, y, sector;
    };
    // Points on a diagonal fix the tie rule: (200, 200) lies between left and top and goes to
    // left, while (800, 800) and (800, 200) go to right, as does the centre. A horizontal sector
    // thus wins each tie tested here. The point (0, 500) is on the frame's edge and has no sector,
    // in line with the strict hit test.
    for (const point& p : {point{500, 500, right_sector}, point{500, 100, top_sector}, point{500, 900, bottom_sector},
                           point{100, 500, left_sector}, point{900, 500, right_sector}, point{200, 200, left_sector},
                           point{800, 800, right_sector}, point{800, 200, right_sector}, point{0, 500, no_sector}})
        EXPECT_EQ(view.sector(p.x, p.y), p.sector) << p.x << "," << p.y;
}

// Elements created later lie on top, so the click must search from the last element back and stop
// at the first hit; otherwise the lower box would count two clicks.
TEST_F(view_element, the_later_of_two_overlapping_elements_gets_the_click)
{
    TView_list page;
    // The cast gives null unless the fixture has registered the name for this type, hence the
    // assertion before the first use.
    auto* lower = dynamic_cast<filled_box*>(page.create_element(QStringLiteral("Rectangle")));
    auto* upper = dynamic_cast<filled_box*>(page.create_element(QStringLiteral("Rectangle")));
    ASSERT_TRUE(lower && upper);
    set_frame(*lower, 1000, 1000, 4000, 4000);
    set_frame(*upper, 3000, 3000, 4000, 4000);
    // A surface of 1000 x 700 pixels over a page of 10000 units each way makes the factors 0.1 and
    // 0.07. The lower box then covers x 100 to 500 and y 70 to 350, the upper one x 300 to 700 and
    // y 210 to 490.
    page_surface surface(page, {1000, 700});
    QTest::mouseClick(&surface, Qt::LeftButton, {}, {400, 280});  // both frames
    QTest::mouseClick(&surface, Qt::LeftButton, {}, {150, 100});  // the lower only
    QTest::mouseClick(&surface, Qt::LeftButton, {}, {900, 650});  // neither
    EXPECT_EQ(upper->clicks, 1);
    EXPECT_EQ(lower->clicks, 1);
}

// The button and the modifier choose the action: a plain left drag moves the frame, Shift with the
// left button moves the edge whose sector was pressed, and a right drag scales. The frame is set
// anew before each part, so no result carries over.
TEST_F(view_element, dragging_moves_the_frame_or_one_edge_and_a_right_drag_scales)
{
    TView_list page;
    generic_view* view = page.create_element(QStringLiteral("Rectangle"));
    page_surface surface(page, {1000, 700});

    set_frame(*view, 1000, 1000, 2000, 2000);
    // The frame covers x 100 to 300 and y 70 to 210 in pixels, so this press lands inside it and
    // the element takes part in the drag.
    QTest::mousePress(&surface, Qt::LeftButton, {}, {150, 100});
    QTest::mouseMove(&surface, {200, 120});
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, {200, 120});
    // 50 pixels of 0.1 and 20 of 0.07, each rounded on its own.
    EXPECT_EQ(view->left, 1500);
    // 20 / 0.07 is 285.7, which rounds to 286 and is added to the old top of 1000.
    EXPECT_EQ(view->top, 1286);
    EXPECT_EQ(view->width, 2000);

    // The left edge (sector 1) dragged past the right edge: the width turns negative.
    set_frame(*view, 1000, 1000, 2000, 2000);
    // The press is left of the centre (200, 140) and so in the left triangle. The drag of 300
    // pixels is 3000 units: left goes from 1000 to 4000 and width from 2000 to -1000, which keeps
    // the opposite edge at 3000. The width is not clamped or swapped.
    QTest::mousePress(&surface, Qt::LeftButton, Qt::ShiftModifier, {110, 140});
    QTest::mouseMove(&surface, {410, 140});
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::ShiftModifier, {410, 140});
    EXPECT_EQ(view->left, 4000);
    EXPECT_EQ(view->width, -1000);
    EXPECT_EQ(view->top, 1000);

    // The bottom edge (sector 4).
    set_frame(*view, 1000, 1000, 2000, 2000);
    // Five pixels above the lower edge at 210, within the bottom triangle. The move of 70 pixels
    // is 70 / 0.07 = 1000 units, all of which go to the height while the top stays.
    QTest::mousePress(&surface, Qt::LeftButton, Qt::ShiftModifier, {200, 205});
    QTest::mouseMove(&surface, {200, 275});
    QTest::mouseRelease(&surface, Qt::LeftButton, Qt::ShiftModifier, {200, 275});
    EXPECT_EQ(view->height, 3000);
    EXPECT_EQ(view->top, 1000);

    // Ten pixels up: 90 percent.
    set_frame(*view, 1000, 1000, 2000, 2000);
    // Only the vertical travel counts, at one percent a pixel; the 100 pixels to the right have no
    // effect. The upper left corner stays in place, so only width and height shrink.
    QTest::mousePress(&surface, Qt::RightButton, {}, {200, 140});
    QTest::mouseMove(&surface, {300, 130});
    QTest::mouseRelease(&surface, Qt::RightButton, {}, {300, 130});
    EXPECT_EQ(view->width, 1800);
    EXPECT_EQ(view->height, 1800);
    EXPECT_EQ(view->left, 1000);

    // A fixed element stays where it is.
    set_frame(*view, 1000, 1000, 2000, 2000);
    // The lock has to hold for both buttons: without it the left drag would move the frame, and
    // the right drag of 50 pixels up would halve its size.
    view->position_fixed = true;
    QTest::mousePress(&surface, Qt::LeftButton, {}, {150, 100});
    QTest::mouseMove(&surface, {300, 300});
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, {300, 300});
    QTest::mousePress(&surface, Qt::RightButton, {}, {150, 100});
    QTest::mouseRelease(&surface, Qt::RightButton, {}, {150, 50});
    EXPECT_EQ(view->left, 1000);
    EXPECT_EQ(view->width, 2000);
}

// The factor is 1 + dy / 100, and whatever falls below 0.1 becomes 0.01. This keeps the size
// positive even where the travel would give a factor of zero (-100) or a negative one (-200).
TEST_F(view_element, scaling_below_a_tenth_goes_to_a_hundredth)
{
    struct travel {
        int32_t dy;
        int32_t width;
    };
    // The limit itself still scales normally: -90 gives 0.1 and a width of 1000, while -91 would
    // give 0.09 and drops to 0.01, a width of 100.
    for (const travel& t : {travel{-90, 1000}, travel{-91, 100}, travel{-100, 100}, travel{-200, 100},
                            travel{0, 10000}, travel{50, 15000}})
    {
        generic_view view;
        set_frame(view, 0, 0, 10000, 10000);
        view.size_action(0, 500, 500 + t.dy);
        EXPECT_EQ(view.width, t.width) << t.dy;
        EXPECT_EQ(view.height, t.width) << t.dy;
    }
}

// Both edges are rounded separately and the size is their difference, so a frame may grow or
// shrink. Vertically, top 1000 goes to 0 and bottom 4000 to 5000, which is why each case expects a
// height of 5000.
TEST_F(view_element, snapping_moves_every_edge_to_the_nearest_grid_line)
{
    TView_list page;
    auto* grid = dynamic_cast<cell_grid*>(page.create_element(QStringLiteral("Grid")));
    set_frame(*grid, 0, 0, 10000, 10000);  // cells of 2500
    struct frame {
        int32_t left, width, snapped_left, snapped_width;
    };
    // In the second case both edges round to 0, and the width becomes one cell so that the element
    // does not vanish. In the last, -1300 is nearer to -2500 than to 0 and the right edge -700
    // goes to 0, so grid lines continue outside the page.
    const frame cases[] = {
        {1100, 1000, 0, 2500},    // right edge 2100 goes to 2500
        {1000, 100, 0, 2500},     // narrower than half a cell: one cell
        {3800, 2500, 5000, 2500}, // 3800 rounds up, 6300 to 7500
        {-1300, 600, -2500, 2500},
    };
    for (const frame& f : cases) {
        generic_view* view = page.create_element(QStringLiteral("Rectangle"));
        set_frame(*view, f.left, 1000, f.width, 3000);
    }
    generic_view* fixed = page.create_element(QStringLiteral("Rectangle"));
    set_frame(*fixed, 1100, 1100, 1000, 1000);
    fixed->position_fixed = true;

    page.snap_to_grids();
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Element 0 is the grid, so the cases start at index 1.
        generic_view* view = page.element(int32_t(i) + 1);
        EXPECT_EQ(view->left, cases[i].snapped_left) << i;
        EXPECT_EQ(view->width, cases[i].snapped_width) << i;
        EXPECT_EQ(view->top, 0) << i;
        EXPECT_EQ(view->height, 5000) << i;
    }
    EXPECT_EQ(fixed->left, 1100);

    // A grid without cells in one direction is passed over.
    grid->sectors_y = 0;
    // The grid is skipped as a whole: left also stays at 1100, although the horizontal cells are
    // still there.
    generic_view* later = page.create_element(QStringLiteral("Rectangle"));
    set_frame(*later, 1100, 1100, 1000, 1000);
    page.snap_to_grids();
    EXPECT_EQ(later->left, 1100);
    EXPECT_EQ(later->height, 1000);
}

// A formula yields percent of the page, and 100 units make one percent, so "50" becomes 5000.
// Where the text does not parse, is empty, divides by zero or gives a value beyond int32_t
// (30000000 percent is 3000000000 units), the former 1000 stays. Negative results are allowed.
TEST_F(view_element, position_formulas_set_the_frame_only_with_usable_values)
{
    struct formula {
        const char* text;
        int32_t left;
    };
    for (const formula& f : {formula{"50", 5000}, formula{"12.345", 1234}, formula{"1/0", 1000},
                             formula{"30000000", 1000}, formula{"((", 1000}, formula{"", 1000},
                             formula{"0-2.5", -250}})
    {
        generic_view view;
        view.left_formula = QString::fromLatin1(f.text);
        // The step evaluates only formulas already parsed, so new text has no effect here;
        // update_position then brings it into force without a separate call of update_formulas.
        view.process_automation_step(QDateTime(), 0, 0);
        EXPECT_EQ(view.left, 1000) << "formulas are parsed only by update_formulas";
        view.update_position();
        EXPECT_EQ(view.left, f.left) << f.text;
        EXPECT_EQ(view.top, 1000);
    }
    generic_view view;
    view.height_formula = QStringLiteral("C1*10");
    view.update_formulas();
    // Set after parsing, so the step has to read the current value of c1: 3 * 10 percent is 3000
    // units.
    c1 = 3;
    view.process_automation_step(QDateTime(), 100, 1);
    EXPECT_EQ(view.height, 3000);
    // c1 outlives this test, so it is put back to 0 for those that follow.
    c1 = 0;
}

// A refused entry must leave its field alone: the width is still 2000 after "1e30" and the empty
// text. A leading blank is accepted, a decimal comma is not, and columns 6 and 7 take no input.
TEST_F(view_element, element_table_cells_show_percent_and_take_decimal_point_numbers)
{
    struct edit {
        int32_t column;
        const char* text;
        bool accepted;
    };
    generic_view view;
    for (const edit& e : {edit{2, "12.5", true}, edit{2, "12,5", false}, edit{3, " 7", true}, edit{4, "1e30", false},
                          edit{5, "0.015", true}, edit{4, "", false}, edit{6, "3", false}, edit{7, "x", false},
                          edit{1, "Spectrum", true}})
        EXPECT_EQ(view.accept_value(e.column, QString::fromLatin1(e.text)), e.accepted) << e.column << e.text;
    EXPECT_EQ(view.left, 1250);
    EXPECT_EQ(view.top, 700);
    EXPECT_EQ(view.width, 2000);
    // 0.015 as a single lies below 0.015.
    EXPECT_EQ(view.height, 1);
    const QStringList cells{view.column_name(1), view.column_name(2), view.column_name(3), view.column_name(5),
                            view.column_name(6), view.column_name(7)};
    // Units are divided by 100 and shown without trailing zeros: 1250 reads "12.5", 700 reads "7"
    // and a height of 1 reads "0.01".
    EXPECT_EQ(cells, (QStringList{"Spectrum", "12.5", "7", "0.01", "", "Generic view"}));
}

// Commands match in any case but must match exactly: the leading blank in " show" makes it
// unknown, and the view stays hidden.
TEST_F(view_element, show_and_hide_are_the_only_base_commands)
{
    generic_view view;
    EXPECT_TRUE(view.execute_command(QStringLiteral("HIDE")));
    EXPECT_FALSE(view.visible);
    EXPECT_FALSE(view.execute_command(QStringLiteral(" show")));
    EXPECT_FALSE(view.visible);
    EXPECT_TRUE(view.execute_command(QStringLiteral("Show")));
    EXPECT_TRUE(view.visible);
}

TEST_F(view_element, element_stream_round_trips_byte_for_byte_with_top_before_left)
{
    generic_view view;
    view.object_name = QStringLiteral("Spectrum view");
    set_frame(view, 11, 22, 33, 44);
    view.color_in_list = 0x00123456;
    view.left_formula = QStringLiteral("50");
    view.height_formula = QStringLiteral("C1");
    view.comment = QStringLiteral("Kommentar\r\nzwei");
    view.position_fixed = true;
    view.visible = false;
    const QByteArray bytes = stored_bytes(view);

    generic_view copy;
    load_bytes(copy, bytes, program_object_version);
    EXPECT_EQ(stored_bytes(copy), bytes);
    EXPECT_EQ(copy.name(), view.name());
    EXPECT_EQ(copy.top, 22);
    EXPECT_EQ(copy.left, 11);
    // Loading also parses the formulas, so the functions exist without a call of update_formulas;
    // an empty formula leaves its function null.
    EXPECT_TRUE(copy.left_func && copy.height_func && !copy.top_func);
    EXPECT_EQ(copy.comment, view.comment);
    EXPECT_TRUE(copy.position_fixed);
    EXPECT_FALSE(copy.visible);

    // The frame follows the name (a byte count and 13 UTF-16 characters): top, left, width, height.
    EXPECT_EQ(bytes.mid(4 + 26, 16), QByteArray::fromHex("160000000b000000210000002c000000"));
}

// Each generation must be read with the same set of blocks it was written with, or the fields
// after a missing block would be taken from the wrong bytes.
TEST_F(view_element, older_generations_leave_out_their_blocks)
{
    generic_view view;
    view.object_name = QStringLiteral("Old");
    view.color_in_list = 0x00ABCDEF;
    view.left_formula = QStringLiteral("50");
    view.comment = QStringLiteral("note");
    view.position_fixed = true;
    view.visible = false;

    struct generation {
        float value;
        bool colour, formulas, comment, lock, visibility;
    };
    const generation cases[] = {
        {2.2f, false, false, false, false, false},
        {2.7f, true, true, false, false, false},
        {3.36f, true, true, false, false, false},  // 3.36f lies below 3.36
        {3.37f, true, true, true, false, false},   // and 3.37f below 3.37
        {3.71f, true, true, true, true, true},     // 3.71f lies above 3.71
    };
    for (const generation& g : cases) {
        QByteArray bytes;
        {
            // The older generation applies only while saving, within this block; the loader is
            // told the generation through its argument.
            const program_generation_scope older(g.value);
            bytes = stored_bytes(view);
        }
        generic_view copy;
        // Values that differ from a fresh view reveal what loading does with absent blocks: the
        // formula text is kept, but it does not parse and gives no function, whereas visible is
        // set back to true.
        copy.left_formula = QStringLiteral("kept text");
        copy.update_formulas();
        copy.visible = false;
        load_bytes(copy, bytes, g.value);
        EXPECT_EQ(copy.color_in_list, g.colour ? 0x00ABCDEFu : button_face_colour) << g.value;
        EXPECT_EQ(copy.left_formula, g.formulas ? QStringLiteral("50") : QStringLiteral("kept text")) << g.value;
        EXPECT_EQ(copy.left_func != nullptr, g.formulas) << g.value;
        EXPECT_EQ(copy.comment, g.comment ? QStringLiteral("note") : QString()) << g.value;
        EXPECT_EQ(copy.position_fixed, g.lock) << g.value;
        EXPECT_EQ(copy.visible, !g.visibility) << g.value;
    }
}

// The warning does not stop the save: one message appears for the one save, and the bytes written
// can be loaded again.
TEST_F(view_element, saving_below_the_required_generation_warns_and_writes_all_the_same)
{
    demanding_view view;
    view.object_name = QStringLiteral("Clock");
    const QByteArray bytes = stored_bytes(view);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"Warning! Unsafe file created.\n\rClock requires at least object generation    6.00000 for "
                          "proper file saving."});
    demanding_view copy;
    load_bytes(copy, bytes, program_object_version);
    EXPECT_EQ(copy.name(), QStringLiteral("Clock"));
}

// A side that is too small in pixels collapses: both sides give a dot, one side a line along the
// other, neither a rectangle. Coordinates are rounded with halves going to the even number: 20 +
// 5.5 ends at 26, but 20 + 2.5 at 22.
TEST_F(view_element, rectangles_in_floating_pixels_become_dots_lines_or_rectangles)
{
    recording_drawing_target canvas;
    canvas.select_pen({ps_solid, 3, 3, 0x0000FF});
    canvas.clear();
    draw_canvas_rectangle_floats(canvas, 10.4f, 20.6f, 0.3f, 0.2f);
    draw_canvas_rectangle_floats(canvas, 10.0f, 20.0f, 0.0f, 5.5f);
    draw_canvas_rectangle_floats(canvas, 10.0f, 20.0f, 7.0f, 0.49f);
    draw_canvas_rectangle_floats(canvas, 10.0f, 20.0f, 7.0f, 2.5f);
    const auto lines = canvas.entries(recorded_primitive::kind::line);
    ASSERT_EQ(lines.size(), 3u);
    // The dot: one pixel of the pen's colour at (10, 21).
    EXPECT_EQ(lines[0].points, QPolygon(QList<QPoint>{{10, 21}, {11, 21}}));
    EXPECT_EQ(lines[0].pen, (logical_pen{ps_solid, 0, 0, 0x0000FF}));
    EXPECT_EQ(lines[1].points, QPolygon(QList<QPoint>{{10, 20}, {10, 26}}));
    EXPECT_EQ(lines[2].points, QPolygon(QList<QPoint>{{10, 20}, {17, 20}}));
    // The dot was drawn with a pen of width 0, so the caller's pen of width 3 must have been
    // selected again afterwards.
    EXPECT_EQ(lines[2].pen.width_x, 3);
    const auto rectangles = canvas.entries(recorded_primitive::kind::rectangle);
    ASSERT_EQ(rectangles.size(), 1u);
    EXPECT_EQ(rectangles[0].points, QPolygon(QList<QPoint>{{10, 20}, {17, 22}}));
}

TEST_F(view_element, three_overlapping_elements_draw_the_last_on_top)
{
    TView_list page;
    // The red part is in the lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
    const color_ref colours[] = {0x0000FF, 0x00FF00, 0xFF0000};
    for (int i = 0; i < 3; ++i) {
        auto* box = dynamic_cast<filled_box*>(page.create_element(QStringLiteral("Rectangle")));
        set_frame(*box, 1000 + 1000 * i, 1000 + 1000 * i, 4000, 4000);
        box->fill = colours[i];
    }
    QImage image(1000, 700, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The elements turn their frames into pixels through these global factors, so they must fit
    // the image before drawing: here 0.1 and 0.07, which puts the boxes at x 100, 200 and 300,
    // each 400 pixels wide.
    set_pixel_factors(image.width(), image.height());
    {
        // The inner block ends the painting before the pixels are read.
        painter_drawing_target canvas(image);
        page.draw(canvas);
    }
    EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::red));    // first only
    EXPECT_EQ(image.pixelColor(250, 170), QColor(Qt::green));  // first and second
    EXPECT_EQ(image.pixelColor(450, 300), QColor(Qt::blue));   // all three
    EXPECT_EQ(image.pixelColor(650, 450), QColor(Qt::blue));   // third only
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));

    // Index 2 is the third box. Once it is hidden, the second is the topmost at (450, 300), so
    // green shows where blue was.
    page.element(2)->execute_command(QStringLiteral("hide"));
    image.fill(Qt::white);
    {
        painter_drawing_target canvas(image);
        page.draw(canvas);
    }
    EXPECT_EQ(image.pixelColor(450, 300), QColor(Qt::green));
}

// An engine object that notes the plot target it is given.
struct plotted_object : nv_generic_keldo_object {
    plotted_object() : nv_generic_keldo_object(QStringLiteral("Plotted")) {}
    drawing_target* target = nullptr;
    int32_t maxx = 0, maxy = 0, offset_x = 0, offset_y = 0;
    uint8_t mode = 0;
    float page_width = 0;
    void do_plot(drawing_target& canvas) override
    {
        // The target is noted only if both global contexts point to the canvas handed over;
        // otherwise it stays null and the test fails.
        target = current_dc == &canvas && measure_textextent_dc == &canvas ? &canvas : nullptr;
        maxx = pixel_maxx;
        maxy = pixel_maxy;
        offset_x = pixel_offset_x;
        offset_y = pixel_offset_y;
        mode = paint_mode;
        page_width = pagewidth;
        // Changes the global pen on purpose, so the test can tell that the view sets actual_pen
        // back to 1.
        select_pen(5);
    }
    // The plot hand-over takes pagewidth from this value, and do_plot sees it as 150.
    float reasonable_field_width() override { return 150.0f; }
};

struct plotting_view : generic_view {
    // Not owned: the object must outlive each drawing of the view.
    plotted_object* object = nullptr;
    void draw(drawing_target& canvas) override { plot_object_in_frame(canvas, object); }
};

// The plot code works through globals, so the view must set them for the frame and restore them
// afterwards. The factors are 0.08 and 0.06: the offsets are 1000 * 0.08 = 80 and 2000 * 0.06 =
// 120, and the extents are the frame's size, 5000 * 0.08 = 400 and 3000 * 0.06 = 180, not its
// right and lower edges.
TEST_F(view_element, a_bound_object_plots_into_the_frame_and_the_plot_state_is_restored)
{
    plotted_object object;
    plotting_view view;
    view.object = &object;
    set_frame(view, 1000, 2000, 5000, 3000);
    set_pixel_factors(800, 600);
    recording_drawing_target canvas;
    // Noted before drawing, since these are the values that have to be back in place after it.
    drawing_target* const former = current_dc;
    const float former_width = pagewidth;
    view.draw(canvas);
    EXPECT_EQ(object.target, &canvas);
    EXPECT_EQ(object.maxx, 400);
    EXPECT_EQ(object.maxy, 180);
    EXPECT_EQ(object.offset_x, 80);
    EXPECT_EQ(object.offset_y, 120);
    EXPECT_EQ(object.mode, 10);
    EXPECT_EQ(object.page_width, 150.0f);
    EXPECT_EQ(pagewidth, former_width);
    EXPECT_EQ(actual_pen, 1);
    EXPECT_EQ(current_dc, former);
}

}  // namespace
