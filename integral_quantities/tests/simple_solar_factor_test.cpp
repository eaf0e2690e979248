/*
 * Compares a quantity computed from a glazing stack with values worked out by hand for one and two
 * green panes, then checks its refusals, its stream versions and its prompt. The fixture fills the
 * DIN 67507 arrays with evenly spread points, and the hand calculation reads those same arrays, so
 * both sides weigh the light alike. A test that computes lays its stack with glazing() first; the
 * quantity exists before that and meets the new stack at compute().
 */
#include "integral_quantities/tests/solar_glazing.h"
#include "integral_quantities/simple_solar_factor.h"

#include "foundation/modal_dialog.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDialog>

using namespace glazing_fixture;
using namespace solar_glazing;

class simple_solar_factor_test : public solar_glazing_test {
protected:
    void SetUp() override
    {
        solar_glazing_test::SetUp();
        install_even_table(weighting_table::solar_din67507, tables.s_wavenumber_67507, tables.sol_67507);
    }
    std::unique_ptr<g> quantity = bound<g>();
};

TEST_F(simple_solar_factor_test, a_single_pane_uses_the_standard_coefficients)
{
    glazing({green()});
    // Neither 5 nor 50 may count for a single pane: the expected share of the absorbed light is 8
    // / (8 + 23) = 0.258, where the set values would give 5 / 55 = 0.091.
    quantity->hi = 5.0f;
    quantity->he = 50.0f;
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    const solar_values hand = green_glazing(tables.s_wavenumber_67507, tables.sol_67507, 1);
    EXPECT_NEAR(quantity->thevalue, hand.tau + hand.alpha_1 * 8 / 31, 2e-5);
}

TEST_F(simple_solar_factor_test, a_double_glazing_from_the_parts_around_the_gap)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green()});
    const solar_values hand = green_glazing(tables.s_wavenumber_67507, tables.sol_67507, 2);
    for (const float delta : {0.001f, 1.0f, 1e6f}) {
        SCOPED_TRACE(delta);
        quantity->delta = delta;
        quantity->compute();
        ASSERT_TRUE(quantity->valid_result);
        const double qi = ((hand.alpha_1 + hand.alpha_2) / 23 + hand.alpha_2 / delta) / (1 / delta + 1 / 8.0 + 1 / 23.0);
        EXPECT_NEAR(quantity->thevalue, hand.tau + qi, 3e-5);
    }
    // The limits: all heat through the gap, or none.
    quantity->delta = 1e6f;
    // At 1e6 the 1 / delta terms vanish and (1 / 23) / (1 / 8 + 1 / 23) leaves 8 / 31 of both
    // absorptions; at 1e-6 they outweigh the rest and leave alpha_2 alone.
    quantity->compute();
    EXPECT_NEAR(quantity->thevalue - hand.tau, (hand.alpha_1 + hand.alpha_2) * 8 / 31, 1e-4);
    quantity->delta = 1e-6f;
    quantity->compute();
    EXPECT_NEAR(quantity->thevalue - hand.tau, hand.alpha_2, 1e-4);
    // The stack computes whole again afterwards.
    auto whole = bound<g>();
    whole->delta = quantity->delta;
    whole->compute();
    EXPECT_FLOAT_EQ(whole->thevalue, quantity->thevalue);
}

TEST_F(simple_solar_factor_test, two_gaps_give_no_value)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green(), gap(QStringLiteral("Air"), 12), green()});
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 0.0f);
}

TEST_F(simple_solar_factor_test, without_the_din_table_there_is_no_value)
{
    color_factors bare;
    bare.create();
    the_color_factors = &bare;
    glazing({green()});
    quantity->compute();
    // bare is a local, so the global pointer must return to the fixture's tables before the test
    // ends.
    the_color_factors = &tables;
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_EQ(board_lines().filter(QStringLiteral(") is not installed; put it in ")).size(), 1);
}

TEST_F(simple_solar_factor_test, older_streams_hold_only_the_conductance)
{
    quantity->delta = 2.5f;
    quantity->hi = 6.0f;
    quantity->he = 30.0f;
    g current;
    ASSERT_TRUE(read_at(current, stored_at(*quantity, program_object_version), program_object_version));
    EXPECT_FLOAT_EQ(current.delta, 2.5f);
    EXPECT_FLOAT_EQ(current.hi, 6.0f);
    EXPECT_FLOAT_EQ(current.he, 30.0f);
    const QByteArray old = stored_at(*quantity, 3.0f);
    // The two added floats take 4 bytes apiece. The object read into still holds 6 and 30, so the
    // 8 and 23 below show that an old stream resets them.
    EXPECT_EQ(stored_at(*quantity, 3.0001f).size() - old.size(), 8);
    ASSERT_TRUE(read_at(current, old, 3.0f));
    EXPECT_FLOAT_EQ(current.delta, 2.5f);
    EXPECT_FLOAT_EQ(current.hi, 8.0f);
    EXPECT_FLOAT_EQ(current.he, 23.0f);
}

TEST_F(simple_solar_factor_test, the_conductance_prompt_returns_until_it_gets_a_number)
{
    install_modal_runner([](QDialog&) { return int(QDialog::Accepted); });
    scripted_dialogs().clear();
    // The first answer is no number and brings the prompt back; the second passes despite its
    // leading blank, hence two log entries.
    scripted_dialogs().queue_text(QStringLiteral("thick"));
    scripted_dialogs().queue_text(QStringLiteral(" 2.5"));
    quantity->edit();
    install_modal_runner({});
    EXPECT_FLOAT_EQ(quantity->delta, 2.5f);
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Thermal conductance"));
    EXPECT_EQ(scripted_dialogs().log[0].text, QStringLiteral("Enter thermal conductance Delta:"));
}
