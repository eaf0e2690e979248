#include "integral_quantities/g_tot_iso52022.h"
#include "integral_quantities/tests/window_glazing.h"

#include <cmath>

using namespace glazing_fixture;

namespace {

constexpr double sigma = 5.670367e-8;

// The steady temperature of a single pane, IR-opaque, emissivity e on both faces: long-wave
// exchange with the exterior at ta and the room at ti, convection with he and hi, the absorbed
// power q; by bisection.
double single_pane_temperature(double ta, double ti, double e, double he, double hi, double q)
{
    const auto net = [&](double t) {
        return e * sigma * (std::pow(t, 4) - std::pow(ti, 4)) + e * sigma * (std::pow(t, 4) - std::pow(ta, 4)) +
               (t - ta) * he + (t - ti) * hi - q;
    };
    double low = 200, high = 400;
    for (int i = 0; i < 100; ++i) {
        const double middle = (low + high) / 2;
        (net(middle) > 0 ? high : low) = middle;
    }
    return (low + high) / 2;
}

}  // namespace

class g_tot_test : public window_glazing_test {
protected:
    void SetUp() override
    {
        window_glazing_test::SetUp();
        install_even_table(weighting_table::iso9050_solar, tables.iso9050_table2_wz, tables.iso9050_table2_sldl);
    }
};

TEST_F(glazing_test, g_tot_needs_the_iso_9050_table)
{
    glazing({pane()});
    auto quantity = bound<g_tot_ISO52022_3>();
    quantity->thevalue = 0.3f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 0.3f);
    EXPECT_EQ(board_lines().filter(QStringLiteral(") is not installed; put it in ")).size(), 1);
}

// A green single pane: its temperature balances long-wave exchange, convection and the absorbed
// sun, as the balance written out gives it.
TEST_F(g_tot_test, a_single_green_pane)
{
    glazing({green()});
    auto quantity = bound<g_tot_ISO52022_3>();
    fix_emissivities(*quantity, 2, 0.84f);
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    const solar_glazing::solar_values hand =
        solar_glazing::green_glazing(tables.iso9050_table2_wz, tables.iso9050_table2_sldl, 1);
    EXPECT_NEAR(quantity->solar_t, hand.tau, 1e-4);
    EXPECT_NEAR(quantity->qabs[1], 300 * hand.alpha_1, 0.05);
    EXPECT_EQ(quantity->q_th.size(), 2u);
    EXPECT_EQ(quantity->q_th_prime.size(), 2u);
    const double expected = single_pane_temperature(278, 293, 0.84, 18, 3.6, quantity->qabs[1]);
    EXPECT_NEAR(quantity->pane_temperature[1], expected, 0.005);
    EXPECT_NEAR(quantity->get_internal_quantity(QStringLiteral("Temperature pane 1")), expected - 273.15, 0.005);
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("temperature pane 2")), 0.0f);
    // The secondary gain is the inward share of the absorbed power.
    EXPECT_GT(quantity->qi, 0.0f);
    EXPECT_LT(quantity->qi, hand.alpha_1);
    EXPECT_FLOAT_EQ(quantity->thevalue, quantity->solar_t + quantity->qi);
    EXPECT_FLOAT_EQ(quantity->get_internal_quantity(QStringLiteral("qi")), quantity->g_th + quantity->g_c);
    EXPECT_FLOAT_EQ(quantity->get_internal_quantity(QStringLiteral("direct solar transmission")), quantity->solar_t);
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("no such thing")), 0.0f);
    // Without sun, U = 1 / (1/(he + hr) + 1/(hi + hr)) roughly: between 5 and 6.
    const float u_value = quantity->get_internal_quantity(QStringLiteral("U-value"));
    EXPECT_GT(u_value, 5.0f);
    EXPECT_LT(u_value, 6.0f);
}

TEST_F(g_tot_test, a_double_glazing_and_its_pane_temperatures)
{
    glazing({green(), gap(QStringLiteral("Window argon"), 16), pane()});
    auto quantity = bound<g_tot_ISO52022_3>();
    fix_emissivities(*quantity, 4, 0.84f);
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_EQ(quantity->pane_temperature.size(), 3u);
    EXPECT_EQ(quantity->gas_temperature.size(), 2u);
    // Energy: the sun absorbed in both panes is at least what the room gains from it.
    const double absorbed = (quantity->qabs[1] + quantity->qabs[2]) / quantity->solar_power;
    EXPECT_GT(quantity->qi, 0.0f);
    EXPECT_LT(quantity->qi, absorbed);
    // Winter with sun: the outer, absorbing pane lies between the exterior and the inner pane.
    EXPECT_LT(quantity->ta, quantity->pane_temperature[1]);
    EXPECT_LT(quantity->pane_temperature[1], quantity->pane_temperature[2]);
    for (size_t i = 1; i <= 2; ++i)
        EXPECT_NEAR(quantity->net_power_leaving_pane[i], 0.0f, 0.05f);

    pane_1_temperature_ISO52022_3 second(2);
    second.the_spectrum_object = &spectrum;
    fix_emissivities(second, 4, 0.84f);
    second.compute();
    ASSERT_TRUE(second.valid_result);
    EXPECT_FLOAT_EQ(second.thevalue, quantity->pane_temperature[2] - 273.15f);
    // Later computations start from the fluxes the last one left, so they agree to the tolerance.
    second.my_internal_quantity = QStringLiteral("qi");
    second.compute();
    EXPECT_NEAR(second.thevalue, quantity->qi, 1e-5);
    second.my_internal_quantity.clear();
    second.compute();
    EXPECT_NEAR(second.thevalue, quantity->thevalue, 1e-5);
}

// Summer: exterior and room alike, so no gap convects and no U value comes out.
TEST_F(g_tot_test, summer_has_conduction_only_in_the_gaps)
{
    nv_gas& argon = dynamic_cast<nv_gas&>(*materials.materials.back());
    glazing({pane(), gap(QStringLiteral("Window argon"), 16), pane(), gap(QStringLiteral("Window argon"), 12), pane()});
    auto quantity = bound<g_tot_ISO52022_3_summer>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    for (size_t k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        const float tg = quantity->gas_temperature[k];
        EXPECT_NEAR(quantity->h_g[k], argon.iso52022_thermal_conductivity(tg) / quantity->omega[k], 1e-5);
    }
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("u-value")), 0.0f);
}

TEST_F(g_tot_test, without_solar_power_only_the_gains_are_undefined)
{
    glazing({green()});
    auto g_tot = bound<g_tot_ISO52022_3>();
    g_tot->solar_power = 0.0f;
    g_tot->thevalue = 0.7f;
    g_tot->compute();
    EXPECT_FALSE(g_tot->valid_result);
    EXPECT_FLOAT_EQ(g_tot->thevalue, 0.7f);

    pane_1_temperature_ISO52022_3 night;
    night.the_spectrum_object = &spectrum;
    night.take_climate(20.0f, -10.0f, 8.0f, 20.0f, 0.0f, true);
    night.compute();
    ASSERT_TRUE(night.valid_result);
    EXPECT_LT(night.thevalue, 20.0f);
    EXPECT_GT(night.thevalue, -10.0f);
}

TEST_F(g_tot_test, the_climate_hand_over)
{
    pane_1_temperature_ISO52022_3 quantity(3);
    EXPECT_EQ(quantity.type_spec.text(), QStringLiteral("Temperature pane 3 (ISO52022)"));
    EXPECT_EQ(quantity.my_internal_quantity, QStringLiteral("temperature pane 3"));
    quantity.take_climate(20.0f, -20.0f, 8.0f, 20.0f, 100.0f, true);
    EXPECT_FLOAT_EQ(quantity.ti, 293.15f);
    EXPECT_FLOAT_EQ(quantity.ta, 253.15f);
    EXPECT_FLOAT_EQ(quantity.h_c_i, 8.0f);
    EXPECT_FLOAT_EQ(quantity.h_c_e, 20.0f);
    EXPECT_FLOAT_EQ(quantity.solar_power, 100.0f);
    EXPECT_FALSE(quantity.flag_kelvin);
    quantity.take_climate(290.0f, 270.0f, 7.0f, 25.0f, 50.0f, false);
    EXPECT_FLOAT_EQ(quantity.ti, 290.0f);
    EXPECT_FLOAT_EQ(quantity.ta, 270.0f);
    EXPECT_TRUE(quantity.flag_kelvin);
}

TEST_F(g_tot_test, no_convergence_is_reported_and_invalid)
{
    glazing({pane()});
    auto quantity = bound<g_tot_ISO52022_3>();
    quantity->delta_t_iteration = -1.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_EQ(quantity->passes, g_tot_ISO52022_3::passes_without_sun);
    EXPECT_EQ(
        board_lines().filter(QStringLiteral("  ISO52022 g_tot value: Error - no convergence of temperature profile!")).size(),
        1);
}
