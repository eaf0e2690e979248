/*
 * Checks the family of solar quantities that share g_en410 and differ in weighting table, reported
 * value and pane. Expected values come from green_glazing(), which sums over the same table arrays
 * the quantity uses, so a difference points to the optics or the heat balance and not to the
 * weighting. Gap conductances are read back from the computed quantity and put into the balance
 * written out in the test. A stack has to be laid and a spectrum bound before compute(), and a
 * weighting table that is not installed makes the result invalid.
 */
#include "integral_quantities/tests/solar_glazing.h"
#include "integral_quantities/solar_factor.h"

#include "integral_quantities/integral_quantity_kinds.h"

#include <algorithm>

using namespace glazing_fixture;
using namespace solar_glazing;

namespace {

// Builds a quantity from its entry in the kinds list, so the tests run with the weighting,
// reported value and pane registered under that name. Gives null for an unknown name, and the
// result has no spectrum yet: the caller sets the_spectrum_object before compute().
std::unique_ptr<g_en410> member(const QString& type_name)
{
    const auto& kinds = solar_factor_kinds();
    const auto kind = std::find_if(kinds.begin(), kinds.end(),
                                   [&type_name](const solar_factor_kind& k) { return k.type_name == type_name; });
    if (kind == kinds.end())
        return nullptr;
    return std::make_unique<g_en410>(kind->type_name, kind->weighting, kind->reported, kind->pane);
}

}  // namespace

TEST_F(solar_glazing_test, a_single_pane_after_en_410)
{
    glazing({green()});
    const solar_values hand =
        green_glazing(tables.s_wavenumber_en410, tables.sol_en410, 1);
    // The inward share of the absorbed light is 7.7 / (7.7 + 25) = 0.235; the outward part is what
    // remains, so the qi and qe cases add up to alpha_1.
    const double qi = hand.alpha_1 * 7.7 / 32.7;
    const struct {
        const char* type_name;
        double expected;
    } cases[] = {
        {"g (EN 410)", hand.tau + qi},
        {"qi (EN 410)", qi},
        {"qe (EN 410)", hand.alpha_1 - qi},
        {"b (EN 410)", (hand.tau + qi) / 0.8},
        {"Abs. 1st pane (EN 410)", hand.alpha_1},
        {"Abs. 2nd pane (EN 410)", 0},
    };
    // Guards the table above: with hardly any absorption qi, qe and both pane values would all be
    // near 0, and a mixed-up kind would still pass.
    EXPECT_GT(hand.alpha_1, 0.05);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type_name);
        auto quantity = member(QString::fromUtf8(c.type_name));
        ASSERT_TRUE(quantity);
        quantity->the_spectrum_object = &spectrum;
        quantity->compute();
        EXPECT_TRUE(quantity->valid_result);
        EXPECT_NEAR(quantity->thevalue, c.expected, 2e-5);
        // The transmitted and reflected parts must come out the same whichever value the kind
        // reports.
        EXPECT_NEAR(quantity->t_e, hand.tau, 2e-5);
        EXPECT_NEAR(quantity->r_e, hand.rho, 2e-5);
    }
}

TEST_F(solar_glazing_test, a_double_glazing_takes_the_second_pane_over_lambda)
{
    glazing({green(), gap(QStringLiteral("Argon"), 16), green()});
    auto quantity = bound<g_en410>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    const solar_values hand = green_glazing(tables.s_wavenumber_en410, tables.sol_en410, 2);
    EXPECT_NEAR(quantity->t_e, hand.tau, 2e-5);
    EXPECT_NEAR(quantity->r_e, hand.rho, 2e-5);
    EXPECT_NEAR(quantity->ae_u[1], hand.alpha_1, 2e-5);
    EXPECT_NEAR(quantity->ae_u[2], hand.alpha_2, 2e-5);
    const double lambda = quantity->delta_u[1];
    // Two resistances in series: the fixed 0.008 and the reciprocal of the two gap conductances
    // added. If those sum to 5, lambda is 1 / (0.008 + 0.2) = 4.81. Gap and pane arrays are read
    // from index 1.
    EXPECT_NEAR(lambda, 1 / (0.008 + 1 / (quantity->hg_u[1] + quantity->hr_u[1])), 1e-4);
    const double hi = 7.7;
    const double he = 25;
    const double qi = ((hand.alpha_1 + hand.alpha_2) / he + hand.alpha_2 / lambda) / (1 / hi + 1 / he + 1 / lambda);
    EXPECT_NEAR(quantity->qi, qi, 2e-5);
    EXPECT_NEAR(quantity->thevalue, hand.tau + qi, 3e-5);

    // A pane the glazing does not have absorbs nothing, validly.
    auto fourth = member(QStringLiteral("Abs. 4th pane (EN 410)"));
    fourth->the_spectrum_object = &spectrum;
    fourth->compute();
    EXPECT_TRUE(fourth->valid_result);
    EXPECT_FLOAT_EQ(fourth->thevalue, 0.0f);
}

TEST_F(solar_glazing_test, a_triple_glazing_accounts_for_all_the_light)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green(), gap(QStringLiteral("Krypton"), 10), green()});
    auto quantity = bound<g_en410>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_EQ(quantity->gas_count, 2);
    for (int j = 1; j <= 3; ++j)
        EXPECT_GT(quantity->ae_u[size_t(j)], 0.01f) << j;
    // What the three panes absorb, with reflection and transmission, must make up the whole; a
    // pane counted twice or left out breaks the sum.
    EXPECT_NEAR(quantity->ae_u[1] + quantity->ae_u[2] + quantity->ae_u[3] + quantity->r_e + quantity->t_e, 1.0, 1e-5);
    EXPECT_GT(quantity->ae_u[1], quantity->ae_u[2]);
    // qi summed from the innermost group outwards.
    const double l1 = quantity->delta_u[1];
    const double l2 = quantity->delta_u[2];
    const double a1 = quantity->ae_u[1];
    const double a2 = quantity->ae_u[2];
    const double a3 = quantity->ae_u[3];
    // Each resistance on the way out carries the heat absorbed further in: a3 alone crosses the
    // second gap, a2 + a3 the first, and the three together the outer 1 / 25. The divisor is the
    // whole chain from inside to outside.
    const double qi = (a3 / l2 + (a2 + a3) / l1 + (a1 + a2 + a3) / 25.0) / (1 / 7.7 + 1 / 25.0 + 1 / l1 + 1 / l2);
    EXPECT_NEAR(quantity->qi, qi, 1e-5);
}

TEST_F(solar_glazing_test, selectivity_and_shading_coefficient)
{
    glazing({green()});
    spectrum.set_range(380, 780, 81, spec_unit_type::nanometer);
    // A flat 0.8 makes the weighted light transmittance 0.8 under any normalised weighting, so the
    // expected selectivity needs no table. The fill follows set_range() because that call sets up
    // the points.
    std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), 0.8f);
    auto g = bound<g_en410>();
    g->compute();
    auto selectivity = member(QStringLiteral("Selectivity (EN 410)"));
    selectivity->the_spectrum_object = &spectrum;
    selectivity->compute();
    ASSERT_TRUE(selectivity->valid_result);
    EXPECT_NEAR(selectivity->thevalue, 0.8 / g->thevalue, 1e-5);
    auto b = member(QStringLiteral("b (EN 410)"));
    b->the_spectrum_object = &spectrum;
    b->compute();
    EXPECT_NEAR(b->thevalue, g->thevalue / 0.8, 1e-6);

    // Without a spectrum the old value stays, unscaled, and invalid.
    b->the_spectrum_object = nullptr;
    // Scaling by 1 / 0.8 in spite of the missing spectrum would turn this 0.6 into 0.75.
    b->thevalue = 0.6f;
    b->compute();
    EXPECT_FALSE(b->valid_result);
    EXPECT_FLOAT_EQ(b->thevalue, 0.6f);
}

TEST_F(solar_glazing_test, other_weightings_change_only_the_solar_step)
{
    glazing({green(), gap(QStringLiteral("Air"), 12), green()});
    auto iso = member(QStringLiteral("g (ISO 9050)"));
    iso->the_spectrum_object = &spectrum;
    iso->compute();
    EXPECT_FALSE(iso->valid_result);
    EXPECT_EQ(board_lines().filter(QStringLiteral(") is not installed; put it in ")).size(), 1);

    // The same object is computed again once the table is there, so the earlier failure must not
    // stick.
    install_even_table(weighting_table::iso9050_solar, tables.iso9050_table2_wz, tables.iso9050_table2_sldl);
    iso->compute();
    ASSERT_TRUE(iso->valid_result);
    auto en = bound<g_en410>();
    en->compute();
    // The gap conductance and hi do not depend on the solar weighting, so they must agree exactly
    // between the two standards.
    EXPECT_FLOAT_EQ(iso->delta_u[1], en->delta_u[1]);
    EXPECT_FLOAT_EQ(iso->hi, en->hi);
    const solar_values hand = green_glazing(tables.iso9050_table2_wz, tables.iso9050_table2_sldl, 2);
    const double l = iso->delta_u[1];
    const double qi = ((hand.alpha_1 + hand.alpha_2) / 25.0 + hand.alpha_2 / l) / (1 / 7.7 + 1 / 25.0 + 1 / l);
    EXPECT_NEAR(iso->thevalue, hand.tau + qi, 3e-5);
    // Equal values here would suggest that the ISO kind had read the EN 410 arrays.
    EXPECT_NE(iso->thevalue, en->thevalue);

    auto din = member(QStringLiteral("qi (DIN 67507)"));
    din->the_spectrum_object = &spectrum;
    din->compute();
    EXPECT_FALSE(din->valid_result);
    install_even_table(weighting_table::solar_din67507, tables.s_wavenumber_67507, tables.sol_67507);
    din->compute();
    EXPECT_TRUE(din->valid_result);
}

TEST_F(solar_glazing_test, the_list_makes_every_member_of_the_family)
{
    EXPECT_EQ(solar_factor_kinds().size(), 33u);
    for (const QString& name : {QStringLiteral("Selectivity (DIN 67507)"), QStringLiteral("Abs. 6th pane (ISO 9050)"),
                               QStringLiteral("qe (EN 410)")}) {
        const auto& table = integral_quantity_kind_table();
        const auto kind = std::find_if(table.begin(), table.end(),
                                       [&name](const integral_quantity_kind& k) { return k.type_text == name; });
        // Must be fatal, since the next line dereferences the iterator.
        ASSERT_NE(kind, table.end()) << name.toStdString();
        ASSERT_TRUE(kind->make) << name.toStdString();
    }
    auto abs6 = member(QStringLiteral("Abs. 6th pane (ISO 9050)"));
    // The flags follow the weighting of the kind: an ISO 9050 member must have the EN 410 flag
    // off, although its class is g_en410.
    EXPECT_FALSE(abs6->flag_en410);
    EXPECT_TRUE(abs6->flag_iso9050);
    EXPECT_EQ(abs6->type_spec.text(), QStringLiteral("Abs. 6th pane (ISO 9050)"));
}
