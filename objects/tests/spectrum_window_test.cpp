// The spectrum window and the view of the newer model: automatic scaling, rescaling, panning, key
// and mouse zoom on shown windows, the pointer read-out, the plot-parameter backup, the menus
// with their commands and translation, and the window's picture.
#include "foundation/input_dialogs.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/plotparameter_dialog.h"
#include "foundation/tests/dialog_test_support.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/range_dialog.h"
#include "objects/tests/complex_field_test_support.h"
#include "objects/tests/plot_parameter_steps.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace spectrum_window_test {

// The element count is read from values before the vector is moved into y_data; after the move its
// size could no longer be relied on.
template <class spectrum>
void fill(spectrum& field, float min, float max, std::vector<float> values, spec_unit_type unit)
{
    field.set_range(min, max, static_cast<int32_t>(values.size()), unit);
    field.y_data = std::move(values);
}

// Writes straight into the axis and leaves decimals, offset and len alone, so an axis made
// logarithmic earlier stays so. The default tick of 1 is deliberately not 0: automatic scaling and
// linear zooming set 0, and a check for that needs a different starting value.
void set_limits(axis_object& axis, float min, float max, float tick = 1)
{
    axis.data_min = min;
    axis.data_max = max;
    axis.tick_length = tick;
}

// Compares with gtest's float tolerance of 4 units in the last place, so callers can name decimal
// limits such as 2.45 without hitting rounding. The checks are non-fatal, and the label tells
// apart several calls within one test.
void expect_limits(const axis_object& axis, float min, float max, const char* what = "")
{
    EXPECT_FLOAT_EQ(axis.data_min, min) << what;
    EXPECT_FLOAT_EQ(axis.data_max, max) << what;
}

// The pixel of a data point in the drawing made last.
QPoint pixel_of(const xy_plotparameter_object& graph, float x, float y)
{
    int32_t px = 0;
    int32_t py = 0;
    // The conversion uses drawing state left behind by the latest plot as well as the graph passed
    // in. After changing limits by hand, redraw before asking for a pixel, as the mouse tests do
    // with update_plot.
    world_to_screen(x, y, graph, px, py);
    return {px, py};
}

// Reduces a menu to comparable strings, with "-" for a separator. Ampersands stay in the text, so
// expected captions must contain them.
QStringList captions(const QList<QAction*>& actions)
{
    QStringList texts;
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

// Drawing works through global state, so the fixture resets it on both sides of a test. Dialogs
// opened by the code under test go to runner_, which answers from its queue and lists the window
// titles in shown.
class spectrum_window : public testing::Test {
protected:
    void SetUp() override { initialize_drawing_globals(); }
    void TearDown() override
    {
        // Also covers a test that leaves early through a failed ASSERT while the simulated Ctrl is
        // still down; the next test would otherwise see zooming clicks.
        tablet_ctrl_down = false;
        // The test body's windows are already destroyed at this point, so device pointers kept
        // from their drawing must not reach the next test.
        current_dc = nullptr;
        measure_textextent_dc = nullptr;
        initialize_drawing_globals();
    }

    // Runs the check on a spectrum of each model.
    void for_both_models(const std::function<void(generic_y_field_impl<Tgeneric_field>&)>& check_form,
                         const std::function<void(generic_y_field_impl<nv_generic_field>&)>& check_plain)
    {
        {
            // The trace lasts until the end of its block. The braces therefore keep "older model"
            // out of failures from the second half, and also destroy the first window before the
            // newer model is built.
            SCOPED_TRACE("older model");
            Tgeneric_y_field form;
            check_form(form);
        }
        SCOPED_TRACE("newer model");
        // Both checks receive a reference to the implementation base, so calls such as
        // auto_scale_graphics are made through the part the two models share as a template.
        nv_generic_y_field plain(QStringLiteral("Spectrum"));
        check_plain(plain);
    }

    // Answers the range dialog the spectrum opens next: the unit, then OK.
    void answer_range_dialog(const QString& unit, QStringList& shown)
    {
        // Must be called before the command that opens the dialog, because the dialog is modal and
        // the command returns after it closes. The unit is copied into the handler, but shown is
        // held by reference and has to outlive the dialog.
        runner_.queue([unit, &shown](QDialog& dialog) {
            auto* range = qobject_cast<Trange_dialog*>(&dialog);
            if (!range) {
                // Returning without a click avoids using a null pointer when another kind of
                // dialog turns up; the failure is still recorded.
                ADD_FAILURE() << "no range dialog shown";
                return;
            }
            // Recording the title lets the test prove that the dialog really appeared; a queued
            // answer that nobody used would otherwise go unnoticed. An empty unit keeps the
            // dialog's own selection.
            shown << range->windowTitle();
            if (!unit.isEmpty())
                range->Unit_editor->setCurrentText(unit);
            QTest::mouseClick(range->OK_button, Qt::LeftButton);
        });
    }

    scripted_modal_runner runner_;
};

// ---- Scaling and navigation ----

template <class spectrum>
void check_automatic_scaling(spectrum& field)
{
    // Expected linear limits are the extremes widened by 5 % of their distance. A constant has no
    // distance, so it is treated as one unit high: 3 gives 2.5 to 3.5, widened by 0.05 to 2.45 and
    // 3.55.
    fill(field, 400, 800, {3, 3, 3, 3, 3}, spec_unit_type::nanometer);
    // Starts from a length other than the expected 5, to show that scaling sets it even when x
    // limits are not requested.
    field.plotpara.x_axis.len = 2;
    // The first flag asks for x, the second for y.
    field.auto_scale_graphics(false, true);
    // A constant runs through the middle of the frame, not along its edge.
    expect_limits(field.plotpara.y_axis, 2.45f, 3.55f, "constant 3");
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 0.0f);
    EXPECT_EQ(field.plotpara.x_axis.len, 5.0f);
    expect_limits(field.plotpara.x_axis, 0, 1, "x untouched");

    // Still five values, so the range set by fill remains valid and y_data can be replaced alone.
    field.y_data = {1, 3, 2, -1, 0};
    field.auto_scale_graphics(true, false);
    // The grid spans 400 to 800, and 5 % of 400 is 20, hence 380 and 820.
    expect_limits(field.plotpara.x_axis, 380, 820, "x to the grid");
    EXPECT_EQ(field.plotpara.x_axis.tick_length, 0.0f);
    // The limits still belong to the former constant 3 although the data changed, which proves
    // that y was skipped.
    expect_limits(field.plotpara.y_axis, 2.45f, 3.55f, "y untouched");
    field.auto_scale_graphics(true, true);
    // The values run from -1 to 3; 5 % of 4 is 0.2 on either side.
    expect_limits(field.plotpara.y_axis, -1.2f, 3.2f, "y to the values");

    // Logarithmic axes take 95 % and 105 % of the extremes.
    field.plotpara.x_axis.decimals = -1;
    // A negative decimals value marks an axis as logarithmic. The two axes use -1 and -2 to show
    // that the sign decides, not the particular number.
    field.plotpara.y_axis.decimals = -2;
    // The values are positive, as a logarithmic axis requires. With extremes 1 and 30 the limits
    // become 0.95 and 31.5; for x, 400 and 800 become 380 and 840.
    field.y_data = {1, 30, 2, 10, 4};
    field.auto_scale_graphics(true, true);
    expect_limits(field.plotpara.x_axis, 380, 840, "logarithmic x");
    expect_limits(field.plotpara.y_axis, 0.95f, 31.5f, "logarithmic y");
}

TEST_F(spectrum_window, automatic_scaling_of_both_models)
{
    // Two generic lambdas are needed because the models have different base types; auto& lets the
    // same template check be instantiated for both.
    for_both_models([](auto& form) { check_automatic_scaling(form); },
                    [](auto& plain) { check_automatic_scaling(plain); });
}

// A spectrum whose automatic scaling gives fixed ranges.
class fixed_scaling_spectrum : public nv_generic_y_field {
public:
    using nv_generic_y_field::nv_generic_y_field;
    // Changeable between calls, so one object can supply a linear range of 0 to 100 and later four
    // decades from 1 to 10000.
    float low = 0;
    float high = 100;
    // Ignores the flags and sets a tick of 5, so the ticks of 0 expected afterwards must come from
    // rescale_graph itself.
    void auto_scale_graphics(bool, bool) override
    {
        set_limits(plotpara.x_axis, low, high, 5);
        set_limits(plotpara.y_axis, low, high, 5);
    }
};

TEST_F(spectrum_window, rescale_graph_takes_a_share_of_the_automatic_ranges)
{
    fixed_scaling_spectrum field(QStringLiteral("Spectrum"));
    // The arguments are size and centre in percent, first for x, then for y. On 0 to 100, a size
    // of 50 around 50 gives 25 to 75, and a size of 100 around 50 gives the full range.
    field.rescale_graph(50, 50, 100, 50);
    expect_limits(field.plotpara.x_axis, 25, 75, "x");
    expect_limits(field.plotpara.y_axis, 0, 100, "y");
    EXPECT_EQ(field.plotpara.x_axis.tick_length, 0.0f);
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 0.0f);

    // Twice the range around its minimum; a logarithmic axis in decades.
    field.plotpara.x_axis.decimals = -1;
    // A lower limit of 1 rather than 0, since x is logarithmic now and zero has no logarithm.
    field.low = 1;
    field.high = 10000;
    field.rescale_graph(50, 50, 200, 0);
    // Half of four decades is two, centred on the middle at 100, so one decade lies on either
    // side: 10 to 1000.
    expect_limits(field.plotpara.x_axis, 10, 1000, "logarithmic x");
    // The distance is 9999 and twice that is 19998. Centre 0 % is the minimum 1, so the limits are
    // 1 - 9999 and 1 + 9999.
    expect_limits(field.plotpara.y_axis, -9998, 10000, "y");

    // The real automatic scaling first.
    Tgeneric_y_field form;
    // Automatic scaling turns 0 to 100 into -5 to 105 on both axes, and the percentages apply to
    // that widened distance of 110, not to the data.
    fill(form, 0, 100, {0, 50, 100}, spec_unit_type::nanometer);
    form.rescale_graph(50, 50, 200, 0);
    // Half of 110 is 55, centred on 50.
    expect_limits(form.plotpara.x_axis, 22.5f, 77.5f, "x after automatic scaling");
    // Twice 110 is 220, centred on the lower limit -5: -115 to 105.
    expect_limits(form.plotpara.y_axis, -115, 105, "y after automatic scaling");
}

// Opening the window shows the graph: axes that miss every point take the data's ranges, axes
// that show a point stay, and a graph without a number to show keeps its axes.
TEST_F(spectrum_window, opening_scales_axes_that_show_no_point)
{
    // One row sets data and axes, opens the window and names the limits that must be there
    // afterwards. Rows whose expected limits equal the starting ones are those in which opening
    // must not rescale.
    struct opening_case {
        const char* what;
        std::vector<float> values;  // at 1000 ... 5000 nm
        float x_min, x_max, y_min, y_max;  // the axes before opening
        float x_min_shown, x_max_shown, y_min_shown, y_max_shown;
    };
    // A NaN compares false with everything, so it can neither lie inside the axes nor supply an
    // extreme to scale to.
    const float nan = std::nanf("");
    // For the rescaled rows, x from 1000 to 5000 is widened by 200 to 800 and 5200. In the third
    // row the last point, 5000 nm with value 1, is the one inside the axes, and that is enough to
    // keep them.
    const opening_case cases[] = {
        {"every point right of the axes", {0, 0, 0, 0, 1}, 0, 1, 0, 2, 800, 5200, -0.05f, 1.05f},
        {"every point above the axes", {10, 20, 30, 40, 50}, 1000, 5000, 0, 2, 800, 5200, 8, 52},
        {"one point inside", {0, 0, 0, 0, 1}, 4000, 6000, 0.5f, 2, 4000, 6000, 0.5f, 2},
        // A constant on the frame's edge counts as outside; scaled, it runs through the middle.
        {"a constant on the top edge", {1, 1, 1, 1, 1}, 0, 6000, 0, 1, 800, 5200, 0.45f, 1.55f},
        {"no number to show", {nan, nan, nan, nan, nan}, 0, 1, 0, 2, 0, 1, 0, 2},
    };
    // Opening and closing are passed in as functions because the lambda is shared by a window and
    // a model that shows a separate view.
    const auto check = [&cases](auto& field, const std::function<void()>& open, const std::function<void()>& close) {
        for (const opening_case& c : cases) {
            fill(field, 1000, 5000, c.values, spec_unit_type::nanometer);
            // Set after the data and before opening, since opening is the moment when the axes are
            // judged against the points.
            set_limits(field.plotpara.x_axis, c.x_min, c.x_max);
            set_limits(field.plotpara.y_axis, c.y_min, c.y_max);
            open();
            expect_limits(field.plotpara.x_axis, c.x_min_shown, c.x_max_shown, c.what);
            expect_limits(field.plotpara.y_axis, c.y_min_shown, c.y_max_shown, c.what);
            // The same object serves the next row, so it must be hidden first for the next call to
            // be an opening again.
            close();
        }
    };
    {
        SCOPED_TRACE("older model");
        Tgeneric_y_field form;
        check(form, [&form] { form.show(); }, [&form] { form.hide(); });
    }
    SCOPED_TRACE("newer model");
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    check(plain, [&plain] { plain.show(); }, [&plain] { plain.hide(); });
}

// A pan step moves a linear axis by a quarter of its range and keeps the tick length; a zoom step
// halves or doubles the range around its centre. Limits carry over from one step to the next, so
// the order of the calls matters.
TEST_F(spectrum_window, panning_and_key_zoom)
{
    nv_generic_y_field field(QStringLiteral("Spectrum"));
    set_limits(field.plotpara.x_axis, 0, 100, 7);
    set_limits(field.plotpara.y_axis, -2, 2, 7);
    field.move_graphic_view_up();
    // The range is 4, a quarter of it is 1: -2 to 2 becomes -1 to 3.
    expect_limits(field.plotpara.y_axis, -1, 3);
    // A diagonal move is both single moves at once: x goes 25 to the left, y goes back down by 1.
    field.move_graphic_view_left_down();
    expect_limits(field.plotpara.x_axis, -25, 75);
    expect_limits(field.plotpara.y_axis, -2, 2);
    field.move_graphic_view_right_up();
    field.move_graphic_view_right();
    // The diagonal move brought x back to 0 to 100, and the second step added another 25.
    expect_limits(field.plotpara.x_axis, 25, 125);
    EXPECT_EQ(field.plotpara.x_axis.tick_length, 7.0f);
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 7.0f);
    // From here y is logarithmic and moves by decades: 1 to 10000 shifted down by one is 0.1 to
    // 1000.
    field.plotpara.y_axis.decimals = -1;
    set_limits(field.plotpara.y_axis, 1, 10000);
    field.move_graphic_view_down();
    expect_limits(field.plotpara.y_axis, 0.1f, 1000, "a decade down");

    // Zooming in and out again on linear axes, with automatic ticks.
    set_limits(field.plotpara.x_axis, 0, 100, 10);
    // With zoom_x as constructed, the keys act on x. The range of 100 is halved around 50, and the
    // tick of 10 gives way to 0.
    field.key_zoom();
    expect_limits(field.plotpara.x_axis, 25, 75);
    EXPECT_EQ(field.plotpara.x_axis.tick_length, 0.0f);
    field.key_dezoom();
    expect_limits(field.plotpara.x_axis, 0, 100);
    // Turns the zoom keys over to the y axis.
    field.zoom_x = false;
    // Makes y linear again after the panning check, otherwise the next step would be counted in
    // decades.
    field.plotpara.y_axis.decimals = 1;
    set_limits(field.plotpara.y_axis, 0, 100, 10);
    field.key_dezoom();
    // 100 doubled around the centre 50 gives -50 to 150.
    expect_limits(field.plotpara.y_axis, -50, 150);
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 0.0f);
    expect_limits(field.plotpara.x_axis, 0, 100, "x stays");
    // A logarithmic axis zooms in decades and keeps its ticks.
    field.plotpara.y_axis.decimals = -1;
    set_limits(field.plotpara.y_axis, 1, 10000, 3);
    field.key_zoom();
    // Four decades become two around the middle at 100. Zooming out restores them, and the tick of
    // 3 survives both steps, unlike on a linear axis.
    expect_limits(field.plotpara.y_axis, 10, 1000);
    field.key_dezoom();
    expect_limits(field.plotpara.y_axis, 1, 10000);
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 3.0f);
}

TEST_F(spectrum_window, keys_and_mouse_zoom_the_shown_window)
{
    Tgeneric_y_field form;
    fill(form, 0, 100, {0, 10, 5, 8, 2}, spec_unit_type::nanometer);
    // Sized before showing, so that the first drawing already has the dimensions the later pixel
    // positions depend on.
    form.resize(640, 480);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Set after the window is exposed, because opening may rescale the axes and would overwrite
    // limits set earlier.
    set_limits(form.plotpara.x_axis, 0, 100);
    set_limits(form.plotpara.y_axis, 0, 10);

    // The modifier is part of the test: it marks the key as the keypad's, and the same key without
    // it must leave the axes alone.
    QTest::keyClick(&form, Qt::Key_Plus, Qt::KeypadModifier);
    expect_limits(form.plotpara.x_axis, 25, 75, "keypad +");
    QTest::keyClick(&form, Qt::Key_Minus, Qt::KeypadModifier);
    expect_limits(form.plotpara.x_axis, 0, 100, "keypad -");
    // H hands the zoom keys to the y axis, so the next keypad plus halves 0 to 10 to 2.5 to 7.5
    // and leaves x as it was.
    QTest::keyClick(&form, Qt::Key_H);
    QTest::keyClick(&form, Qt::Key_Plus, Qt::KeypadModifier);
    expect_limits(form.plotpara.y_axis, 2.5f, 7.5f, "keypad + on y");
    expect_limits(form.plotpara.x_axis, 0, 100, "x stays");
    QTest::keyClick(&form, Qt::Key_Right);
    expect_limits(form.plotpara.x_axis, 25, 125, "arrow right");
    // The plain plus key does not zoom.
    QTest::keyClick(&form, Qt::Key_Plus);
    expect_limits(form.plotpara.y_axis, 2.5f, 7.5f, "plain +");

    // Ctrl and a left press on a point of the graph: half the ranges centred on it.
    set_limits(form.plotpara.x_axis, 0, 100);
    set_limits(form.plotpara.y_axis, 0, 10);
    // Limits assigned directly do not redraw the plot; pixel_of needs a drawing that matches them.
    form.update_plot();
    const QPoint at = pixel_of(form.plotpara, 40, 5);
    float x = 0;
    float y = 0;
    // A pixel is a whole number, so it rarely stands for exactly (40, 5). The position is
    // converted back, and the zoom is checked against the point really clicked.
    screen_to_world(at.x(), at.y(), form.plotpara, x, y);
    ASSERT_NEAR(x, 40, 0.5);
    ASSERT_NEAR(y, 5, 0.1);
    // The same click without Ctrl comes first, to show that the modifier causes the zoom and not
    // the press alone.
    QTest::mouseClick(form.drawing_image, Qt::LeftButton, Qt::NoModifier, at);
    expect_limits(form.plotpara.x_axis, 0, 100, "without Ctrl");
    QTest::mouseClick(form.drawing_image, Qt::LeftButton, Qt::ControlModifier, at);
    // Half of 100 is 50, so 25 lies on either side of the clicked x; for y half of 10 is 5, so 2.5
    // on either side.
    expect_limits(form.plotpara.x_axis, x - 25, x + 25, "zoomed x");
    expect_limits(form.plotpara.y_axis, y - 2.5f, y + 2.5f, "zoomed y");
    EXPECT_TRUE(runner_.shown.isEmpty());
    // The right button with the tablet's Ctrl: twice the ranges centred on the point.
    tablet_ctrl_down = true;
    // The limits changed with the zoom, so the pixel of the same data point is determined anew.
    const QPoint centre = pixel_of(form.plotpara, x, y);
    QTest::mouseClick(form.drawing_image, Qt::RightButton, Qt::NoModifier, centre);
    // The ranges double from 50 to 100 and from 5 to 10. The centre is compared loosely because
    // the click is again rounded to a pixel.
    EXPECT_NEAR(form.plotpara.x_axis.data_max - form.plotpara.x_axis.data_min, 100, 1e-3);
    EXPECT_NEAR(form.plotpara.y_axis.data_max - form.plotpara.y_axis.data_min, 10, 1e-3);
    EXPECT_NEAR(form.plotpara.x_axis.data_min + 50, x, 0.5);
    tablet_ctrl_down = false;

    // Outside the axes: the left button edits the plot parameters, the right one switches
    // drawing on paint.
    const QPoint outside = pixel_of(form.plotpara, form.plotpara.x_axis.data_max + 20, y);
    // The point must still be on the drawing; a click beyond its edge would test nothing.
    ASSERT_LT(outside.x(), form.drawing_image->width());
    const axis_object before = form.plotpara.x_axis;
    QTest::mouseClick(form.drawing_image, Qt::LeftButton, Qt::ControlModifier, outside);
    // No answer is queued for this dialog: the runner notes its title and ends it, and the axes
    // must come out unchanged.
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("2D graphics parameters")});
    expect_limits(form.plotpara.x_axis, before.data_min, before.data_max, "outside");
    // The window starts drawing on paint.
    ASSERT_TRUE(form.direct_plot_on_paint);
    // The click toggles the switch, so a second one is needed to prove that it can be turned back
    // on.
    QTest::mouseClick(form.drawing_image, Qt::RightButton, Qt::ControlModifier, outside);
    EXPECT_FALSE(form.direct_plot_on_paint);
    QTest::mouseClick(form.drawing_image, Qt::RightButton, Qt::ControlModifier, outside);
    EXPECT_TRUE(form.direct_plot_on_paint);
    form.hide();
}

TEST_F(spectrum_window, keys_and_mouse_zoom_the_shown_view)
{
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 0, 100, {0, 10, 5, 8, 2}, spec_unit_type::nanometer);
    // The size is given to the model before show, because the view and its picture come into being
    // there.
    plain.width = 640;
    plain.height = 480;
    plain.show();
    // The view exists while the spectrum is shown, so it is fetched after show. The cast yields
    // null for any other kind of view, and the assertion stops the test before it is used.
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    set_limits(plain.plotpara.x_axis, 0, 100);
    set_limits(plain.plotpara.y_axis, 0, 10);
    QTest::keyClick(view, Qt::Key_Plus, Qt::KeypadModifier);
    expect_limits(plain.plotpara.x_axis, 25, 75, "keypad +");
    // In the view Y hands the zoom keys to the y axis. 0 to 10 doubled around 5 gives -5 to 15.
    QTest::keyClick(view, Qt::Key_Y);
    QTest::keyClick(view, Qt::Key_Minus, Qt::KeypadModifier);
    expect_limits(plain.plotpara.y_axis, -5, 15, "keypad - on y");
    QTest::keyClick(view, Qt::Key_Home);
    // Home pans both axes by a quarter of their present ranges: 50 / 4 = 12.5 to the left and 20 /
    // 4 = 5 up.
    expect_limits(plain.plotpara.x_axis, 12.5f, 62.5f, "home: left");
    expect_limits(plain.plotpara.y_axis, 0, 20, "home: up");

    set_limits(plain.plotpara.x_axis, 0, 100);
    set_limits(plain.plotpara.y_axis, 0, 10);
    // Needed before pixel_of, as the limits were just assigned by hand.
    plain.update_plot();
    const QPoint at = pixel_of(plain.plotpara, 60, 2);
    float x = 0;
    float y = 0;
    screen_to_world(at.x(), at.y(), plain.plotpara, x, y);
    ASSERT_NEAR(x, 60, 0.5);
    // The click goes to the view's image, while the limits that change are those of the spectrum
    // behind it.
    QTest::mouseClick(view->Image1, Qt::LeftButton, Qt::ControlModifier, at);
    expect_limits(plain.plotpara.x_axis, x - 25, x + 25, "zoomed x");
    expect_limits(plain.plotpara.y_axis, y - 2.5f, y + 2.5f, "zoomed y");
    plain.hide();
}

TEST_F(spectrum_window, cursor_position_reads_the_point_inside_the_axes)
{
    Tgeneric_y_field form;
    set_limits(form.plotpara.x_axis, 0, 100);
    set_limits(form.plotpara.y_axis, 0, 10);
    // The read-out shows two digits more than the axis labels: three for x with decimals 1, two
    // for y with decimals 0. Both numbers are padded to six characters.
    form.plotpara.x_axis.decimals = 1;
    form.plotpara.y_axis.decimals = 0;
    // The x axis starts 50 mm from the page's left edge and is 200 mm long, the y axis starts at
    // the bottom edge and is 150 mm long.
    form.plotpara.y_axis.offset = 0;
    const float width = form.reasonable_field_width();
    const float height = form.reasonable_field_height();
    EXPECT_FLOAT_EQ(width, 290);
    EXPECT_FLOAT_EQ(height, 180);
    // cursor_position takes fractions of the page with y counted from the top, whereas the
    // millimetres here count from the bottom; hence 1 - y / height.
    const auto at_mm = [&](float x_mm, float y_mm) { return form.cursor_position(x_mm / width, 1 - y_mm / height); };
    // x is (150 - 50) / 200 of 100, which is 50; y is 75 / 150 of 10, which is 5.
    EXPECT_EQ(at_mm(150, 75), QStringLiteral("50.000,  5.00"));
    // x is (60 - 50) / 200 of 100 = 5, y is 10.5 / 150 of 10 = 0.7. The blanks are the padding.
    EXPECT_EQ(at_mm(60, 10.5f), QStringLiteral(" 5.000,  0.70"));
    // On the frame and outside it: nothing.
    EXPECT_EQ(at_mm(50, 75), QString());
    // The four empty results probe the left edge at 50 mm, the bottom edge at 0, a point right of
    // the end at 250 and one above the end at 150.
    EXPECT_EQ(at_mm(150, 0), QString());
    EXPECT_EQ(at_mm(260, 75), QString());
    EXPECT_EQ(at_mm(150, 170), QString());
}

// ---- Plot parameters ----

TEST_F(spectrum_window, the_plot_parameter_backup_restores)
{
    Tgeneric_y_field form;
    // Data within the default axes, which opening leaves as they are.
    fill(form, 0, 1, {0, 1}, spec_unit_type::nanometer);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.plotpara.title = QStringLiteral("edited");
    // Queued first, because edit_plotparameters does not return until the dialog is closed.
    runner_.queue([](QDialog& dialog) { click(dynamic_cast<Tplotparameter_dialog&>(dialog).Cancel_button); });
    form.edit_plotparameters();
    EXPECT_EQ(runner_.shown, QStringList{QStringLiteral("2D graphics parameters")});
    // The backup is taken even though the dialog was cancelled, so it holds the parameters as they
    // stood when editing began.
    EXPECT_EQ(form.plotpara_bu.title, QStringLiteral("edited"));

    // Navigation changes the parameters; R brings back the backup.
    form.plotpara.title = QStringLiteral("changed later");
    // Panning left moves x from 0 to 1 to -0.25 to 0.75, so the limits found after R can only come
    // from the backup.
    QTest::keyClick(&form, Qt::Key_Left);
    QTest::keyClick(&form, Qt::Key_R);
    EXPECT_EQ(form.plotpara.title, QStringLiteral("edited"));
    expect_limits(form.plotpara.x_axis, 0, 1, "restored x");
    // The backup is a separate copy: changing it must not show up in the active parameters until
    // they are restored.
    form.plotpara_bu.title = QStringLiteral("backup only");
    EXPECT_EQ(form.plotpara.title, QStringLiteral("edited"));

    // OK with a wrong entry asks again; accepted values go into the parameters and the backup.
    queue_refused_then_accepted_plot_parameters(runner_, QStringLiteral("accepted"));
    // The queued answers run within this one trigger: the refused entry produces the message, then
    // the accepted one ends the dialog.
    form.Editplotparameters1->trigger();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error in graphics parameters - please correct!")});
    EXPECT_EQ(form.plotpara.title, QStringLiteral("accepted"));
    EXPECT_EQ(form.plotpara.y_axis.data_max, 30.0f);
    EXPECT_EQ(form.plotpara_bu.title, QStringLiteral("accepted"));
    // Spoils the accepted value of 30 so that restoring has something to undo.
    form.plotpara.y_axis.data_max = 99;
    form.restore_graphics_parameters();
    EXPECT_EQ(form.plotpara.y_axis.data_max, 30.0f);
    form.hide();

    // The view restores its spectrum's backup, which backup_plotparas sets.
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    // The newer model is given its backup explicitly, without a dialog, and before the view is
    // shown.
    plain.plotpara.title = QStringLiteral("kept");
    plain.backup_plotparas();
    plain.plotpara.title.clear();
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    // Called on the view, but the title that returns is the spectrum's, since the view works on
    // its spectrum's parameters and backup.
    view->restore_graphics_parameters();
    EXPECT_EQ(plain.plotpara.title, QStringLiteral("kept"));
    plain.hide();
}

// ---- Menus ----

TEST_F(spectrum_window, menus_of_the_window_and_the_view)
{
    Tgeneric_y_field form;
    const QStringList bar = captions(form.MainMenu1->actions());
    // The comparison takes the last six entries, so menus added in front by the base window do not
    // matter. The assertion keeps the start position from becoming negative.
    ASSERT_GE(bar.size(), 6);
    EXPECT_EQ(bar.mid(bar.size() - 6),
              (QStringList{QStringLiteral("Range"), QStringLiteral("Graphics"), QStringLiteral("&Import"),
                           QStringLiteral("&Export"), QStringLiteral("Workbook"), QStringLiteral("&?")}));
    EXPECT_EQ(captions(form.Import1->actions()),
              (QStringList{QStringLiteral("from file"), QStringLiteral("from clipboard")}));
    EXPECT_EQ(captions(form.Export1->actions()),
              (QStringList{QStringLiteral("to file"), QStringLiteral("to clipboard")}));
    EXPECT_EQ(form.fromclipboard1->statusTip(), QStringLiteral("Read data from clipboard"));
    EXPECT_EQ(form.toclipboard2->statusTip(), QStringLiteral("Write data to clipboard"));
    EXPECT_EQ(form.fromfile1->statusTip(), QStringLiteral("Import data from a file"));
    EXPECT_EQ(form.tofile1->statusTip(), QStringLiteral("Export data to a file"));
    EXPECT_EQ(captions(form.graphics1->actions()).last(), QStringLiteral("&Edit plot parameters"));
    EXPECT_EQ(form.Editplotparameters1->statusTip(),
              QStringLiteral("Modify plot parameters to change the graphics style"));
    const QStringList workbook{QStringLiteral("Import xy"),
                               QStringLiteral("Export xy"),
                               QStringLiteral("Import xy from left to right"),
                               QStringLiteral("Export xy from left to right"),
                               QStringLiteral("-"),
                               QStringLiteral("Open workbook")};
    EXPECT_EQ(captions(form.Workbook1->actions()), workbook);
    EXPECT_EQ(form.plot_parameters_button->toolTip(),
              QStringLiteral("Modify plot parameters to change the graphics style"));
    EXPECT_FALSE(form.plot_parameters_button->icon().isNull());
    // The older window leaves this action null; its automatic scaling is the submenu
    // Automaticscaling2. Code shared with the view must not assume that the action exists.
    EXPECT_EQ(form.Automaticscaling1, nullptr);

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    const QStringList view_bar = captions(view->MainMenu1->actions());
    // Import and Export carry no ampersand in the view, unlike in the window, so the two lists
    // cannot be merged into one.
    EXPECT_EQ(view_bar.mid(view_bar.size() - 6),
              (QStringList{QStringLiteral("Range"), QStringLiteral("Graphics"), QStringLiteral("Import"),
                           QStringLiteral("Export"), QStringLiteral("Workbook"), QStringLiteral("&?")}));
    EXPECT_EQ(captions(view->Workbook1->actions()), workbook);
    const QStringList graphics = captions(view->Graphics1->actions());
    EXPECT_EQ(graphics.mid(graphics.size() - 2),
              (QStringList{QStringLiteral("Edit graphics parameters"), QStringLiteral("Automatic scaling")}));
    // The view's item has no status tip, although the window's counterpart does.
    EXPECT_TRUE(view->fromclipboard1->statusTip().isEmpty());
    EXPECT_NE(view->plot_parameters_button, nullptr);
    plain.hide();
}

TEST_F(spectrum_window, clipboard_and_scaling_commands)
{
    Tgeneric_y_field form;
    fill(form, 400, 402.5f, {1.5f, -0.25f, 4}, spec_unit_type::micron);
    // The clipboard is shared by the whole application, so what the window writes here is what the
    // view reads below. That makes this a round trip between the two models.
    form.toclipboard2->trigger();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith(QStringLiteral("KELDO data\r\nx-min\r\n")));

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    // Replaces range, unit and values of an empty spectrum, which shows that the text carries them
    // all.
    view->fromclipboard1->trigger();
    EXPECT_EQ(plain.y_data, (std::vector<float>{1.5f, -0.25f, 4}));
    EXPECT_EQ(plain.spectral_unit, spec_unit_type::micron);
    EXPECT_EQ(plain.min, 400.0f);

    // Ctrl+V in the window pastes as well, Ctrl+C copies.
    fill(plain, 1, 2, {7, 8}, spec_unit_type::nanometer);
    int key = Qt::Key_C;
    // The key handler is called directly, so neither window needs the keyboard focus. New values 7
    // and 8 ensure that the paste cannot succeed with the earlier clipboard text.
    view->process_key_input(key, Qt::ControlModifier);
    key = Qt::Key_V;
    form.process_key_input(key, Qt::ControlModifier);
    EXPECT_EQ(form.y_data, (std::vector<float>{7, 8}));
    EXPECT_EQ(form.spectral_unit, spec_unit_type::nanometer);

    // "Automatic scaling" of the view scales both axes; the view's own scaling ignores what it
    // is asked.
    view->Automaticscaling1->trigger();
    // x from 1 to 2 and y from 7 to 8 both have a distance of 1, so the margin is 0.05.
    expect_limits(plain.plotpara.x_axis, 0.95f, 2.05f, "x");
    expect_limits(plain.plotpara.y_axis, 6.95f, 8.05f, "y");
    plain.plotpara.y_axis.data_max = 50;
    // Asks for x alone, yet y must also return from 50 to 8.05.
    view->auto_scale_graphics(true, false);
    expect_limits(plain.plotpara.y_axis, 6.95f, 8.05f, "y by the view");

    // The button and the item edit the plot parameters.
    view->plot_parameters_button->click();
    view->Editplotparameters1->trigger();
    form.plot_parameters_button->click();
    // Three dialogs: the view's button, the view's menu item and the window's button.
    EXPECT_EQ(runner_.shown, QStringList(3, QStringLiteral("2D graphics parameters")));
    plain.hide();
}

TEST_F(spectrum_window, workbook_commands)
{
    // Stands in for the workbook. Its cells are addressed as row and column counted from 1, while
    // selected_row counts from 0.
    complex_field_test_support::installed_workbook window;
    Tgeneric_y_field form;
    form.setWindowTitle(QStringLiteral("Sample"));
    fill(form, 400, 404, {1, 2, 3}, spec_unit_type::nanometer);
    // Row index 5 is selected to show that the column export ignores it while the export from left
    // to right follows it.
    window.book.selected_row = 5;
    form.Exportxy1->trigger();
    // The window writes from A1 with a head line, whatever is selected.
    EXPECT_EQ(window.book.cells.value({1, 1}), QStringLiteral("nm"));
    EXPECT_EQ(window.book.cells.value({1, 2}), QStringLiteral("Sample"));
    // The head line takes row 1, so the three points at 400, 402 and 404 fill rows 2 to 4.
    EXPECT_EQ(window.book.cells.value({4, 1}), QStringLiteral("404"));
    EXPECT_EQ(window.book.cells.value({4, 2}), QStringLiteral("3"));
    form.Exportxyfromlefttoright1->trigger();
    // Written from the selected row: index 5 is row 6 for x and row 7 for the values, with no head
    // line and the third point in column 3.
    EXPECT_EQ(window.book.cells.value({6, 3}), QStringLiteral("404"));
    EXPECT_EQ(window.book.cells.value({7, 3}), QStringLiteral("3"));
    form.Openworkbook1->trigger();
    EXPECT_EQ(window.book.shown, 1);

    // Columns from the selected cell, then the range dialog for the unit.
    window.book.cells.clear();
    // The import starts at the selection, so it is moved back to the first row where the cells
    // below are filled.
    window.book.selected_row = 0;
    window.book.cells[{1, 1}] = QStringLiteral("400");
    window.book.cells[{1, 2}] = QStringLiteral("1");
    window.book.cells[{2, 1}] = QStringLiteral("402");
    window.book.cells[{2, 2}] = QStringLiteral("3");
    window.book.cells[{3, 1}] = QStringLiteral("403");
    window.book.cells[{3, 2}] = QStringLiteral("4");
    QStringList range_dialogs;
    answer_range_dialog(QStringLiteral("eV"), range_dialogs);
    form.Importxy1->trigger();
    EXPECT_EQ(range_dialogs, QStringList{QStringLiteral("Spectral range")});
    // The x values 400, 402 and 403 are unevenly spaced. The spectrum needs an even grid, so it
    // gets four points in steps of 1, with 2 interpolated at 401.
    EXPECT_EQ(form.y_data, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(form.spectral_unit, spec_unit_type::electronvolt);

    // The view writes plain numbers from the selected cell and reads rows.
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    fill(plain, 1, 3, {5, 6, 7}, spec_unit_type::nanometer);
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    window.book.cells.clear();
    window.book.selected_row = 2;
    view->Exportxy1->trigger();
    // Index 2 is row 3, and without a head line the first x stands right there; the third point
    // ends up in row 5.
    EXPECT_EQ(window.book.cells.value({3, 1}), QStringLiteral("1"));
    EXPECT_EQ(window.book.cells.value({5, 2}), QStringLiteral("7"));
    window.book.cells.clear();
    // Left to right, x goes into row 3 and the values into row 4. These cells remain as input for
    // the import below.
    view->Exportxyfromlefttoright1->trigger();
    EXPECT_EQ(window.book.cells.value({3, 3}), QStringLiteral("3"));
    EXPECT_EQ(window.book.cells.value({4, 3}), QStringLiteral("7"));
    // Overwrites the spectrum first, so that the values expected after the import can only come
    // from the workbook.
    fill(plain, 0, 1, {0, 0}, spec_unit_type::none);
    answer_range_dialog(QString(), range_dialogs);
    view->Importxyfromlefttoright1->trigger();
    // The list still holds the title from the window's import, so the second dialog makes it two.
    EXPECT_EQ(range_dialogs.size(), 2);
    EXPECT_EQ(plain.y_data, (std::vector<float>{5, 6, 7}));
    EXPECT_EQ(plain.max, 3.0f);
    view->Openworkbook1->trigger();
    // The count goes on from the window's call, as both commands act on the same workbook.
    EXPECT_EQ(window.book.shown, 2);
    plain.hide();
}

TEST_F(spectrum_window, file_commands_of_the_view_use_the_remembered_files)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("in.xy"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // An even grid of step 1, so the values arrive unchanged without interpolation.
    out.write("400 1\r\n401 2\r\n402 4\r\n");
    out.close();

    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    // Set before show, because the view's dialogs are pointed at the remembered file when it
    // opens. The file need not exist for that.
    plain.last_export_file = folder.filePath(QStringLiteral("former.std"));
    plain.last_export_filter_index = 2;
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->export_dialog.filter_index, 2);
    EXPECT_EQ(QFileInfo(view->export_dialog.file_name).fileName(), QStringLiteral("former.std"));

    // The range dialog always follows the import.
    plain.skip_range_dialog_after_import = true;
    scripted_dialogs().queue_file(file, 2);
    QStringList range_dialogs;
    // The answer is needed although the skip flag is set: the view's import asks for the range
    // regardless.
    answer_range_dialog(QString(), range_dialogs);
    view->fromfile1->trigger();
    EXPECT_EQ(range_dialogs, QStringList{QStringLiteral("Spectral range")});
    EXPECT_EQ(plain.y_data, (std::vector<float>{1, 2, 4}));
    EXPECT_EQ(plain.last_import_file, file);
    EXPECT_EQ(plain.last_import_filter_index, 2);
    plain.hide();
    plain.show();
    // Showing again may bring a different view object, so the earlier pointer is not used any
    // further. The reopened view must start from the file just imported.
    view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->import_dialog.file_name, file);
    EXPECT_EQ(view->import_dialog.filter_index, 2);

    // The export dialog is titled after the view; the file and filter are remembered.
    const QString written = folder.filePath(QStringLiteral("out.std"));
    scripted_dialogs().queue_file(written, 1);
    // Accepts the dialog that the export opens after the file has been chosen.
    runner_.queue([](QDialog& dialog) { dialog.accept(); });
    view->tofile1->trigger();
    // Calling back() on an empty log would be undefined, so the test stops here if no file dialog
    // was recorded.
    ASSERT_FALSE(scripted_dialogs().log.empty());
    EXPECT_EQ(scripted_dialogs().log.back().caption, QStringLiteral("Spectrum: Save spectrum"));
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_EQ(plain.last_export_file, written);
    EXPECT_EQ(plain.last_export_filter_index, 1);
    plain.hide();
}

TEST_F(spectrum_window, menu_captions_and_plot_texts_follow_the_word_table)
{
    Tgeneric_y_field form;
    nv_generic_y_field plain(QStringLiteral("Spectrum"));
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    // The table is installed after both windows were built, so their captions are still English
    // and translate_controls has to change them. The keys are written without ampersands.
    const german_words words({{QStringLiteral("Import"), QStringLiteral("Importieren")},
                              {QStringLiteral("to clipboard"), QStringLiteral("in die Zwischenablage")},
                              {QStringLiteral("Edit plot parameters"), QStringLiteral("Grafikparameter")},
                              {QStringLiteral("Automatic scaling"), QStringLiteral("Automatisch skalieren")},
                              {QStringLiteral("Export xy from left to right"), QStringLiteral("xy zeilenweise")},
                              {QStringLiteral("Title of test plot"), QStringLiteral("Testgrafik")}});
    form.translate_controls();
    EXPECT_EQ(form.Import1->title(), QStringLiteral("Importieren"));
    // Without an entry the word stays, but the ampersand of "&Export" is gone after the
    // translation.
    EXPECT_EQ(form.Export1->title(), QStringLiteral("Export"));
    EXPECT_EQ(form.toclipboard2->text(), QStringLiteral("in die Zwischenablage"));
    EXPECT_EQ(form.Editplotparameters1->text(), QStringLiteral("Grafikparameter"));
    // A submenu in the window, hence title(); the view has a plain item for the same command and
    // is checked with text().
    EXPECT_EQ(form.Automaticscaling2->title(), QStringLiteral("Automatisch skalieren"));
    EXPECT_EQ(form.Exportxyfromlefttoright1->text(), QStringLiteral("xy zeilenweise"));
    EXPECT_EQ(form.Importxy1->text(), QStringLiteral("Import xy"));
    EXPECT_EQ(form.plotpara.translated_title, QStringLiteral("Testgrafik"));
    // The backup is translated too; otherwise restoring the parameters would bring back an
    // untranslated title.
    EXPECT_EQ(form.plotpara_bu.translated_title, QStringLiteral("Testgrafik"));

    view->translate_controls();
    EXPECT_EQ(view->Import1->title(), QStringLiteral("Importieren"));
    EXPECT_EQ(view->Editplotparameters1->text(), QStringLiteral("Grafikparameter"));
    EXPECT_EQ(view->Automaticscaling1->text(), QStringLiteral("Automatisch skalieren"));
    EXPECT_EQ(view->toclipboard2->text(), QStringLiteral("in die Zwischenablage"));
    plain.hide();
}

TEST_F(spectrum_window, options_ask_for_the_wvase32_spectrum_type)
{
    Tgeneric_y_field form;
    scripted_dialogs().queue_text(QStringLiteral("pRb"));
    form.edit_options();
    EXPECT_EQ(form.wvase32_spectrum_type, QStringLiteral("pRb"));
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Import WVASE32 data"));
    EXPECT_EQ(scripted_dialogs().log[0].text,
              QStringLiteral("Enter spectrum type to search for (pT, sT, uT, pR, sR, uR, pRb, sRb, uRb, pRr, sRr, "
                             "uRr):"));
    // A cancelled question must keep the earlier entry instead of clearing it.
    scripted_dialogs().queue_cancel();
    form.edit_options();
    EXPECT_EQ(form.wvase32_spectrum_type, QStringLiteral("pRb"));
    // The Options item of the File menu does nothing for a spectrum.
    form.Options->trigger();
    // The two entries are the answered and the cancelled question; triggering the menu item must
    // not add a third.
    EXPECT_EQ(scripted_dialogs().log.size(), 2u);
}

// ---- The picture ----

// The pixels of the colour in the rectangle.
int count_of(const QImage& picture, const QRect& area, QRgb colour)
{
    int found = 0;
    // QRect's bottom and right are the last row and column inside it, so both loops include them.
    // The mask drops the alpha byte, and the comparison adds 1 or 0. The rectangle has to lie
    // within the picture.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            found += (picture.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
    return found;
}

// A transmittance spectrum from 300 to 1100 nm, scaled automatically.
template <class spectrum>
void show_transmittance(spectrum& field)
{
    // From 300 to 1100 in steps of 5 makes 800 / 5 + 1 = 161 points.
    std::vector<float> values(161);
    for (size_t i = 0; i < values.size(); ++i) {
        const double nm = 300 + 5.0 * static_cast<double>(i);
        // A level of 0.85 with a dip at 560 nm and a drop towards 300 nm: about 0.4 at 560 and
        // about 0.25 at 300. The curve thus has structure inside the frame instead of running
        // straight.
        values[i] = static_cast<float>(0.85 - 0.45 * std::exp(-std::pow((nm - 560) / 70, 2)) -
                                       0.6 * std::exp(-(nm - 300) / 40));
    }
    fill(field, 300, 1100, values, spec_unit_type::nanometer);
    field.plotpara.title = QStringLiteral("Transmittance");
    field.plotpara.y_axis.text = QStringLiteral("T");
    // The texts are set before this call because the tests examine the picture right after it,
    // with no further redraw of their own.
    field.auto_scale_graphics(true, true);
}

// The curve (pen 4, blue) runs inside the frame of the axes, which covers most of the picture;
// the labels (black) stand left of and below it, the title above it. The drawing made last is
// the picture's.
void check_picture(const QImage& picture, const xy_plotparameter_object& graph)
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Pixel rows count downwards, so the largest y value gives the top edge and the smallest the
    // bottom one.
    world_to_screen(graph.x_axis.data_min, graph.y_axis.data_max, graph, left, top);
    world_to_screen(graph.x_axis.data_max, graph.y_axis.data_min, graph, right, bottom);
    const QRect frame(QPoint(left, top), QPoint(right, bottom));
    // Fatal on purpose: the counts below read pixels relative to this frame, and a frame outside
    // the picture would lead to invalid positions.
    ASSERT_TRUE(QRect(0, 0, picture.width(), picture.height()).contains(frame));
    EXPECT_GT(right - left, picture.width() / 2);
    EXPECT_GT(bottom - top, picture.height() / 2);
    const QRgb blue = qRgb(0, 0, 255);
    // A curve that crosses the frame colours at least one pixel in every column, so the count must
    // exceed the frame's width in steps.
    EXPECT_GT(count_of(picture, frame, blue), right - left);
    // The two pixels left out beside the frame keep its own line out of the count; the areas for
    // the labels and the title leave a similar gap.
    EXPECT_EQ(count_of(picture, QRect(0, 0, left - 2, picture.height()), blue), 0);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_GT(count_of(picture, QRect(0, top, left - 2, bottom - top), black), 150) << "y labels";
    EXPECT_GT(count_of(picture, QRect(left, bottom + 2, right - left, picture.height() - bottom - 3), black), 150)
        << "x labels";
    EXPECT_GT(count_of(picture, QRect(left, 0, right - left, top - 2), black), 100) << "title";
}

// Keeps the window's picture where the environment names a file for it.
void keep_picture(QWidget& window, const char* variable)
{
    // An unset variable gives an empty string, so in an ordinary run nothing is written.
    const QString path = qEnvironmentVariable(variable);
    if (!path.isEmpty())
        window.grab().save(path);
}

TEST_F(spectrum_window, both_windows_show_axes_labels_and_the_curve)
{
    Tgeneric_y_field form;
    form.setWindowTitle(QStringLiteral("Transmittance"));
    form.resize(760, 560);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Called after the window is exposed, so that the scaling acts on a window that already has
    // its picture.
    show_transmittance(form);
    // Has to come before the second window draws, because the frame is computed from the state of
    // the latest drawing.
    check_picture(form.drawing_image->picture, form.plotpara);
    keep_picture(form, "SPECTRUM_WINDOW_PNG");
    form.hide();

    nv_generic_y_field plain(QStringLiteral("Transmittance"));
    plain.width = 760;
    plain.height = 560;
    plain.show();
    auto* view = dynamic_cast<Tv_generic_y_field*>(plain.v_object.data());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    show_transmittance(plain);
    check_picture(view->Image1->picture, plain.plotpara);
    keep_picture(*view, "SPECTRUM_VIEW_PNG");
    plain.hide();
}

}  // namespace spectrum_window_test
