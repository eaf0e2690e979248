/*
 * Compares U-values, gap conductances and surface coefficients with the EN 673 formulas worked out
 * by hand, then checks how the settings behave. A quantity is bound to the fixture's spectrum,
 * given its settings and computed; compute() fills in the emissivities that are not fixed, splits
 * the temperature difference over the gaps and sums the resistances into thevalue. Emissivity
 * positions count from 1 in set_emissivity and in names but from 0 in eps and compute_eps, while
 * the per-gap and per-pane arrays start at 1. The remaining tests cover refusals, lookup by name,
 * the stream at several generations and the defaults.
 */
#include "integral_quantities/tests/glazing_fixture.h"
#include "integral_quantities/u_value.h"

#include "foundation/message_board.h"
#include "test_support/scripted_user_dialogs.h"

#include <cmath>

using namespace glazing_fixture;

namespace {

// The EN 673 gap conductance for a vertical gap, by hand: Nu = 0.035 (Gr Pr)^0.38, at least 1.
double hand_gas_conductance(double rho, double mu, double lambda, double c, double s, double dt, double tm)
{
    // Argon at 16 mm and 15 K gives Gr = 13130 and Pr = 0.667, so Nu = 0.035 * 8756^0.38 = 1.10
    // and the conductance is 1.10 * 0.01684 / 0.016 = 1.16. At 7.5 K the law falls to 0.85 and the
    // floor of 1 takes over, leaving pure conduction of 1.05.
    const double gr = 9.81 * s * s * s * dt * rho * rho / (tm * mu * mu);
    const double nu = std::max(1.0, 0.035 * std::pow(gr * mu * c / lambda, 0.38));
    return nu * lambda / s;
}

double hand_radiative_conductance(double e1, double e2, double tm)
{
    // Net exchange between two large parallel faces, linearised around the mean temperature tm.
    // For two faces of 0.837 at 283 K it is 5.14 / 1.389 = 3.70. Both emissivities must be above
    // 0.
    return 4 * 5.67e-8 * tm * tm * tm / (1 / e1 + 1 / e2 - 1);
}

}  // namespace

// The worked glazings: panes of 4 mm with lambda 1, uncoated faces of effective emissivity 0.8366,
// vertical, 290.5 K inside and 275.5 K outside.
TEST_F(glazing_test, u_values_of_double_glazings_after_en_673)
{
    struct glazing_case {
        const char* gas;
        float mm;
        const char* coating;  // on the outer pane's face towards the gap, or none
        float expected;
        float coated_emissivity;
    };
    // The second row traced: the gap passes 1.16 by gas and 3.70 by radiation, so 1 / 4.856 =
    // 0.206. With 1 / 7.7 + 1 / 25 for the surfaces and 0.008 for two panes the sum is 0.384, and
    // U = 2.606.
    const glazing_case cases[] = {
        {"Air", 12, nullptr, 2.849f, 0.8366f},
        {"Argon", 16, nullptr, 2.606f, 0.8366f},
        {"Argon", 16, "Metal 0.9", 1.325f, 0.114f},
        {"Krypton", 12, "Metal 0.97", 0.951f, 0.0366f},
    };
    for (const glazing_case& c : cases) {
        SCOPED_TRACE(c.gas);
        std::vector<ply> plies{pane()};
        // The coating goes in between the outer pane and the gap, which makes it the second
        // surface. That is why eps[1] alone differs from the uncoated 0.8366 below.
        if (c.coating)
            plies.push_back(coating(QString::fromUtf8(c.coating)));
        plies.push_back(gap(QString::fromUtf8(c.gas), c.mm));
        plies.push_back(pane());
        glazing(plies);
        auto quantity = bound<u>();
        quantity->compute();
        ASSERT_TRUE(quantity->valid_result);
        EXPECT_EQ(quantity->gas_count, 1);
        EXPECT_NEAR(quantity->thevalue, c.expected, 0.002);
        EXPECT_NEAR(quantity->eps[0], 0.8366f, 1e-4);
        EXPECT_NEAR(quantity->eps[1], c.coated_emissivity, 1e-4);
        EXPECT_NEAR(quantity->eps[2], 0.8366f, 1e-4);
        EXPECT_NEAR(quantity->eps[3], 0.8366f, 1e-4);
        // Two blanks stand before the bracket in the gas label, one in the pane label; both
        // thicknesses have one decimal.
        EXPECT_EQ(quantity->gas[1], QString::fromUtf8(c.gas) + QStringLiteral("  (") +
                                        QString::number(double(c.mm), 'f', 1) + QStringLiteral(" mm)"));
        EXPECT_EQ(quantity->pane[2], QStringLiteral("Group 2 (4.0 mm)"));
    }
}

TEST_F(glazing_test, the_radiative_conductance_of_two_standard_faces)
{
    glazing({pane(), gap(QStringLiteral("Air"), 12), pane()});
    auto quantity = bound<u>();
    // Positions 2 and 3 are the two faces that look into the gap, eps[1] and eps[2].
    quantity->set_emissivity(2, 0.837f);
    quantity->set_emissivity(3, 0.837f);
    quantity->compute();
    EXPECT_NEAR(quantity->hr_u[1], 3.700f, 0.0005);
    EXPECT_NEAR(quantity->hr_u[1], hand_radiative_conductance(0.837, 0.837, 283), 1e-4);
    // set_emissivity fixes the position for good.
    EXPECT_FALSE(quantity->compute_eps[2]);
    EXPECT_FLOAT_EQ(quantity->eps[2], 0.837f);
}

TEST_F(glazing_test, a_single_pane_sums_the_surface_and_pane_resistances)
{
    glazing({pane()});
    auto quantity = bound<u>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_EQ(quantity->gas_count, 0);
    // Surface and pane resistances in series: 0.1299 + 0.04 + 0.004 = 0.1739, so U is about 5.75.
    EXPECT_NEAR(quantity->thevalue, 1 / (1 / 7.7 + 1 / 25.0 + 0.004), 1e-5);
    EXPECT_NEAR(quantity->eps[0], 0.8366f, 1e-4);
    EXPECT_NEAR(quantity->eps[1], 0.8366f, 1e-4);
    EXPECT_EQ(quantity->pane[1], QStringLiteral("Group 1 (4.0 mm)"));
}

TEST_F(glazing_test, a_gas_layer_under_the_top_halfspace_leaves_group_one_without_resistance)
{
    // With no solid layer above the gap, group 1 still exists but is empty. The pane below becomes
    // group 2, so the numbering of groups and gaps stays in step.
    glazing({gap(QStringLiteral("Air"), 12), pane()});
    auto quantity = bound<u>();
    quantity->compute();
    EXPECT_EQ(quantity->gas_count, 1);
    EXPECT_FLOAT_EQ(quantity->d_u[1], 0.0f);
    EXPECT_EQ(quantity->pane[1], QStringLiteral("Group 1 (0.0 mm)"));
    EXPECT_NEAR(quantity->d_u[2], 0.004f, 1e-7);
}

TEST_F(glazing_test, tilt_and_temperatures_decide_the_convection)
{
    glazing({pane(), gap(QStringLiteral("Air"), 16), pane()});
    const double conduction = 0.02496 / 0.016;
    struct tilt_case {
        float tilt;
        float ti, ta;
        double a, n;  // the Nusselt law, or a = 0 for none
    };
    // Between the tabulated tilts the factors run linearly: 60 lies a third of the way from 45 to
    // 90, so a = 0.1 - 0.065 / 3 = 0.0783 and n = 0.3333. With this gap at 15 K, Nu comes to 1.94
    // at 0, 1.58 at 45, 1.53 at 60 and 1.03 at 90 degrees. The floor of 1 also stands for the
    // cases without convection, including equal temperatures.
    const tilt_case cases[] = {
        {90, 290.5f, 275.5f, 0.035, 0.38},
        {0, 290.5f, 275.5f, 0.16, 0.28},
        {45, 290.5f, 275.5f, 0.10, 0.31},
        {60, 290.5f, 275.5f, 0.1 - 0.065 / 3, 0.31 + 0.07 / 3},
        // Light from below: 120 reads as 60 and convects only with the warm side outside.
        {120, 275.5f, 290.5f, 0.1 - 0.065 / 3, 0.31 + 0.07 / 3},
        {120, 290.5f, 275.5f, 0, 0},
        {60, 275.5f, 290.5f, 0, 0},
        {90, 283.0f, 283.0f, 0, 0},
    };
    for (const tilt_case& c : cases) {
        SCOPED_TRACE(c.tilt);
        auto quantity = bound<u>();
        quantity->tilt_angle = c.tilt;
        quantity->ti = c.ti;
        quantity->ta = c.ta;
        quantity->compute();
        const double tm = (c.ti + c.ta) / 2.0;
        const double gr = 9.81 * std::pow(0.016, 3) * std::fabs(c.ti - c.ta) * 1.232 * 1.232 / (tm * 1.761e-5 * 1.761e-5);
        const double nu = c.a == 0 ? 1.0 : std::max(1.0, c.a * std::pow(gr * 1.761e-5 * 1008 / 0.02496, c.n));
        EXPECT_NEAR(quantity->hg_u[1], nu * conduction, 2e-4 * nu * conduction);
        EXPECT_TRUE(std::isfinite(quantity->thevalue));
    }
}

TEST_F(glazing_test, two_equal_gaps_share_the_temperature_difference)
{
    glazing({pane(), gap(QStringLiteral("Argon"), 16), pane(), gap(QStringLiteral("Argon"), 16), pane()});
    auto quantity = bound<u>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_EQ(quantity->gas_count, 2);
    EXPECT_EQ(quantity->pane_count, 3);
    // Equal gaps take 7.5 K each. At that difference the gas only conducts, so one gap passes 1.05
    // + 3.70 = 4.75 and U = 1 / (0.170 + 2 * 0.2106 + 0.012) = 1.66.
    const double hs = hand_gas_conductance(1.699, 2.164e-5, 0.01684, 519, 0.016, 7.5, 283) +
                      hand_radiative_conductance(0.8366, 0.8366, 283);
    EXPECT_NEAR(quantity->dt_u[1], 7.5f, 1e-4);
    EXPECT_NEAR(quantity->dt_u[2], 7.5f, 1e-4);
    EXPECT_NEAR(quantity->thevalue, 1 / (1 / 7.7 + 1 / 25.0 + 2 / hs + 0.012), 2e-4);
    // The outer groups count whole, the middle one half on each side.
    EXPECT_NEAR(quantity->delta_u[1], 1 / (0.004 + 0.002 + 1 / hs), 1e-3);
    EXPECT_NEAR(quantity->delta_u[2], 1 / (0.002 + 0.004 + 1 / hs), 1e-3);
}

TEST_F(glazing_test, unequal_gaps_iterate_the_temperature_split)
{
    // The gaps are chosen far apart in resistance, so the even split of 7.5 K cannot be the
    // answer: the krypton gap ends up with roughly 9.5 K and the air gap with 5.5 K.
    glazing({pane(), gap(QStringLiteral("Air"), 6), pane(), gap(QStringLiteral("Krypton"), 16), pane()});
    auto quantity = bound<u>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    // The differences follow the gaps' resistances and add up to ti - ta.
    EXPECT_NEAR(quantity->dt_u[1] + quantity->dt_u[2], 15.0f, 1e-4);
    const float r1 = 1 / (quantity->hg_u[1] + quantity->hr_u[1]);
    const float r2 = 1 / (quantity->hg_u[2] + quantity->hr_u[2]);
    EXPECT_NEAR(quantity->dt_u[1] / quantity->dt_u[2], r1 / r2, 1e-3);
    // h_gas_u keeps the first pass (half the difference across each gap).
    const double first_pass_2 = hand_gas_conductance(3.56, 2.4e-5, 0.0090, 245, 0.016, 7.5, 283) +
                                hand_radiative_conductance(0.8366, 0.8366, 283);
    EXPECT_NEAR(quantity->h_gas_u[2], first_pass_2, 1e-3);
    // The iterated difference across the krypton gap is larger and so is its convection. The two
    // results must therefore differ; were they equal, either the iteration had not run or the
    // first pass had been overwritten.
    EXPECT_NE(quantity->h_gas_u[2], quantity->hg_u[2] + quantity->hr_u[2]);
}

TEST_F(glazing_test, inside_emissivity_and_the_2011_rules_set_hi_and_he)
{
    glazing({pane()});
    struct rule_case {
        bool use_inside;
        bool rules_2011;
        float inside;
        float hi, he;
    };
    // The inside coefficient is a fixed 3.6 plus a part that scales with emissivity / 0.837: 4.1
    // after the 2011 rules and 4.4 before them, so a standard face gives 7.7 or 8.0. An emissivity
    // of 0.1 gives 4.09 or 4.13. Rows with use_inside false show that the inside emissivity is
    // then ignored.
    const rule_case cases[] = {
        {false, true, 0.1f, 7.7f, 25.0f},
        {true, true, 0.837f, 7.7f, 25.0f},
        {true, true, 0.1f, 3.6f + 4.1f * 0.1f / 0.837f, 25.0f},
        {false, false, 0.1f, 8.0f, 23.0f},
        {true, false, 0.1f, 3.6f + 4.4f * 0.1f / 0.837f, 23.0f},
    };
    for (const rule_case& c : cases) {
        auto quantity = bound<u>();
        quantity->use_inside_emissivity = c.use_inside;
        quantity->hi_he_2011 = c.rules_2011;
        // For a single pane, position 2 is the face towards the room.
        quantity->set_emissivity(2, c.inside);
        quantity->compute();
        EXPECT_NEAR(quantity->hi, c.hi, 1e-5);
        EXPECT_FLOAT_EQ(quantity->he, c.he);
    }
    EXPECT_NEAR(3.6f + 4.1f * 0.1f / 0.837f, 4.0898f, 1e-4);
}

TEST_F(glazing_test, faces_that_do_not_emit_exchange_no_radiation)
{
    glazing({pane(), gap(QStringLiteral("Air"), 12), pane()});
    auto quantity = bound<u>();
    // A zero here makes 1 / e in the exchange formula unbounded. The conductance has to come out
    // as 0, with the gas alone carrying the heat and U still finite.
    quantity->set_emissivity(2, 0.0f);
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->hr_u[1], 0.0f);
    EXPECT_TRUE(std::isfinite(quantity->thevalue));
}

TEST_F(glazing_test, more_gaps_than_the_arrays_hold_are_refused)
{
    std::vector<ply> plies{pane()};
    // 51 gaps are one more than the limit of 50.
    for (int k = 0; k < 51; ++k) {
        plies.push_back(gap(QStringLiteral("Air"), 1));
        plies.push_back(pane());
    }
    glazing(plies);
    auto quantity = bound<u>();
    quantity->thevalue = 5.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    // A refused compute() leaves the earlier number in place, so valid_result has to be read
    // before thevalue.
    EXPECT_FLOAT_EQ(quantity->thevalue, 5.0f);
    EXPECT_EQ(quantity->gas_count, 0);
    EXPECT_EQ(board_lines().filter(QStringLiteral("more than 50 gas gaps")).size(), 1);
}

TEST_F(glazing_test, without_a_spectrum_nothing_is_computed)
{
    u quantity;
    quantity.thevalue = 3.0f;
    quantity.compute();
    EXPECT_FALSE(quantity.valid_result);
    EXPECT_FLOAT_EQ(quantity.thevalue, 3.0f);
    EXPECT_EQ(quantity.pane[1], QStringLiteral("Group 1 (0.0 mm)"));
}

TEST_F(glazing_test, the_tilt_formula_decides_the_angle_at_each_compute)
{
    glazing({pane()});
    auto quantity = bound<u>();
    // A formula, where there is one, wins over the angle already stored: 30+15 replaces 90 by 45.
    quantity->tilt_angle_formula = QStringLiteral("30+15");
    quantity->tilt_angle = 90.0f;
    quantity->compute();
    EXPECT_FLOAT_EQ(quantity->tilt_angle, 45.0f);
    // A formula that cannot be evaluated gives 0 degrees. The 45 of the last good evaluation is
    // not kept.
    quantity->tilt_angle_formula = QStringLiteral("30+");
    quantity->compute();
    EXPECT_FLOAT_EQ(quantity->tilt_angle, 0.0f);
}

TEST_F(glazing_test, emissivity_settings_come_from_the_spectrum_on_request)
{
    glazing({pane(), gap(QStringLiteral("Air"), 12), pane()});
    auto own = std::make_unique<u>();
    own->set_emissivity(2, 0.05f);
    // The spectrum takes ownership of this U-value. Its settings have no effect on the other
    // quantity until the request flag is set, and then the fixed state is copied along with the
    // number. Positions left to computing are still computed.
    spectrum.my_u_value = std::move(own);
    auto quantity = bound<u>();
    quantity->compute();
    EXPECT_NEAR(quantity->eps[1], 0.8366f, 1e-4);
    quantity->take_emissivity_settings_from_spectrum = true;
    quantity->compute();
    EXPECT_FLOAT_EQ(quantity->eps[1], 0.05f);
    EXPECT_FALSE(quantity->compute_eps[1]);
    EXPECT_NEAR(quantity->eps[2], 0.8366f, 1e-4);
}

TEST_F(glazing_test, internal_quantities_by_name)
{
    u quantity;
    quantity.eps[2] = 0.25f;
    quantity.eps[102] = 0.5f;
    quantity.tilt_angle = 33.0f;
    const struct {
        const char* name;
        float expected;
    } cases[] = {
        {"Emissivity 3", 0.25f},  {"emissivity 103", 0.5f}, {"emissivity 104", 0.0f}, {"emissivity 0", 0.0f},
        {"emissivity x", 0.0f},   {"emissivity", 0.0f},     {"TILT ANGLE", 33.0f},    {"tilt", 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(quantity.get_internal_quantity(QString::fromUtf8(c.name)), c.expected) << c.name;
    quantity.set_emissivity(QStringLiteral(" 3"), 0.04f);
    EXPECT_FLOAT_EQ(quantity.eps[2], 0.04f);
    // Setting a position outside the range, or one that is not a number, changes nothing at
    // position 3. The leading blank in the call before is accepted.
    quantity.set_emissivity(104, 0.3f);
    quantity.set_emissivity(QStringLiteral("three"), 0.3f);
    EXPECT_FLOAT_EQ(quantity.eps[2], 0.04f);
}

TEST_F(glazing_test, the_stream_at_its_generations)
{
    u written;
    written.ti = 291.0f;
    written.ta = 270.0f;
    written.hi = 6.0f;
    written.he = 20.0f;
    written.flag_kelvin = false;
    written.tilt_angle = 60.0f;
    written.take_emissivity_settings_from_spectrum = true;
    written.set_emissivity(2, 0.1f);
    // Position 60 lies beyond the four surfaces that the oldest generation stores, so it tells
    // apart streams with and without the full arrays.
    written.set_emissivity(60, 0.2f);
    written.use_inside_emissivity = true;
    written.hi_he_2011 = false;
    written.tilt_angle_formula = QStringLiteral("45");

    u current;
    ASSERT_TRUE(read_at(current, stored_at(written, program_object_version), program_object_version));
    EXPECT_FLOAT_EQ(current.ti, 291.0f);
    EXPECT_FLOAT_EQ(current.ta, 270.0f);
    EXPECT_FLOAT_EQ(current.hi, 6.0f);
    EXPECT_FLOAT_EQ(current.he, 20.0f);
    EXPECT_FALSE(current.flag_kelvin);
    EXPECT_FLOAT_EQ(current.tilt_angle, 60.0f);
    EXPECT_TRUE(current.take_emissivity_settings_from_spectrum);
    EXPECT_FLOAT_EQ(current.eps[59], 0.2f);
    EXPECT_FALSE(current.compute_eps[59]);
    EXPECT_TRUE(current.use_inside_emissivity);
    EXPECT_FALSE(current.hi_he_2011);
    EXPECT_EQ(current.tilt_angle_formula, QStringLiteral("45"));

    // Generation 3.0: the temperatures and surfaces 1 to 4 only (16 + 4 bytes after ti and ta).
    const QByteArray old = stored_at(written, 3.0f);
    // The bytes behind the base stream at the generation.
    const auto own_bytes = [&written](float generation) {
        // The probe's stream is the base stream plus 4 bytes of its own, so subtracting its size
        // less 4 leaves what the U-value adds.
        probe_quantity probe;
        return stored_at(written, generation).size() - (stored_at(probe, generation).size() - 4);
    };
    EXPECT_EQ(own_bytes(3.0f), 8 + 16 + 4);
    u read;
    ASSERT_TRUE(read_at(read, old, 3.0f));
    EXPECT_FLOAT_EQ(read.eps[1], 0.1f);
    EXPECT_FALSE(read.compute_eps[1]);
    // An old stream without coefficients leaves the earlier pair 8 and 23, although the 2011 rules
    // are switched on. The next compute() replaces them by 7.7 and 25, as checked below.
    EXPECT_FLOAT_EQ(read.hi, 8.0f);
    EXPECT_FLOAT_EQ(read.he, 23.0f);
    EXPECT_FLOAT_EQ(read.tilt_angle, 90.0f);
    EXPECT_TRUE(read.hi_he_2011);
    EXPECT_TRUE(read.flag_kelvin);
    EXPECT_TRUE(read.eps[59] > 0.8f);
    glazing({pane()});
    read.the_spectrum_object = &spectrum;
    read.compute();
    EXPECT_FLOAT_EQ(read.hi, 7.7f);
    EXPECT_FLOAT_EQ(read.he, 25.0f);

    // Items 9 and 10 (above 3.29) overwrite what items 3 and 4 read.
    const float arrays = 3.2901f;
    u fresh;
    ASSERT_TRUE(read_at(fresh, stored_at(written, arrays), arrays));
    EXPECT_FLOAT_EQ(fresh.eps[59], 0.2f);
    // These two settings are not yet part of this generation, so the reader keeps its defaults
    // instead of the values that were written.
    EXPECT_FALSE(fresh.use_inside_emissivity);
    EXPECT_TRUE(fresh.hi_he_2011);
    // The last two terms are the full arrays: 103 floats of 4 bytes make 412, followed by 103
    // one-byte flags. Changing the array size would change the stream layout.
    EXPECT_EQ(own_bytes(arrays), 8 + 16 + 4 + 8 + 1 + 4 + 1 + 412 + 103);
}

TEST_F(glazing_test, new_u_values_start_with_the_2011_coefficients)
{
    const u plain;
    EXPECT_FLOAT_EQ(plain.hi, 7.7f);
    EXPECT_FLOAT_EQ(plain.he, 25.0f);
    EXPECT_FLOAT_EQ(plain.ti, 290.5f);
    EXPECT_FLOAT_EQ(plain.ta, 275.5f);
    EXPECT_EQ(plain.type_spec.text(), QStringLiteral("U"));
    EXPECT_FLOAT_EQ(plain.eps[102], 0.837f);
    const u_10deg ten;
    // Both pairs of temperatures have the same mean of 283 K; the difference across the glazing
    // drops from 15 K to 10 K.
    EXPECT_FLOAT_EQ(ten.ti, 288.0f);
    EXPECT_FLOAT_EQ(ten.ta, 278.0f);
    EXPECT_EQ(ten.type_spec.text(), QStringLiteral("U (10 deg)"));
}
