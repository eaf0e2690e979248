#include "layers/stack_waves.h"

#include "layers/compute_r_t.h"
#include "layers/stack_flattening.h"
#include "layers/tests/stack_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace stack_waves_test {

using namespace stack_fixture;

struct r_t {
    double r;
    double t;
};

// R and T, then the intensities and waves of the same point.
r_t computed_with_waves(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization)
{
    float refl = 0;
    float trans = 0;
    compute_r_t(stack, wavenumber, angle, polarization, refl, trans);
    compute_intensity_flow(stack, angle, polarization);
    compute_waves(stack, polarization, wavenumber, angle);
    return {refl, trans};
}

complex n_gen(const flattened_stack& stack, int32_t j)
{
    return stack.layers[size_t(j)].n_gen_c;
}

complex phase(const flattened_stack& stack, int32_t j, float wavenumber, double distance)
{
    return std::exp(complex(0, 2 * std::numbers::pi * wavenumber * distance) * n_gen(stack, j));
}

// The field of light from the top at height u above the lower face of layer j of a one-group stack
// (s-polarized: the tangential field itself).
complex field_from_top(const flattened_stack& stack, int32_t j, float wavenumber, double u)
{
    const partial_waves& w = stack.waves;
    const double d = stack.layers[size_t(j)].thickness;
    return phase(stack, j, wavenumber, d - u) * w.wave_inc[size_t(j)] +
           phase(stack, j, wavenumber, u) * w.wave_ainc[size_t(j)];
}

TEST(StackWaves, FieldIsContinuousAcrossEveryInterfaceOfAGroup)
{
    const float wavenumber = wavenumber_of_nm(600);
    flattened_stack stack = stack_top_down({medium(1.0), film({2.1, 0.05}, 70), film(1.46, 120),
                                            film({1.9, 0.2}, 45), medium(1.52)});
    computed_with_waves(stack, wavenumber, 35.0f, 0);
    const partial_waves& w = stack.waves;
    const int32_t top = stack.last_index();
    // Into the top halfspace: incident 1 and reflected wave at the boundary.
    EXPECT_NEAR(std::abs(w.wave_inc[size_t(top)] + w.wave_ainc[size_t(top)] -
                         field_from_top(stack, top - 1, wavenumber, stack.layers[size_t(top - 1)].thickness)),
                0.0, 1e-9);
    for (int32_t j = 2; j < top; ++j)
        EXPECT_NEAR(std::abs(field_from_top(stack, j, wavenumber, 0) -
                             field_from_top(stack, j - 1, wavenumber, stack.layers[size_t(j - 1)].thickness)),
                    0.0, 1e-9)
            << j;
    // The exit halfspace carries only the transmitted wave, which starts at the boundary.
    EXPECT_EQ(w.wave_ainc[0], complex(0.0));
    EXPECT_NEAR(std::abs(w.wave_inc[0] - field_from_top(stack, 1, wavenumber, 0)), 0.0, 1e-9);
}

TEST(StackWaves, WavesGiveTheStackReflectanceTransmittanceAndAbsorption)
{
    const float wavenumber = wavenumber_of_nm(500);
    for (const bool lossless : {true, false}) {
        const double k = lossless ? 0.0 : 0.3;
        flattened_stack stack =
            stack_top_down({medium(1.0), film({2.0, k}, 60), film(1.38, 90), film({2.3, k}, 40), medium(1.5)});
        const float angle = 25.0f;
        const r_t v = computed_with_waves(stack, wavenumber, angle, 0);
        const partial_waves& w = stack.waves;
        const int32_t top = stack.last_index();
        const double incidence = n_gen(stack, top).real();
        EXPECT_NEAR(std::norm(w.wave_ainc[size_t(top)]), v.r, 1e-6);
        EXPECT_NEAR(std::norm(w.wave_inc[0]) * n_gen(stack, 0).real() / incidence, v.t, 1e-6);

        // dA/dz = k0 Im(eps) |E|^2 / Re(q0), summed over every film (Simpson).
        double absorbed = 0;
        for (int32_t j = 1; j < top; ++j) {
            const flattened_layer& layer = stack.layers[size_t(j)];
            const int steps = 400;
            const double h = layer.thickness / steps;
            double sum = 0;
            for (int s = 0; s <= steps; ++s) {
                const double weight = s == 0 || s == steps ? 1 : (s % 2 ? 4 : 2);
                sum += weight * std::norm(field_from_top(stack, j, wavenumber, s * h));
            }
            absorbed += 2 * std::numbers::pi * wavenumber * layer.im_epsilon * sum * h / 3 / incidence;
        }
        if (lossless)
            EXPECT_NEAR(absorbed, 0.0, 1e-12);
        else
            EXPECT_GT(absorbed, 0.1);
        EXPECT_NEAR(v.r + v.t + absorbed, 1.0, 1e-5) << lossless;
    }
}

TEST(StackWaves, ReverseWavesAreThoseOfLightFromTheOtherSide)
{
    const float wavenumber = wavenumber_of_nm(700);
    // The same medium on both sides: the generalized indices agree for both directions.
    flattened_stack stack = stack_top_down({medium(1.0), film({2.0, 0.1}, 80), film(1.45, 30), medium(1.0)});
    computed_with_waves(stack, wavenumber, 140.0f, 0);
    const std::vector<complex> from_bottom = stack.waves.wave_inc;
    const std::vector<complex> from_bottom_back = stack.waves.wave_ainc;
    computed_with_waves(stack, wavenumber, 40.0f, 0);
    ASSERT_EQ(stack.waves.wave_inc_reverse.size(), from_bottom.size());
    for (size_t j = 0; j < from_bottom.size(); ++j) {
        EXPECT_NEAR(std::abs(stack.waves.wave_inc_reverse[j] - from_bottom[j]), 0.0, 1e-12);
        EXPECT_NEAR(std::abs(stack.waves.wave_ainc_reverse[j] - from_bottom_back[j]), 0.0, 1e-12);
    }
    // Light from the bottom: 1 in the bottom halfspace, nothing coming back in the top one.
    EXPECT_EQ(from_bottom[0], complex(1.0));
    EXPECT_EQ(from_bottom_back[3], complex(0.0));
}

TEST(StackWaves, IncoherentSlabIntensitiesBalanceTheStack)
{
    const float wavenumber = wavenumber_of_nm(550);
    for (const float angle : {0.0f, 30.0f, 150.0f}) {
        flattened_stack stack =
            stack_top_down({medium(1.0), film(2.2, 50), thick({1.52, 5e-6}, 2), medium(1.0)});
        ASSERT_EQ(stack.no_incoherent_layers, 1);
        const r_t v = computed_with_waves(stack, wavenumber, angle, 0);
        const a_space& slab = stack.space_list[0];
        const double t = slab.internal_transmittance;
        ASSERT_LT(t, 0.9);
        // What flows through the slab's face nearest the incidence side, and what the slab absorbs.
        const double net_in = slab.s_inc_q_correction - slab.s_ainc_q_correction * t;
        const double absorbed_in_slab = (slab.s_inc_q_correction + slab.s_ainc_q_correction) * (1 - t);
        const double transmitted = net_in - absorbed_in_slab;
        EXPECT_NEAR(transmitted, v.t, 1e-5) << angle;
        EXPECT_NEAR(v.r + v.t + absorbed_in_slab, 1.0, 1e-5) << angle;
        EXPECT_GT(slab.s_inc_q_correction, slab.s_ainc_q_correction);
    }
    // Without incoherent layers nothing changes.
    flattened_stack plain = stack_top_down({medium(1.0), film(2.0, 50), medium(1.5)});
    float refl = 0;
    float trans = 0;
    compute_r_t(plain, wavenumber, 0, 0, refl, trans);
    compute_intensity_flow(plain, 0, 0);
    EXPECT_TRUE(plain.space_list.empty());
}

TEST(StackWaves, GroupsWithoutAmplitudesAreRefusedAndKeepTheirValues)
{
    const float wavenumber = wavenumber_of_nm(550);
    flattened_stack stack = stack_top_down({medium(1.0), film(2.0, 50), thick(1.52, 2), film(1.46, 80), medium(1.0)});
    ASSERT_EQ(stack.interface_list.size(), 2u);
    computed_with_waves(stack, wavenumber, 0.0f, 0);
    const std::vector<complex> before = stack.waves.wave_inc;
    stack.interface_list[0].is_measured = true;
    stack.layers[size_t(stack.interface_list[1].layer_index_top) + 1].type_id = layer_type::anisotropic_layer;
    scripted_dialogs().clear();
    compute_waves(stack, 0, wavenumber_of_nm(700), 0.0f);
    const QString measured = QStringLiteral("Wave amplitudes cannot be computed for measured coating properties");
    const QString averaged =
        QStringLiteral("Wave amplitudes cannot be computed for stacks with variable thickness layers");
    // Both groups, for each direction of light.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{measured, averaged, measured, averaged}));
    EXPECT_EQ(stack.waves.wave_inc, before);
}

}  // namespace stack_waves_test
