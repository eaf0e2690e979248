/*
 * Checks the ISO 13837 total transmittance of glazings with up to three gas gaps against values
 * worked out by hand. A test builds a stack with glazing(), binds a quantity to it, calls
 * compute() and then reads valid_result, thevalue and the per-pane arrays. The hand values start
 * from the tau and absorptances of green_glazing and add the share of the absorbed heat that flows
 * inwards. The later tests cover refusals: one gap too many, a weighting table that is not
 * installed, and a stack that was never flattened.
 */
#include "integral_quantities/tests/solar_glazing.h"
#include "integral_quantities/total_transmittance.h"

#include "integral_quantities/simple_solar_factor.h"

#include "test_support/scripted_user_dialogs.h"

#include <cmath>

using namespace glazing_fixture;
using namespace solar_glazing;

class total_transmittance_test : public solar_glazing_test {
protected:
    void SetUp() override
    {
        solar_glazing_test::SetUp();
        // Convention a gets its table here and convention b gets none. The test of the missing
        // table depends on that, so installing both here would make it fail.
        install_even_table(weighting_table::iso13837_solar_a, tables.iso_13837_table2_wz, tables.iso_13837_table2_e_prime);
    }
    std::unique_ptr<total_trans_ISO_13837> quantity(int condition)
    {
        return bound<total_trans_ISO_13837>(iso_13837_convention::a, condition);
    }
};

TEST_F(total_transmittance_test, a_single_pane_under_the_four_conditions)
{
    glazing({green()});
    const solar_values hand = green_glazing(tables.iso_13837_table2_wz, tables.iso_13837_table2_e_prime, 1);
    // The outside coefficients of conditions 1 to 4, read at condition - 1. With hi = 8 the inward
    // share of the absorbed heat is 8 / (8 + he): 8 / 29 = 0.276 under condition 1 but 8 / 154 =
    // 0.052 under condition 4.
    const double he[] = {21, 61, 106, 146};
    for (int condition = 1; condition <= 4; ++condition) {
        auto v = quantity(condition);
        EXPECT_EQ(v->type_spec.text(), QStringLiteral("Total transm. A V%1 (ISO 13837)").arg(condition));
        v->compute();
        ASSERT_TRUE(v->valid_result);
        EXPECT_NEAR(v->thevalue, hand.tau + hand.alpha_1 * 8 / (8 + he[condition - 1]), 2e-5);
        EXPECT_EQ(v->pane[1], QStringLiteral("Group 1  (4.0 mm)"));
    }
    EXPECT_NEAR(8.0 / 29, 0.27586, 1e-5);
}

TEST_F(total_transmittance_test, a_double_glazing_from_the_interreflections)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green()});
    auto v = quantity(1);
    v->tilt_angle = 0.0f;
    // In a plain U-value this switch would give he = 23; here he has to stay at the 21 of
    // condition 1.
    v->hi_he_2011 = false;
    v->compute();
    ASSERT_TRUE(v->valid_result);
    EXPECT_FLOAT_EQ(v->hi, 8.0f);
    EXPECT_FLOAT_EQ(v->he, 21.0f);
    const solar_values hand = green_glazing(tables.iso_13837_table2_wz, tables.iso_13837_table2_e_prime, 2);
    EXPECT_NEAR(v->ae_u[1], hand.alpha_1, 2e-5);
    EXPECT_NEAR(v->ae_u[2], hand.alpha_2, 2e-5);
    // The face emissivity of green glass by hand: 1 - R of its faces, converted after EN 673.
    const double e_normal = 1 - std::pow((green_n - 1) / (green_n + 1), 2);
    EXPECT_NEAR(v->eps[1], effective_emissivity(float(e_normal)), 1e-4);
    const double tm = 283;
    const double gr = 9.81 * std::pow(0.012, 3) * 15 * 1.232 * 1.232 / (tm * 1.761e-5 * 1.761e-5);
    // Gr Pr is about 3127 here, so 0.035 * 3127^0.38 = 0.75 and the floor makes Nu 1. The
    // horizontal law (0.16, 0.28) would give about 1.52, so the check of h_gas_u fails if the tilt
    // of 0 set above reaches the gap.
    const double nu = std::max(1.0, 0.035 * std::pow(gr * 1.761e-5 * 1008 / 0.02496, 0.38));
    const double hs = nu * 0.02496 / 0.012 + 4 * 5.67e-8 * tm * tm * tm / (2 / v->eps[1] - 1);
    EXPECT_NEAR(v->h_gas_u[1], hs, 1e-3);
    const double lambda = 1 / (0.008 + 1 / hs);
    // Heat balance of two panes: heat absorbed outside has only 1 / he to cross on its way out,
    // heat absorbed inside also has 1 / lambda. Dividing by the whole resistance leaves the flow
    // inwards.
    const double qi = ((hand.alpha_1 + hand.alpha_2) / 21 + hand.alpha_2 / lambda) / (1 / 8.0 + 1 / 21.0 + 1 / lambda);
    EXPECT_NEAR(v->thevalue, hand.tau + qi, 3e-5);
}

TEST_F(total_transmittance_test, two_gaps_and_a_warmer_outside)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green(), gap(QStringLiteral("Argon"), 12), green()});
    auto v = quantity(2);
    v->ti = 270.0f;
    v->ta = 300.0f;
    v->compute();
    ASSERT_TRUE(v->valid_result);
    EXPECT_EQ(v->gas_count, 2);
    // No convection: conduction and radiation only.
    EXPECT_NEAR(v->hg_u[1], 0.02496 / 0.012, 1e-5);
    EXPECT_NEAR(v->hg_u[2], 0.01684 / 0.012, 1e-5);
    // Energy balance of the stack: what three panes absorb, plus reflected and transmitted parts,
    // must make up the whole incident radiation.
    EXPECT_NEAR(v->ae_u[1] + v->ae_u[2] + v->ae_u[3] + v->r_e + v->t_e, 1.0, 1e-5);
    EXPECT_TRUE(std::isfinite(v->thevalue));
}

TEST_F(total_transmittance_test, coherent_layers_add_their_resistance)
{
    glazing({green(), coating(QStringLiteral("Metal 0.9")), gap(QStringLiteral("Air"), 12), green()});
    auto v = quantity(1);
    v->compute();
    // The coating adds just 1e-6 to the pane's 0.004, so the tolerance has to stay well below that
    // for a dropped layer to show.
    EXPECT_NEAR(v->d_u[1], 0.004 + 1e-6, 1e-8);
    EXPECT_NEAR(v->eps[1], 0.114f, 1e-4);
}

TEST_F(total_transmittance_test, a_third_gap_is_refused_in_the_chosen_language)
{
    glazing({green(), gap(QStringLiteral("Air"), 6), green(), gap(QStringLiteral("Air"), 6), green(),
             gap(QStringLiteral("Air"), 6), green()});
    language = 2;
    scripted_dialogs().clear();
    auto v = quantity(3);
    v->compute();
    EXPECT_FALSE(v->valid_result);
    EXPECT_FLOAT_EQ(v->thevalue, 0.0f);
    EXPECT_FALSE(configuration_still_ok);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Zu viele Füllgase im Aufbau. Erlaubt sind maximal 2 Gaszwischenräume!")});
}

TEST_F(total_transmittance_test, without_its_table_convention_b_reports_and_gives_no_value)
{
    glazing({green()});
    auto v = bound<total_trans_ISO_13837>(iso_13837_convention::b, 4);
    EXPECT_EQ(v->type_spec.text(), QStringLiteral("Total transm. B V4 (ISO 13837)"));
    EXPECT_FLOAT_EQ(v->he, 146.0f);
    v->compute();
    EXPECT_FALSE(v->valid_result);
    EXPECT_EQ(board_lines().filter(QStringLiteral(") is not installed; put it in ")).size(), 1);
    // The same object is computed again, so a failure for lack of a table must not stick to it.
    install_even_table(weighting_table::iso13837_solar_b, tables.iso_13837_table4_wz, tables.iso_13837_table4_e_prime);
    v->compute();
    EXPECT_TRUE(v->valid_result);
}

// A configuration that became unusable before the stack was ever flattened leaves nothing to read.
TEST_F(total_transmittance_test, a_stack_never_flattened_gives_no_value)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green()});
    // The flag has to fall after the stack is built and before the first compute(), or a flattened
    // stack would already exist.
    configuration_still_ok = false;
    std::vector<std::unique_ptr<integral_quantity>> quantities;
    quantities.push_back(bound<u>());
    quantities.push_back(bound<g_en410>());
    quantities.push_back(quantity(1));
    quantities.push_back(bound<g>());
    install_even_table(weighting_table::solar_din67507, tables.s_wavenumber_67507, tables.sol_67507);
    for (const auto& q : quantities) {
        q->thevalue = 0.5f;
        q->compute();
        EXPECT_FALSE(q->valid_result) << q->type_spec.text().toStdString();
    }
}
