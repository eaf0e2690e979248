// The rectangle and the value-to-colour element: blended fill colours, the line a flat frame
// becomes, the stream and the edit dialogs' answers.
#include "views/rectangle_views.h"

#include "foundation/object_generation.h"
#include "foundation/tests/dialog_test_support.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/tests/view_test_elements.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using view_tests::set_frame;

// Both tests of drawing and of dialogs depend on state outside the elements, so SetUp fixes the
// pixel factors and empties the dialog script, and TearDown gives the factors back for tests
// elsewhere.
class rectangle_views : public testing::Test {
protected:
    void SetUp() override
    {
        // With these factors one frame unit is 0.1 pixel, so a position of 1000 is expected at
        // pixel 100.
        set_pixel_factors(1000, 1000);
        scripted_dialogs().clear();
    }
    void TearDown() override { reset_pixel_factors(); }
};

TEST_F(rectangle_views, value_to_color_blends_by_where_the_value_lies)
{
    value_to_color patch;
    patch.min = 0.0f;
    patch.max = 10.0f;
    patch.pen_color = rgb_color(0, 0, 0);
    patch.brush_color = rgb_color(255, 100, 1);
    struct case_ {
        const char* formula;
        color_ref expected;
    };
    // The value 5 lies halfway, which gives 127.5, 50 and 0.5 before truncation. The value 0.1 is
    // one hundredth of the way: red 2.55 becomes 2, and green is expected as 0 because the
    // computed fraction stays just short of a full 1. Values outside the limits take the colour of
    // the nearer limit.
    for (const case_& c : {case_{"5", rgb_color(127, 50, 0)}, case_{"0", rgb_color(0, 0, 0)},
                           case_{"-3", rgb_color(0, 0, 0)}, case_{"10", rgb_color(255, 100, 1)},
                           case_{"25", rgb_color(255, 100, 1)},
                           // A formula that fails counts as 1e3000; channels are truncated.
                           case_{"1+", rgb_color(255, 100, 1)}, case_{"0.1", rgb_color(2, 0, 0)}}) {
        patch.function_string = QString::fromLatin1(c.formula);
        EXPECT_EQ(patch.blended_color(), c.expected) << c.formula;
    }
    // Equal limits show the outline colour.
    patch.max = patch.min;
    // The value lies above both limits on purpose: were it merely clamped, the fill colour would
    // come back instead.
    patch.function_string = QStringLiteral("25");
    EXPECT_EQ(patch.blended_color(), rgb_color(0, 0, 0));
}

TEST_F(rectangle_views, the_frame_is_drawn_in_its_colours_and_a_flat_one_as_a_line)
{
    rectangle box;
    box.brush_color = 0x00FF00;
    box.pen_color = 0x0000FF;
    box.pen_size = 3;
    // Left, top, width and height in units: the right edge is (1000 + 3000) * 0.1 = 400 pixels and
    // the bottom edge (2000 + 4000) * 0.1 = 600.
    set_frame(box, 1000, 2000, 3000, 4000);
    recording_drawing_target canvas;
    box.draw(canvas);
    const auto boxes = canvas.entries(recorded_primitive::kind::rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].points, QPolygon({QPoint(100, 200), QPoint(400, 600)}));
    EXPECT_EQ(boxes[0].brush.color, 0x00FF00u);
    EXPECT_EQ(boxes[0].pen, (logical_pen{ps_solid, 3, 0, 0x0000FF}));

    // 4 units at 0.1 pixel per unit round to no height.
    set_frame(box, 1000, 2000, 3000, 4);
    // The log keeps growing from one draw to the next, so the rectangle above would still be found
    // without this.
    canvas.clear();
    box.draw(canvas);
    EXPECT_TRUE(canvas.entries(recorded_primitive::kind::rectangle).empty());
    const auto lines = canvas.entries(recorded_primitive::kind::line);
    ASSERT_EQ(lines.size(), 1u);
    // The height of 0.4 pixel rounds to 0, which leaves both ends at y = 200.
    EXPECT_EQ(lines[0].points, QPolygon({QPoint(100, 200), QPoint(400, 200)}));

    box.visible = false;
    canvas.clear();
    box.draw(canvas);
    EXPECT_TRUE(canvas.log.empty());
}

TEST_F(rectangle_views, stream_round_trip_and_the_edit_answers)
{
    value_to_color patch;
    patch.brush_color = 0x102030;
    patch.pen_color = 0x405060;
    patch.pen_size = 2;
    patch.min = -1.5f;
    patch.max = 7.0f;
    patch.function_string = QStringLiteral("sin(0.5)");
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    patch.store_config(buffer);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    // The reader consults this global for the layout of the stream, so it has to be set before
    // load_config.
    file_object_version = program_object_version;
    value_to_color read;
    read.load_config(buffer);
    // Nothing may be left over: an element that reads fewer bytes than it wrote would shift
    // whatever follows it in a stream.
    EXPECT_EQ(buffer.bytesAvailable(), 0);
    EXPECT_EQ(read.brush_color, 0x102030u);
    EXPECT_EQ(read.pen_color, 0x405060u);
    EXPECT_EQ(read.pen_size, 2u);
    EXPECT_FLOAT_EQ(read.min, -1.5f);
    EXPECT_FLOAT_EQ(read.max, 7.0f);
    EXPECT_EQ(read.function_string, QStringLiteral("sin(0.5)"));
    EXPECT_FLOAT_EQ(read.required_object_generation, 5.02f);

    // The colour dialogs are left with Cancel (the modal runner has nothing queued); a minimum
    // that is no number keeps the old one, with the message.
    scripted_modal_runner runner;
    // Answers are used up in the order queued: "abc" for the minimum, OK for the message it
    // causes, 12.5 for the maximum, then the formula. A new question in edit() needs its answer at
    // the matching place.
    scripted_dialogs().queue_text(QStringLiteral("abc"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("12.5"));
    scripted_dialogs().queue_text(QStringLiteral("of(2)"));
    read.edit();
    // The minimum is still the one loaded from the stream, and the failed entry did not stop the
    // later questions.
    EXPECT_FLOAT_EQ(read.min, -1.5f);
    EXPECT_FLOAT_EQ(read.max, 12.5f);
    EXPECT_EQ(read.function_string, QStringLiteral("of(2)"));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Your text could not be converted to a number - try again.")});
}

}  // namespace
