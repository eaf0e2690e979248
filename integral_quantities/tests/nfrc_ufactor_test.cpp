/*
 * Checks the NFRC window quantities from the bottom up: air properties and Nusselt correlations
 * first, then whole glazings, then streams, prompts and the table of kinds. The glazing tests
 * share one path: glazing builds the stack, bound makes a quantity on it, compute iterates the
 * pane temperatures, and the test reads the value together with the intermediate arrays. Failing
 * cases preset thevalue, because a failed compute must clear valid_result and leave the old number
 * alone. Expected figures are hand formulas, balances or independently calculated results.
 */
#include "integral_quantities/int_quant_list.h"
#include "integral_quantities/integral_quantity_kinds.h"
#include "integral_quantities/nfrc_shgc.h"
#include "integral_quantities/nfrc_ufactor.h"
#include "integral_quantities/tests/window_glazing.h"

#include "foundation/modal_dialog.h"
#include "foundation/user_dialogs.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDialog>

#include <cmath>

using namespace glazing_fixture;

// The room air at 283 K.
TEST(nfrc_air, properties_at_283_kelvin)
{
    nfrc_ufactor quantity;
    // Each tolerance is half a unit of the last digit given, so the expected figures are correctly
    // rounded values.
    EXPECT_NEAR(quantity.air_density(283.0f), 1.2475, 5e-5);
    EXPECT_NEAR(quantity.air_specific_heat_capacity(283.0f), 1006.22, 5e-3);
    EXPECT_NEAR(quantity.air_thermal_conductivity(283.0f), 0.024834, 5e-7);
    EXPECT_NEAR(quantity.air_dynamic_viscosity(283.0f), 1.7703e-5, 5e-10);
}

// Without a temperature difference the film has no convection and a gap conducts only.
TEST(nfrc_correlations, a_rayleigh_number_of_zero)
{
    for (const double tilt : {0.0, 10.0, 45.0, 60.0, 75.0, 90.0, 120.0, 180.0}) {
        SCOPED_TRACE(tilt);
        EXPECT_EQ(iso15099_room_film_nusselt(0, tilt), 0);
        EXPECT_EQ(iso15099_gap_nusselt(0, tilt, 0.016), 1);
    }
}

TEST(nfrc_correlations, gap_nusselt_numbers_by_tilt)
{
    // With these numbers the first vertical expression wins: about 1.69 against 1.16, where Ra d
    // is 320.
    const double ra = 2e4;
    const double d = 0.016;
    const double at_60 = iso15099_gap_nusselt(ra, 60, d);
    const double at_90 = iso15099_gap_nusselt(ra, 90, d);
    // Vertical: the larger of 0.028154 Ra^0.4134 and 0.242 (Ra d)^0.272.
    EXPECT_NEAR(at_90, std::max(0.028154 * std::pow(ra, 0.4134), 0.242 * std::pow(ra * d, 0.272)), 1e-12);
    // Between 60 and 90 degrees the value is interpolated linearly, and 75 lies in the middle.
    EXPECT_NEAR(iso15099_gap_nusselt(ra, 75, d), (at_60 + at_90) / 2, 1e-12);
    // Beyond the vertical only the convective part above 1 shrinks, by the sine of the tilt: sin
    // 150 is 0.5, so about 1.69 becomes 1.34.
    EXPECT_NEAR(iso15099_gap_nusselt(ra, 150, d), 1 + (at_90 - 1) * 0.5, 1e-9);
    // Heated from below, the horizontal gap convects more than the vertical one; below the critical
    // Rayleigh number it only conducts.
    EXPECT_GT(iso15099_gap_nusselt(ra, 0, d), at_90);
    EXPECT_EQ(iso15099_gap_nusselt(1500, 0, d), 1);
    // The room film of a vertical wall: 0.56 (Ra sin phi)^(1/4) below the critical number.
    EXPECT_NEAR(iso15099_room_film_nusselt(1e8, 90), 0.56 * std::pow(1e8, 0.25), 1e-9);
}

class nfrc_test : public window_glazing_test {};

// A 6 mm pane (lambda 1, emissivity 0.84 on both faces) under the NFRC winter conditions.
TEST_F(nfrc_test, a_single_pane)
{
    glazing({pane_mm(6)});
    auto quantity = bound<nfrc_ufactor>();
    // The count is that of the pane faces, two for each pane. Fixed emissivities make the result
    // independent of the optical data of the layers.
    fix_emissivities(*quantity, 2, 0.84f);
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_NEAR(quantity->thevalue, 5.809, 0.005);
    EXPECT_NEAR(quantity->get_internal_quantity(QStringLiteral("Temperature pane 1")), -9.59, 0.05);
    EXPECT_EQ(quantity->pane[1], QStringLiteral("Layer 1 (6.0 mm)"));
    // No gap: the flux matrix is the identity and the radiosities are the emissions.
    EXPECT_EQ(quantity->m[0][0], 1.0);
    EXPECT_EQ(quantity->m[0][1], 0.0);
    EXPECT_EQ(quantity->m[1][0], 0.0);
    EXPECT_EQ(quantity->m[1][1], 1.0);
    EXPECT_EQ(quantity->qr[0], quantity->s[0]);
    EXPECT_EQ(quantity->qr[1], quantity->s[1]);
    // A clear pane still takes up a little of the sun's power only when there is a sun.
    EXPECT_EQ(quantity->qabs[1], 0.0);
    EXPECT_GT(quantity->solar_t, 0.8f);
    EXPECT_LT(quantity->solar_t, 0.95f);
}

// A double glazing of 4 mm panes and 16 mm of air, emissivity 0.84, by the same iteration written
// out independently: U 2.7207, panes at -14.158 and 6.333 degrees Celsius.
TEST_F(nfrc_test, a_double_glazing_settles_to_the_tolerance)
{
    glazing({pane(), gap(QStringLiteral("Window air"), 16), pane()});
    auto quantity = bound<nfrc_ufactor>();
    fix_emissivities(*quantity, 4, 0.84f);
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_EQ(quantity->gas_count, 1);
    EXPECT_EQ(quantity->gas[1], QStringLiteral("Window air  (16.0 mm)"));
    EXPECT_EQ(quantity->pane[2], QStringLiteral("Layer 2 (4.0 mm)"));
    EXPECT_NEAR(quantity->thevalue, 2.7207, 0.001);
    // Names are matched without regard to case: the single pane above is asked with a capital T.
    // The answer is in degrees Celsius, whereas theta is in kelvin.
    const float outer = quantity->get_internal_quantity(QStringLiteral("temperature pane 1"));
    const float inner = quantity->get_internal_quantity(QStringLiteral("temperature pane 2"));
    EXPECT_NEAR(outer, -14.158, 0.01);
    EXPECT_NEAR(inner, 6.333, 0.01);
    EXPECT_LT(outer, inner);
    // Pane arrays are used from index 1. The last two passes must agree within the default
    // tolerance of 0.0001 K for each pane.
    for (size_t k = 1; k <= 2; ++k)
        EXPECT_LE(std::fabs(quantity->theta[k] - quantity->theta_last_iteration[k]), 0.0001);
    EXPECT_GT(quantity->passes, 1);
    // Steady state: what leaves through the exterior film enters from the room.
    const double outward = (quantity->theta[1] - quantity->theta_amb) / quantity->r0;
    EXPECT_NEAR(outward, -quantity->room_side_flux(), 0.01 * outward);
}

TEST_F(nfrc_test, stacks_without_a_glazing_give_no_value)
{
    glazing({});
    auto quantity = bound<nfrc_ufactor>();
    quantity->thevalue = 7.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 7.0f);
    // The layer labels are filled in even when the stack gives no value, here with a thickness of
    // 0.
    EXPECT_EQ(quantity->pane[1], QStringLiteral("Layer 1 (0.0 mm)"));

    // This one was never bound to a stack; compute has to cope with that and keep the old value
    // too.
    nfrc_ufactor unbound;
    unbound.thevalue = 2.0f;
    unbound.compute();
    EXPECT_FALSE(unbound.valid_result);
    EXPECT_FLOAT_EQ(unbound.thevalue, 2.0f);
}

TEST_F(nfrc_test, a_singular_flux_matrix_is_reported_and_invalid)
{
    glazing({pane(), gap(QStringLiteral("Window air"), 16), pane()});
    auto quantity = bound<nfrc_ufactor>();
    fix_emissivities(*quantity, 4, 0.84f);
    // Faces 2 and 3 enclose the gap. With emissivity 0 both reflect everything, so the 2 x 2 block
    // for the gap has the determinant 1 - 1 * 1 = 0 and cannot be inverted.
    quantity->set_emissivity(2, 0.0f);
    quantity->set_emissivity(3, 0.0f);
    quantity->thevalue = 1.5f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 1.5f);
    EXPECT_TRUE(scripted_dialogs().messages().contains(QStringLiteral("NFRC U factor: Error inverting flux matrix")));
    EXPECT_EQ(board_lines().filter(QStringLiteral("Matrix inversion: vanishing determinant!")).size(), 1);
}

TEST_F(nfrc_test, more_gaps_than_the_flux_matrix_holds_are_refused)
{
    std::vector<ply> plies{pane()};
    // One pane and 15 pairs of gap and pane make 15 gaps, one more than the limit of 14.
    for (int k = 0; k < 15; ++k) {
        plies.push_back(gap(QStringLiteral("Window air"), 6));
        plies.push_back(pane());
    }
    glazing(plies);
    auto quantity = bound<nfrc_ufactor>();
    quantity->thevalue = 4.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 4.0f);
    EXPECT_EQ(board_lines().filter(QStringLiteral("more than 14 gas gaps")).size(), 1);
}

TEST_F(nfrc_test, no_convergence_is_reported_and_invalid)
{
    glazing({pane_mm(6)});
    auto quantity = bound<nfrc_ufactor>();
    // An absolute temperature change is never as small as -1, so the loop cannot settle and has to
    // stop at max_passes.
    quantity->delta_t_iteration = -1.0f;
    quantity->thevalue = 3.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 3.0f);
    EXPECT_EQ(quantity->passes, nfrc_ufactor::max_passes);
    EXPECT_EQ(board_lines().filter(QStringLiteral("  NFRC U-factor: Error - no convergence of temperature profile!")).size(),
              1);
}

// Everything at one temperature: no radiative coefficient (differences of at most 1e-4 K), no
// film convection (a Rayleigh number of 0), gaps that only conduct, and no U-factor.
TEST_F(nfrc_test, equal_exterior_and_room_temperatures_give_no_u_factor)
{
    glazing({pane(), gap(QStringLiteral("Window air"), 16), pane()});
    auto quantity = bound<nfrc_ufactor>();
    // Room, outside air and sky all share one temperature. A U-factor is a flux divided by the
    // temperature difference, and that divisor is 0 here.
    quantity->ta = quantity->ti;
    quantity->theta_sky = quantity->ti;
    quantity->thevalue = 6.0f;
    quantity->compute();
    EXPECT_FALSE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->thevalue, 6.0f);
    // The first pass already changes nothing, so the iteration settles at once; the missing value
    // is not a matter of convergence.
    EXPECT_EQ(quantity->passes, 1);
    EXPECT_EQ(quantity->hr_out, 0.0f);
    EXPECT_EQ(quantity->hr_in, 0.0f);
    EXPECT_EQ(quantity->hr_gap[1], 0.0);
    EXPECT_EQ(quantity->rah, 0.0f);
    EXPECT_EQ(quantity->hc_in, 0.0f);
    const float tm = quantity->ti;
    // Layers count from 1 with the gaps included, so the gap is layer 2. Pure conduction is the
    // conductivity over the width, 0.016 m for 16 mm.
    simple_layer& gas = layer_at(*stack, 2);
    EXPECT_NEAR(quantity->hc_gap[1], gas.iso15099_thermal_conductivity(tm) / 0.016, 1e-4);
}

// The sun warms an absorbing pane; the coefficient exceeds the direct transmittance by the share
// of the absorbed power that flows inwards.
TEST_F(nfrc_test, solar_heat_gain_of_a_green_pane)
{
    glazing({green()});
    auto shgc = bound<nfrc_shgc>();
    shgc->compute();
    ASSERT_TRUE(shgc->valid_result);
    EXPECT_GT(shgc->thevalue, shgc->solar_t);
    // qabs is a power, so dividing by the solar power gives the absorbed fraction.
    const double absorbed = shgc->qabs[1] / shgc->solar_power;
    EXPECT_GT(absorbed, 0.05);
    // The upper bound would be reached only if all the absorbed heat went inwards; some of it
    // leaves through the exterior film.
    EXPECT_LT(shgc->thevalue, shgc->solar_t + absorbed);

    // The U-factor quantity keeps its power at 0: nothing is absorbed, the transmittance is set.
    auto ufactor = bound<nfrc_ufactor>();
    ufactor->compute();
    EXPECT_EQ(ufactor->qabs[1], 0.0);
    EXPECT_FLOAT_EQ(ufactor->solar_t, shgc->solar_t);

    // The coefficient is a ratio to the solar power, so a power of 0 leaves it undefined and the
    // old 0.5 stays.
    shgc->solar_power = 0.0f;
    shgc->thevalue = 0.5f;
    shgc->compute();
    EXPECT_FALSE(shgc->valid_result);
    EXPECT_FLOAT_EQ(shgc->thevalue, 0.5f);
}

TEST_F(nfrc_test, internal_quantities_by_name)
{
    glazing({green(), gap(QStringLiteral("Window argon"), 12), pane()});
    auto quantity = bound<nfrc_shgc_winter>();
    quantity->compute();
    ASSERT_TRUE(quantity->valid_result);
    EXPECT_FLOAT_EQ(quantity->get_internal_quantity(QStringLiteral("ABSORBED POWER PANE 1")), float(quantity->qabs[1]));
    // The green pane is the outer one and absorbs more than the clear pane behind it.
    EXPECT_GT(quantity->qabs[1], quantity->qabs[2]);
    // Face numbers in names start at 1, while eps starts at 0: "emissivity 2" is eps[1].
    EXPECT_FLOAT_EQ(quantity->get_internal_quantity(QStringLiteral("EMISSIVITY 2")), quantity->eps[1]);
    // A number out of range, a number that does not parse and a missing number all answer 0
    // instead of failing, as does a pane the glazing does not have.
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("emissivity 0")), 0.0f);
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("emissivity x")), 0.0f);
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("emissivity")), 0.0f);
    EXPECT_FLOAT_EQ(quantity->get_internal_quantity(QStringLiteral("tilt angle")), 90.0f);
    EXPECT_EQ(quantity->get_internal_quantity(QStringLiteral("temperature pane 7")), 0.0f);
}

TEST_F(nfrc_test, the_tolerance_is_stored_above_generation_4_2)
{
    nfrc_ufactor quantity;
    quantity.delta_t_iteration = 0.01f;
    const QByteArray with = stored_at(quantity, 4.21f);
    const QByteArray without = stored_at(quantity, 4.2f);
    // The tolerance is one single of 4 bytes, and 4.2 itself still counts as a generation without
    // it.
    EXPECT_EQ(with.size(), without.size() + 4);
    nfrc_ufactor read;
    read.delta_t_iteration = 5.0f;
    ASSERT_TRUE(read_at(read, with, 4.21f));
    EXPECT_FLOAT_EQ(read.delta_t_iteration, 0.01f);
    // The object still holds 0.01 from the first read, so load_config has to put the default back
    // itself when the stream carries no tolerance.
    ASSERT_TRUE(read_at(read, without, 4.2f));
    EXPECT_FLOAT_EQ(read.delta_t_iteration, 0.0001f);
}

TEST_F(nfrc_test, the_tolerance_is_asked_until_it_is_a_number)
{
    // Every modal dialog is rejected here, so edit ends as cancelled. The tolerance entered at the
    // prompt is kept all the same.
    install_modal_runner([](QDialog&) { return int(QDialog::Rejected); });
    nfrc_ufactor quantity;
    // The decimal comma makes this text invalid; it costs one message and a second prompt.
    scripted_dialogs().queue_text(QStringLiteral("0,5"));
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("0.002"));
    quantity.edit();
    // The runner outlives the test unless it is removed, and would reject the dialogs of later
    // tests.
    install_modal_runner({});
    EXPECT_FLOAT_EQ(quantity.delta_t_iteration, 0.002f);
    const auto& log = scripted_dialogs().log;
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].caption, QStringLiteral("Delta t"));
    EXPECT_EQ(log[0].text, QStringLiteral("Input new value for delta T: "));
    EXPECT_EQ(log[1].text, QStringLiteral("Your input cannot be converted to a number - try again!"));
    EXPECT_TRUE(quantity.edit_cancelled);
}

TEST_F(nfrc_test, the_list_makes_the_nfrc_classes_by_their_names)
{
    // The name in the table of kinds need not be the type text of the object made: two winter
    // names both give "NFRC U-value", and the summer SHGC drops its suffix.
    const struct {
        const char* name;
        const char* stored;
    } names[] = {
        {"NFRC Ufactor", "NFRC U-value"},
        {"NFRC U-value (winter)", "NFRC U-value"},
        {"NFRC U-value (summer)", "NFRC U-value (summer)"},
        {"NFRC SHGC (summer)", "NFRC SHGC"},
        {"NFRC SHGC (winter)", "NFRC SHGC (winter)"},
        {"g_tot (ISO52022-3, summer)", "g_tot (ISO52022-3, summer)"},
        {"Temperature pane 4 (ISO52022)", "Temperature pane 4 (ISO52022)"},
    };
    Tint_quant_list list;
    for (const auto& n : names) {
        SCOPED_TRACE(n.name);
        const QString name = QString::fromUtf8(n.name);
        quantity_maker make;
        for (const integral_quantity_kind& kind : integral_quantity_kind_table())
            if (kind.type_text == name)
                make = kind.make;
        // A name missing from the table leaves make empty, and calling it would throw.
        ASSERT_TRUE(make);
        const std::unique_ptr<integral_quantity> made = make(list);
        EXPECT_EQ(made->type_spec.text(), QString::fromUtf8(n.stored));
    }
    nfrc_ufactor_summer summer;
    // In degrees Celsius these are 24 for the room and 32 for the sky.
    EXPECT_FLOAT_EQ(summer.ti, 297.15f);
    EXPECT_FLOAT_EQ(summer.theta_sky, 305.15f);
    EXPECT_FLOAT_EQ(summer.delta_t_iteration, 0.0001f);
}

// A gap layer answers with the properties of its gas model; a material with stored values only has
// none.
TEST_F(nfrc_test, window_gas_properties_of_a_layer)
{
    Tlayer_controller& stack = glazing({pane(), gap(QStringLiteral("Window air"), 16), gap(QStringLiteral("Air"), 16), pane()});
    simple_layer& window_air = layer_at(stack, 2);
    EXPECT_NEAR(window_air.iso15099_thermal_conductivity(283.0f), 0.002837 + 7.76e-5 * 283, 1e-7);
    EXPECT_NEAR(window_air.iso15099_dynamic_viscosity(283.0f), 3.723e-6 + 4.94e-8 * 283, 1e-10);
    EXPECT_NEAR(window_air.iso15099_specific_heat_capacity(283.0f), 1002.737 + 0.012324 * 283, 1e-3);
    // This is the ideal gas law with the molar mass in grams, M p / (R T), and the 1000 turns
    // grams into kilograms: about 1.247 kg per cubic metre.
    EXPECT_NEAR(window_air.iso15099_density(283.0f), 28.97 * 101300 / 283 / 8.3144621 / 1000, 1e-5);
    EXPECT_GT(window_air.iso52022_thermal_conductivity(283.0f), 0.02f);
    EXPECT_GT(window_air.iso52022_density(283.0f), 1.0f);
    EXPECT_GT(window_air.iso52022_dynamic_viscosity(283.0f), 1e-5f);
    EXPECT_GT(window_air.iso52022_specific_heat_capacity(283.0f), 900.0f);
    // Layer 3 counts as a gas layer, yet 0 is the answer when no gas model stands behind it, so
    // callers cannot take is_gas_layer as proof of usable properties.
    simple_layer& stored = layer_at(stack, 3);
    EXPECT_TRUE(stored.is_gas_layer());
    EXPECT_EQ(stored.iso15099_thermal_conductivity(283.0f), 0.0f);
    EXPECT_EQ(stored.iso52022_specific_heat_capacity(283.0f), 0.0f);
}
