/*
 * Checks the ISO 15099, ISO 52022-3 and NFRC gas formulas against table values and hand-written
 * sums, with compositions given in percent and temperatures in kelvin. Near comparisons cover the
 * numbers; exact comparisons cover gases that a formula leaves out and results that must be
 * exactly zero. The ISO cases start from pure gases and go on to mixtures, and the NFRC case also
 * checks which compositions are refused.
 */
#include "materials/window_gas_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The pointer to member lets one helper fill whichever gas the caller names. The other gases keep
// their defaults, which must be 0 for the result to be pure.
gas_composition pure(float gas_composition::*gas)
{
    gas_composition c;
    c.*gas = 100;
    return c;
}

TEST(window_gas_properties, iso15099_pure_gases_and_mixtures)
{
    // For a pure gas the mixing sums collapse to the straight line a + b T, so argon at 293.15 K
    // must give 3.379e-6 + 6.451e-8 * 293.15 = 2.2290e-5.
    const gas_composition argon = pure(&gas_composition::argon);
    EXPECT_NEAR(iso15099_dynamic_viscosity(argon, 293.15f), 2.2290e-5, 0.00005e-5);
    EXPECT_NEAR(iso15099_thermal_conductivity(argon, 293.15f), 0.017379, 0.0000005);
    EXPECT_NEAR(iso15099_molecular_mass(argon), 39.948, 1e-4);
    EXPECT_NEAR(iso15099_density(argon, 273.15f), 39.948 * 101300 / 273.15 / 8.3144621 / 1000, 1e-6);
    EXPECT_NEAR(iso15099_specific_heat_capacity(argon, 300.0f), 521.9285, 1e-3);
    // The air coefficients as the standard's table has them: 0.002837 + 7.76e-5 T.
    const gas_composition air = pure(&gas_composition::air);
    EXPECT_NEAR(iso15099_thermal_conductivity(air, 300.0f), 0.002837 + 7.76e-5 * 300, 1e-8);
    EXPECT_NEAR(iso15099_specific_heat_capacity(air, 300.0f), 1002.737 + 0.012324 * 300, 1e-3);
    const gas_composition krypton = pure(&gas_composition::krypton);
    EXPECT_NEAR(iso15099_thermal_conductivity(krypton, 300.0f), 0.0009433 + 2.826e-5 * 300, 1e-8);

    // A mixture lies between its gases, and SF6 and the user gas play no part.
    gas_composition mix;
    // Air conducts better than argon but is less viscous, so the two bounds swap sides between the
    // conductivity and the viscosity checks.
    mix.argon = 90;
    mix.air = 10;
    const float k_mix = iso15099_thermal_conductivity(mix, 283.0f);
    EXPECT_GT(k_mix, iso15099_thermal_conductivity(argon, 283.0f));
    EXPECT_LT(k_mix, iso15099_thermal_conductivity(air, 283.0f));
    const float mu_mix = iso15099_dynamic_viscosity(mix, 283.0f);
    EXPECT_LT(mu_mix, iso15099_dynamic_viscosity(argon, 283.0f));
    EXPECT_GT(mu_mix, iso15099_dynamic_viscosity(air, 283.0f));
    // Exact equality is right here: the two extra gases do not enter the fractions, so both calls
    // do the same arithmetic. The percentages now add up to 150, which shows that the sum is not
    // checked either.
    gas_composition with_others = mix;
    with_others.sf6 = 30;
    with_others.userdefined = 20;
    EXPECT_EQ(iso15099_thermal_conductivity(with_others, 283.0f), k_mix);
    EXPECT_EQ(iso15099_dynamic_viscosity(with_others, 283.0f), mu_mix);

    // Without its four gases everything is 0, the specific heat included.
    const gas_composition sf6 = pure(&gas_composition::sf6);
    // The specific heat divides by the molecular mass, so this composition also exercises the
    // early return that prevents 0 / 0.
    EXPECT_EQ(iso15099_molecular_mass(sf6), 0.0f);
    EXPECT_EQ(iso15099_density(sf6, 283.0f), 0.0f);
    EXPECT_EQ(iso15099_specific_heat_capacity(sf6, 283.0f), 0.0f);
    EXPECT_EQ(iso15099_dynamic_viscosity(sf6, 283.0f), 0.0f);
    EXPECT_EQ(iso15099_thermal_conductivity(sf6, 283.0f), 0.0f);
}

TEST(window_gas_properties, iso52022_values_slopes_and_the_user_gas)
{
    // At 293 K the slope term vanishes and the table value itself comes back. Ten kelvin higher
    // the density must be 1.189 - 0.0044 * 10 = 1.145.
    const gas_composition air = pure(&gas_composition::air);
    EXPECT_NEAR(iso52022_density(air, 293.0f), 1.189, 1e-6);
    EXPECT_NEAR(iso52022_dynamic_viscosity(air, 293.0f), 1.811e-5, 1e-11);
    EXPECT_NEAR(iso52022_thermal_conductivity(air, 293.0f), 0.02576, 1e-8);
    EXPECT_NEAR(iso52022_specific_heat_capacity(air), 1008, 1e-3);
    EXPECT_NEAR(iso52022_density(air, 303.0f), 1.145, 1e-6);
    EXPECT_NEAR(iso52022_dynamic_viscosity(air, 303.0f), 1.861e-5, 1e-11);
    EXPECT_NEAR(iso52022_thermal_conductivity(air, 303.0f), 0.02656, 1e-8);

    gas_composition half;
    half.sf6 = 50;
    half.xenon = 50;
    EXPECT_NEAR(iso52022_density(half, 293.0f), (6.118 + 5.495) / 2, 1e-5);

    // The user-defined gas counts only in the set of all four properties.
    const gas_properties user{1.64f, 2.228e-5f, 0.01734f, 519.0f};
    gas_composition with_user;
    with_user.air = 50;
    with_user.userdefined = 50;
    // Only the user gas is cleared; air stays at 50 and is not scaled up to 100, so equality shows
    // that the single-property functions ignore the other half.
    gas_composition without_user = with_user;
    without_user.userdefined = 0;
    EXPECT_EQ(iso52022_density(with_user, 300.0f), iso52022_density(without_user, 300.0f));
    EXPECT_EQ(iso52022_dynamic_viscosity(with_user, 300.0f), iso52022_dynamic_viscosity(without_user, 300.0f));
    EXPECT_EQ(iso52022_thermal_conductivity(with_user, 300.0f), iso52022_thermal_conductivity(without_user, 300.0f));
    EXPECT_EQ(iso52022_specific_heat_capacity(with_user), iso52022_specific_heat_capacity(without_user));
    // At 293 K each expected value is the plain mean of the air table value and the user value,
    // which also proves that both were brought to the same unit before adding.
    const gas_properties all = iso52022_3_properties(with_user, user, 293.0f);
    EXPECT_NEAR(all.density, (1.189 + 1.64) / 2, 1e-6);
    EXPECT_NEAR(all.dynamic_viscosity, (1.811e-5 + 2.228e-5) / 2, 1e-11);
    EXPECT_NEAR(all.thermal_conductivity, (0.02576 + 0.01734) / 2, 1e-8);
    EXPECT_NEAR(all.specific_heat, (1008 + 519) / 2.0, 1e-3);
}

TEST(window_gas_properties, nfrc_sets_and_their_applicability)
{
    gas_composition argon_sf6;
    argon_sf6.argon = 90;
    argon_sf6.sf6 = 10;
    EXPECT_EQ(nfrc_set_for(argon_sf6), nfrc_set::b);
    // With an argon fraction of 0.9 the constant term is (1.303 + 0.1377 + 0.17172) / 100 =
    // 0.0161242.
    const nfrc_value k = nfrc_thermal_conductivity(argon_sf6, 273.15f);
    EXPECT_NEAR(k.value, 0.0161242, 1e-7);
    EXPECT_NEAR(k.slope, (7.1 - 2.1 * 0.9) / 1e5, 1e-12);

    // A pair of gases that no coefficient set covers together; the loop gives the first 90 % and
    // the second 10 %.
    struct refusal {
        float gas_composition::*first;
        float gas_composition::*second;
    };
    for (const refusal& r : std::vector<refusal>{{&gas_composition::argon, &gas_composition::xenon},
                                                 {&gas_composition::argon, &gas_composition::userdefined},
                                                 {&gas_composition::sf6, &gas_composition::air},
                                                 {&gas_composition::sf6, &gas_composition::krypton}}) {
        gas_composition c;
        c.*r.first = 90;
        c.*r.second = 10;
        EXPECT_EQ(nfrc_set_for(c), nfrc_set::none);
        EXPECT_EQ(nfrc_thermal_conductivity(c, 273.15f).value, 0.0f);
        EXPECT_EQ(nfrc_dynamic_viscosity(c, 273.15f).value, 0.0f);
        EXPECT_EQ(nfrc_density(c, 273.15f).value, 0.0f);
        EXPECT_EQ(nfrc_prandtl(c, 273.15f).value, 0.0f);
        // The 7 is a marker: it must survive the refused call, because callers may rely on their
        // values being left alone.
        window_gas_values untouched;
        untouched.k.value = 7;
        EXPECT_FALSE(nfrc_window_gas_values(c, 273.15f, untouched));
        EXPECT_EQ(untouched.k.value, 7.0f);
    }

    // Set A with every gas it knows: 0 degrees Celsius gives the constant terms.
    gas_composition three;
    three.air = 20;
    three.argon = 50;
    three.krypton = 30;
    window_gas_values v;
    // ASSERT rather than EXPECT, since the checks below would read values that a refused call had
    // not filled.
    ASSERT_TRUE(nfrc_window_gas_values(three, 273.15f, v));
    // 273.15f differs from the double 273.15 by less than 2e-5 K; times a slope near -0.008 this
    // stays well inside the tolerance.
    EXPECT_NEAR(v.rho.value, 1.29 * 0.2 + 1.78 * 0.5 + 3.74 * 0.3, 1e-6);
    EXPECT_NEAR(v.pr.value, 0.72 * 0.2 + 0.68 * 0.5 + 0.66 * 0.3, 1e-6);
    EXPECT_NEAR(v.rho.slope, (-4.4 * 0.2 - 6 * 0.5 - 13.7 * 0.3) / 1000, 1e-9);
    // Ten kelvin above the reference the slope adds 10 * 0.000696 to the Prandtl number 0.682,
    // giving 0.68896.
    ASSERT_TRUE(nfrc_window_gas_values(three, 283.15f, v));
    EXPECT_NEAR(v.pr.value, 0.72 * 0.2 + 0.68 * 0.5 + 0.66 * 0.3 + 10 * (1.8 * 0.2 + 0.66 * 0.5 + 0.02 * 0.3) / 1000,
                1e-6);
}

}  // namespace
