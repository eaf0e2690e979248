#include "layers/compute_r_t.h"

#include "foundation/numerics/equation.h"
#include "layers/stack_arithmetic.h"
#include "layers/tests/stack_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace stack_fixture;

namespace {

struct r_t {
    float r;
    float t;
};

r_t computed(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization)
{
    r_t result{-1, -1};
    EXPECT_EQ(compute_r_t(stack, wavenumber, angle, polarization, result.r, result.t), 0);
    return result;
}

flattened_stack air_on_glass()
{
    return stack_top_down({medium(1.0), medium(1.5)});
}

}  // namespace

TEST(ComputeRTArithmetic, GeneralizedIndexRootLiesInTheUpperHalfPlane)
{
    for (const Tcomplex z : {Tcomplex{2.25, 0}, Tcomplex{-0.75, 0}, Tcomplex{3.75, 2}, Tcomplex{3.75, -2},
                             Tcomplex{-5, 1e-3}, Tcomplex{-5, -1e-3}, Tcomplex{0, 4}, Tcomplex{0, -4},
                             Tcomplex{0, 0}}) {
        SCOPED_TRACE(testing::Message() << z);
        const Tcomplex root = root_with_positive_imaginary_part(z);
        EXPECT_GE(root.imag(), 0);
        EXPECT_NEAR(std::abs(root * root - z), 0, 1e-14);
        EXPECT_NEAR(std::abs(root - c__imag_sqrt(z)), 0, 1e-14);
    }
    EXPECT_EQ(guarded_quotient({1, 2}, {0, 0}), Tcomplex(1e10, 1e10));
    EXPECT_EQ(boundary_reflection({0, 0}, {0, 0}), Tcomplex(0, 0));
}

TEST(ComputeRTBareInterface, NormalIncidenceGivesFresnelForEveryPolarization)
{
    flattened_stack stack = air_on_glass();
    for (uint8_t polarization : {0, 1, 2}) {
        SCOPED_TRACE(polarization);
        const r_t v = computed(stack, 10000, 0, polarization);
        EXPECT_NEAR(v.r, 0.04, 1e-7);
        EXPECT_NEAR(v.t, 0.96, 1e-7);
    }
}

TEST(ComputeRTBareInterface, ObliqueIncidenceFromBothSidesFollowsFresnel)
{
    flattened_stack stack = air_on_glass();
    const r_t s45 = computed(stack, 10000, 45, 0);
    const r_t p45 = computed(stack, 10000, 45, 1);
    EXPECT_NEAR(s45.r, 0.092013, 1e-6);
    EXPECT_NEAR(s45.t, 0.907987, 1e-6);
    EXPECT_NEAR(p45.r, 0.008466, 1e-6);
    EXPECT_NEAR(p45.t, 0.991534, 1e-6);

    for (double angle = 0; angle < 90; angle += 5) {
        for (bool from_glass : {false, true}) {
            SCOPED_TRACE(testing::Message() << angle << (from_glass ? " from the glass" : " from the air"));
            const fresnel f = from_glass ? fresnel_boundary(1.5, 1.0, angle) : fresnel_boundary(1.0, 1.5, angle);
            const auto given = static_cast<float>(from_glass ? 180 - angle : angle);
            const r_t s = computed(stack, 10000, given, 0);
            const r_t p = computed(stack, 10000, given, 1);
            const r_t mean = computed(stack, 10000, given, 2);
            EXPECT_NEAR(s.r, f.rs, 2e-7);
            EXPECT_NEAR(s.t, f.ts, 2e-7);
            EXPECT_NEAR(p.r, f.rp, 2e-7);
            EXPECT_NEAR(p.t, f.tp, 2e-7);
            EXPECT_NEAR(mean.r, (f.rs + f.rp) / 2, 2e-7);
            EXPECT_NEAR(mean.t, (f.ts + f.tp) / 2, 2e-7);
        }
    }
}

TEST(ComputeRTBareInterface, BrewsterAngleAndTotalReflection)
{
    flattened_stack stack = air_on_glass();
    EXPECT_LT(computed(stack, 10000, 56.3099f, 1).r, 1e-6);
    EXPECT_GT(computed(stack, 10000, 56.3099f, 0).r, 0.1);
    // From the glass at 50 degrees, beyond the critical angle of 41.8 degrees.
    for (uint8_t polarization : {0, 1}) {
        const r_t v = computed(stack, 10000, 130, polarization);
        EXPECT_NEAR(v.r, 1.0, 1e-7);
        EXPECT_EQ(v.t, 0.0f);
    }
}

TEST(ComputeRTBareInterface, GrazingIncidenceTransmitsNothing)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(2.0, 100), medium(1.5)});
    for (uint8_t polarization : {0, 1}) {
        const r_t v = computed(stack, 15000, 90, polarization);
        EXPECT_EQ(v.t, 0.0f);
        EXPECT_NEAR(v.r, 1.0, 1e-6);
    }
}

TEST(ComputeRTThinFilms, QuarterAndHalfWaveLayers)
{
    const float wavenumber = wavenumber_of_nm(550);
    flattened_stack mgf2 = stack_top_down({medium(1.0), film(1.38, 99.638), medium(1.5)});
    EXPECT_NEAR(computed(mgf2, wavenumber, 0, 0).r, 0.014110, 1e-6);
    flattened_stack half = stack_top_down({medium(1.0), film(1.38, 199.28), medium(1.5)});
    EXPECT_NEAR(computed(half, wavenumber, 0, 0).r, 0.040000, 1e-6);

    // The ideal single-layer coating n = sqrt(n0 ns) reflects nothing at its design wavelength.
    const double n = std::sqrt(1.52);
    flattened_stack ideal = stack_top_down({medium(1.0), film(n, 550 / (4 * n)), medium(1.52)});
    for (uint8_t polarization : {0, 1, 2}) {
        const r_t v = computed(ideal, wavenumber, 0, polarization);
        EXPECT_LT(v.r, 1e-9);
        EXPECT_NEAR(v.t, 1.0, 1e-6);
    }
    EXPECT_GT(computed(ideal, wavenumber_of_nm(400), 0, 0).r, 1e-3);
}

TEST(ComputeRTThinFilms, AbsorbingFilmLosesLight)
{
    flattened_stack stack = stack_top_down({medium(1.0), film({2.0, 0.5}, 20), medium(1.5)});
    const float wavenumber = wavenumber_of_nm(550);
    const r_t s = computed(stack, wavenumber, 30, 0);
    const r_t p = computed(stack, wavenumber, 30, 1);
    EXPECT_NEAR(s.r, 0.152571, 1e-6);
    EXPECT_NEAR(s.t, 0.643515, 1e-6);
    EXPECT_NEAR(p.r, 0.086063, 1e-6);
    EXPECT_NEAR(p.t, 0.703398, 1e-6);
    for (double angle = 0; angle < 90; angle += 10)
        for (uint8_t polarization : {0, 1}) {
            const r_t v = computed(stack, wavenumber, static_cast<float>(angle), polarization);
            EXPECT_LT(v.r + v.t, 0.99) << angle << " " << int(polarization);
            EXPECT_GT(v.r, 0);
            EXPECT_GT(v.t, 0);
        }
}

TEST(ComputeRTIncoherent, ThickGlassPaneSumsItsReflectionsWithoutPhase)
{
    const float wavenumber = wavenumber_of_nm(550);
    flattened_stack pane = stack_top_down({medium(1.0), thick({1.52, 1e-7}, 4), medium(1.0)});
    ASSERT_EQ(pane.no_incoherent_layers, 1);
    const r_t v = computed(pane, wavenumber, 0, 0);
    EXPECT_NEAR(v.r, 0.080972, 1e-6);
    EXPECT_NEAR(v.t, 0.909934, 1e-6);

    const double face = std::pow(0.52 / 2.52, 2);
    const double inner = std::exp(-4 * std::numbers::pi * 1e-7 * 0.4 / 550e-7);
    double refl;
    double trans;
    incoherent_slab(face, face, inner, refl, trans);
    EXPECT_NEAR(v.r, refl, 1e-6);
    EXPECT_NEAR(v.t, trans, 1e-6);
    EXPECT_NEAR(pane.space_list[0].internal_transmittance, inner, 1e-9);
    // What the combination leaves for the field computations: the reflectance below the pane.
    EXPECT_NEAR(pane.space_list[0].r_total_bottom, face, 1e-7);

    // Oblique and from below: without absorption the two faces give 2 R / (1 + R) of the face.
    flattened_stack clear = stack_top_down({medium(1.0), thick(1.52, 4), medium(1.0)});
    for (float angle : {0.0f, 40.0f, 140.0f})
        for (uint8_t polarization : {0, 1}) {
            const fresnel f = fresnel_boundary(1.0, 1.52, angle > 90 ? 180 - angle : angle);
            const double r1 = polarization == 0 ? f.rs : f.rp;
            const r_t w = computed(clear, wavenumber, angle, polarization);
            EXPECT_NEAR(w.r, 2 * r1 / (1 + r1), 1e-6);
            EXPECT_NEAR(w.t, (1 - r1) / (1 + r1), 1e-6);
        }
}

TEST(ComputeRTIncoherent, ScreenPrintPassesItsUnprintedArea)
{
    flattened_layer print = thick({1.5, 1e-5}, 1);
    print.type_id = layer_type::screen_print;
    print.area_fraction = 0.25f;
    flattened_stack stack = stack_top_down({medium(1.0), print, medium(1.5)});
    const float wavenumber = 10000;
    computed(stack, wavenumber, 0, 0);
    const double attenuation = std::exp(-4 * std::numbers::pi * wavenumber * 1e-5 * 0.1);
    EXPECT_NEAR(stack.space_list[0].internal_transmittance, 0.25 * attenuation + 0.75, 1e-7);
}

TEST(ComputeRTConservation, LosslessStacksKeepAllLightAtEveryAngleFromBothSides)
{
    // Coherent groups on both sides of an incoherent glass, an incoherent gap and a bare boundary.
    flattened_stack stack = stack_top_down({medium(1.0), film(2.35, 57), film(1.46, 95), film(2.1, 120),
                                            thick(1.52, 4), film(1.7, 80), thick(1.33, 0.5), thick(1.52, 2),
                                            film(2.35, 30), medium(1.46)});
    ASSERT_EQ(stack.no_incoherent_layers, 3);
    for (float wavenumber : {12000.0f, 18181.8f, 25000.0f})
        for (int angle = 0; angle <= 89; ++angle)
            for (uint8_t polarization : {0, 1, 2})
                for (bool from_below : {false, true}) {
                    const r_t v = computed(stack, wavenumber, from_below ? 180.0f - angle : float(angle), polarization);
                    ASSERT_NEAR(v.r + v.t, 1.0, 1e-6) << wavenumber << " " << angle << " " << int(polarization)
                                                      << (from_below ? " from below" : " from above");
                }
}

TEST(ComputeRTConservation, SingleBoundaryIntoAnAbsorbingExitMediumKeepsAllLight)
{
    // Air over N = 1.5 + 0.5i at 60 degrees, from an independent Fresnel computation.
    flattened_stack on_absorber = stack_top_down({medium(1.0), medium({1.5, 0.5})});
    const r_t s = computed(on_absorber, 10000, 60, 0);
    const r_t p = computed(on_absorber, 10000, 60, 1);
    EXPECT_NEAR(s.r, 0.270228, 1e-6);
    EXPECT_NEAR(s.t, 0.729772, 1e-6);
    EXPECT_NEAR(p.r, 0.013727, 1e-6);
    EXPECT_NEAR(p.t, 0.986273, 1e-6);

    for (const complex exit : {complex(1.5, 0.5), complex(0.2, 3.0), complex(3.0, 0.01), complex(1.0, 1.0)})
        for (bool from_below : {false, true}) {
            // The transparent medium is the incidence medium on either side of the stack.
            flattened_stack stack = from_below ? stack_top_down({medium(exit), medium(1.33)})
                                               : stack_top_down({medium(1.33), medium(exit)});
            for (int angle = 0; angle <= 89; ++angle)
                for (uint8_t polarization : {0, 1, 2}) {
                    const r_t v = computed(stack, 10000, from_below ? 180.0f - angle : float(angle), polarization);
                    ASSERT_NEAR(v.r + v.t, 1.0, 1e-6) << exit << " " << angle << " " << int(polarization)
                                                      << (from_below ? " from below" : " from above");
                }
        }
}

TEST(ComputeRTConservation, LightTrappedBehindATotallyReflectingGapNeverComesBack)
{
    // From the glass at 70 degrees the water gap reflects totally; the pane above it, lossless and
    // totally reflecting at the air, would hold its light for ever.
    flattened_stack stack =
        stack_top_down({medium(1.0), thick(1.52, 4), film(1.7, 80), thick(1.33, 0.5), medium(1.52)});
    for (uint8_t polarization : {0, 1}) {
        const r_t v = computed(stack, 12000, 110, polarization);
        EXPECT_NEAR(v.r, 1.0, 1e-6);
        EXPECT_EQ(v.t, 0.0f);
    }
}

TEST(ComputeRTDirection, LightFromTheBackSeesTheReversedStack)
{
    flattened_stack stack = stack_top_down({medium(1.0), film({2.0, 0.3}, 40), film(1.46, 100), thick({1.52, 1e-5}, 3),
                                            film({3.0, 1.0}, 10), film(1.9, 70), medium(1.33)});
    flattened_stack turned = reversed(stack);
    for (float angle : {0.0f, 25.0f, 60.0f, 85.0f})
        for (uint8_t polarization : {0, 1}) {
            SCOPED_TRACE(testing::Message() << angle << " " << int(polarization));
            const r_t back = computed(stack, 16000, 180 - angle, polarization);
            const r_t front = computed(turned, 16000, angle, polarization);
            EXPECT_NEAR(back.r, front.r, 1e-6);
            EXPECT_NEAR(back.t, front.t, 1e-6);
            EXPECT_GT(std::abs(back.r - computed(stack, 16000, angle, polarization).r), 1e-3);
        }
}

TEST(ComputeRTDirection, SymmetricStackGivesTheSameValuesFromBothSides)
{
    flattened_stack stack =
        stack_top_down({medium(1.2), film(2.0, 50), thick({1.5, 1e-6}, 1), film(2.0, 50), medium(1.2)});
    for (uint8_t polarization : {0, 1}) {
        const r_t top = computed(stack, 20000, 0, polarization);
        const r_t bottom = computed(stack, 20000, 180, polarization);
        EXPECT_NEAR(top.r, bottom.r, 1e-7);
        EXPECT_NEAR(top.t, bottom.t, 1e-7);
    }
}

TEST(ComputeRTGroups, OneGroupWithoutIncoherentLayersGivesItsOwnValues)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(2.0, 80), film(1.4, 90), medium(1.5)});
    ASSERT_EQ(stack.interface_list.size(), 1u);
    const r_t v = computed(stack, 17000, 30, 1);
    const an_interface& group = stack.interface_list[0];
    EXPECT_FLOAT_EQ(v.r, static_cast<float>(group.intensity_refl_bottom));
    EXPECT_FLOAT_EQ(v.t, static_cast<float>(group.intensity_trans_bottom
                                            * q_correction_transmittance_2(stack, 0, 3, 1, 30)));
    EXPECT_NEAR(group.intensity_refl_bottom, std::norm(group.ampl_refl_bottom), 1e-15);
}

TEST(ComputeRTGroups, AdjacentIncoherentLayersFormABareBoundary)
{
    flattened_stack stack = stack_top_down({medium(1.0), thick(1.5, 2), thick(2.0, 2), medium(1.0)});
    ASSERT_EQ(stack.interface_list.size(), 3u);
    computed(stack, 10000, 0, 0);
    const an_interface& middle = stack.interface_list[1];
    EXPECT_EQ(middle.layer_index_top, 1);
    EXPECT_EQ(middle.layer_index_bottom, 2);
    // Light from the glass of index 1.5 (above) into the layer of index 2.
    EXPECT_NEAR(middle.ampl_refl_bottom.real(), (1.5 - 2.0) / 3.5, 1e-7);
    EXPECT_NEAR(middle.ampl_trans_bottom.real(), 1 + (1.5 - 2.0) / 3.5, 1e-7);
    EXPECT_NEAR(middle.ampl_refl_top.real(), (2.0 - 1.5) / 3.5, 1e-7);
    EXPECT_NEAR(middle.ampl_trans_top.real(), 1 + (2.0 - 1.5) / 3.5, 1e-7);

    Tcomplex refl;
    Tcomplex trans;
    coherent_refl_trans(stack, 1, 2, true, 0, 10000, refl, trans);
    EXPECT_EQ(refl, middle.ampl_refl_bottom);
    EXPECT_EQ(trans, middle.ampl_trans_bottom);
}

TEST(ComputeRTRoughness, RoughInterfaceScalesOnlyTheBoundaryAboveItsLayer)
{
    const float wavenumber = 10000;
    flattened_stack smooth = stack_top_down({medium(1.0), thick(1.5, 1), medium(1.5)});
    flattened_stack rough = smooth;
    rough.layers[0].has_rough_interface = true;  // between the glass halfspace and the pane above
    rough.layers[0].rho_correction = 0.5f;
    rough.layers[0].tau_correction = 0.8f;
    computed(smooth, wavenumber, 0, 0);
    computed(rough, wavenumber, 0, 0);
    // Pane and glass below it are the same medium: that boundary reflects nothing, rough or not.
    EXPECT_EQ(rough.interface_list[0].intensity_refl_bottom, 0);
    EXPECT_NEAR(rough.interface_list[0].intensity_trans_bottom, 0.64, 1e-7);
    EXPECT_EQ(rough.interface_list[1].intensity_refl_bottom, smooth.interface_list[1].intensity_refl_bottom);

    flattened_stack pane = stack_top_down({medium(1.0), film(1.5, 1), medium(1.0)});
    flattened_stack rough_pane = pane;
    rough_pane.layers[1].has_rough_interface = true;  // the upper face of the film
    rough_pane.layers[1].rho_correction = 0.5f;
    rough_pane.layers[1].tau_correction = 0.5f;
    rough_pane.layers[0].rho_correction = 0.1f;  // no rough interface there: not used
    Tcomplex refl;
    Tcomplex trans;
    compute_generalized_refractive_index_values(rough_pane, 0);
    coherent_refl_trans(rough_pane, 1, 2, true, 0, wavenumber, refl, trans);
    EXPECT_NEAR(refl.real(), 0.5 * (1.0 - 1.5) / 2.5, 1e-7);
    EXPECT_NEAR(trans.real(), 0.5 * (1 + (1.0 - 1.5) / 2.5), 1e-7);
    coherent_refl_trans(rough_pane, 0, 1, true, 0, wavenumber, refl, trans);
    EXPECT_NEAR(refl.real(), (1.5 - 1.0) / 2.5, 1e-7);
}

TEST(ComputeRTRoughness, ScatteringLossFormulaReplacesRoughInterfacesWithHeightsInNanometres)
{
    // Every boundary with the factor exp(-Z/100), Z its height above the first boundary in nm.
    flattened_stack stack =
        stack_top_down({medium(1.0), film(2.0, 60), film(1.45, 90), film(2.2, 40), medium(1.52)});
    stack.layers[1].has_rough_interface = true;
    stack.layers[1].rho_correction = 0.1f;
    stack.layers[1].tau_correction = 0.1f;
    const formula_tree formula = FunktionsAnalyse("EXP(0-Z/C1)");
    ASSERT_TRUE(formula);
    stack.use_scattering_loss_formula = true;
    stack.scattering_loss_formula = formula.get();
    stack.scattering_loss_parameter_value = {100, 1, 1, 1, 1, 1};

    flattened_stack expected = stack;
    expected.use_scattering_loss_formula = false;
    const float heights_nm[] = {0, 40, 130, 190};
    for (int q = 1; q <= 4; ++q) {
        flattened_layer& below = expected.layers[static_cast<size_t>(q - 1)];
        below.has_rough_interface = true;
        below.rho_correction = below.tau_correction = static_cast<float>(std::exp(-heights_nm[q - 1] / 100.0));
    }
    for (uint8_t polarization : {0, 1}) {
        const r_t with_formula = computed(stack, 15000, 20, polarization);
        const r_t with_factors = computed(expected, 15000, 20, polarization);
        EXPECT_NEAR(with_formula.r, with_factors.r, 1e-6);
        EXPECT_NEAR(with_formula.t, with_factors.t, 1e-6);
    }
    EXPECT_NEAR(stack.bottom_position[4] * 1e7, 190, 1e-3);
    reset_formula_state();
}

namespace {

flattened_stack measured_plate(int32_t type, bool flipped)
{
    flattened_layer plate = medium(1.5);
    plate.type_id = type;
    plate.original_type_id = layer_type::plate_measured;
    plate.flipped = flipped;
    plate.measured_reflectance_top = 0.3f;
    plate.measured_reflectance_bottom = 0.1f;
    plate.measured_transmittance = 0.5f;
    return stack_top_down({medium(1.0), plate, medium(1.0)});
}

}  // namespace

TEST(ComputeRTMeasured, FlippedPlatesExchangeTheirReflectances)
{
    struct row {
        int32_t type;
        bool flipped;
        float seen_from_above;
    };
    for (const row& c : {row{layer_type::plate_measured, false, 0.3f}, row{layer_type::plate_measured, true, 0.1f},
                         row{layer_type::inverted_measured_coating, false, 0.1f},
                         row{layer_type::inverted_measured_coating, true, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.flipped);
        flattened_stack stack = measured_plate(c.type, c.flipped);
        ASSERT_TRUE(stack.interface_list[0].is_measured);
        const r_t above = computed(stack, 10000, 0, 0);
        const r_t below = computed(stack, 10000, 180, 0);
        EXPECT_FLOAT_EQ(above.r, c.seen_from_above);
        EXPECT_FLOAT_EQ(below.r, 0.4f - c.seen_from_above);
        EXPECT_FLOAT_EQ(above.t, 0.5f);
        EXPECT_FLOAT_EQ(below.t, 0.5f);
    }
}

TEST(ComputeRTMeasured, PlateOnGlassKeepsItsMeasuredTransmittance)
{
    flattened_layer plate = medium(1.5);
    plate.type_id = layer_type::plate_measured;
    plate.measured_reflectance_top = 0.2f;
    plate.measured_reflectance_bottom = 0.2f;
    plate.measured_transmittance = 0.7f;
    flattened_stack stack = stack_top_down({medium(1.0), plate, medium(1.5)});
    const r_t v = computed(stack, 10000, 0, 0);
    EXPECT_NEAR(v.t, 0.7, 1e-7);
    EXPECT_NEAR(v.r, 0.2, 1e-7);
    // At grazing incidence the admittance factors vanish: nothing passes, and nothing divides by 0.
    for (uint8_t polarization : {0, 1}) {
        const r_t grazing = computed(stack, 10000, 90, polarization);
        EXPECT_EQ(grazing.t, 0.0f);
        EXPECT_NEAR(grazing.r, 0.2, 1e-7);
        EXPECT_EQ(stack.interface_list[0].intensity_trans_bottom, 0.0);
    }
}
