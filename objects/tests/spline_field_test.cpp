// The drawn spectrum: its first knots, knots added, dragged and deleted by real mouse events on the
// shown drawing, sorting, the values outside the knots, the knot limit, the spline error in the
// status line, the automatic scaling, and the stream written and read back byte for byte.
#include "foundation/byte_stream.h"
#include "foundation/plot/page_transform.h"
#include "objects/fields/spline_field.h"
#include "objects/tests/field_test_support.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QLabel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

namespace spline_field_test {

using namespace field_test_support;

// A spline field shown offscreen and drawn once, so that pixels map onto its graph.
struct shown_field {
    shown_field()
    {
        initialize_drawing_globals();
        field->resize(600, 450);
        field->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(field.get()));
        field->update_plot();
    }
    // The pixel of a data point in the last drawing.
    QPoint pixel(float x, float y) const
    {
        int32_t px = 0;
        int32_t py = 0;
        world_to_screen(x, y, field->plotpara, px, py);
        return {px, py};
    }
    void click(float x, float y, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const
    {
        QTest::mouseClick(field->drawing_image, Qt::LeftButton, modifiers, pixel(x, y));
    }
    std::unique_ptr<Tspline_field> field = std::make_unique<Tspline_field>();
};

TEST(spline_field, a_new_field_has_three_knots_and_their_spline)
{
    Tspline_field field;
    EXPECT_EQ(field.type_spec.text(), QStringLiteral("Spline Field"));
    ASSERT_EQ(field.number_intervals, 2);
    ASSERT_EQ(field.point_list.size(), 3u);
    const float middle = (field.plotpara.y_axis.data_min + field.plotpara.y_axis.data_max) / 2;
    EXPECT_EQ(field.g_x[0], 0.0f);
    EXPECT_EQ(field.g_x[1], 0.5f);
    EXPECT_EQ(field.g_x[2], 1.0f);
    EXPECT_EQ(field.g_y[0], 0.0f);
    EXPECT_EQ(field.g_y[1], middle);
    EXPECT_EQ(field.g_y[2], 0.0f);
    ASSERT_EQ(field.no_points, 501);
    EXPECT_FLOAT_EQ(field.y_data[250], middle);
    EXPECT_EQ(field.y_data[0], 0.0f);
    // The natural spline through three symmetric knots: 3 m x - 4 m x^3 on the left half.
    EXPECT_NEAR(field.y_data[125], middle * (3 * 0.25f - 4 * 0.25f * 0.25f * 0.25f), 1e-5f);
    EXPECT_EQ(field.action, 2);
    EXPECT_TRUE(field.MovePoint1->isChecked());
    EXPECT_TRUE(field.ContinuusUpdate1->isChecked());
}

TEST(spline_field, knots_are_added_dragged_and_deleted_with_the_mouse)
{
    shown_field shown;
    Tspline_field& field = *shown.field;
    field.AddPoint1->trigger();
    EXPECT_TRUE(field.AddPoint1->isChecked());
    EXPECT_FALSE(field.MovePoint1->isChecked());
    // Moving the first knot right of 0 first, so that a knot left of it becomes the first one.
    field.MovePoint1->trigger();
    const QPoint from = shown.pixel(0.0f, 0.0f);
    const QPoint to = shown.pixel(0.3f, 0.4f);
    QTest::mousePress(field.drawing_image, Qt::LeftButton, {}, from);
    ASSERT_TRUE(field.button_down);
    QMouseEvent move(QEvent::MouseMove, to, field.drawing_image->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(field.drawing_image, &move);
    EXPECT_NEAR(field.g_x[0], 0.3f, 0.01f);
    EXPECT_NEAR(field.g_y[0], 0.4f, 0.02f);
    QTest::mouseRelease(field.drawing_image, Qt::LeftButton, {}, to);
    EXPECT_FALSE(field.button_down);

    field.AddPoint1->trigger();
    shown.click(0.1f, 0.6f);
    ASSERT_EQ(field.number_intervals, 3);
    EXPECT_NEAR(field.g_x[0], 0.1f, 0.01f);
    EXPECT_NEAR(field.g_y[0], 0.6f, 0.02f);
    EXPECT_EQ(field.y_data[0], 0.0f);
    EXPECT_EQ(field.y_data[40], 0.0f);
    EXPECT_NEAR(field.y_data[static_cast<size_t>(field.closest_point(field.g_x[0]) + 1)], 0.6f, 0.05f);
    EXPECT_TRUE(field.data_changed);

    // A click outside the frame adds nothing.
    QTest::mouseClick(field.drawing_image, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(field.number_intervals, 3);

    // Shift-click zooms without Ctrl and adds no knot.
    const float span = field.plotpara.x_axis.data_max - field.plotpara.x_axis.data_min;
    shown.click(0.5f, 0.5f, Qt::ShiftModifier);
    EXPECT_EQ(field.number_intervals, 3);
    EXPECT_FLOAT_EQ(field.plotpara.x_axis.data_max - field.plotpara.x_axis.data_min, span / 2);
    field.restore_graphics_parameters();

    field.DeletePoint1->trigger();
    shown.click(field.g_x[1], field.g_y[1]);
    EXPECT_EQ(field.number_intervals, 2);
    EXPECT_EQ(field.point_list.size(), 3u);

    field.DeletePoint2->trigger();
    EXPECT_EQ(field.number_intervals, 2);
    EXPECT_EQ(field.point_list.size(), 3u);
    EXPECT_EQ(field.g_x[0], 0.0f);
    EXPECT_EQ(field.action, 2);
}

TEST(spline_field, two_circles_within_two_millimetres_go_together)
{
    shown_field shown;
    Tspline_field& field = *shown.field;
    field.AddPoint1->trigger();
    shown.click(0.30f, 1.0f);
    shown.click(0.305f, 1.0f);
    ASSERT_EQ(field.number_intervals, 4);
    field.DeletePoint1->trigger();
    shown.click(0.3025f, 1.0f);
    EXPECT_EQ(field.number_intervals, 2);
    // The last three stay, so that the spline and the stream keep their knots.
    shown.click(field.g_x[1], field.g_y[1]);
    EXPECT_EQ(field.number_intervals, 2);
    EXPECT_EQ(field.Panel1->text(), QStringLiteral("At least three points are needed!"));
}

TEST(spline_field, the_knot_limit_and_knots_at_one_position)
{
    shown_field shown;
    Tspline_field& field = *shown.field;
    field.AddPoint1->trigger();
    for (int i = 3; i < spline_capacity; ++i)
        field.point_list.emplace_back(field.point_list[1]);
    field.point_list.resize(spline_capacity - 1);
    for (size_t i = 0; i < field.point_list.size(); ++i)
        field.point_list[i].x = field.plotpara.x_axis.offset + field.plotpara.x_axis.len * static_cast<float>(i) / 200;
    field.recalc();
    ASSERT_EQ(field.number_intervals, spline_capacity - 2);
    shown.click(0.999f, 0.5f);
    ASSERT_EQ(field.number_intervals, spline_capacity - 1);
    scripted_dialogs().clear();
    shown.click(0.9995f, 0.5f);
    EXPECT_EQ(field.number_intervals, spline_capacity - 1);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("At most 200 points can be defined!")});

    // Two knots at one position: the status line says so and the values stay.
    field.DeletePoint2->trigger();
    const std::vector<float> before = field.y_data;
    field.point_list[2].x = field.point_list[1].x;
    field.recalc();
    EXPECT_EQ(field.y_data, before);
    EXPECT_EQ(field.Panel1->text(), QStringLiteral("Spline error: two points at the same position!"));
}

TEST(spline_field, automatic_scaling_takes_the_values_without_margins)
{
    Tspline_field field;
    field.plotpara.x_axis.len = 2;
    field.auto_scale_graphics(false, false);
    EXPECT_EQ(field.plotpara.x_axis.data_min, 0.0f);
    EXPECT_EQ(field.plotpara.x_axis.data_max, 1.0f);
    EXPECT_EQ(field.plotpara.y_axis.data_min, 0.0f);
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_max, field.g_y[1]);
    EXPECT_EQ(field.plotpara.x_axis.len, 5.0f);
    std::fill(field.y_data.begin(), field.y_data.end(), 2.0f);
    field.auto_scale_graphics(true, true);
    EXPECT_EQ(field.plotpara.y_axis.data_min, 2.0f);
    EXPECT_EQ(field.plotpara.y_axis.data_max, 3.0f);
}

TEST(spline_field, the_stream_holds_the_count_less_one_and_the_pairs)
{
    const generation_guard guard;
    Tspline_field field;
    for (int i = 0; i < 5; ++i) {
        field.g_x[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i);
        field.g_y[static_cast<size_t>(i)] = static_cast<float>(i % 2);
    }
    field.number_intervals = 4;
    field.update_spline_field();
    const QByteArray bytes = stored(field, current_program_object_version);
    ASSERT_GE(bytes.size(), 45);
    QBuffer tail;
    tail.setData(bytes.right(45));
    tail.open(QIODevice::ReadOnly);
    EXPECT_EQ(read_int32(tail), 4);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(read_single(tail), 0.25f * static_cast<float>(i));
        EXPECT_EQ(read_single(tail), static_cast<float>(i % 2));
    }
    EXPECT_EQ(read_uint8(tail), 1);

    Tspline_field read;
    EXPECT_EQ(load(read, bytes, current_program_object_version), 0);
    EXPECT_EQ(read.number_intervals, 4);
    EXPECT_EQ(read.point_list.size(), 5u);
    EXPECT_FLOAT_EQ(read.y_data[250], 0.0f);
    EXPECT_FLOAT_EQ(read.y_data[125], 1.0f);
    EXPECT_EQ(stored(read, current_program_object_version), bytes);

    // No knots or more than 200: an error, the knots of the reader stay.
    for (const int32_t count : {-1, 200}) {
        QByteArray bad = bytes;
        QBuffer patch(&bad);
        patch.open(QIODevice::ReadWrite);
        patch.seek(bytes.size() - 45);
        write_int32(patch, count);
        Tspline_field target;
        EXPECT_THROW(load(target, bad, current_program_object_version), stream_read_error) << count;
        EXPECT_EQ(target.number_intervals, 2) << count;
        EXPECT_EQ(target.g_x[1], 0.5f) << count;
    }
}

}  // namespace spline_field_test
