/*
 * Drives bare_plot, plot_symbol and draw_legend and checks what reaches the drawing target. The
 * first group of tests records primitives: each fills a parameter object, draws, and reads the log
 * back as lines, texts, boxes and ellipses compared in page millimetres. The log grows with each
 * drawing, so target.clear() separates drawings within a test. bare_plot writes limits, tick
 * spacing and translated texts back into the parameter object, and several tests draw twice with
 * one object to see what was kept. The last group paints whole graphs into an image through global
 * context pointers and compares them with stored references.
 */
#include "foundation/message_board.h"
#include "foundation/plot/axis_ticks.h"
#include "foundation/plot/bare_plot.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/vector_graphics.h"
#include "foundation/tests/plot_page_fixture.h"
#include "foundation/tests/reference_pictures.h"
#include "test_support/placed_texts.h"
#include "test_support/scripted_user_dialogs.h"

#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace plot_renderer_cases {

using namespace plot_page;

using kind = recorded_primitive::kind;

// These two serve as input values and are not compared against: NaN is unequal even to itself, so
// an equality check with it would fail.
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Graphs here lie on a frame of 30 to 180 mm by 40 to 140 mm. With limits 0..3 and 0..1 a value
// converts by hand: x lies at 30 + 50x mm and y at 40 + 100y mm, so the point (1, 0.5) is expected
// at (80, 90).
class PlotRenderer : public plot_page_fixture {
protected:
    // Draws x-y pairs. The point count is taken from y, so two empty vectors draw the frame alone.
    // The two zeros stand where evenly spaced data would give their first and last x.
    void plot(xy_plotparameter_object& plot_para, const std::vector<float>& x, const std::vector<float>& y)
    {
        bare_plot(x, y, false, 0, 0, static_cast<int32_t>(y.size()), plot_para);
    }

    // Whether the device point lies within a pixel of the page point.
    static bool near(QPoint device, float x_mm, float y_mm)
    {
        // Each axis is checked on its own, so an offset of one pixel in both directions still
        // passes. The slack takes up the rounding of page positions to whole device coordinates.
        return std::abs(device.x() - xs(x_mm)) <= 1 && std::abs(device.y() - ys(y_mm)) <= 1;
    }
};

// Frame mode 99 is a request that is used up: the drawing stores the limits it found and replaces
// the mode with 3, so a later drawing with the same object does not scale again.
TEST_F(PlotRenderer, FrameMode99TakesItsLimitsFromTheDataOnce)
{
    xy_plotparameter_object plot_para = graph(0, 0, 0, 0, 99, 1);
    // An x axis of 2 mm is too short to be kept: it comes back as 5 mm, while the y axis keeps its
    // 100 mm.
    plot_para.x_axis.len = 2;
    const std::vector<float> y = {2, 2, 2};
    // Evenly spaced data come without x values; three points from 400 to 700 lie at 400, 550 and
    // 700. The equal y values would give an empty range 2..2, so the upper limit is moved up by
    // one to 3.
    bare_plot({}, y, true, 400, 700, 3, plot_para);

    EXPECT_EQ(plot_para.frame_mode, 3);
    EXPECT_FLOAT_EQ(plot_para.y_axis.data_min, 2);
    EXPECT_FLOAT_EQ(plot_para.y_axis.data_max, 3);
    EXPECT_FLOAT_EQ(plot_para.x_axis.data_min, 400);
    EXPECT_FLOAT_EQ(plot_para.x_axis.data_max, 700);
    EXPECT_FLOAT_EQ(plot_para.x_axis.len, 5);
    EXPECT_FLOAT_EQ(plot_para.y_axis.len, 100);
    EXPECT_FLOAT_EQ(plot_para.y_axis.tick_length, 0.1f);
    EXPECT_EQ(plot_para.y_axis.decimals, 1);
    EXPECT_GT(plot_para.x_axis.tick_length, 0);

    // Drawn as frame mode 3: the y grid at 2.1 to 2.9 among the lines.
    int horizontal_grid_lines = 0;
    // The pen colour has to be part of the test: the data line is horizontal too, since its values
    // are all 2. A spacing of 0.1 on 2..3 makes ten intervals and therefore nine inner lines.
    for (const recorded_primitive& line : visible_lines())
        if (line.pen.color == pen_info[10].color && line.points[0].y() == line.points[1].y())
            ++horizontal_grid_lines;
    EXPECT_EQ(horizontal_grid_lines, 9);

    // The parameters now hold limits and ticks, and a second drawing keeps them.
    bare_plot({}, y, true, 400, 700, 3, plot_para);
    // The stored mode 3 is what makes the limits stick: they are now taken as given, and the
    // results of the first drawing must come back unchanged.
    EXPECT_EQ(plot_para.frame_mode, 3);
    EXPECT_FLOAT_EQ(plot_para.y_axis.data_min, 2);
    EXPECT_FLOAT_EQ(plot_para.y_axis.data_max, 3);
    EXPECT_FLOAT_EQ(plot_para.y_axis.tick_length, 0.1f);

    // Data given as x-y pairs take the x limits from their values.
    xy_plotparameter_object pairs = graph(0, 0, 0, 0, 99, 1);
    // The values are unsorted on purpose of the check: the x limits 1 and 5 come from the second
    // and first point, so taking the first and last value as limits would give 5 and 3.
    plot(pairs, {5, 1, 3}, {-1, 4, 0});
    EXPECT_FLOAT_EQ(pairs.x_axis.data_min, 1);
    EXPECT_FLOAT_EQ(pairs.x_axis.data_max, 5);
    EXPECT_FLOAT_EQ(pairs.y_axis.data_min, -1);
    EXPECT_FLOAT_EQ(pairs.y_axis.data_max, 4);
}

// Painting must not open a message box: a first value that is not finite is noted on the board once
// and the limits start from 0.
TEST_F(PlotRenderer, FrameMode99WithAFirstValueThatIsNotFiniteWritesOneBoardLine)
{
    // The board has to exist before message_board is used, and it is destroyed at the end of the
    // test so that the global does not carry over into the next one.
    create_message_board();
    // A search for the smallest and largest value that started from NaN could not recover, as
    // ordinary comparisons with NaN are false. With 0 as the start, x = {first, 1, 3} gives 0..3
    // and y = {first, 4, 2} gives 0..4.
    for (const float first : {nan, inf, -inf}) {
        SCOPED_TRACE(first);
        // Board and dialog log are emptied in each round; otherwise the two lines of the previous
        // round would be counted again.
        message_board->clear();
        scripted_dialogs().clear();
        xy_plotparameter_object plot_para = graph(0, 0, 0, 0, 99, 1);
        plot(plot_para, {first, 1, 3}, {first, 4, 2});
        EXPECT_TRUE(scripted_dialogs().log.empty());
        EXPECT_EQ(message_board->lines().size(), 2);  // one for x, one for y
        EXPECT_EQ(plot_para.x_axis.data_min, 0.0f);
        EXPECT_EQ(plot_para.x_axis.data_max, 3.0f);
        EXPECT_EQ(plot_para.y_axis.data_min, 0.0f);
        EXPECT_EQ(plot_para.y_axis.data_max, 4.0f);
        expect_only_drawable_coordinates();
    }
    message_board->clear();
    xy_plotparameter_object equidistant = graph(0, 0, 0, 0, 99, 1);
    // One line is expected here instead of two: the x limits 400 and 700 are passed in, so only
    // the y values are searched and only they can complain.
    bare_plot({}, std::vector<float>{nan, 1, 2}, true, 400, 700, 3, equidistant);
    EXPECT_EQ(message_board->lines(),
              QStringList{"Automatic scaling: the first value is not a finite number; 0 taken in its place"});
    EXPECT_TRUE(scripted_dialogs().log.empty());
    destroy_message_board();
}

// The limits 0..3 get a spacing of 0.5, which makes seven labels. One decimal is needed to write
// the halves, and it is used for the whole numbers too, hence "1.0".
TEST_F(PlotRenderer, AutomaticTicksOf0To3ComeAtHalvesWithOneDecimal)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 1, 0);
    // A letter height of 0 leaves the y labels out, so the recorded texts are the x labels alone
    // and can be compared as one list in drawing order.
    plot_para.y_axis.letter_height = 0;
    plot(plot_para, {}, {});
    EXPECT_FLOAT_EQ(plot_para.x_axis.tick_length, 0.5f);
    EXPECT_EQ(plot_para.x_axis.decimals, 1);
    QStringList labels;
    for (const recorded_primitive& text : recorded(kind::text))
        labels << text.text;
    EXPECT_EQ(labels, QStringList({"0.0", "0.5", "1.0", "1.5", "2.0", "2.5", "3.0"}));

    // A spacing giving more than 40 ticks is chosen anew; equal limits are moved apart first.
    plot_para = graph(0, 3, 5, 5, 1, 0);
    // A spacing of 0.01 on a range of 3 would make 300 ticks, far over the limit of 40, so it is
    // replaced by 0.5. The y limits 5..5 become 5..6 first, and that range of 1 then gets a
    // spacing of 0.1.
    plot_para.x_axis.tick_length = 0.01f;
    plot(plot_para, {}, {});
    EXPECT_FLOAT_EQ(plot_para.x_axis.tick_length, 0.5f);
    EXPECT_FLOAT_EQ(plot_para.y_axis.data_max, 6);
    EXPECT_FLOAT_EQ(plot_para.y_axis.tick_length, 0.1f);
}

TEST_F(PlotRenderer, LinesAreCutAtTheViewport)
{
    // x 0..3 on 30..180 mm, y 0..1 on 40..140 mm.
    struct segment_case {
        const char* what;
        float x0, y0, x1, y1;
        // Both ends are set or both are empty; the loop looks at from alone to decide that nothing
        // may be drawn.
        std::optional<QPointF> from, to;  // page mm of the visible piece
    };
    // The far values such as 1e6 lie many kilometres off the page, so the cut must happen before
    // the conversion to device pixels. The last case runs across the full width at y = 2, above
    // the upper limit 1: its ends are on opposite sides in x, yet no part of it is visible.
    const segment_case cases[] = {
        {"inside to far above ends on the top edge", 1, 0.5f, 1, 1e6f, QPointF(80, 90), QPointF(80, 140)},
        {"inside to far right ends on the right edge", 1, 0.5f, 1e6f, 0.5f, QPointF(80, 90), QPointF(180, 90)},
        {"from the left into the viewport starts on the left edge", -1, 0.5f, 1, 0.5f, QPointF(30, 90),
         QPointF(80, 90)},
        {"steep from below to above runs from edge to edge", 1, -5, 1, 6, QPointF(80, 40), QPointF(80, 140)},
        {"both left of the viewport", -2, 0.5f, -1, 5, std::nullopt, std::nullopt},
        {"outside past a corner", -1, 2, 4, 2, std::nullopt, std::nullopt},
    };
    for (const segment_case& c : cases) {
        target.clear();
        // Frame mode 0 leaves out frame, grid and labels, so what visible_lines() returns is the
        // data segment and nothing else.
        xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 0, 1);
        plot(plot_para, {c.x0, c.x1}, {c.y0, c.y1});
        const std::vector<recorded_primitive> lines = visible_lines();
        if (!c.from) {
            EXPECT_TRUE(lines.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(lines.size(), 1U) << c.what;
        const QPoint a = lines[0].points[0];
        const QPoint b = lines[0].points[1];
        // Cutting may swap the two ends of a segment. The picture is the same either way, so both
        // directions are accepted.
        const bool as_given = near(a, float(c.from->x()), float(c.from->y())) && near(b, float(c.to->x()), float(c.to->y()));
        const bool reversed = near(b, float(c.from->x()), float(c.from->y())) && near(a, float(c.to->x()), float(c.to->y()));
        EXPECT_TRUE(as_given || reversed) << c.what << ": " << lines[0].describe().toStdString();
        EXPECT_EQ(lines[0].pen.color, pen_info[2].color) << c.what;
    }
}

// A negative frame mode suppresses the whole graph, data included. Mode 0 suppresses only the
// surroundings, which is how a further curve is laid over a graph that is already drawn.
TEST_F(PlotRenderer, NegativeFrameModeDrawsNothingAndFrameModeZeroOnlyTheData)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, -1, 1);
    plot_para.title = QStringLiteral("Title");
    plot_para.title_height = 5;
    plot(plot_para, {0, 1, 2}, {0.2f, 0.8f, 0.4f});
    // The complete log is checked, not just the visible lines, so a stray text or box would be
    // noticed too. It also means that the next drawing starts from an empty log without a clear.
    EXPECT_TRUE(target.log.empty());

    plot_para.frame_mode = 0;
    plot(plot_para, {0, 1, 2}, {0.2f, 0.8f, 0.4f});
    EXPECT_TRUE(recorded(kind::text).empty());
    EXPECT_TRUE(recorded(kind::rectangle).empty());
    const std::vector<recorded_primitive> lines = visible_lines();
    // Three points are joined by two segments. The title set above is still in the parameters but
    // must not appear in this mode.
    ASSERT_EQ(lines.size(), 2U);
    for (const recorded_primitive& line : lines)
        EXPECT_EQ(line.pen.color, pen_info[2].color);

    // Line mode 10 draws no data at all, and line mode 0 none either.
    for (const int16_t nothing : {int16_t(0), int16_t(10), int16_t(20), int16_t(1000)}) {
        target.clear();
        plot_para.line_mode = nothing;
        plot(plot_para, {0, 1, 2}, {0.2f, 0.8f, 0.4f});
        EXPECT_TRUE(visible_lines().empty()) << nothing;
        EXPECT_TRUE(recorded(kind::ellipse).empty()) << nothing;
        EXPECT_TRUE(recorded(kind::rectangle).empty()) << nothing;
    }
}

TEST_F(PlotRenderer, LogarithmicAxisWithLimitsBelowZeroIsReportedOnTheBoardAndDrawnWithoutCoordinatesOutOfRange)
{
    create_message_board();
    message_board->clear();
    xy_plotparameter_object plot_para = graph(-1, 100, 0, 1, 3, 1);
    // A negative number of decimals switches the axis to logarithmic scaling. The lower limit -1
    // has no logarithm, which must lead to a board line and not to a dialog in the middle of
    // painting.
    plot_para.x_axis.decimals = -1;
    // The points at -1 and 0 have no logarithm either, but they add no lines of their own: the
    // board holds one message for the axis, however many points are affected.
    plot(plot_para, {-1, 0, 0.5f, 10, 100}, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(message_board->lines(), QStringList({"Check x-axis! Limits must be positive for logarithmic scaling!"}));
    // The frame is drawn all the same: four edges in the frame pen.
    int frame_edges = 0;
    for (const recorded_primitive& line : visible_lines())
        frame_edges += line.pen.color == pen_info[1].color ? 1 : 0;
    // At least four, as other parts of the frame may be drawn in the same pen as its edges.
    EXPECT_GE(frame_edges, 4);
    expect_only_drawable_coordinates();

    message_board->clear();
    target.clear();
    // A lower limit of exactly 0 is refused just like a negative one. With both axes at fault
    // there is one line for each, x before y.
    plot_para = graph(0, 100, -5, 1, 3, 11);
    plot_para.x_axis.decimals = -1;
    // Here -2 is used instead of -1, and the axis is treated as logarithmic all the same.
    plot_para.y_axis.decimals = -2;
    plot(plot_para, {0, 1, 10, 100}, {-1, 0, 0.5f, 1});
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(message_board->lines(), QStringList({"Check x-axis! Limits must be positive for logarithmic scaling!",
                                                   "Check y-axis! Limits must be positive for logarithmic scaling!"}));
    expect_only_drawable_coordinates();
    destroy_message_board();
}

TEST_F(PlotRenderer, ValuesThatAreNotNumbersNeverReachTheTarget)
{
    // Read together with y, these make eleven points of which only (0, 0.5) and (1.5, 0.2) have
    // two moderate coordinates. 3e38 is finite, but at 50 mm per unit it becomes 1.5e40, beyond
    // the largest float of about 3.4e38. Checking the input for finite values is therefore not
    // enough; the converted position matters too.
    const std::vector<float> x = {0, 0.5f, nan, 1, 1.5f, inf, 2, -inf, 2.5f, 3e38f, 2.8f};
    const std::vector<float> y = {0.5f, nan, 0.5f, inf, 0.2f, 0.3f, -inf, 0.4f, 1e30f, 0.5f, -3e38f};
    for (const int16_t line_mode :
         {int16_t(1), int16_t(3), int16_t(11), int16_t(12), int16_t(15), int16_t(17), int16_t(18), int16_t(1001)}) {
        for (const bool logarithmic : {false, true}) {
            target.clear();
            xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 3, line_mode);
            // Only the y axis is made logarithmic, and its lower limit must then be above zero.
            // The x axis merely starts later, at 0.1.
            if (logarithmic) {
                plot_para.x_axis.data_min = 0.1f;
                plot_para.y_axis.decimals = -1;
                plot_para.y_axis.data_min = 0.01f;
            }
            plot(plot_para, x, y);
            SCOPED_TRACE(testing::Message() << "line mode " << line_mode << (logarithmic ? " logarithmic" : ""));
            expect_only_drawable_coordinates();
        }
    }

    // Limits taken from data that are not numbers.
    target.clear();
    xy_plotparameter_object plot_para = graph(0, 0, 0, 0, 99, 1);
    // The first and last values are NaN, so the limits must be built from a 0 in place of the
    // first value and the single number 1.
    bare_plot({}, std::vector<float>{nan, 1, nan}, true, 0, 10, 3, plot_para);
    expect_only_drawable_coordinates();

    // More points asked for than the arrays hold.
    target.clear();
    plot_para = graph(0, 3, 0, 1, 0, 1);
    // Ten points are requested from arrays of three. The count is cut down to what is there, and
    // three points give two segments; reading on would go past the end of the vectors.
    bare_plot(std::vector<float>{0, 1, 2}, std::vector<float>{0.2f, 0.4f, 0.6f}, false, 0, 0, 10, plot_para);
    EXPECT_EQ(visible_lines().size(), 2U);
}

// Both y ranges span 4 units on 100 mm, so one unit is 25 mm. On -2..2 zero lies at 90 mm: the
// value 1 reaches 115 mm and -1.5 hangs down to 52.5 mm. The range 1..5 contains no zero, so its
// bar starts at the frame bottom at 40 mm and 3 ends at 90 mm.
TEST_F(PlotRenderer, BarsStandOnTheZeroLineOrOnTheFrameBottom)
{
    struct bar_case {
        const char* what;
        float y_min, y_max, value;
        float bottom, top;  // page mm of the bar
    };
    // y on 40..140 mm; x = 1 lies at 80 mm.
    const bar_case cases[] = {
        {"positive from the zero line up", -2, 2, 1, 90, 115},
        {"negative hanging from the zero line", -2, 2, -1.5f, 52.5f, 90},
        {"above the viewport cut at its top", -2, 2, 10, 90, 140},
        {"below the viewport cut at its bottom", -2, 2, -10, 40, 90},
        {"all-positive range standing on the frame bottom", 1, 5, 3, 40, 90},
    };
    for (const bar_case& c : cases) {
        target.clear();
        xy_plotparameter_object plot_para = graph(0, 3, c.y_min, c.y_max, 0, 15);
        plot(plot_para, {1}, {c.value});
        const std::vector<recorded_primitive> boxes = recorded(kind::rectangle);
        // A bar is drawn as several nested boxes, the widest first. The first one therefore
        // carries the outline that is compared with the table.
        ASSERT_FALSE(boxes.empty()) << c.what;
        // Radius 1 % of the x axis: the outer box is 3 mm wide, the inner ones narrower.
        EXPECT_TRUE(near(boxes[0].points[0], 78.5f, c.top)) << c.what << ": " << boxes[0].describe().toStdString();
        EXPECT_TRUE(near(boxes[0].points[1], 81.5f, c.bottom)) << c.what << ": " << boxes[0].describe().toStdString();
        for (const recorded_primitive& box : boxes) {
            // The inner boxes share the top edge with the outer one, so a cut at the viewport has
            // to apply to all of them alike.
            EXPECT_EQ(box.points[0].y(), boxes[0].points[0].y()) << c.what;
            EXPECT_EQ(box.brush.color, pen_info[2].color) << c.what;
        }
        // The left edge of the last box lies further right than that of the first, which shows
        // that the boxes get narrower.
        EXPECT_GT(boxes.back().points[0].x(), boxes[0].points[0].x()) << c.what;
    }
}

TEST_F(PlotRenderer, DashedDataLinesKeepTheirRhythmAndGridLinesStartWithAGap)
{
    // Pattern of line mode 3: 2 mm dash, 1 mm gap. Two segments of 1.5 mm: the second one only
    // finishes the dash that the first began.
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 0, 3);
    // The points lie at 55, 56.5 and 58 mm. The 2 mm dash covers 55 to 57, so it is split at the
    // middle point into 55 to 56.5 and 56.5 to 57, and the remaining millimetre is the gap. If the
    // pattern began anew at each point, both segments would be solid and close points would never
    // show a dash pattern.
    plot(plot_para, {0.5f, 0.53f, 0.56f}, {0.5f, 0.5f, 0.5f});
    const std::vector<recorded_primitive> dashes = visible_lines();
    ASSERT_EQ(dashes.size(), 2U);
    EXPECT_TRUE(near(dashes[0].points[0], 55, 90) && near(dashes[0].points[1], 56.5f, 90)) << dashes[0].describe().toStdString();
    EXPECT_TRUE(near(dashes[1].points[0], 56.5f, 90) && near(dashes[1].points[1], 57, 90)) << dashes[1].describe().toStdString();

    target.clear();
    plot_para = graph(0, 3, 0, 1, 4, 0);
    // The pattern is the same as for the data line but starts with its gap, so the grid does not
    // begin with a dash on the frame edge. Frame mode 4 draws the vertical grid lines alone, which
    // makes the first visible line the one at x = 0.5.
    plot_para.grid_line_mode = 3;
    plot(plot_para, {}, {});
    const std::vector<recorded_primitive> grid = visible_lines();
    ASSERT_FALSE(grid.empty());
    EXPECT_EQ(grid[0].pen.color, pen_info[10].color);
    // The first grid line at x = 0.5, from the frame bottom up: 1 mm gap, then 2 mm dash.
    EXPECT_TRUE(near(grid[0].points[0], 55, 41) && near(grid[0].points[1], 55, 43)) << grid[0].describe().toStdString();
}

TEST_F(PlotRenderer, FrameModesChooseBackgroundsGridsAndZeroLines)
{
    struct frame_case {
        int16_t mode;
        int vertical, horizontal;  // lines strictly inside the frame
        // The modes that put lines on a filled background take the frame pen for them: the
        // background has the grid pen's colour, and lines in that colour would vanish on it.
        int16_t line_pen;
        int backgrounds;  // boxes in the colour of pen_grid
        int white_boxes;  // with paint_mode 0
    };
    // x -1..2 in steps of 0.5 (five inner ticks), y -1..1 in steps of 0.5 (three inner ticks); pen_grid
    // 10, pen_frame 4.
    const frame_case cases[] = {
        {1, 0, 0, 10, 0, 1},  {2, 0, 0, 10, 0, 1},  {3, 5, 3, 10, 0, 1},  {4, 5, 0, 10, 0, 1},
        {5, 0, 3, 10, 0, 1},  {6, 1, 1, 10, 0, 1},  {7, 1, 0, 10, 0, 1},  {8, 0, 1, 10, 0, 1},
        {9, 0, 0, 10, 1, 0},  {11, 0, 0, 10, 0, 1}, {13, 5, 3, 4, 1, 1},  {16, 1, 1, 4, 1, 1},
        {18, 0, 1, 4, 1, 1},  {42, 0, 0, 10, 0, 1},
    };
    paint_mode = 0;
    for (const frame_case& c : cases) {
        target.clear();
        xy_plotparameter_object plot_para = graph(-1, 2, -1, 1, c.mode, 0);
        // Fixed spacings make the expected counts independent of the automatic choice of ticks.
        // The modes with a single inner line show it at x = 0 (80 mm) or y = 0 (90 mm).
        plot_para.x_axis.tick_length = 0.5f;
        plot_para.y_axis.tick_length = 0.5f;
        plot_para.pen_frame = 4;
        plot(plot_para, {}, {});

        int vertical = 0;
        int horizontal = 0;
        for (const recorded_primitive& line : visible_lines()) {
            const QPoint a = line.points[0];
            const QPoint b = line.points[1];
            // The middle of a frame edge lies on the frame itself, so the strict comparisons below
            // leave the edges out while lines running across the inside are counted.
            const QPoint middle = (a + b) / 2;
            const bool inside_x = middle.x() > px(30) && middle.x() < px(180);
            // Device y grows downwards: the bottom at 40 mm has the larger pixel value, so the
            // comparisons are turned round against those for x.
            const bool inside_y = middle.y() < py(40) && middle.y() > py(140);
            if (a.x() == b.x() && inside_x && inside_y) {
                ++vertical;
                EXPECT_EQ(line.pen.color, pen_info[static_cast<size_t>(c.line_pen)].color) << c.mode;
            } else if (a.y() == b.y() && inside_x && inside_y) {
                ++horizontal;
                EXPECT_EQ(line.pen.color, pen_info[static_cast<size_t>(c.line_pen)].color) << c.mode;
            }
        }
        int backgrounds = 0;
        int white_boxes = 0;
        for (const recorded_primitive& box : recorded(kind::rectangle)) {
            // Exact equality is possible here because the expected corners go through px and py.
            // The first corner is the upper left one. A background and a white box in the same
            // graph must cover the same area.
            EXPECT_EQ(box.points[0], QPoint(px(30), py(140))) << c.mode;
            EXPECT_EQ(box.points[1], QPoint(px(180), py(40))) << c.mode;
            backgrounds += box.brush.color == pen_info[10].color ? 1 : 0;
            white_boxes += box.brush.color == pen_info[8].color ? 1 : 0;
        }
        EXPECT_EQ(vertical, c.vertical) << c.mode;
        EXPECT_EQ(horizontal, c.horizontal) << c.mode;
        EXPECT_EQ(backgrounds, c.backgrounds) << c.mode;
        EXPECT_EQ(white_boxes, c.white_boxes) << c.mode;
    }
}

// Frame mode 10 is meant for a graph that is already drawn: it puts a further y axis to the right
// of the frame and colours it like its data, so the reader can tell which curve belongs to it.
TEST_F(PlotRenderer, FrameModeTenAddsOnlyASecondYAxis)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 50, 10, 1);
    // The title is set to show that this mode leaves it out: centred over the frame, it would
    // start left of 180 mm and fail the position check below.
    plot_para.title = QStringLiteral("Title");
    plot_para.title_height = 5;
    plot_para.pen_data = 4;
    plot(plot_para, {0, 3}, {10, 40});
    for (const recorded_primitive& text : recorded(kind::text)) {
        EXPECT_EQ(text.text_color, pen_info[4].color) << text.text.toStdString();
        EXPECT_GT(text.points[0].x(), px(180)) << text.text.toStdString();
    }
    // The loop above passes on an empty list, so the presence of axis labels needs a check of its
    // own.
    EXPECT_FALSE(recorded(kind::text).empty());
    EXPECT_TRUE(recorded(kind::rectangle).empty());
    for (const recorded_primitive& line : visible_lines())
        EXPECT_EQ(line.pen.color, pen_info[4].color);
}

TEST_F(PlotRenderer, TitleAndTranslatedTexts)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 1, 0);
    plot_para.title = QStringLiteral("Reflectance");
    plot_para.title_height = 5;
    plot_para.x_axis.text = QStringLiteral("Wavelength");
    plot_para.x_axis.unit_str = QStringLiteral("nm");
    plot(plot_para, {}, {});
    // With translations off, the renderer itself copies each original text into its translated
    // counterpart, and the translated one is what gets drawn.
    EXPECT_EQ(plot_para.translated_title, QStringLiteral("Reflectance"));
    EXPECT_EQ(plot_para.x_axis.translated_text, QStringLiteral("Wavelength"));
    EXPECT_EQ(plot_para.x_axis.translated_unit_str, QStringLiteral("nm"));
    const std::vector<recorded_primitive> texts = recorded(kind::text);
    ASSERT_FALSE(texts.empty());
    // The title comes first, centred over the frame with its baseline 5 % of the y axis above it.
    const tvector_text meter(0, 0, 1, QString(), 5, 0, 0, 0);
    EXPECT_EQ(texts[0].text, QStringLiteral("Reflectance"));
    EXPECT_TRUE(near(texts[0].points[0], 105 - meter.width(QStringLiteral("Reflectance")) / 2, 145));

    // With translations on, the caller has translated and the renderer keeps what it finds.
    use_translations = true;
    // The translated title now differs from the original, so copying the original again would
    // overwrite the translation and be noticed.
    plot_para.translated_title = QStringLiteral("Reflexion");
    plot(plot_para, {}, {});
    EXPECT_EQ(plot_para.translated_title, QStringLiteral("Reflexion"));
}

// Of three points only the last two matter: the arrow runs from (80, 90) to (130, 90) and the
// first point leaves no line. Each barb goes 4 mm back from the head and 2 mm to one side.
TEST_F(PlotRenderer, ArrowPointsAtTheLastPoint)
{
    xy_plotparameter_object plot_para = graph(0, 3, 0, 1, 0, 1001);
    plot(plot_para, {0.5f, 1, 2}, {0.1f, 0.5f, 0.5f});
    std::vector<recorded_primitive> lines = visible_lines();
    ASSERT_EQ(lines.size(), 3U);
    // The shaft from x = 1 to the head at x = 2, then two barbs back from the head.
    EXPECT_TRUE(near(lines[0].points[0], 80, 90) && near(lines[0].points[1], 130, 90));
    EXPECT_TRUE(near(lines[1].points[0], 130, 90) && near(lines[1].points[1], 126, 92));
    EXPECT_TRUE(near(lines[2].points[0], 130, 90) && near(lines[2].points[1], 126, 88));

    // A tail outside the viewport is cut at its edge; a head outside draws nothing.
    target.clear();
    // The tail at x = -1 would lie at -20 mm and is moved to the left edge at 30 mm, while head
    // and barbs stay. In the second drawing the head at x = 4 would lie at 230 mm; an arrow
    // without its tip would mislead, so the shaft is dropped too.
    plot(plot_para, {-1, 2}, {0.5f, 0.5f});
    lines = visible_lines();
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_TRUE(near(lines[0].points[0], 30, 90)) << lines[0].describe().toStdString();
    target.clear();
    plot(plot_para, {1, 4}, {0.5f, 0.5f});
    EXPECT_TRUE(target.entries(kind::line).empty());
}

TEST_F(PlotRenderer, SymbolsOfEveryPointMode)
{
    struct symbol_case {
        int16_t mode;
        int ellipses, rectangles, lines;
    };
    // A mode is told apart by the kind and number of its primitives. The modes 9, 10 and 20 draw
    // no symbol at all, and a bar (15) is the stack of nested boxes that makes ten rectangles at
    // this radius.
    const symbol_case cases[] = {
        {11, 1, 0, 0}, {12, 0, 1, 0}, {13, 0, 0, 4}, {14, 0, 0, 3}, {15, 0, 10, 0}, {16, 1, 0, 0},
        {17, 0, 0, 1}, {18, 4, 0, 0}, {19, 1, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}, {9, 0, 0, 0},
    };
    for (const symbol_case& c : cases) {
        target.clear();
        plot_symbol(100, 100, c.mode, 4, 0, 1.05f, 80, 0, 0);
        EXPECT_EQ(recorded(kind::ellipse).size(), size_t(c.ellipses)) << c.mode;
        EXPECT_EQ(recorded(kind::rectangle).size(), size_t(c.rectangles)) << c.mode;
        EXPECT_EQ(visible_lines().size(), size_t(c.lines)) << c.mode;
        for (const recorded_primitive& line : visible_lines())
            EXPECT_EQ(line.pen.color, pen_info[4].color) << c.mode;
    }

    target.clear();
    plot_symbol(100, 100, 18, 4, 0, 1, 0, 0, 0);
    std::vector<color_ref> fills;
    for (const recorded_primitive& ball : recorded(kind::ellipse))
        fills.push_back(ball.brush.color);
    // The order matters because later ellipses are painted over earlier ones: black comes first,
    // then ever lighter greys. These colours are fixed and do not follow the pen passed in.
    EXPECT_EQ(fills, std::vector<color_ref>({0x000000, 0x646464, 0x969696, 0xC8C8C8}));

    // Dots: radius r / 2 and r / 3, filled in the symbol's pen.
    for (const auto& [mode, radius] : {std::pair{int16_t(16), 15}, std::pair{int16_t(19), 10}}) {
        target.clear();
        plot_symbol(100, 100, mode, 4, 0, 3, 0, 0, 0);
        const recorded_primitive dot = recorded(kind::ellipse).at(0);
        EXPECT_EQ(dot.points[1].x() - dot.points[0].x(), 2 * radius) << mode;
        EXPECT_EQ(dot.brush.color, pen_info[4].color) << mode;
    }

    // The thin line runs from the point to the baseline.
    target.clear();
    plot_symbol(100, 100, 17, 4, 0, 1, 80, 0, 0);
    const recorded_primitive stem = visible_lines().at(0);
    EXPECT_TRUE(near(stem.points[0], 100, 100) && near(stem.points[1], 100, 80));
}

TEST_F(PlotRenderer, LegendListsItsEntriesInColumns)
{
    legend_plotparameter legend;
    legend.top = 150;
    legend.left = 200;
    legend.height = 4;
    legend.width = 80;
    legend.mode = 1;
    std::array<QString, legend_entries> names;
    std::array<QString, legend_entries> parameters;
    // Pens, modes, names and parameters share one index per legend row, so the four arrays have to
    // be filled in step.
    std::array<int16_t, legend_entries> pens{};
    std::array<int16_t, legend_entries> modes{};
    names[0] = QStringLiteral("Measured");
    names[1] = QStringLiteral("Simulated");
    names[2] = QStringLiteral("Peaks");
    parameters[0] = QStringLiteral("20 nm");
    parameters[1] = QStringLiteral("40 nm");
    parameters[2] = QStringLiteral("60 nm");
    pens[0] = 2;
    pens[1] = 4;
    pens[2] = 3;
    modes[0] = 1;
    modes[1] = 3;
    modes[2] = 11;

    draw_legend(legend, names, parameters, pens, modes, 1);
    EXPECT_TRUE(target.log.empty()) << "no entry is active";

    // The positions of the flags do not select the names: the first active flag takes names[0],
    // the second names[1], and so on. Flags 7, 20 and 30 therefore list the first three names.
    // Index 50 lies just past the counted range 0 to 49 and adds no row.
    legend.active[7] = 1;
    legend.active[20] = 1;
    legend.active[30] = 1;
    legend.active[50] = 1;  // beyond the fifty that count
    draw_legend(legend, names, parameters, pens, modes, 1);

    // A white box of 4 rows of 6 mm with a frame in pen 1.
    const std::vector<recorded_primitive> boxes = recorded(kind::rectangle);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].brush.color, pen_info[8].color);
    // A row is one and a half times the letter height, 6 mm for 4 mm letters. Three entries take
    // four rows of space, so the box reaches from 150 down to 126 mm.
    EXPECT_TRUE(near(boxes[0].points[0], 200, 150) && near(boxes[0].points[1], 280, 126));

    // Mode 1: names at 50 % of the width, no parameters, each row 6 mm below the previous one.
    const tvector_text meter(0, 0, 1, QString(), 4, 0, 0, 0);
    const std::vector<recorded_primitive> texts = recorded(kind::text);
    ASSERT_EQ(texts.size(), 3U);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, names[i]);
        // Half of the 80 mm width added to the left edge gives x = 240. The baselines come out at
        // 143, 137 and 131 mm.
        EXPECT_TRUE(near(texts[i].points[0], 240, 150 - 6.0f * (i + 1) + 1 - 2)) << texts[i].describe().toStdString();
    }

    // Samples 4 mm in: a solid line, a dashed line, a circle 7.5 mm further.
    std::vector<recorded_primitive> samples;
    // The frame of the box also consists of lines, so those in its pen are skipped. The dashed
    // sample arrives as several pieces, which is why the count below is a minimum and samples[1]
    // is its first dash.
    for (const recorded_primitive& line : visible_lines())
        if (line.pen.color != pen_info[1].color)
            samples.push_back(line);
    ASSERT_GE(samples.size(), 2U);
    // The sample lies 2 mm above the text baseline, half the letter height, which puts it level
    // with the middle of the letters. It is 15 mm long, and a symbol sits at its centre: 204 + 7.5
    // = 211.5 mm.
    EXPECT_TRUE(near(samples[0].points[0], 204, 145) && near(samples[0].points[1], 219, 145));
    EXPECT_EQ(samples[0].pen.color, pen_info[2].color);
    EXPECT_EQ(samples[1].pen.color, pen_info[4].color);
    EXPECT_TRUE(near(samples[1].points[0], 204, 139)) << "the dashed sample begins with a dash";
    const std::vector<recorded_primitive> circles = recorded(kind::ellipse);
    ASSERT_EQ(circles.size(), 1U);
    EXPECT_TRUE(near((circles[0].points[0] + circles[0].points[1]) / 2, 211.5f, 133));

    // Mode 24: no box; names at 65 %, parameters at 40 %.
    target.clear();
    // Now there are two texts per row, the name before its parameter although the parameter stands
    // further left: 65 % of 80 mm gives x = 252 and 40 % gives 232.
    legend.mode = 24;
    draw_legend(legend, names, parameters, pens, modes, 1);
    EXPECT_TRUE(recorded(kind::rectangle).empty());
    const std::vector<recorded_primitive> columns = recorded(kind::text);
    ASSERT_EQ(columns.size(), 6U);
    EXPECT_TRUE(near(columns[0].points[0], 252, 143));
    EXPECT_TRUE(near(columns[1].points[0], 232, 143));
    EXPECT_EQ(columns[1].text, QStringLiteral("20 nm"));
}

// A legend on a small picture keeps texts of the least readable height, as the tick labels do, its
// rows apart and inside its box; on a large one the texts keep the height asked for.
TEST_F(PlotRenderer, LegendTextsStayReadableOnSmallPictures)
{
    legend_plotparameter legend;
    legend.top = 150;
    legend.left = 200;
    legend.height = 3;
    legend.width = 80;
    legend.mode = 1;
    legend.active[0] = legend.active[1] = legend.active[2] = 1;
    std::array<QString, legend_entries> names;
    names[0] = QStringLiteral("R 20 nm");
    names[1] = QStringLiteral("R 40 nm");
    names[2] = QStringLiteral("R 60 nm");
    const struct {
        const char* what;
        int32_t pixels_x;
        int32_t pixels_y;
        // A lower bound for the size of the font height in pixels. At 1 pixel per mm letters of 3
        // mm would be about 3 pixels high, and on the thumbnail about half of that, so there the
        // least readable height has to take over.
        int32_t least_cell;
    } cases[] = {
        {"10 pixels per mm", 2970, 2100, 50},
        {"1 pixel per mm", 297, 210, least_readable_text_cell},
        {"a thumbnail", 150, 106, least_readable_text_cell},
    };
    for (const auto& c : cases) {
        // These globals set the scale from page millimetres to pixels, so they must be changed
        // before the legend is drawn. The recorder needs no real picture of that size.
        pixel_maxx = c.pixels_x;
        pixel_maxy = c.pixels_y;
        target.clear();
        draw_legend(legend, names, {}, {2, 4, 3}, {1, 1, 1}, 1);
        const std::vector<recorded_primitive> texts = recorded(recorded_primitive::kind::text);
        ASSERT_EQ(texts.size(), 3U) << c.what;
        for (const recorded_primitive& text : texts)
            EXPECT_GE(std::abs(text.font.height), c.least_cell) << c.what << ": " << text.text.toStdString();
        // Enlarged texts would run into each other if the rows kept their nominal distance.
        // Joining the overlapping texts into one string lets a failure show which ones they are.
        EXPECT_EQ(overlapping_texts(target).join(u'\n').toStdString(), "") << c.what;
        const std::vector<recorded_primitive> boxes = recorded(recorded_primitive::kind::rectangle);
        ASSERT_FALSE(boxes.empty()) << c.what;
        // Device y grows downwards, so a bottom edge at or beyond the last baseline means that the
        // box has grown with its rows.
        EXPECT_GE(boxes[0].points.boundingRect().bottom(), texts.back().points[0].y()) << c.what;
    }
}

// ---- Whole graphs as pictures ----

// Pictures of whole graphs compared with references kept beside the tests.
class PlotPictures : public testing::Test {
protected:
    // 3 pixels per millimetre of the A4 page.
    QImage image{891, 630, QImage::Format_RGB32};

    // The globals are initialised first so that the image size and the translation switch set
    // afterwards stand. A new QImage holds undefined pixels, so without the white fill the areas
    // left unpainted would differ from run to run.
    void SetUp() override
    {
        initialize_drawing_globals();
        pixel_maxx = image.width();
        pixel_maxy = image.height();
        use_translations = false;
        image.fill(Qt::white);
    }

    // draw() already resets both pointers; doing it again here covers a drawing that was left by
    // an exception. The second initialisation keeps this image's size from carrying over into
    // other tests.
    void TearDown() override
    {
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
    }

    // Painting and text measurement use the same target, so texts are placed by the widths they
    // are drawn with. The target lives only in this function: the pointers have to be reset before
    // it returns, or they would dangle, and it is gone before the image is compared.
    template <class drawing>
    void draw(drawing draw_graph)
    {
        painter_drawing_target target(image);
        current_dc = &target;
        measure_textextent_dc = &target;
        draw_graph();
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
    }

    // The leading :: is needed because this member hides the free function of the same name. The
    // reference folder is found from the path of this source file, so the sources must still be at
    // that path when the tests run.
    void expect_matches_reference(const QString& name) const
    {
        ::expect_matches_reference(image, QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/reference"),
                                   name);
    }
};

// Sets the letter height along with the texts, since an axis whose letter height is 0 shows no
// labels. The texts are read as Latin-1, and an empty unit is allowed.
void label_axis(axis_object& axis, const char* text, const char* unit)
{
    axis.text = QString::fromLatin1(text);
    axis.unit_str = QString::fromLatin1(unit);
    axis.letter_height = 3.5f;
}

TEST_F(PlotPictures, SpectrumWithGridLegendAndSymbols)
{
    draw([] {
        // Reflectance of a thin coating: interference fringes over a slow rise.
        const int n = 801;
        std::vector<float> simulated(n);
        for (int i = 0; i < n; ++i) {
            const double lambda = 300 + i;
            // With i from 0 to 800 the wavelength runs from 300 to 1100, matching the limits given
            // to bare_plot. The curve stays between 6 and 38, inside the axis 0..50; at 300 the
            // cosine is -1 and the value is exactly 18 - 12 = 6.
            simulated[size_t(i)] = float(18 + 0.01 * (lambda - 300) + 12 * std::cos(2 * std::numbers::pi * 1650 / lambda));
        }
        std::vector<float> x;
        std::vector<float> measured;
        // Steps of 40 from 320 to 1080 give twenty points. The steps are whole numbers, which a
        // double holds exactly, so the last point is reached reliably.
        for (double lambda = 320; lambda <= 1080; lambda += 40) {
            x.push_back(float(lambda));
            measured.push_back(float(18.6 + 0.01 * (lambda - 300) + 11.5 * std::cos(2 * std::numbers::pi * 1640 / lambda)));
        }

        xy_plotparameter_object plot_para;
        set_axis(plot_para.x_axis, 300, 1100, 35, 240);
        set_axis(plot_para.y_axis, 0, 50, 35, 140);
        label_axis(plot_para.x_axis, "Wavelength", "nm");
        label_axis(plot_para.y_axis, "Reflectance", "%");
        plot_para.title = QStringLiteral("Reflectance of a coated pane");
        plot_para.title_height = 5;
        plot_para.frame_mode = 3;
        plot_para.grid_line_mode = 2;
        plot_para.line_mode = 1;
        plot_para.pen_data = 2;
        plot_para.pen_frame = 1;
        plot_para.pen_grid = 10;
        bare_plot({}, simulated, true, 300, 1100, n, plot_para);

        // The same object is used again so that the points fall on the axes of the curve. Only the
        // data are drawn this time; a second complete frame could paint its box over the curve.
        plot_para.frame_mode = 0;
        plot_para.line_mode = 11;
        plot_para.pen_data = 4;
        bare_plot(x, measured, false, 0, 0, int32_t(x.size()), plot_para);

        legend_plotparameter legend;
        legend.top = 170;
        legend.left = 200;
        legend.height = 3;
        legend.width = 70;
        legend.mode = 1;
        legend.active[0] = 1;
        legend.active[1] = 1;
        std::array<QString, legend_entries> names;
        names[0] = QStringLiteral("Simulation");
        names[1] = QStringLiteral("Measurement");
        // Pens and modes repeat the values used for the two drawings above and have to be changed
        // together with them, or the legend would show the wrong samples.
        draw_legend(legend, names, {}, {2, 4}, {1, 11}, 1);
    });
    expect_matches_reference(QStringLiteral("spectrum_plot"));
}

TEST_F(PlotPictures, LogarithmicAxes)
{
    draw([] {
        std::vector<float> x;
        std::vector<float> absorption;
        std::vector<float> scattering;
        for (int i = 0; i <= 400; ++i) {
            // The exponent runs from -1 to 3, giving 401 values from 0.1 to 1000 with a hundred
            // steps per decade, evenly spaced on the logarithmic axis.
            const double f = std::pow(10.0, -1 + i / 100.0);
            x.push_back(float(f));
            // The added 0.02 keeps the curve above the lower limit 0.01: at 1000 the fraction
            // alone has dropped to 0.0002.
            absorption.push_back(float(50 / (1 + (f / 2) * (f / 2)) + 0.02));
            // This curve leaves the axis range at both ends, so the cut at the frame is part of
            // the picture: it starts near 0.003, below 0.01, and ends near 199, above 100.
            scattering.push_back(float(0.05 * std::pow(f, 1.2)));
        }
        xy_plotparameter_object plot_para;
        set_axis(plot_para.x_axis, 0.1f, 1000, 35, 240, -1);
        set_axis(plot_para.y_axis, 0.01f, 100, 35, 140, -1);
        label_axis(plot_para.x_axis, "Frequency", "THz");
        label_axis(plot_para.y_axis, "Absorption", "1/cm");
        plot_para.title = QStringLiteral("Absorption and scattering");
        plot_para.title_height = 5;
        plot_para.frame_mode = 3;
        plot_para.grid_line_mode = 2;
        plot_para.line_mode = 1;
        plot_para.pen_data = 4;
        plot_para.pen_frame = 1;
        plot_para.pen_grid = 10;
        bare_plot(x, absorption, false, 0, 0, int32_t(x.size()), plot_para);

        plot_para.frame_mode = 0;
        plot_para.line_mode = 7;
        plot_para.pen_data = 2;
        bare_plot(x, scattering, false, 0, 0, int32_t(x.size()), plot_para);
    });
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    expect_matches_reference(QStringLiteral("logarithmic_plot"));
}

TEST_F(PlotPictures, BarsWithASecondYAxis)
{
    draw([] {
        const std::vector<float> months = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        // The value 8 exceeds the upper limit 6, so its bar is cut at the top of the frame, and
        // the negative values hang from the zero line.
        const std::vector<float> deviation = {1.2f, -0.8f, 2.5f, 3.1f, -2.2f, 0.4f, 8.0f, 1.7f, -1.1f, 2.0f, -2.7f, 0.9f};
        const std::vector<float> thickness = {82, 84, 88, 93, 91, 96, 104, 101, 97, 99, 94, 95};

        xy_plotparameter_object plot_para;
        // The limits 0 and 13 leave one unit free on each side of the months 1 to 12, so the outer
        // bars do not touch the frame.
        set_axis(plot_para.x_axis, 0, 13, 35, 210);
        set_axis(plot_para.y_axis, -3, 6, 35, 140);
        plot_para.x_axis.tick_length = 1;
        label_axis(plot_para.x_axis, "Month", "");
        label_axis(plot_para.y_axis, "Deviation", "nm");
        plot_para.title = QStringLiteral("Deviation from the target thickness");
        plot_para.title_height = 5;
        plot_para.frame_mode = 8;
        plot_para.grid_line_mode = 1;
        plot_para.line_mode = 15;
        plot_para.pen_data = 12;
        plot_para.pen_frame = 1;
        plot_para.pen_grid = 1;
        bare_plot(months, deviation, false, 0, 0, 12, plot_para);

        // The second curve keeps the x axis, so both series line up by month, but gets y limits of
        // its own: 82 to 104 would lie far outside -3..6. Its axis is drawn on the right in pen 2,
        // the colour of the curve.
        plot_para.frame_mode = 10;
        plot_para.line_mode = 1;
        plot_para.pen_data = 2;
        set_axis(plot_para.y_axis, 80, 110, 35, 140);
        label_axis(plot_para.y_axis, "Thickness", "nm");
        bare_plot(months, thickness, false, 0, 0, 12, plot_para);
    });
    expect_matches_reference(QStringLiteral("bar_plot"));
}

}  // namespace plot_renderer_cases
