// The x-y field of both models: the pairs as created, interpolation by binary search, sorting,
// the plain operations, the stream with its x block before its y block, the graph and its
// navigation.
#include "foundation/byte_stream.h"
#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/tests/field_test_support.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace xy_field_test {

using field_test_support::generation_guard;
using field_test_support::load;
using field_test_support::stored;

// Replaces the field's pairs with the given ones. The count is read from x before x is moved away,
// and it becomes no_points, so y must hold as many values as x for the three to agree. The unit is
// written straight into spectral_unit, not through set_range, which would relabel the axis as
// well. With the default unit, wavenumber, the argument of interpol is directly a place on the
// x-axis.
template <class Field>
void set_pairs(Field& field, std::vector<float> x, std::vector<float> y,
               spec_unit_type unit = spec_unit_type::wavenumber)
{
    field.change_no_points(static_cast<int32_t>(x.size()));
    field.x_data = std::move(x);
    field.y_data = std::move(y);
    field.spectral_unit = unit;
}

// Lays the values end to end as the four memory bytes of each single, in the machine's own byte
// order. A test can then search a stored stream for the run and find where a block of values
// starts; the stream must hold its singles in the same order for a match.
QByteArray single_bytes(const std::vector<float>& values)
{
    QByteArray bytes;
    for (const float v : values) {
        char raw[4];
        std::memcpy(raw, &v, 4);
        bytes.append(raw, 4);
    }
    return bytes;
}

// Fields are not copyable; each test makes its own through this.
template <class Field>
struct made {
    made() : field(make_field()) {}
    static Field* make_field()
    {
        // The two models have different constructors: one takes no argument, the other a name. As
        // the condition is known at compile time, the branch not taken is not instantiated, so
        // neither model needs the other's constructor. A plain if would not compile here.
        if constexpr (Field::old_model)
            return new Field();
        else
            return new Field(QStringLiteral("xy"));
    }
    ~made() { delete field; }
    // The destructor deletes the field, so two copies would delete the same object twice.
    made(const made&) = delete;
    made& operator=(const made&) = delete;
    Field* field;
};

using both_models = testing::Types<Tgeneric_xy_field, nv_generic_xy_field>;
// Each typed test runs once for either model, and TypeParam names the model under test. The
// members come from a base that depends on the model, which is why the tests reach them through
// this.
template <class Field>
class xy_fields : public testing::Test {
protected:
    // Must stay ahead of the reference below it: members are initialised in the order of their
    // declaration, and the reference is bound through this one.
    made<Field> made_;
    Field& field = *made_.field;
    generation_guard generations_;
};
TYPED_TEST_SUITE(xy_fields, both_models);

TEST(xy_field_creation, each_model_starts_with_its_own_curve_and_graph)
{
    Tgeneric_xy_field old_field;
    EXPECT_EQ(old_field.type_spec.text(), QStringLiteral("Field of (x,y)-data"));
    ASSERT_EQ(old_field.no_points, 200);
    EXPECT_EQ(old_field.x_data[0], 1.0f);
    EXPECT_EQ(old_field.y_data[0], 0.0f);
    // The older model starts with an arc of the unit circle: point i lies at the angle i / 100, so
    // the last of the 200 points is at 1.99. Its x values run from 1 down to about -0.41, not
    // upwards as those of the newer model do.
    EXPECT_FLOAT_EQ(old_field.x_data[199], std::cos(1.99f));
    EXPECT_FLOAT_EQ(old_field.y_data[199], std::sin(1.99f));
    EXPECT_EQ(old_field.plotpara.title, QStringLiteral("Title of test plot"));
    EXPECT_EQ(old_field.plotpara.grid_line_mode, 1);
    EXPECT_EQ(old_field.plotpara.pen_grid, 3);
    EXPECT_EQ(old_field.plotpara.x_axis.name, QStringLiteral("x-axis"));
    EXPECT_EQ(old_field.plotpara_bu.title, old_field.plotpara.title);

    nv_generic_xy_field new_field(QStringLiteral("curve"));
    EXPECT_EQ(new_field.type_spec.text(), QStringLiteral("xy-field"));
    ASSERT_EQ(new_field.no_points, 20);
    EXPECT_EQ(new_field.x_data[0], 400.0f);
    // Twenty points from 400 nm in steps of 10: 400 + 19 * 10 = 590.
    EXPECT_EQ(new_field.x_data[19], 590.0f);
    EXPECT_EQ(new_field.y_data[19], 0.0f);
    EXPECT_EQ(new_field.spectral_unit, spec_unit_type::nanometer);
    EXPECT_TRUE(new_field.plotpara.title.isEmpty());
    EXPECT_EQ(new_field.plotpara.grid_line_mode, 3);
    EXPECT_EQ(new_field.plotpara.x_axis.name, QStringLiteral("Wavelength"));
    EXPECT_EQ(new_field.plotpara.x_axis.text, QStringLiteral("x-axis"));
    EXPECT_EQ(new_field.plotpara.x_axis.unit_str, QStringLiteral("nm"));
    EXPECT_EQ(old_field.x_size, 10);
    EXPECT_EQ(new_field.y_decimals, 5);
}

TYPED_TEST(xy_fields, interpolation_by_binary_search_and_constant_beyond_the_ends)
{
    // On the line y = 10 * x between two pairs, 2 gives 20 and 1.5 gives 15. Outside, the nearest
    // end value holds instead of the line going on: 0.5 gives 10, not 5, and 3.5 gives 30, not 35.
    set_pairs(this->field, {1, 3}, {10, 30});
    struct probe {
        float at;
        float expected;
    };
    for (const probe p : {probe{2, 20}, probe{1.5f, 15}, probe{1, 10}, probe{3, 30}, probe{0.5f, 10}, probe{-100, 10},
                          probe{3.5f, 30}, probe{1e6f, 30}})
        EXPECT_FLOAT_EQ(this->field.interpol(p.at), p.expected) << p.at;

    // The spacing doubles towards the right, so an index computed from an even step would miss the
    // interval. As y is ten times x throughout, the expected value needs no table.
    set_pairs(this->field, {0, 1, 2, 4, 8, 16, 32}, {0, 10, 20, 40, 80, 160, 320});
    // A step of 0.25 is exact in binary, so the loop hits the x of each pair exactly and ends at
    // 32 itself, after 129 probes.
    for (float at = 0; at <= 32; at += 0.25f)
        EXPECT_FLOAT_EQ(this->field.interpol(at), 10 * at) << at;
}

TYPED_TEST(xy_fields, interpolation_of_one_pair_equal_x_and_no_pairs_gives_numbers)
{
    set_pairs(this->field, {5}, {7});
    for (const float at : {0.0f, 5.0f, 9.0f})
        EXPECT_EQ(this->field.interpol(at), 7.0f);

    // The last two pairs share their x: at that x the right one counts, never a division by zero.
    set_pairs(this->field, {1, 3, 3}, {10, 30, 40});
    EXPECT_EQ(this->field.interpol(3), 40.0f);
    // Left of the equal pair the line runs to the first of the two: halfway from (1, 10) to (3,
    // 30) is 20, where the other one would give 25.
    EXPECT_FLOAT_EQ(this->field.interpol(2), 20.0f);
    set_pairs(this->field, {1, 1, 3}, {10, 20, 40});
    EXPECT_FALSE(std::isnan(this->field.interpol(1)));
    // Right of an equal pair the line starts at the second of the two: halfway from (1, 20) to (3,
    // 40) is 30, where the first would give 25. At x = 1 itself the test asks for a number, not
    // for a particular one of the two values.
    EXPECT_FLOAT_EQ(this->field.interpol(2), 30.0f);

    set_pairs(this->field, {}, {});
    EXPECT_EQ(this->field.interpol(1), 0.0f);
}

TYPED_TEST(xy_fields, interpolation_converts_the_wavenumber_into_the_fields_unit)
{
    set_pairs(this->field, {400, 500}, {0, 1}, spec_unit_type::nanometer);
    // The argument is a wavenumber whatever the unit of the field. 1e7 / 450 is about 22222.2 and
    // converts back to 450 nm, halfway between the pairs. The conversion there and back rounds
    // twice, hence the tolerance.
    EXPECT_NEAR(this->field.interpol(1e7f / 450), 0.5f, 1e-5f);
    // The other direction, from a point's x to the wavenumber: 1e7 / 400 = 25000.
    EXPECT_FLOAT_EQ(this->field.wavenumber_from_point(0), 25000.0f);
    set_pairs(this->field, {1, 2}, {0, 1}, spec_unit_type::electronvolt);
    EXPECT_EQ(this->field.wavenumber_from_point(1), 2 * 8065.0f);
    set_pairs(this->field, {1, 2}, {0, 1}, spec_unit_type::terahertz);
    EXPECT_FLOAT_EQ(this->field.wavenumber_from_point(0), 1 / 0.02998f);
}

TYPED_TEST(xy_fields, sorting_moves_pairs_together_and_keeps_equal_x_in_order)
{
    set_pairs(this->field, {3, 1, 2}, {30, 10, 20});
    this->field.sort_data();
    EXPECT_EQ(this->field.x_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(this->field.y_data, (std::vector<float>{10, 20, 30}));

    set_pairs(this->field, {2, 1, 2, 0}, {1, 2, 3, 4});
    this->field.sort_data();
    // Two pairs have x = 2, with the values 1 and 3 in this order. The sort must be stable to
    // leave 1 ahead of 3; an unstable one could swap them.
    EXPECT_EQ(this->field.x_data, (std::vector<float>{0, 1, 2, 2}));
    EXPECT_EQ(this->field.y_data, (std::vector<float>{4, 2, 1, 3}));

    set_pairs(this->field, {5}, {6});
    this->field.sort_data();
    EXPECT_EQ(this->field.x_data, std::vector<float>{5});
}

TYPED_TEST(xy_fields, stream_keeps_pairs_sizes_and_decimals_with_the_x_block_first)
{
    auto& field = this->field;
    // Three pairs and a unit that neither model is created with, so that what the second object
    // shows after loading must come from the stream.
    set_pairs(field, {1.5f, 2.5f, 3.5f}, {-1, -2, -3}, spec_unit_type::micron);
    field.x_size = 7;
    field.x_decimals = 2;
    field.y_size = 12;
    field.y_decimals = -1;
    field.plotpara.title = QStringLiteral("curve");
    const QByteArray bytes = stored(field, current_program_object_version);

    // Two blocks, not pairs.
    const qsizetype blocks = bytes.indexOf(single_bytes({1.5f, 2.5f, 3.5f, -1, -2, -3}));
    ASSERT_GE(blocks, 0);
    // The sizes and decimals end the section before the end byte: int32 in the older model,
    // int16 in the newer.
    QBuffer tail;
    // Four numbers and the end byte: 4 * 4 + 1 = 17 bytes for the older model, 4 * 2 + 1 = 9 for
    // the newer. A field added to the end of the section would shift this tail and fail the checks
    // below.
    tail.setData(bytes.right(TypeParam::old_model ? 17 : 9));
    tail.open(QIODevice::ReadOnly);
    // The -1 shows that the sign survives the narrower int16 form too.
    for (const int32_t expected : {7, 2, 12, -1})
        EXPECT_EQ(TypeParam::old_model ? read_int32(tail) : read_int16(tail), expected);
    EXPECT_EQ(read_uint8(tail), 1);

    made<TypeParam> other;
    EXPECT_EQ(load(*other.field, bytes, current_program_object_version), 0);
    EXPECT_EQ(other.field->no_points, 3);
    EXPECT_EQ(other.field->x_data, field.x_data);
    EXPECT_EQ(other.field->y_data, field.y_data);
    EXPECT_EQ(other.field->spectral_unit, spec_unit_type::micron);
    EXPECT_EQ(other.field->plotpara.title, QStringLiteral("curve"));
    EXPECT_EQ(other.field->x_size, 7);
    EXPECT_EQ(other.field->x_decimals, 2);
    EXPECT_EQ(other.field->y_size, 12);
    EXPECT_EQ(other.field->y_decimals, -1);
}

TYPED_TEST(xy_fields, stream_of_no_pairs_and_damaged_counts)
{
    set_pairs(this->field, {}, {});
    const QByteArray bytes = stored(this->field, current_program_object_version);
    made<TypeParam> other;
    EXPECT_EQ(load(*other.field, bytes, current_program_object_version), 0);
    // A new object already holds pairs, 200 or 20 by model, so a count of 0 proves that loading an
    // empty field removes them.
    EXPECT_EQ(other.field->no_points, 0);
    EXPECT_TRUE(other.field->x_data.empty());

    // A stream cut inside the y block fails to read instead of inventing values.
    set_pairs(this->field, {1, 2, 3}, {4, 5, 6});
    const QByteArray full = stored(this->field, current_program_object_version);
    const qsizetype y_block = full.indexOf(single_bytes({4, 5, 6}));
    made<TypeParam> cut;
    // Four bytes past the start of the y block is just after its first value: 4 is still there, 5
    // and 6 are gone. The count in the stream still promises three values, so the reader must
    // throw.
    EXPECT_THROW(load(*cut.field, full.left(y_block + 4), current_program_object_version), stream_read_error);
}

TYPED_TEST(xy_fields, cross_points_extremes_and_value_operations)
{
    auto& field = this->field;
    set_pairs(field, {0, 10, 20}, {0, 1, 2});
    // A value outside the field's x range, so that a position left unwritten can be told from one
    // that was found.
    float position = -1;
    // The level 1.5 lies halfway between the values 1 and 2 at x = 10 and 20, so the crossing is
    // at 15.
    EXPECT_TRUE(field.cross_point_exists(1.5f, position));
    EXPECT_FLOAT_EQ(position, 15);
    // A level that just equals the first value counts as a crossing at that point.
    EXPECT_TRUE(field.cross_point_exists(0, position));
    EXPECT_EQ(position, 0);
    position = -1;
    EXPECT_FALSE(field.cross_point_exists(5, position));
    // Without a crossing the caller's position stays as it was; the return value has to be looked
    // at first.
    EXPECT_EQ(position, -1);

    set_pairs(field, {1, 2, 3, 4}, {5, 9, 9, -2});
    EXPECT_EQ(field.maximum(), 9);
    // The value 9 stands at x = 2 and x = 3, and the first of them is reported. The positions are
    // x values, not indices: the minimum at index 3 is reported as 4.
    EXPECT_EQ(field.maximum_position(), 2);
    EXPECT_EQ(field.minimum(), -2);
    EXPECT_EQ(field.minimum_position(), 4);
    EXPECT_EQ(field.total_sum(), 21);
    field.divide_by_100();
    EXPECT_FLOAT_EQ(field.y_data[0], 0.05f);
    field.set_minus_ten();
    EXPECT_EQ(field.y_data, (std::vector<float>(4, -10)));
    field.set_zero();
    EXPECT_EQ(field.total_sum(), 0);

    // Both strings are evaluated as expressions, 2*3 to 6 and 1+0.5 to 1.5, and the new pair goes
    // to the end of the four existing ones.
    field.add_pair_from_strings(QStringLiteral("2*3"), QStringLiteral("1+0.5"));
    ASSERT_EQ(field.no_points, 5);
    EXPECT_EQ(field.x_data.back(), 6);
    EXPECT_EQ(field.y_data.back(), 1.5f);
    // An expression that cannot be evaluated does not stop the pair from being added: x becomes 7
    // and y is not a number.
    field.add_pair_from_strings(QStringLiteral("7"), QStringLiteral("(("));
    EXPECT_EQ(field.x_data.back(), 7);
    EXPECT_TRUE(std::isnan(field.y_data.back()));
}

TYPED_TEST(xy_fields, a_new_range_relabels_the_axis_and_keeps_x)
{
    set_pairs(this->field, {400, 500}, {1, 2}, spec_unit_type::nanometer);
    // Asks for another unit. The numbers 400 and 500 are not converted; they merely count as
    // electronvolts from now on, and the axis gets the matching name and unit.
    this->field.set_range(0, 0, 2, spec_unit_type::electronvolt);
    EXPECT_EQ(this->field.x_data, (std::vector<float>{400, 500}));
    EXPECT_EQ(this->field.spectral_unit, spec_unit_type::electronvolt);
    EXPECT_EQ(this->field.plotpara.x_axis.name, QStringLiteral("Energy"));
    EXPECT_EQ(this->field.plotpara.x_axis.unit_str, QStringLiteral("eV"));

    // The flag is global, so it has to be reset straight after the call, or later tests would miss
    // their automatic labels. While it is set, the axis keeps the name from the call before.
    skip_automatic_graphics_title_generation = true;
    this->field.set_range(0, 0, 2, spec_unit_type::micron);
    skip_automatic_graphics_title_generation = false;
    EXPECT_EQ(this->field.plotpara.x_axis.name, QStringLiteral("Energy"));
}

TYPED_TEST(xy_fields, automatic_scaling_notes_a_first_value_that_is_not_finite_on_the_board)
{
    auto& field = this->field;
    // With a board in place the notes go there and no dialog appears. The board is destroyed at
    // the end of the test, as tests that expect dialogs rely on there being none.
    create_message_board();
    message_board->clear();
    set_pairs(field, {std::numeric_limits<float>::infinity(), 1, 3}, {std::numeric_limits<float>::quiet_NaN(), 2, 1});
    field.auto_scale_graphics(true, true);
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(message_board->lines().size(), 2);
    // These limits fit a first value counted as 0. In x the span is then 0 to 3, and a margin of 5
    // percent, 0.15, on both sides gives -0.15 and 3.15; in y it is 0 to 2 with a margin of 0.1.
    EXPECT_FLOAT_EQ(field.plotpara.x_axis.data_min, -0.15f);
    EXPECT_FLOAT_EQ(field.plotpara.x_axis.data_max, 3.15f);
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_min, -0.1f);
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_max, 2.1f);
    destroy_message_board();
}

TYPED_TEST(xy_fields, automatic_scaling_and_key_zoom)
{
    auto& field = this->field;
    set_pairs(field, {1, 3}, {2, 2});
    field.plotpara.x_axis.len = 2;
    field.auto_scale_graphics(true, true);
    // Both y values are 2, a span of zero. The limits fit a span widened to 2 to 3 with 5 percent,
    // 0.05, added on both sides, so the axis never collapses. In x the span 1 to 3 gets a margin
    // of 0.1.
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_min, 1.95f);
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_max, 3.05f);
    EXPECT_FLOAT_EQ(field.plotpara.x_axis.data_min, 0.9f);
    EXPECT_FLOAT_EQ(field.plotpara.x_axis.data_max, 3.1f);
    EXPECT_EQ(field.plotpara.x_axis.len, 5);
    EXPECT_EQ(field.plotpara.y_axis.tick_length, 0);

    for (const bool zoom_x : {true, false}) {
        // Selects the axis the two zoom keys act on. The span of 8 is halved to 4 by key_zoom, and
        // key_dezoom brings back the exact old limits; both axes are compared at the end, so a
        // change to the wrong one would show.
        field.zoom_x = zoom_x;
        field.plotpara.x_axis.data_min = 0;
        field.plotpara.x_axis.data_max = 8;
        field.plotpara.y_axis.data_min = -4;
        field.plotpara.y_axis.data_max = 4;
        field.key_zoom();
        const axis_object& zoomed = zoom_x ? field.plotpara.x_axis : field.plotpara.y_axis;
        EXPECT_EQ(zoomed.data_max - zoomed.data_min, 4);
        field.key_dezoom();
        EXPECT_EQ(field.plotpara.x_axis.data_min, 0);
        EXPECT_EQ(field.plotpara.x_axis.data_max, 8);
        EXPECT_EQ(field.plotpara.y_axis.data_min, -4);
        EXPECT_EQ(field.plotpara.y_axis.data_max, 4);
    }

    field.move_graphic_view_right_up();
    // One move shifts the limits by a quarter of the span: 8 / 4 = 2, so x starts at 2 and y at -4
    // + 2 = -2.
    EXPECT_EQ(field.plotpara.x_axis.data_min, 2);
    EXPECT_EQ(field.plotpara.y_axis.data_min, -2);
    field.move_graphic_view_left();
    EXPECT_EQ(field.plotpara.x_axis.data_min, 0);
    // Logarithmic axes move on the logarithms of their limits.
    field.plotpara.y_axis.decimals = -1;
    field.plotpara.y_axis.data_min = 1;
    field.plotpara.y_axis.data_max = 10000;
    field.move_graphic_view_down();
    // The limits 1 and 10000 have the logarithms 0 and 4. A quarter of that span is one decade, so
    // moving down leads to -1 and 3, which is 0.1 and 1000.
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_min, 0.1f);
    EXPECT_FLOAT_EQ(field.plotpara.y_axis.data_max, 1000);

    field.plotpara.x_axis.data_min = 0;
    field.plotpara.x_axis.data_max = 8;
    // Restoring reads from this backup, so the state to return to has to be copied before the
    // move.
    field.plotpara_bu.copy_from_object(field.plotpara);
    field.move_graphic_view_right();
    field.restore_graphics_parameters();
    EXPECT_EQ(field.plotpara.x_axis.data_min, 0);
}

TYPED_TEST(xy_fields, the_graph_connects_the_pairs_in_their_order)
{
    auto& field = this->field;
    set_pairs(field, {0, 10, 5}, {0, 10, 0});
    field.plotpara.frame_mode = 0;
    field.plotpara.x_axis.data_min = 0;
    field.plotpara.x_axis.data_max = 10;
    field.plotpara.y_axis.data_min = 0;
    field.plotpara.y_axis.data_max = 10;
    // The size of the page in pixels is global state; fixing it here keeps the plot independent of
    // the tests that ran before.
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    pixel_maxx = 600;
    pixel_maxy = 400;
    recording_drawing_target canvas;
    field.do_plot(canvas);
    // The curve may be recorded as one polyline or as single lines, and both are reduced to one
    // list of points. The start of a line is dropped when it repeats the last point: A-B and B-C
    // become A, B, C.
    std::vector<QPoint> points;
    for (const recorded_primitive& entry : canvas.log) {
        if (entry.what == recorded_primitive::kind::polyline)
            for (const QPoint& p : entry.points)
                points.push_back(p);
        if (entry.what == recorded_primitive::kind::line) {
            if (points.empty() || points.back() != entry.points[0])
                points.push_back(entry.points[0]);
            points.push_back(entry.points[1]);
        }
    }
    // Not equidistant: the third point lies between the first two in x.
    ASSERT_EQ(points.size(), 3u);
    EXPECT_LT(points[0].x(), points[2].x());
    EXPECT_LT(points[2].x(), points[1].x());
    EXPECT_EQ(points[0].y(), points[2].y());
    // Pixel rows count downwards, so the pair with the larger y value has the smaller row.
    EXPECT_LT(points[1].y(), points[0].y());
}

}  // namespace xy_field_test
