// The two graphs of the complex fields and their windows: automatic scaling with the imaginary
// graph's frame modes, rescaling, panning and zooming by keys and mouse, the plot-parameter
// backups, the pointer read-out, drawing into a picture, and the menus of both windows.
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/complex_field_view.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/image_control.h"
#include "objects/fields/range_dialog.h"
#include "objects/tests/complex_field_test_support.h"
#include "objects/tests/plot_parameter_steps.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace complex_field_view_test {

// Checks two field models, nv_generic_complex_field and Tgeneric_complex_field, by setting values
// or axis limits by hand, calling one operation and comparing the resulting limits, pens, titles,
// pixels or menu captions. Both models carry a real and an imaginary plot-parameter set, and the
// imaginary frame mode decides how the second follows the first: 0 shares the real frame, 10 is a
// right axis with its own y range, 3 is a graph with its own place. Page and tablet state is
// global, so the fixture resets it around each test. Dialogs are answered by steps that must be
// queued before the call that opens them; runner_ keeps their titles, and scripted_dialogs() logs
// file choices and messages.
class complex_field_graphs : public testing::Test {
protected:
    void SetUp() override { initialize_drawing_globals(); }
    // Runs after a failed test too. Without the reset, a test that stops while tablet_ctrl_down is
    // true would make later mouse zooms act as if Ctrl were held.
    void TearDown() override
    {
        tablet_ctrl_down = false;
        initialize_drawing_globals();
    }

    // The tick length is written on each call, so a test that checks whether an operation keeps or
    // clears the ticks passes a value of its own, such as 7 or 50.
    static void set_limits(axis_object& axis, float min, float max, float tick = 1)
    {
        axis.data_min = min;
        axis.data_max = max;
        axis.tick_length = tick;
    }

    // Compares with the float tolerance of a few units in the last place, because the limits come
    // out of float arithmetic. Both checks are non-fatal, so a wrong minimum does not hide a wrong
    // maximum. A failure is reported at the lines in here, so what tells which call it came from.
    static void expect_limits(const axis_object& axis, float min, float max, const char* what = "")
    {
        EXPECT_FLOAT_EQ(axis.data_min, min) << what;
        EXPECT_FLOAT_EQ(axis.data_max, max) << what;
    }

    // The pixel of a data point of the graph.
    static QPoint pixel_of(const xy_plotparameter_object& graph, float x, float y)
    {
        // The result is in whole pixels, so converting it back gives a value near x and y, not
        // exactly them. Tests that need the exact centre read it back with screen_to_world.
        int32_t px = 0;
        int32_t py = 0;
        world_to_screen(x, y, graph, px, py);
        return {px, py};
    }

    // A member, so each test starts with an empty queue and an empty list of shown titles. The
    // counts of runner_.shown in the tests rely on that.
    scripted_modal_runner runner_;
};

// A template because the two field models are both filled this way. The vectors are taken by value
// and moved into the field; im has to be as long as re, whose size alone sets the number of
// points.
template <class field>
void set_values(field& f, float min, float max, std::vector<float> re, std::vector<float> im)
{
    // The size has to be read before re is moved from. The data are assigned after the range, so
    // whatever set_range does to them, the field ends with the given values.
    f.set_range(min, max, static_cast<int32_t>(re.size()), spec_unit_type::nanometer);
    f.real_data = std::move(re);
    f.imag_data = std::move(im);
}

// Runs the default frame mode through three cases: a new field, linear data whose extremes lie in
// different parts, and logarithmic axes.
TEST_F(complex_field_graphs, automatic_scaling_puts_both_parts_on_one_axis)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    // A title and a line mode that differ from the real graph's, so that the comparisons below can
    // show they are overwritten by the copy.
    field.plotpara_imag.title = QStringLiteral("own title");
    field.plotpara_imag.line_mode = 12;
    field.auto_scale_graphics(true, true);
    const xy_plotparameter_object& real = field.plotpara_real;
    // A new field scales y to 0 ... 1 and x to 200 ... 2500, each widened by 5 % of its range at
    // both ends: 0.05 for y, and 0.05 * 2300 = 115 for x.
    expect_limits(real.y_axis, -0.05f, 1.05f, "y");
    expect_limits(real.x_axis, 200 - 115.0f, 2500 + 115.0f, "x");
    // A tick length of 0 stands for automatic ticks.
    EXPECT_EQ(real.x_axis.tick_length, 0.0f);
    EXPECT_EQ(real.y_axis.tick_length, 0.0f);
    // The imaginary graph is a copy of the real one, drawn into its frame in pen 2.
    const xy_plotparameter_object& imag = field.plotpara_imag;
    expect_limits(imag.y_axis, -0.05f, 1.05f, "imaginary y");
    EXPECT_EQ(imag.frame_mode, 0);
    EXPECT_EQ(imag.pen_data, 2);
    EXPECT_EQ(imag.title, real.title);
    EXPECT_EQ(imag.line_mode, real.line_mode);

    // Both parts decide the range; short axes become 5 mm long.
    set_values(field, 400, 800, {1, 3, 2}, {-4, 0, 0.5f});
    field.plotpara_real.y_axis.len = 2;
    // The first flag is for the x axis and the second for the y axis. With x switched off, the x
    // axis keeps the limits of the new field although the data now run from 400 to 800.
    field.auto_scale_graphics(false, true);
    expect_limits(field.plotpara_real.y_axis, -4.35f, 3.35f, "both parts");
    EXPECT_EQ(field.plotpara_real.y_axis.len, 5.0f);
    expect_limits(field.plotpara_real.x_axis, 200 - 115.0f, 2500 + 115.0f, "x kept");

    // Logarithmic axes take 95 % and 105 % of the extremes.
    field.plotpara_real.x_axis.decimals = -1;
    // A negative decimals value makes an axis logarithmic. The two axes get different negative
    // values, -1 and -2, and both are scaled that way.
    field.plotpara_real.y_axis.decimals = -2;
    // The smallest value is the real 1 and the largest the imaginary 10, so y becomes 0.95 ...
    // 10.5. On x, 400 and 800 give 380 and 840. The values stay above 0, as a logarithm needs.
    set_values(field, 400, 800, {1, 3, 2}, {10, 5, 4});
    field.auto_scale_graphics(true, true);
    expect_limits(field.plotpara_real.x_axis, 380, 840, "logarithmic x");
    expect_limits(field.plotpara_real.y_axis, 0.95f, 10.5f, "logarithmic y");
}

// Automatic scaling runs while painting: a first value that is not finite is noted on the board, once
// per part, never in a message box, and the extremes start from 0.
TEST_F(complex_field_graphs, a_first_value_that_is_not_finite_is_noted_on_the_board)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    create_message_board();
    // Frame mode 0 scales both parts together and mode 10 scales them apart. Either way each part
    // has to leave one line on the board.
    for (const int16_t imaginary_frame : {int16_t(0), int16_t(10)}) {
        SCOPED_TRACE(imaginary_frame);
        // The board outlives the round, so it is emptied here; otherwise the second round would
        // count four lines instead of two.
        message_board->clear();
        Tgeneric_complex_field field;
        // Both parts begin with a bad value, one NaN and one infinite. Starting from 0, the real
        // part spans 0 ... 3 with a margin of 0.15, and the imaginary part 0 ... 4 with a margin
        // of 0.2. Together they span 0 ... 4.
        set_values(field, 400, 800, {nan, 3, 2}, {-inf, 4, 1});
        field.plotpara_imag.frame_mode = imaginary_frame;
        field.auto_scale_graphics(true, true);
        EXPECT_TRUE(scripted_dialogs().log.empty());
        EXPECT_EQ(message_board->lines().size(), 2);
        if (imaginary_frame == 10) {
            expect_limits(field.plotpara_real.y_axis, -0.15f, 3.15f, "real");
            expect_limits(field.plotpara_imag.y_axis, -0.2f, 4.2f, "imaginary");
        } else {
            expect_limits(field.plotpara_real.y_axis, -0.2f, 4.2f, "both parts");
        }
    }
    destroy_message_board();
}

// Follows one imaginary graph from frame mode 10 to 3 and back to 0, to show which settings each
// mode keeps in automatic scaling and in the step before drawing.
TEST_F(complex_field_graphs, a_right_axis_keeps_its_own_range_until_the_frame_mode_changes)
{
    Tgeneric_complex_field field;
    // The real part spans 1 ... 3 and the imaginary part 2 ... 4, each with a margin of 0.1. A
    // shared axis would give 0.85 ... 4.15 for both, so the limits below tell the two modes apart.
    set_values(field, 400, 800, {1, 3, 2}, {2, 4, 3});
    field.plotpara_imag.frame_mode = 10;
    field.plotpara_imag.title = QStringLiteral("own");
    field.plotpara_real.x_axis.len = 1;
    field.auto_scale_graphics(true, true);
    expect_limits(field.plotpara_real.y_axis, 0.9f, 3.1f, "real");
    expect_limits(field.plotpara_imag.y_axis, 1.9f, 4.1f, "imaginary");
    EXPECT_EQ(field.plotpara_real.x_axis.len, 5.0f);
    // The x axis is still shared in frame mode 10: 400 ... 800 with a margin of 20, and the length
    // raised from 1 to 5 is taken over as well.
    expect_limits(field.plotpara_imag.x_axis, 380, 820, "imaginary x");
    EXPECT_EQ(field.plotpara_imag.x_axis.len, 5.0f);
    // Unlike in frame mode 0, the graph is not replaced by a copy, so its title and its mode
    // survive.
    EXPECT_EQ(field.plotpara_imag.title, QStringLiteral("own"));
    EXPECT_EQ(field.plotpara_imag.frame_mode, 10);

    // Equal values give a range of 1 about them on their own axis.
    field.imag_data = {7, 7, 7};
    // A flat curve has no range to take 5 % of. The 7 is first widened to 6.5 ... 7.5, and the
    // margin of 0.05 then gives 6.45 ... 7.55.
    field.auto_scale_graphics(false, true);
    expect_limits(field.plotpara_imag.y_axis, 6.45f, 7.55f, "flat imaginary");

    // At drawing the right axis takes the x axis and the place of the y axis.
    field.plotpara_real.y_axis.offset = 44;
    field.plotpara_real.y_axis.len = 120;
    field.plotpara_real.x_axis.data_max = 900;
    // The call works on the field's own parameter sets, so its effect is read from the field
    // afterwards. It brings the right axis in line with real axes that were changed since the last
    // scaling.
    take_over_for_drawing({field.plotpara_real, field.plotpara_imag});
    EXPECT_EQ(field.plotpara_imag.y_axis.offset, 44.0f);
    EXPECT_EQ(field.plotpara_imag.y_axis.len, 120.0f);
    EXPECT_EQ(field.plotpara_imag.x_axis.data_max, 900.0f);
    expect_limits(field.plotpara_imag.y_axis, 6.45f, 7.55f, "own range at drawing");

    // Frame mode 3: a graph of its own, kept at drawing, until automatic scaling copies the real one.
    field.plotpara_imag.frame_mode = 3;
    // Differs from the real graph's offset of 44, so that a wrong takeover would show.
    field.plotpara_imag.y_axis.offset = 120;
    take_over_for_drawing({field.plotpara_real, field.plotpara_imag});
    EXPECT_EQ(field.plotpara_imag.y_axis.offset, 120.0f);
    field.auto_scale_graphics(true, true);
    // Scaling in frame mode 3 puts the graph back into the real frame, so its own offset of 120
    // and its title are lost to the copy. A right axis keeps its mode in the same call.
    EXPECT_EQ(field.plotpara_imag.frame_mode, 0);
    EXPECT_EQ(field.plotpara_imag.y_axis.offset, 44.0f);
    EXPECT_EQ(field.plotpara_imag.title, field.plotpara_real.title);
}

// The arguments come in pairs, x first: the size of the new range in percent of the automatic one,
// then the position of its centre in percent of the automatic range.
TEST_F(complex_field_graphs, rescaling_sets_a_share_of_the_automatic_range)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    set_values(field, 0, 100, {0, 100}, {0, 0});
    // The automatic ranges are 110 wide. On x, 50 % is 55 around the middle 50, so 22.5 ... 77.5.
    // On y, 200 % is 220 around the minimum -5, so -115 ... 105.
    field.rescale_graph(50, 50, 200, 0);
    // Automatic x range -5 ... 105: half of it around its middle.
    expect_limits(field.plotpara_real.x_axis, 22.5f, 77.5f, "x");
    // Automatic y range -5 ... 105: twice of it around its minimum.
    expect_limits(field.plotpara_real.y_axis, -115, 105, "y");
    expect_limits(field.plotpara_imag.y_axis, -115, 105, "imaginary follows");
    EXPECT_EQ(field.plotpara_imag.pen_data, 2);

    field.plotpara_imag.frame_mode = 10;
    field.imag_data = {10, 20};
    // The y pair applies to the right axis on its own scale. Values 10 ... 20 give the automatic
    // range 9.5 ... 20.5; half of its 11 is 5.5, placed around 15, so 12.25 ... 17.75. The x axis
    // is taken from the real graph.
    field.rescale_graph(100, 0, 50, 50);
    expect_limits(field.plotpara_imag.x_axis, field.plotpara_real.x_axis.data_min, field.plotpara_real.x_axis.data_max);
    expect_limits(field.plotpara_imag.y_axis, 12.25f, 17.75f, "right axis");
}

// The moves add up over the test, so each expected range builds on the one before it.
TEST_F(complex_field_graphs, panning_moves_by_quarter_ranges)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    set_limits(field.plotpara_real.x_axis, 0, 100, 7);
    set_limits(field.plotpara_real.y_axis, -2, 2, 7);
    set_limits(field.plotpara_imag.y_axis, 10, 20);
    // The y range is 4, so one step is 1 and -2 ... 2 becomes -1 ... 3.
    field.move_graphic_view_up();
    expect_limits(field.plotpara_real.y_axis, -1, 3);
    field.move_graphic_view_left_down();
    expect_limits(field.plotpara_real.x_axis, -25, 75);
    expect_limits(field.plotpara_real.y_axis, -2, 2);
    // Starting at x -25 ... 75, the two steps right of 25 each give 25 ... 125, and the one step
    // up gives y -1 ... 3. The range keeps its width, and the tick length of 7 stays.
    field.move_graphic_view_right_up();
    field.move_graphic_view_right();
    expect_limits(field.plotpara_real.x_axis, 25, 125);
    expect_limits(field.plotpara_real.y_axis, -1, 3);
    EXPECT_EQ(field.plotpara_real.x_axis.tick_length, 7.0f);
    // The imaginary graph drawn into the real frame moves with it at drawing, not here.
    expect_limits(field.plotpara_imag.y_axis, 10, 20);

    // A right axis moves with its own steps; a logarithmic axis moves in decades.
    field.plotpara_imag.frame_mode = 10;
    field.plotpara_real.y_axis.decimals = -1;
    set_limits(field.plotpara_real.y_axis, 1, 10000);
    // The logarithmic real axis goes down one decade at both ends, 1 ... 10000 to 0.1 ... 1000.
    // The linear right axis moves by a quarter of its own range of 10, to 7.5 ... 17.5.
    field.move_graphic_view_down();
    expect_limits(field.plotpara_real.y_axis, 0.1f, 1000);
    expect_limits(field.plotpara_imag.y_axis, 7.5f, 17.5f);
    // Two opposite diagonal moves cancel out, on the linear x axis and on the logarithmic y axis
    // alike.
    field.move_graphic_view_left_up();
    field.move_graphic_view_right_down();
    expect_limits(field.plotpara_real.y_axis, 0.1f, 1000);
    expect_limits(field.plotpara_real.x_axis, 25, 125);
}

// The flag zoom_x chooses the axis that the zoom keys act on: x when it is true, y when it is
// false.
TEST_F(complex_field_graphs, key_zoom_halves_and_key_dezoom_doubles)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    field.zoom_x = false;
    set_limits(field.plotpara_real.y_axis, 0, 100, 10);
    // The middle stays in place: 0 ... 100 becomes 25 ... 75. The ticks turn automatic, since a
    // length made for the wide range no longer suits the narrow one.
    field.key_zoom();
    expect_limits(field.plotpara_real.y_axis, 25, 75);
    EXPECT_EQ(field.plotpara_real.y_axis.tick_length, 0.0f);
    field.plotpara_real.y_axis.tick_length = 5;
    // The middle 50 stays and the width goes from 50 to 100. Dezooming y leaves the tick length of
    // 5 alone, while dezooming a linear x axis, checked below, clears it.
    field.key_dezoom();
    expect_limits(field.plotpara_real.y_axis, 0, 100);
    EXPECT_EQ(field.plotpara_real.y_axis.tick_length, 5.0f);

    // On the x axes: dezooming a linear x axis gives automatic ticks.
    field.zoom_x = true;
    set_limits(field.plotpara_real.x_axis, 400, 800, 50);
    // The width of 400 doubles around 600, which gives 200 ... 1000.
    field.key_dezoom();
    expect_limits(field.plotpara_real.x_axis, 200, 1000);
    EXPECT_EQ(field.plotpara_real.x_axis.tick_length, 0.0f);
    // A logarithmic axis zooms in decades and keeps its ticks.
    field.plotpara_real.x_axis.decimals = -1;
    set_limits(field.plotpara_real.x_axis, 1, 10000, 3);
    // Each end moves inwards by one decade: 1 becomes 10, and 10000 becomes 1000.
    field.key_zoom();
    expect_limits(field.plotpara_real.x_axis, 10, 1000);
    EXPECT_EQ(field.plotpara_real.x_axis.tick_length, 3.0f);

    // A right axis zooms along; a graph of its own does not.
    field.zoom_x = false;
    set_limits(field.plotpara_imag.y_axis, 0, 8);
    field.plotpara_imag.frame_mode = 3;
    field.key_zoom();
    expect_limits(field.plotpara_imag.y_axis, 0, 8);
    field.plotpara_imag.frame_mode = 10;
    // The right axis halves around its own middle: 0 ... 8 becomes 2 ... 6.
    field.key_zoom();
    expect_limits(field.plotpara_imag.y_axis, 2, 6);
}

// Positions are given in pixels. The point under the mouse becomes the new centre, so each test
// point is first turned from data values into a pixel.
TEST_F(complex_field_graphs, mouse_zoom_needs_ctrl_and_zooms_about_the_point)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    set_limits(field.plotpara_real.x_axis, 0, 100);
    set_limits(field.plotpara_real.y_axis, 0, 10);
    const QPoint at = pixel_of(field.plotpara_real, 40, 5);

    field.mouse_zoom(at.x(), at.y(), Qt::ShiftModifier);
    expect_limits(field.plotpara_real.x_axis, 0, 100, "without Ctrl");
    EXPECT_TRUE(runner_.shown.isEmpty());

    float x = 0;
    float y = 0;
    // The pixel is rounded, so the zoom centres on the value read back from it and not on exactly
    // 40 and 5. The limits below are built from that value.
    screen_to_world(at.x(), at.y(), field.plotpara_real, x, y);
    EXPECT_NEAR(x, 40, 0.5);
    // Half of the range 100 is 50, so x reaches 25 to each side of the point; half of the range 10
    // gives 2.5 to each side on y.
    field.mouse_zoom(at.x(), at.y(), Qt::ControlModifier);
    expect_limits(field.plotpara_real.x_axis, x - 25, x + 25, "zoomed x");
    expect_limits(field.plotpara_real.y_axis, y - 2.5f, y + 2.5f, "zoomed y");
    EXPECT_EQ(field.plotpara_real.x_axis.tick_length, 0.0f);

    // The tablet's Ctrl counts as Ctrl; zooming out gives twice the range.
    tablet_ctrl_down = true;
    const QPoint centre = pixel_of(field.plotpara_real, x, y);
    field.mouse_dezoom(centre.x(), centre.y(), Qt::NoModifier);
    // The centre passes through pixel rounding once more and may shift a little, so the widths are
    // checked and not the limits. They go from 50 back to 100 on x, and from 5 back to 10 on y.
    EXPECT_NEAR(field.plotpara_real.x_axis.data_max - field.plotpara_real.x_axis.data_min, 100, 1e-3);
    EXPECT_NEAR(field.plotpara_real.y_axis.data_max - field.plotpara_real.y_axis.data_min, 10, 1e-3);
    // Cleared so that the calls below depend on the modifier they pass.
    tablet_ctrl_down = false;

    // Outside the graph: zooming in edits the real graph's parameters, zooming out switches
    // drawing on paint.
    set_limits(field.plotpara_real.x_axis, 0, 100);
    // The x axis ends at 100, so 150 lies to the right of the frame while y is still within it.
    const QPoint outside = pixel_of(field.plotpara_real, 150, 5);
    field.mouse_zoom(outside.x(), outside.y(), Qt::ControlModifier);
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("2D graphics parameters")});
    expect_limits(field.plotpara_real.x_axis, 0, 100, "outside");
    // Checked between the two calls, to show that it is the zoom out that switches the flag on.
    EXPECT_FALSE(field.direct_plot_on_paint);
    field.mouse_dezoom(outside.x(), outside.y(), Qt::ControlModifier);
    EXPECT_TRUE(field.direct_plot_on_paint);
    expect_limits(field.plotpara_real.x_axis, 0, 100, "outside, out");
}

TEST_F(complex_field_graphs, mouse_zoom_centres_a_right_axis_on_the_same_point_of_its_own_scale)
{
    nv_generic_complex_field field(QStringLiteral("Field"));
    field.plotpara_imag.frame_mode = 10;
    set_limits(field.plotpara_real.x_axis, 0, 100);
    set_limits(field.plotpara_real.y_axis, 0, 1);
    // Gives the right axis the place and the x axis of the real graph, as before drawing. Without
    // a common place, one pixel would not stand for the same relative height on both scales.
    take_over_for_drawing({field.plotpara_real, field.plotpara_imag});
    set_limits(field.plotpara_imag.y_axis, 100, 200);
    const QPoint middle = pixel_of(field.plotpara_real, 50, 0.5f);
    // The middle of the frame is 0.5 on the left scale and 150 on the right one. Halving the
    // ranges gives 0.25 ... 0.75 and 125 ... 175. The tolerances are the same 0.5 % of each range
    // and allow for pixel rounding.
    field.mouse_zoom(middle.x(), middle.y(), Qt::ControlModifier);
    EXPECT_NEAR(field.plotpara_imag.y_axis.data_min, 125, 0.5);
    EXPECT_NEAR(field.plotpara_imag.y_axis.data_max, 175, 0.5);
    EXPECT_NEAR(field.plotpara_real.y_axis.data_min, 0.25, 0.005);
    expect_limits(field.plotpara_imag.x_axis, field.plotpara_real.x_axis.data_min, field.plotpara_real.x_axis.data_max);
}

// Changes the graph and its backup in turn, and checks each time that the other one does not move.
TEST_F(complex_field_graphs, plot_parameter_backups_are_separate_copies)
{
    Tgeneric_complex_field field;
    field.plotpara_real.title = QStringLiteral("edited");
    runner_.queue([](QDialog& dialog) { click(dynamic_cast<Tplotparameter_dialog&>(dialog).Cancel_button); });
    // Even a cancelled dialog leaves the current parameters in the backup, which is how the title
    // edited gets there.
    field.edit_plotpara_real();
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("2D graphics parameters")});
    EXPECT_EQ(field.plotpara_real_bu.title, QStringLiteral("edited"));
    field.plotpara_real.title = QStringLiteral("changed later");
    field.plotpara_imag.pen_data = 9;
    // Brings back both graphs: the real title set before the dialog, and the imaginary pen 2 in
    // place of 9.
    field.restore_graphics_parameters();
    EXPECT_EQ(field.plotpara_real.title, QStringLiteral("edited"));
    EXPECT_EQ(field.plotpara_imag.pen_data, 2);
    field.plotpara_real_bu.title = QStringLiteral("backup only");
    EXPECT_EQ(field.plotpara_real.title, QStringLiteral("edited"));

    // OK with a wrong entry asks again; the accepted values go into the graph and its backup.
    queue_refused_then_accepted_plot_parameters(runner_, QStringLiteral("imaginary"));
    field.edit_plotpara_imag();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Error in graphics parameters - please correct!")});
    EXPECT_EQ(field.plotpara_imag.title, QStringLiteral("imaginary"));
    EXPECT_EQ(field.plotpara_imag.y_axis.data_max, 30.0f);
    EXPECT_EQ(field.plotpara_imag_bu.title, QStringLiteral("imaginary"));
    // The real graph's title is edited at this point, so a call that backed up both graphs would
    // have overwritten this text.
    EXPECT_EQ(field.plotpara_real_bu.title, QStringLiteral("backup only"));
}

// Positions are fractions of the field's width and height, counted from the top left corner. A
// height in millimetres from the bottom therefore goes in as 1 - mm / height.
TEST_F(complex_field_graphs, cursor_position_reads_the_real_graph_then_the_imaginary_graph)
{
    Tgeneric_complex_field field;
    EXPECT_FLOAT_EQ(field.reasonable_field_width(), 290);
    EXPECT_FLOAT_EQ(field.reasonable_field_height(), 215);
    // Real graph: x 0 ... 2 over 200 mm from 50 mm, y -2 ... 2 over 150 mm from 35 mm.
    const float width = 290;
    const float height = 215;
    // 150 mm lies 100 mm into the 200 mm long x axis, so x = 1. 110 mm lies 75 mm into the 150 mm
    // high y axis, so y = 0.
    EXPECT_EQ(field.cursor_position(150 / width, 1 - 110 / height), QStringLiteral(" 1.000, 0.000"));
    // Outside both graphs.
    EXPECT_EQ(field.cursor_position(10 / width, 1 - 110 / height), QString());
    // An imaginary graph of its own, left of the real one.
    field.plotpara_imag.frame_mode = 3;
    field.plotpara_imag.x_axis.offset = 5;
    field.plotpara_imag.x_axis.len = 40;
    field.plotpara_imag.x_axis.data_min = 0;
    field.plotpara_imag.x_axis.data_max = 4;
    field.plotpara_imag.x_axis.decimals = 0;
    // 25 mm is left of the real graph, which begins at 50 mm, so the imaginary graph answers. It
    // lies 20 mm into an axis of 40 mm from 0 to 4, which gives 2.
    EXPECT_EQ(field.cursor_position(25 / width, 1 - 110 / height), QStringLiteral("  2.00, 0.000"));

    // The newer model measures the page of the program.
    nv_generic_complex_field plain(QStringLiteral("Field"));
    set_limits(plain.plotpara_real.y_axis, 0, 15);
    plain.plotpara_real.y_axis.decimals = 0;
    // The same point on the page, again the middle of both axes: 1350 between 200 and 2500, and
    // 7.5 between 0 and 15.
    EXPECT_EQ(plain.cursor_position(150 / pagewidth, 1 - 110 / pageheight), QStringLiteral("1350.00,  7.50"));
}

// Counts the pixels of a colour in the picture, left and right of a column.
struct colour_count {
    int left = 0;
    int right = 0;
};

// The column itself counts as right. The colour has to match exactly, so blended pixels at the
// edge of a line are not counted.
colour_count count_colour(const QImage& picture, QRgb colour, int column)
{
    colour_count count;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) == colour)
                (x < column ? count.left : count.right) += 1;
    return count;
}

// Counts coloured pixels instead of comparing with a stored picture, so small changes in fonts or
// line shapes do not break the test.
TEST_F(complex_field_graphs, both_graphs_are_drawn_into_the_picture)
{
    nv_generic_complex_field field(QStringLiteral("Silver"));
    std::vector<float> re;
    std::vector<float> im;
    for (int i = 0; i < 101; ++i) {
        // A parabola from 10 down to -10 and back, beside a sine wave between 0 and 4. On a shared
        // axis the sine takes up less than a fifth of the frame's height.
        re.push_back(static_cast<float>(-10 + 0.002 * (i - 50) * (i - 50) * 4));
        im.push_back(static_cast<float>(2 + 2 * std::sin(i / 12.0)));
    }
    set_values(field, 300, 1300, re, im);
    field.auto_scale_graphics(true, true);
    image_control image;
    image.resize(891, 630);
    field.plot_on_image(image);
    const QImage& picture = image.picture;
    ASSERT_EQ(picture.size(), QSize(891, 630));
    // Real parts in pen 4 (blue), imaginary parts in pen 2 (red), on both halves of the frame.
    const int middle = picture.width() / 2;
    const colour_count blue = count_colour(picture, qRgb(0, 0, 255), middle);
    const colour_count red = count_colour(picture, qRgb(255, 0, 0), middle);
    EXPECT_GT(blue.left, 200);
    EXPECT_GT(blue.right, 200);
    EXPECT_GT(red.left, 200);
    EXPECT_GT(red.right, 200);

    // Right of the frame there is nothing red yet.
    int32_t frame_right = 0;
    int32_t unused = 0;
    world_to_screen(field.plotpara_real.x_axis.data_max, 0, field.plotpara_real, frame_right, unused);
    // The three pixels leave room for the width of the frame's line. The column is the pixel of
    // the x maximum, so it stays the right edge after the second scaling too.
    EXPECT_EQ(count_colour(picture, qRgb(255, 0, 0), frame_right + 3).right, 0);

    // A right axis of its own: the imaginary graph fills the frame's height, and its ticks and
    // labels stand in red right of the frame.
    field.plotpara_imag.frame_mode = 10;
    field.auto_scale_graphics(true, true);
    field.plot_on_image(image);
    // The picture has been drawn again, but the earlier counts are plain numbers and still
    // describe the first drawing.
    const colour_count red_with_axis = count_colour(image.picture, qRgb(255, 0, 0), frame_right + 3);
    EXPECT_GT(red_with_axis.right, 300);
    // On its own axis the sine wave fills the height of the frame, so its line is longer and
    // covers more red pixels than it did on the shared axis.
    EXPECT_GT(red_with_axis.left, red.left + red.right);
}

// show creates the window held in v_object, a second show reuses it, and hide destroys it. The
// pointer view must not be used after hide.
TEST_F(complex_field_graphs, the_view_shows_the_field_and_forwards_scaling_and_restoring)
{
    nv_generic_complex_field field(QStringLiteral("Gold"));
    field.width = 700;
    field.height = 540;
    field.show();
    auto* view = dynamic_cast<Tv_generic_complex_field*>(field.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Gold"));
    // No control inside the window holds the keyboard focus.
    EXPECT_EQ(view->focusWidget(), nullptr);
    EXPECT_EQ(view->my_nv_object, &field);

    // Both flags are false, yet y gets its automatic range, so the view does not simply hand its
    // arguments on to the field.
    view->auto_scale_graphics(false, false);
    expect_limits(field.plotpara_real.y_axis, -0.05f, 1.05f, "view scales both axes");
    field.plotpara_real.title = QStringLiteral("changed");
    view->restore_graphics_parameters();
    EXPECT_EQ(field.plotpara_real.title, QStringLiteral("Title"));
    field.show();
    EXPECT_EQ(field.v_object.data(), view);
    field.hide();
    EXPECT_TRUE(field.v_object.isNull());
}


// ---- Windows ----

// The captions of the menu bar's entries, and of the menu's entries ("-" for a separator).
QStringList captions(const QList<QAction*>& actions)
{
    // A separator has no useful text of its own, so the dash makes its place visible in the
    // compared lists.
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QAction* action_titled(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* action : actions)
        if (action->text() == text)
            return action;
    return nullptr;
}

// The ends of the menus are compared, because other entries stand in front of those checked here.
TEST_F(complex_field_graphs, menus_of_both_windows)
{
    Tgeneric_complex_field form;
    const QStringList bar = captions(form.MainMenu1->actions());
    ASSERT_GE(bar.size(), 5);
    // Taken from Import to the end of the bar, so the check also shows that nothing follows the
    // last entry.
    EXPECT_EQ(bar.mid(bar.indexOf(QStringLiteral("Import"))),
              (QStringList{QStringLiteral("Import"), QStringLiteral("Export"), QStringLiteral("Workbook"),
                           QStringLiteral("&?")}));
    EXPECT_LT(bar.indexOf(QStringLiteral("Graphics")), bar.indexOf(QStringLiteral("Import")));
    const QStringList graphics_items = captions(form.menus.graphics->actions());
    EXPECT_EQ(graphics_items.mid(graphics_items.size() - 4),
              (QStringList{QStringLiteral("Real part plot parameters"), QStringLiteral("Imaginary part plot parameters"),
                           QStringLiteral("-"), QStringLiteral("Automatic scaling")}));
    EXPECT_EQ(captions(form.menus.workbook->actions()),
              (QStringList{QStringLiteral("Import x, real part, imaginary part"),
                           QStringLiteral("Export x, real part, imaginary part"), QStringLiteral("-"),
                           QStringLiteral("Open workbook")}));

    nv_generic_complex_field plain(QStringLiteral("Gold"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_complex_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    const QStringList view_graphics = captions(view->menus.graphics->actions());
    // The view has no single scaling command, which is why its graphics menu ends with the
    // separator.
    EXPECT_EQ(view_graphics.mid(view_graphics.size() - 3),
              (QStringList{QStringLiteral("Real part plot parameters"), QStringLiteral("Imaginary part plot parameters"),
                           QStringLiteral("-")}));
    EXPECT_EQ(view->menus.automatic_scaling, nullptr);
    EXPECT_TRUE(captions(view->MainMenu1->actions()).contains(QStringLiteral("Workbook")));
    plain.hide();
}

// Triggers the actions themselves, so the link from each menu entry to its command is tested along
// with the command.
TEST_F(complex_field_graphs, menu_commands_reach_the_field)
{
    // Declared before the fields, so it is destroyed after them and stays in place as long as they
    // exist.
    complex_field_test_support::installed_workbook window;
    window.book.selected_row = 1;
    Tgeneric_complex_field form;
    set_values(form, 400, 800, {1, 2, 3}, {4, 5, 6});
    // Both parts together span 1 ... 6; the margin of 0.25 gives 0.75 ... 6.25.
    form.menus.automatic_scaling->trigger();
    expect_limits(form.plotpara_real.y_axis, 0.75f, 6.25f, "automatic scaling");
    form.menus.export_workbook->trigger();
    // Cells are addressed by row and column, with x, real part and imaginary part in columns 1 to
    // 3. The three points fill rows 2 to 4, the first one below the selected row.
    EXPECT_EQ(window.book.cells.value({2, 1}), QStringLiteral("400"));
    EXPECT_EQ(window.book.cells.value({4, 3}), QStringLiteral("6"));
    form.menus.open_workbook->trigger();
    EXPECT_EQ(window.book.shown, 1);

    // The workbook import asks for the unit of the x values.
    window.book.cells[{5, 1}] = QStringLiteral("1000");
    window.book.cells[{5, 2}] = QStringLiteral("4");
    window.book.cells[{5, 3}] = QStringLiteral("7");
    runner_.queue([](QDialog& dialog) { dialog.accept(); });
    form.menus.import_workbook->trigger();
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Spectral range")});
    EXPECT_EQ(form.no_points, 4);
    EXPECT_EQ(form.max, 1000.0f);
    EXPECT_EQ(form.real_data, (std::vector<float>{1, 2, 3, 4}));

    runner_.queue([](QDialog& dialog) { click(dynamic_cast<Tplotparameter_dialog&>(dialog).Cancel_button); });
    form.menus.imag_plot_parameters->trigger();
    EXPECT_EQ(runner_.shown.last(), QStringLiteral("2D graphics parameters"));

    // The view's commands act on its field.
    nv_generic_complex_field plain(QStringLiteral("Gold"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_complex_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    runner_.queue([](QDialog& dialog) { dialog.accept(); });
    view->menus.import_workbook->trigger();
    EXPECT_EQ(plain.no_points, 4);
    EXPECT_EQ(plain.min, 400.0f);
    int key = Qt::Key_A;
    // A limit that neither key would give, so the check after key A proves that the axis was
    // scaled again.
    plain.plotpara_real.y_axis.data_max = 99;
    view->process_key_input(key, Qt::NoModifier);
    // The imported values span 1 ... 7; the margin of 0.3 gives 0.7 ... 7.3.
    expect_limits(plain.plotpara_real.y_axis, 0.7f, 7.3f, "key A");
    key = Qt::Key_R;
    view->process_key_input(key, Qt::ShiftModifier);
    // Key R restores the backup, which still holds the y range -2 ... 2 of a new field.
    expect_limits(plain.plotpara_real.y_axis, -2, 2, "key R");
    EXPECT_EQ(view->focusWidget(), nullptr);
    plain.hide();
}

// The number passed to queue_file is the chosen file format, counted from 1.
TEST_F(complex_field_graphs, export_dialog_of_the_window_offers_five_formats_the_view_four)
{
    const manual_ticks ticks;
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("out"));
    Tgeneric_complex_field form;
    scripted_dialogs().queue_file(base, 5);
    runner_.queue([](QDialog& dialog) { dialog.accept(); });
    form.export_command();
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Table export")});
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".txt")));
    // A fatal check, because indexing an empty log in the next lines would be undefined.
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("save"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("*.xy"));

    nv_generic_complex_field plain(QStringLiteral("Gold"));
    // Format 5 lies beyond the four of the view: no table dialog opens, so the count of shown
    // dialogs stays at 1, and no file is written.
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("view")), 5);
    plain.export_command();
    EXPECT_EQ(runner_.shown.size(), 1);
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("view*")}).isEmpty());
    // The view's third format is NanoCalc with the ending ".dat"; without a choice the table.
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("view")), 3);
    plain.export_command();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("view.dat"))));
    scripted_dialogs().queue_file(folder.filePath(QStringLiteral("table")));
    runner_.queue([](QDialog& dialog) { dialog.accept(); });
    plain.export_command();
    EXPECT_EQ(runner_.shown.last(), QStringLiteral("Table export"));
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("table.xy"))));
}

TEST_F(complex_field_graphs, import_menu_reads_a_standard_file_then_asks_for_the_unit)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("in.std"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The lines after the first four hold one point each, real part first. They carry no x values,
    // so the range and its unit have to come from the dialog.
    out.write("1\r\n3\r\n3 2\r\nc\r\n1 2\r\n3 4\r\n5 6\r\n");
    // Closing writes the buffered text to the disk, so that the import finds the whole file.
    out.close();
    nv_generic_complex_field plain(QStringLiteral("Gold"));
    scripted_dialogs().queue_file(file, 1);
    runner_.queue([](QDialog& dialog) {
        // The cast to a reference throws if a different dialog opens, so a wrong dialog cannot
        // pass unnoticed. The chosen unit is checked in the field below.
        dynamic_cast<Trange_dialog&>(dialog).Unit_editor->setCurrentText(QStringLiteral("eV"));
        dialog.accept();
    });
    plain.import_command();
    EXPECT_EQ(scripted_dialogs().log[0].kind, QStringLiteral("open"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("*.std"));
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("Spectral range")});
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(plain.real_data, (std::vector<float>{1, 3, 5}));
    EXPECT_EQ(plain.imag_data, (std::vector<float>{2, 4, 6}));

    // The second filter reads a table and asks nothing more.
    const QString table = folder.filePath(QStringLiteral("t.txt"));
    QFile table_file(table);
    ASSERT_TRUE(table_file.open(QIODevice::WriteOnly));
    // Here each row begins with its x value, so the range 10 ... 20 comes from the file and the
    // list of shown dialogs does not grow.
    table_file.write("10,1,2\r\n20,3,4\r\n");
    table_file.close();
    scripted_dialogs().queue_file(table, 2);
    plain.import_command();
    EXPECT_EQ(runner_.shown.size(), 1);
    EXPECT_EQ(plain.min, 10.0f);
    EXPECT_EQ(plain.max, 20.0f);
}

// Captions without an entry in the table, such as Export, keep their English text.
TEST_F(complex_field_graphs, menu_captions_follow_the_word_table)
{
    const german_words words({{QStringLiteral("Import"), QStringLiteral("Importieren")},
                              {QStringLiteral("Workbook"), QStringLiteral("Arbeitsmappe")},
                              {QStringLiteral("Automatic scaling"), QStringLiteral("Automatisch skalieren")},
                              {QStringLiteral("Imaginary part plot parameters"), QStringLiteral("Imagin\u00e4rteil")}});
    Tgeneric_complex_field form;
    // The form's captions are checked after this explicit call, whereas the view's are checked
    // right after show.
    form.translate_controls();
    EXPECT_EQ(form.menus.import->text(), QStringLiteral("Importieren"));
    EXPECT_EQ(form.menus.export_->text(), QStringLiteral("Export"));
    EXPECT_EQ(form.menus.workbook->title(), QStringLiteral("Arbeitsmappe"));
    EXPECT_EQ(form.menus.automatic_scaling->text(), QStringLiteral("Automatisch skalieren"));
    EXPECT_EQ(form.menus.imag_plot_parameters->text(), QStringLiteral("Imagin\u00e4rteil"));
    EXPECT_EQ(form.menus.real_plot_parameters->text(), QStringLiteral("Real part plot parameters"));

    nv_generic_complex_field plain(QStringLiteral("Gold"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_complex_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->menus.workbook->title(), QStringLiteral("Arbeitsmappe"));
    // The submenu may be null, so its title is compared where it exists.
    if (view->menus.scaling_submenu) {
        EXPECT_EQ(view->menus.scaling_submenu->title(), QStringLiteral("Automatisch skalieren"));
    }
    plain.hide();
}

}  // namespace complex_field_view_test
