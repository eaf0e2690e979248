// The engines beyond plain thin films: thickness-averaged groups, the 4x4 engines, two channels for
// scattering layers, the older coherent engines, ellipsometry and partial stacks. Every engine is
// held to the same physics: Fresnel at a bare boundary, energy conservation, reciprocity.

#include "foundation/message_board.h"
#include "layers/anisotropic_engine.h"
#include "layers/compute_r_t.h"
#include "layers/ellipsometry.h"
#include "layers/older_coherent_engines.h"
#include "layers/plain_engine.h"
#include "layers/stack_waves.h"
#include "layers/tests/stack_fixture.h"
#include "layers/thickness_averaged_group.h"
#include "layers/two_channel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace stack_engines_test {

using namespace stack_fixture;

struct r_t {
    double r;
    double t;
};

class StackEngines : public testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        message_board->clear();
    }
    void TearDown() override { destroy_message_board(); }
    static QStringList board_lines() { return message_board->lines(); }
};

r_t current(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization)
{
    float r = -1;
    float t = -1;
    EXPECT_EQ(compute_r_t(stack, wavenumber, angle, polarization, r, t), 0);
    return {r, t};
}

flattened_layer spread(flattened_layer layer, float delta_cm, int32_t profile)
{
    layer.type_id = layer_type::variable_thickness;
    layer.thickness_variation = delta_cm;
    layer.profile = profile;
    return layer;
}

flattened_layer anisotropic(flattened_layer layer, complex epsilon_z)
{
    layer.type_id = layer_type::anisotropic_layer;
    layer.re_epsilon2 = static_cast<float>(epsilon_z.real());
    layer.im_epsilon2 = static_cast<float>(epsilon_z.imag());
    return layer;
}

flattened_stack two_channel(flattened_stack stack)
{
    stack.no_channels = 2;
    return stack;
}

// The 4x4 engine of the older family over flattened layers given top-down.
class listed_media final : public anisotropic_media {
public:
    explicit listed_media(std::vector<flattened_layer> top_down) : layers_(std::move(top_down)) {}
    size_t count() const override { return layers_.size(); }
    anisotropic_medium at(size_t position) const override { return medium_of(layers_[position]); }

private:
    std::vector<flattened_layer> layers_;
};

r_t older_4x4(const std::vector<flattened_layer>& top_down, float wavenumber, float angle, uint8_t polarization)
{
    const listed_media media(top_down);
    const complex incidence{top_down.front().re_epsilon, top_down.front().im_epsilon};
    const complex exit{top_down.back().re_epsilon, top_down.back().im_epsilon};
    const double tangential = std::sqrt(incidence).real() * std::sin(angle * degree);
    float r = -1;
    float t = -1;
    older_anisotropic_result(anisotropic_transfer(media, wavenumber, tangential), incidence, exit, angle, polarization,
                             r, t);
    return {r, t};
}

r_t older_var_thick(std::vector<flattened_layer> top_down, float wavenumber, float angle, uint8_t polarization)
{
    flattened_stack stack;
    stack.layers.assign(top_down.rbegin(), top_down.rend());
    float r = -1;
    float t = -1;
    EXPECT_TRUE(var_thick_multilayer_calculation(stack, wavenumber, angle, polarization, r, t));
    return {r, t};
}

r_t older_partial(std::vector<flattened_layer> top_down, float wavenumber, float angle, uint8_t polarization)
{
    flattened_stack stack;
    stack.layers.assign(top_down.rbegin(), top_down.rend());
    float r = -1;
    float t = -1;
    float below = -1;
    EXPECT_TRUE(partial_stack_calculation(stack, 0, stack.last_index(), wavenumber, angle, polarization, r, t, below));
    return {r, t};
}

r_t older_plain(std::vector<flattened_layer> top_down, float wavenumber, float angle, uint8_t polarization)
{
    flattened_stack stack;
    stack.layers.assign(top_down.rbegin(), top_down.rend());
    float r = -1;
    float t = -1;
    plain_multilayer_calculation(stack, wavenumber, angle, polarization, r, t);
    return {r, t};
}

// Every layer between the halfspaces anisotropic with the same value along the normal.
std::vector<flattened_layer> all_anisotropic(std::vector<flattened_layer> l)
{
    for (size_t j = 1; j + 1 < l.size(); ++j)
        l[j] = anisotropic(l[j], complex(l[j].re_epsilon, l[j].im_epsilon));
    return l;
}

// The layer on the exit medium spread without width.
std::vector<flattened_layer> last_spread(std::vector<flattened_layer> l)
{
    l[l.size() - 2] = spread(l[l.size() - 2], 0, 1);
    return l;
}

// One engine computing a stack written top-down with the kinds it needs.
struct engine {
    const char* name;
    std::function<r_t(std::vector<flattened_layer>, float, float, uint8_t)> compute;
};

const engine engines[] = {
    {"4x4 of the older family",
     [](std::vector<flattened_layer> l, float nu, float a, uint8_t p) {
         return older_4x4(all_anisotropic(l), nu, a, p);
     }},
    {"4x4 group of compute_r_t",
     [](std::vector<flattened_layer> l, float nu, float a, uint8_t p) {
         flattened_stack s = stack_top_down(all_anisotropic(l));
         return current(s, nu, a, p);
     }},
    {"thickness-averaged group",
     [](std::vector<flattened_layer> l, float nu, float a, uint8_t p) {
         flattened_stack s = stack_top_down(last_spread(l));
         return current(s, nu, a, p);
     }},
    {"variable-thickness engine",
     [](std::vector<flattened_layer> l, float nu, float a, uint8_t p) {
         return older_var_thick(last_spread(l), nu, a, p);
     }},
    {"partial-stack engine", older_partial},
    {"two channels",
     [](std::vector<flattened_layer> l, float nu, float a, uint8_t p) {
         flattened_stack s = two_channel(stack_top_down(l));
         return current(s, nu, a, p);
     }},
};

TEST_F(StackEngines, AirOverGlassInEveryEngine)
{
    struct row {
        float angle;
        uint8_t polarization;
        double r;
    };
    const double rs = 0.092013;
    const double rp = 0.008466;
    for (const engine& e : engines) {
        SCOPED_TRACE(e.name);
        for (const row& c : {row{0, 0, 0.04}, row{0, 1, 0.04}, row{0, 2, 0.04}, row{45, 0, rs}, row{45, 1, rp},
                             row{45, 2, (rs + rp) / 2}}) {
            if (c.polarization == 2 && std::string(e.name).find("group") != std::string::npos)
                continue;
            // The glass layer of the engines that need one sits on glass: no boundary.
            const r_t v = e.compute({medium(1.0), layer_of(layer_type::thin_film, 1.5, 1e-4, true), medium(1.5)},
                                    10000, c.angle, c.polarization);
            EXPECT_NEAR(v.r, c.r, 1e-6) << c.angle << " " << int(c.polarization);
            EXPECT_NEAR(v.t, 1 - c.r, 1e-6) << c.angle << " " << int(c.polarization);
        }
    }
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(StackEngines, AbsorbingFilmKeepsTheBalanceInEveryEngine)
{
    // A film of N = 2 + 0.5i on glass, the glass layer of the engines that need one on glass.
    const float nu = wavenumber_of_nm(550);
    const std::vector<flattened_layer> stack{medium(1.0), film({2.0, 0.5}, 40),
                                             layer_of(layer_type::thin_film, 1.5, 2e-5, true), medium(1.5)};
    for (const engine& e : engines) {
        SCOPED_TRACE(e.name);
        for (float angle = 0; angle <= 80; angle += 10)
            for (uint8_t polarization : {0, 1}) {
                flattened_stack reference_stack = stack_top_down(stack);
                const r_t reference = current(reference_stack, nu, angle, polarization);
                const r_t v = e.compute(stack, nu, angle, polarization);
                EXPECT_NEAR(v.r, reference.r, 2e-6) << angle << " " << int(polarization);
                EXPECT_NEAR(v.t, reference.t, 2e-6) << angle << " " << int(polarization);
                EXPECT_GT(1 - v.r - v.t, 0.05);
            }
    }
    // T is the same from both sides: the reversed stack in the older engines, 180 - angle here.
    const std::vector<flattened_layer> glass_above{medium(1.5), layer_of(layer_type::thin_film, 1.5, 2e-5, true),
                                                   film({2.0, 0.5}, 40),
                                                   layer_of(layer_type::thin_film, 1.0, 2e-5, true), medium(1.0)};
    for (uint8_t polarization : {0, 1}) {
        const float inside = static_cast<float>(std::asin(std::sin(35 * degree) / 1.5) / degree);
        EXPECT_NEAR(engines[0].compute(stack, nu, 35, polarization).t,
                    engines[0].compute(glass_above, nu, inside, polarization).t, 2e-6);
        EXPECT_NEAR(engines[3].compute(stack, nu, 35, polarization).t,
                    engines[3].compute(glass_above, nu, inside, polarization).t, 2e-6);
        // Groups on both sides of a pane, air around: each group is met from both sides.
        flattened_stack grouped = stack_top_down({medium(1.0), anisotropic(film({2.0, 0.5}, 40), complex(4.0, 1.0)),
                                                  thick(1.52, 1), film(1.46, 80), medium(1.0)});
        const r_t from_top = current(grouped, nu, 35, polarization);
        const r_t from_bottom = current(grouped, nu, 145, polarization);
        EXPECT_NEAR(from_top.t, from_bottom.t, 2e-6);
        EXPECT_GT(std::fabs(from_top.r - from_bottom.r), 0.01);
    }
}

TEST_F(StackEngines, AnisotropicFilmDiffersFromTheIsotropicOneOnlyAwayFromTheNormal)
{
    const float nu = 10000;
    const std::vector<flattened_layer> isotropic{medium(1.0), film(1.6, 300), medium(1.5)};
    std::vector<flattened_layer> uniaxial = isotropic;
    uniaxial[1] = anisotropic(uniaxial[1], complex(1.9 * 1.9, 0));
    for (uint8_t polarization : {0, 1}) {
        const r_t a = older_4x4(uniaxial, nu, 0, polarization);
        const r_t b = older_plain(isotropic, nu, 0, polarization);
        EXPECT_NEAR(a.r, b.r, 1e-6);
        EXPECT_NEAR(a.t, b.t, 1e-6);
    }
    // s light sees only the ordinary index at every angle; p light sees the extraordinary one.
    const r_t s_a = older_4x4(uniaxial, nu, 50, 0);
    const r_t s_b = older_plain(isotropic, nu, 50, 0);
    EXPECT_NEAR(s_a.r, s_b.r, 1e-6);
    const r_t p_a = older_4x4(uniaxial, nu, 50, 1);
    EXPECT_GT(std::fabs(p_a.r - older_plain(isotropic, nu, 50, 1).r), 1e-3);
    EXPECT_NEAR(p_a.r + p_a.t, 1, 1e-6);
}

TEST_F(StackEngines, FourByFourAveragesTheLastIncoherentLayerOverItsThickness)
{
    EXPECT_DOUBLE_EQ(50 * thickness_average_step(10000), 0.00025);
    EXPECT_DOUBLE_EQ(thickness_average_step(60), 0.005);
    EXPECT_DOUBLE_EQ(thickness_average_step(600), 0.0005);
    EXPECT_DOUBLE_EQ(thickness_average_step(6000), 0.00005);
    // A glass plate in air: 15 fringes over the range average to the incoherent plate.
    const std::vector<flattened_layer> plate{medium(1.0), thick(1.5, 2), medium(1.0)};
    double refl = 0;
    double trans = 0;
    incoherent_slab(0.04, 0.04, 1, refl, trans);
    for (uint8_t polarization : {0, 1, 2}) {
        const r_t v = older_4x4(plate, 10000, 0, polarization);
        EXPECT_NEAR(v.r, refl, 2e-3);
        EXPECT_NEAR(v.r + v.t, 1, 1e-6);
    }
}

TEST_F(StackEngines, OpaqueLayerInTheFourByFourEngineCutsItsPhasesOnce)
{
    // A metal millimetre: its phase factors exceed the range of doubles.
    flattened_stack stack = stack_top_down(
        {medium(1.0), anisotropic(film({1.5, 3.0}, 1e6), complex(2.0, 9.0)), medium(1.5)});
    for (float angle : {0.0f, 30.0f}) {
        const r_t v = current(stack, 10000, angle, 1);
        EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.t));
        EXPECT_GT(v.r, 0.5);
        EXPECT_EQ(v.t, 0.0);
    }
    EXPECT_EQ(board_lines().size(), 1);
}

TEST_F(StackEngines, SpreadFilmBetweenCoherentAndIncoherent)
{
    // 500 nm of n 1.5 on n 2.3 at 550 nm.
    const float nu = wavenumber_of_nm(550);
    const auto r_of = [nu](flattened_layer layer) {
        flattened_stack stack = stack_top_down({medium(1.0), layer, medium(2.3)});
        const r_t v = current(stack, nu, 0, 0);
        const r_t older = older_var_thick({medium(1.0), layer, medium(2.3)}, nu, 0, 0);
        EXPECT_NEAR(older.r, v.r, 1e-6);
        EXPECT_NEAR(older.t, v.t, 1e-6);
        return v;
    };
    const flattened_layer layer = film(1.5, 500);
    EXPECT_NEAR(r_of(spread(layer, 0, 1)).r, 0.073083, 1e-6);
    EXPECT_NEAR(r_of(spread(layer, 1e-3f, 2)).r, 0.080919, 1e-6);
    EXPECT_NEAR(r_of(spread(layer, 0, 3)).r, 0.080919, 1e-6);
    // A rectangle of some width damps the harmonics of the fringes, the higher ones more: between
    // coherent and incoherent, but not on the line between them.
    const double damped = r_of(spread(layer, 30e-7f, 1)).r;
    EXPECT_GT(std::fabs(damped - 0.073083), 5e-5);
    EXPECT_GT(std::fabs(damped - 0.080919), 5e-3);
    // An opaque spread layer: only its front face reflects.
    const r_t opaque = r_of(spread(film({1.5, 0.8}, 5000), 0, 1));
    const double front = std::norm((1.0 - complex(1.5, 0.8)) / (1.0 + complex(1.5, 0.8)));
    EXPECT_NEAR(opaque.r, front, 1e-6);
    EXPECT_NEAR(opaque.t, 0, 1e-12);
    // A wavenumber of 0 computes as 0.00001 1/cm.
    const r_t zero = older_var_thick({medium(1.0), spread(layer, 0, 1), medium(2.3)}, 0, 0, 2);
    const r_t tiny = older_var_thick({medium(1.0), spread(layer, 0, 1), medium(2.3)}, 0.00001f, 0, 2);
    EXPECT_EQ(zero.r, tiny.r);
    EXPECT_EQ(zero.t, tiny.t);
}

TEST_F(StackEngines, KubelkaMunkNumbersAndTheirLimits)
{
    const kubelka_munk_numbers thick_layer = kubelka_munk(1, 1, 100, nullptr);
    EXPECT_NEAR(thick_layer.rd, 2 - std::sqrt(3.0), 1e-6);
    EXPECT_NEAR(thick_layer.td, 0, 1e-12);
    flattened_stack report;
    // No scattering: an absorber; the albedo 3/4 (S = 3 K): the limit, continuous with its
    // neighbourhood. Each once on the board.
    const kubelka_munk_numbers absorber = kubelka_munk(2, 0, 0.5f, &report);
    EXPECT_EQ(absorber.rd, 0);
    EXPECT_NEAR(absorber.td, std::exp(-1.0), 1e-6);
    for (int i = 0; i < 2; ++i) {
        const kubelka_munk_numbers limit = kubelka_munk(1, 3, 0.5f, &report);
        const kubelka_munk_numbers near = kubelka_munk(1, 3.3f, 0.5f, nullptr);
        EXPECT_TRUE(std::isfinite(limit.rc) && std::isfinite(limit.tc));
        EXPECT_NEAR(limit.rc, near.rc, 0.02);
        EXPECT_NEAR(limit.tc, near.tc, 0.02);
    }
    EXPECT_EQ(board_lines().size(), 2);
}

TEST_F(StackEngines, OnlyScatteringLayersFeedTheDiffuseChannel)
{
    const float nu = wavenumber_of_nm(600);
    flattened_layer scatterer = thick({1.5, 1e-7}, 1);
    scatterer.type_id = layer_type::scattering_layer;
    scatterer.km_absorption = 0.5f;
    scatterer.km_scattering = 20;
    const std::vector<flattened_layer> layers{medium(1.0), film(2.0, 60), scatterer, film(1.46, 90), medium(1.0)};
    flattened_stack one = stack_top_down(layers);
    flattened_stack two = two_channel(stack_top_down(layers));
    for (uint8_t polarization : {0, 1}) {
        // A non-scattering pane: the second channel stays empty and the results are those of one.
        flattened_stack plain_one = stack_top_down({medium(1.0), film(2.0, 60), thick({1.5, 1e-7}, 1), medium(1.0)});
        flattened_stack plain_two = two_channel(plain_one);
        const r_t a = current(plain_one, nu, 20, polarization);
        const r_t b = current(plain_two, nu, 20, polarization);
        EXPECT_NEAR(a.r, b.r, 1e-6);
        EXPECT_NEAR(a.t, b.t, 1e-6);
        // The scattering layer sends light back diffusely, and keeps the balance.
        const r_t specular = current(one, nu, 20, polarization);
        const r_t scattered = current(two, nu, 20, polarization);
        EXPECT_GT(scattered.r, specular.r + 0.05);
        EXPECT_LT(scattered.r + scattered.t, 1);
        EXPECT_GT(two.space_list[0].km_rc, 0);
        EXPECT_GT(two.space_list[0].km_tc, 0);
    }
    // Light trapped behind a totally reflecting gap: the matrix series has no sum.
    flattened_stack trapped = two_channel(
        stack_top_down({medium(1.0), thick(1.52, 4), film(1.7, 80), thick(1.33, 0.5), medium(1.52)}));
    for (int i = 0; i < 2; ++i) {
        const r_t v = current(trapped, 12000, 110, 0);
        EXPECT_TRUE(std::isfinite(v.r) && std::isfinite(v.t));
        EXPECT_EQ(v.t, 0.0);
    }
    EXPECT_EQ(board_lines().size(), 1);
    EXPECT_EQ(diffuse_r_t.diffuse_r_t_sin_array.size(), 8u);
    EXPECT_NEAR(diffuse_r_t.diffuse_r_t_sin_array[0], std::sin(std::numbers::pi / 32), 1e-7);
}

TEST_F(StackEngines, PartialStacksAndAbsorptionBalanceTheWholeStack)
{
    const float nu = wavenumber_of_nm(550);
    // Lossless: the partial computation over all groups is the whole stack, from either side.
    flattened_stack lossless = stack_top_down(
        {medium(1.0), film(2.2, 50), thick(1.52, 2), film(1.46, 80), thick(1.6, 1), film(1.9, 70), medium(1.0)});
    ASSERT_EQ(lossless.interface_list.size(), 3u);
    for (const float angle : {0.0f, 40.0f, 130.0f})
        for (uint8_t polarization : {0, 1}) {
            const r_t whole = current(lossless, nu, angle, polarization);
            float r = -1;
            float t = -1;
            EXPECT_EQ(compute_partial_r_t(lossless, 0, 2, nu, angle, polarization, r, t), 0);
            EXPECT_NEAR(r, whole.r, 1e-6) << angle;
            EXPECT_NEAR(t, whole.t, 1e-6) << angle;
        }
    // Absorbing panes: what the panes absorb and R and T make up all the light.
    flattened_stack absorbing = stack_top_down(
        {medium(1.0), film({2.2, 0.1}, 50), thick({1.52, 2e-6}, 2), film(1.46, 80), thick({1.6, 5e-6}, 1),
         medium(1.0)});
    for (const float angle : {0.0f, 50.0f})
        for (uint8_t polarization : {0, 1}) {
            const r_t v = current(absorbing, nu, angle, polarization);
            compute_intensity_flow(absorbing, angle, polarization);
            double absorbed_in_panes = 0;
            for (const a_space& space : absorbing.space_list) {
                absorbed_in_panes += absorption(space);
                const auto& layer = absorbing.layers[size_t(space.layer_index)];
                EXPECT_NEAR(intensity_decay(absorbing, space, nu, layer.thickness, angle),
                            space.internal_transmittance, 1e-6);
            }
            // The front film absorbs too: its share from the group's own balance.
            EXPECT_LT(v.r + v.t + absorbed_in_panes, 1);
            EXPECT_GT(absorbed_in_panes, 0.01);
        }
    flattened_stack panes = stack_top_down({medium(1.0), thick({1.52, 2e-6}, 2), thick({1.6, 5e-6}, 1), medium(1.0)});
    for (const float angle : {0.0f, 50.0f, 140.0f}) {
        const r_t v = current(panes, nu, angle, 0);
        compute_intensity_flow(panes, angle, 0);
        EXPECT_NEAR(v.r + v.t + absorption(panes.space_list[0]) + absorption(panes.space_list[1]), 1, 1e-5) << angle;
    }
}

TEST_F(StackEngines, SingleFilmWavesFollowTheAiryFormula)
{
    const float nu = wavenumber_of_nm(600);
    const double n0 = 1.0;
    const complex n1(2.0, 0.1);
    const double n2 = 1.5;
    flattened_stack stack = stack_top_down({medium(n0), film(n1, 70), medium(n2)});
    current(stack, nu, 0, 0);
    compute_waves(stack, 0, nu, 0);
    const complex t01 = 2 * n0 / (n0 + n1);
    const complex r10 = (n1 - n0) / (n1 + n0);
    const complex r12 = (n1 - n2) / (n1 + n2);
    const complex b = std::exp(complex(0, 2 * std::numbers::pi * nu * stack.layers[1].thickness) * n1);
    EXPECT_NEAR(std::abs(stack.waves.wave_inc[1] - t01 / (1.0 - r10 * r12 * b * b)), 0, 1e-6);
    EXPECT_NEAR(std::abs(stack.waves.wave_inc[0] - stack.interface_list[0].ampl_trans_bottom), 0, 1e-12);
}

TEST_F(StackEngines, IntensityInfoListsSpacesAndWaves)
{
    flattened_stack stack = stack_top_down({medium(1.0), film(2.0, 50), thick(1.52, 2), medium(1.0)});
    current(stack, 18000, 0, 0);
    compute_intensity_flow(stack, 0, 0);
    compute_waves(stack, 0, 18000, 0);
    intensity_info(stack);
    const QStringList lines = board_lines();
    ASSERT_EQ(lines.size(), 2 + 7 + 1 + 3 * 4);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[1], "Intensity coefficients");
    EXPECT_EQ(lines[2], "Space 0");
    EXPECT_TRUE(lines[3].startsWith("   r_total_bottom: "));
    EXPECT_TRUE(lines[7].startsWith("      internal transmittance: : "));
    EXPECT_EQ(lines[9], "Wave amplitudes");
    EXPECT_TRUE(lines[10].startsWith("0   wave amp          "));
    EXPECT_TRUE(lines[12].startsWith("0   refl_tot_top      "));
}

TEST_F(StackEngines, EllipsometryOfBareAndCoatedSubstrates)
{
    const float nu = wavenumber_of_nm(633);
    const auto ellipse = [nu](std::vector<flattened_layer> top_down, float angle) {
        flattened_stack stack;
        stack.layers.assign(top_down.rbegin(), top_down.rend());
        std::array<float, 3> v{};
        ellipsometric_values(stack, nu, angle, v[0], v[1], v[2]);
        return v;
    };
    // A bare substrate: real amplitudes, tan(psi) = |r_p / r_s| of the point computation.
    const auto bare = ellipse({medium(1.0), medium(1.5)}, 70);
    flattened_stack reference = stack_top_down({medium(1.0), medium(1.5)});
    const double rs = current(reference, nu, 70, 0).r;
    const double rp = current(reference, nu, 70, 1).r;
    EXPECT_NEAR(bare[0], std::sqrt(rp / rs), 1e-6);
    EXPECT_NEAR(std::fabs(bare[1]), 1, 1e-6);
    EXPECT_NEAR(bare[2], 0, 1e-6);
    // An absorbing film: Delta = arg r_s - arg r_p, p in the engines' own convention.
    const auto coated = ellipse({medium(1.0), film({2.0, 0.3}, 80), medium(1.5)}, 65);
    EXPECT_NEAR(coated[1] * coated[1] + coated[2] * coated[2], 1, 1e-5);
    EXPECT_GT(std::fabs(coated[2]), 0.01);
    // An incoherent plate depolarizes.
    const auto plate = ellipse({medium(1.0), film(2.0, 80), thick(1.5, 1), medium(1.0)}, 60);
    EXPECT_LT(plate[1] * plate[1] + plate[2] * plate[2], 0.999);
    // 90 degrees gives the values of 89.9; nothing reflected gives (0, 1, 0).
    const auto grazing = ellipse({medium(1.0), film(2.0, 80), medium(1.5)}, 90);
    const auto near_grazing = ellipse({medium(1.0), film(2.0, 80), medium(1.5)}, 89.9f);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(grazing[i], near_grazing[i], 1e-6);
    EXPECT_EQ(ellipse({medium(1.0), medium(1.0)}, 50), (std::array<float, 3>{0, 1, 0}));
}

}  // namespace stack_engines_test
