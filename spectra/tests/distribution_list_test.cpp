/*
 * Checks how a list of field distributions creates, refuses, recomputes and reloads its items. The
 * fixture connects the list to its layer stacks before a test adds anything, because a new item
 * takes its stack from there. The tests read items back through one checked cast and read refusals
 * from the scripted dialogs, whose log is emptied in SetUp. The stream test writes one list and
 * loads the bytes into a second one, which needs its own connection to the stacks.
 */
#include "spectra/distribution_list.h"

#include "spectra/local_field.h"
#include "spectra/tests/spectrum_fixture.h"

namespace distribution_list_test {

class DistributionList : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        scripted_dialogs().clear();
        list.layer_stacks = &stacks;
    }
    void TearDown() override
    {
        // The items point at the fixture's stacks, so they are removed before the base class tears
        // down.
        list.clear();
        spectrum_test::TearDown();
    }

    // Counts from 0. The reference cast throws std::bad_cast on another type, so absorption and
    // local field items pass only because they derive from TElectric_field_distribution.
    TElectric_field_distribution& item(int32_t index)
    {
        return dynamic_cast<TElectric_field_distribution&>(*list.item(index));
    }

    nv_distribution_list list;
};

TEST_F(DistributionList, NewDistributionsAreAppendedOnTheFirstStackWithTheirWindowsClosed)
{
    list.new_item(QStringLiteral("Electric field distribution"));
    // With row 1 current, the next items must still go to the end, and the row must stay 1.
    list.grid_row = 1;
    list.new_item(QStringLiteral("Absorption distribution"));
    list.new_item(QStringLiteral("Local absorption"));
    list.new_item(QStringLiteral("Local field"));
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(item(0).type_spec.text(), QStringLiteral("Electric field distribution"));
    EXPECT_NE(dynamic_cast<TAbsorption_distribution*>(&item(1)), nullptr);
    EXPECT_EQ(item(2).type_spec.text(), QStringLiteral("Local absorption"));
    EXPECT_NE(dynamic_cast<TLocal_field*>(&item(3)), nullptr);
    EXPECT_EQ(list.grid_row, 1);
    for (int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(item(k).name(), QStringLiteral("Dummy name"));
        EXPECT_EQ(item(k).layer_stacks, &stacks);
        EXPECT_EQ(item(k).layer_stack, &stack());
        EXPECT_EQ(item(k).stack_label->text(), stack().name());
        EXPECT_FALSE(item(k).isVisible());
        EXPECT_EQ(item(k).owner_object, &list);
    }
}

TEST_F(DistributionList, OtherTypesAreRefusedAndChangeNothing)
{
    for (const char* type : {"Optical growth monitor", "Opt. growth mon. (time)", "Opt. growth mon. (layer)"}) {
        // Each pass expects exactly one message, so the one from the previous pass has to go
        // first.
        scripted_dialogs().clear();
        list.new_item(QString::fromUtf8(type));
        EXPECT_EQ(list.count(), 0) << type;
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{QStringLiteral("Warning: Object of type ") + QString::fromUtf8(type) +
                              QStringLiteral(" could not be created!")});
    }
}

TEST_F(DistributionList, WithoutStacksANewDistributionHasNoneAndComputesNothing)
{
    Tlayer_stack_list no_stacks;
    list.layer_stacks = &no_stacks;
    list.new_item(QStringLiteral("Absorption distribution"));
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(item(0).layer_stack, nullptr);
    // With no stack, recalc must leave the item without points and computed at false.
    item(0).recalc();
    EXPECT_EQ(item(0).count(), 0);
    EXPECT_FALSE(item(0).computed);
}

TEST_F(DistributionList, EngineRecomputationRunsOnlyAutomaticDistributions)
{
    list.new_item(QStringLiteral("Electric field distribution"));
    list.new_item(QStringLiteral("Absorption distribution"));
    item(1).set_automatic_update(true);
    list.update_data();
    // Item 0 was not set to automatic update, so update_data passes it by, while item 1 gets its
    // 10 points.
    EXPECT_EQ(item(0).count(), 0);
    EXPECT_EQ(item(1).count(), 10);
    EXPECT_TRUE(item(1).computed);
}

TEST_F(DistributionList, StreamRecreatesTheDistributionsOnTheirStacks)
{
    const field_test_support::generation_guard generations;
    list.new_item(QStringLiteral("Absorption distribution"));
    item(0).angle = 20.0f;
    item(0).set_automatic_update(true);
    const QByteArray bytes = stored(list, current_program_object_version);

    nv_distribution_list loaded;
    // Set before load, because the loaded item is expected to stand on stack() afterwards.
    loaded.layer_stacks = &stacks;
    EXPECT_EQ(load(loaded, bytes, current_program_object_version), 0);
    ASSERT_EQ(loaded.count(), 1);
    auto& made = dynamic_cast<TAbsorption_distribution&>(*loaded.item(0));
    EXPECT_EQ(made.angle, 20.0f);
    EXPECT_EQ(made.layer_stack, &stack());
    EXPECT_TRUE(made.automatic_update());
    loaded.clear();
}

}  // namespace distribution_list_test
