/*
 * Checks a list of angle and weight pairs: access by index, edits through the grid, normalisation
 * of the weights and what the stream keeps at several generations. with_entries fills a list by
 * appending an item and then writing its two values at the last index. Entries count from 1, while
 * the grid's item model counts from 0.
 */
#include "spectra/angle_list.h"

#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QTableView>

namespace {

Tangle_list& with_entries(Tangle_list& list, std::initializer_list<std::pair<float, float>> entries)
{
    for (const auto& [angle, weight] : entries) {
        list.new_item(QStringLiteral("ignored"));
        // Indexes start at 1, so no_entries() is the index of the entry just appended.
        list.set_angle(list.no_entries(), angle);
        list.set_weight(list.no_entries(), weight);
    }
    return list;
}

}  // namespace

TEST(AngleList, AnglesAbsoluteOrAroundTheCentre)
{
    Tangle_list list;
    with_entries(list, {{-5.0f, 1.0f}, {5.0f, 2.0f}});
    // While the option is off the centre has no effect, so the angles still read -5 and 5 below.
    list.set_center_angle(45.0f);
    EXPECT_EQ(list.get_angle(1), -5.0f);
    EXPECT_EQ(list.get_angle(2), 5.0f);
    list.toggle_center_option();
    EXPECT_TRUE(list.center_item->isChecked());
    // Fit parameter 1 scales the stored angles around the centre: 45 + 2 * -5 = 35 and 45 + 2 * 5
    // = 55.
    list.set_fit_parameter(1, 2.0f);
    EXPECT_EQ(list.get_angle(1), 35.0f);
    EXPECT_EQ(list.get_angle(2), 55.0f);
    // Only 1 and 2 are valid here; other indexes read as 0 and writes to them are dropped.
    for (const int32_t outside : {0, 3, -1}) {
        EXPECT_EQ(list.get_angle(outside), 0.0f);
        EXPECT_EQ(list.get_weight(outside), 0.0f);
        list.set_angle(outside, 9.0f);
        list.set_weight(outside, 9.0f);
    }
    EXPECT_EQ(list.get_weight(2), 2.0f);
    // The header and two entries, so the writes outside added no row.
    EXPECT_EQ(list.row_count, 3);
}

TEST(AngleList, GridEditsWithinTheirRanges)
{
    Tangle_list list;
    with_entries(list, {{10.0f, 1.0f}});
    struct edit_case {
        int32_t column;
        const char* text;
        float angle;
        float weight;
    };
    // The cases build on each other: a refused edit must leave the values of the case before.
    // Angles run from -180 to 180 with both limits allowed, a weight may be 0 but not negative,
    // and column 3 takes nothing.
    const edit_case cases[] = {
        {1, "181", 10.0f, 1.0f}, {1, "-180", -180.0f, 1.0f}, {1, "180", 180.0f, 1.0f}, {1, "abc", 180.0f, 1.0f},
        {2, "-1", 180.0f, 1.0f}, {2, "0", 180.0f, 0.0f},     {2, "2.5", 180.0f, 2.5f}, {3, "7", 180.0f, 2.5f},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.text);
        list.gridSetEditText(c.column, 1, QString::fromLatin1(c.text));
        EXPECT_EQ(list.get_angle(1), c.angle);
        EXPECT_EQ(list.get_weight(1), c.weight);
    }
    // Row 2 lies below the only entry, and editing it must not create one.
    list.gridSetEditText(1, 2, QStringLiteral("5"));
    EXPECT_EQ(list.no_entries(), 1);
    // Four decimals, padded on the left to ten characters.
    EXPECT_EQ(list.cell_name(1, 1), QStringLiteral("  180.0000"));
    EXPECT_EQ(list.cell_name(1, 2), QStringLiteral("    2.5000"));
    EXPECT_EQ(list.column_name(1), QStringLiteral("Angle"));
    EXPECT_EQ(list.column_name(2), QStringLiteral("Weight"));

    // The window's grid edits both cells of an entry.
    QAbstractItemModel& cells = *list.grid->model();
    EXPECT_TRUE(cells.flags(cells.index(0, 1)) & Qt::ItemIsEditable);
    EXPECT_TRUE(cells.setData(cells.index(0, 1), QStringLiteral("0.5"), Qt::EditRole));
    EXPECT_EQ(list.get_weight(1), 0.5f);
}

TEST(AngleList, NormalizeWeights)
{
    Tangle_list list;
    // An empty list has no weights to divide, and the call must simply return.
    list.normalize_weights();
    // The sum is 4, so 1, 1 and 2 become 0.25, 0.25 and 0.5.
    with_entries(list, {{0, 1.0f}, {0, 1.0f}, {0, 2.0f}});
    list.normalize_weights();
    EXPECT_EQ(list.get_weight(1), 0.25f);
    EXPECT_EQ(list.get_weight(2), 0.25f);
    EXPECT_EQ(list.get_weight(3), 0.5f);
    for (int32_t j = 1; j <= 3; ++j)
        list.set_weight(j, 0.0f);
    // With a sum of 0 the weights stay 0 instead of turning into the NaN of 0 / 0.
    list.normalize_weights();
    for (int32_t j = 1; j <= 3; ++j)
        EXPECT_EQ(list.get_weight(j), 0.0f);
}

TEST(AngleList, ListValuesOnlyAboveGeneration511)
{
    Tangle_list list;
    with_entries(list, {{40.0f, 0.5f}, {50.0f, 0.25f}});
    list.toggle_center_option();
    list.angle_range_factor = 3.0f;
    struct generation_case {
        float generation;
        bool list_values;
    };
    // At 5.11 the factor 3 and the centre option travel along, so the second angle reads 3 * 50 =
    // 150 around a centre of 0. At the lower generations the copy keeps factor 1 and the option
    // off, and the angle reads 50.
    for (const generation_case c : {generation_case{5.10f, false}, {5.11f, true}, {1.67f, false}}) {
        SCOPED_TRACE(c.generation);
        const QByteArray bytes = stored(list, c.generation);
        Tangle_list copy;
        ASSERT_EQ(load(copy, bytes, c.generation), 0);
        ASSERT_EQ(copy.no_entries(), 2);
        EXPECT_EQ(copy.get_angle(2), c.list_values ? 3.0f * 50.0f : 50.0f);
        EXPECT_EQ(copy.get_weight(2), 0.25f);
        EXPECT_EQ(copy.center_option, c.list_values);
        EXPECT_EQ(copy.angle_range_factor, c.list_values ? 3.0f : 1.0f);
        EXPECT_EQ(copy.center_item->isChecked(), c.list_values);
    }
    // An empty stored list leaves the list-wide values as they were.
    Tangle_list empty;
    Tangle_list copy;
    // Both values differ from those of a new list, so a load that reset them would show.
    copy.angle_range_factor = 4.0f;
    copy.toggle_center_option();
    load(copy, stored(empty, 5.11f), 5.11f);
    EXPECT_EQ(copy.angle_range_factor, 4.0f);
    EXPECT_TRUE(copy.center_option);
}
