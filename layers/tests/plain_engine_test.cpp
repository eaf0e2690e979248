#include "layers/plain_engine.h"

#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "layers/tests/stack_fixture.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace stack_fixture;

namespace {

struct plain_r_t {
    float r;
    float t;
};

plain_r_t plain(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization)
{
    plain_r_t result{-1, -1};
    plain_multilayer_calculation(stack, wavenumber, angle, polarization, result.r, result.t);
    return result;
}

// The older flattening keeps the flattened layers only; the engine finds the incoherent ones itself.
flattened_stack older_list(std::vector<flattened_layer> top_down)
{
    flattened_stack stack;
    stack.layers.assign(top_down.rbegin(), top_down.rend());
    return stack;
}

}  // namespace

TEST(PlainEngineBareInterface, FresnelValuesForSPAndTheirMean)
{
    flattened_stack stack = older_list({medium(1.0), medium(1.5)});
    for (uint8_t polarization : {0, 1, 2}) {
        const plain_r_t v = plain(stack, 10000, 0, polarization);
        EXPECT_NEAR(v.r, 0.04, 1e-7);
        EXPECT_NEAR(v.t, 0.96, 1e-7);
    }
    for (double angle = 0; angle < 90; angle += 5) {
        SCOPED_TRACE(angle);
        const fresnel f = fresnel_boundary(1.0, 1.5, angle);
        const plain_r_t s = plain(stack, 10000, static_cast<float>(angle), 0);
        const plain_r_t p = plain(stack, 10000, static_cast<float>(angle), 1);
        const plain_r_t mean = plain(stack, 10000, static_cast<float>(angle), 2);
        EXPECT_NEAR(s.r, f.rs, 2e-7);
        EXPECT_NEAR(s.t, f.ts, 2e-7);
        EXPECT_NEAR(p.r, f.rp, 2e-7);
        EXPECT_NEAR(p.t, f.tp, 2e-7);
        EXPECT_NEAR(mean.r, (f.rs + f.rp) / 2, 2e-7);
        EXPECT_NEAR(mean.t, (f.ts + f.tp) / 2, 2e-7);
    }
    EXPECT_LT(plain(stack, 10000, 56.3099f, 1).r, 1e-6);
}

TEST(PlainEngineBareInterface, PolarizationAboveTwoLeavesTheResultsAlone)
{
    flattened_stack stack = older_list({medium(1.0), medium(1.5)});
    EXPECT_EQ(plain(stack, 10000, 0, 3).r, -1.0f);
    flattened_stack empty;
    EXPECT_EQ(plain(empty, 10000, 0, 0).t, -1.0f);
}

TEST(PlainEngineCoherent, InterferenceOfThinFilms)
{
    const float wavenumber = wavenumber_of_nm(550);
    flattened_stack mgf2 = older_list({medium(1.0), film(1.38, 99.638), medium(1.5)});
    EXPECT_NEAR(plain(mgf2, wavenumber, 0, 0).r, 0.014110, 1e-6);
    flattened_stack half = older_list({medium(1.0), film(1.38, 199.28), medium(1.5)});
    EXPECT_NEAR(plain(half, wavenumber, 0, 2).r, 0.040000, 1e-6);
    const double n = std::sqrt(1.52);
    flattened_stack ideal = older_list({medium(1.0), film(n, 550 / (4 * n)), medium(1.52)});
    EXPECT_LT(plain(ideal, wavenumber, 0, 1).r, 1e-9);

    flattened_stack absorbing = older_list({medium(1.0), film({2.0, 0.5}, 20), medium(1.5)});
    const plain_r_t s = plain(absorbing, wavenumber, 30, 0);
    const plain_r_t p = plain(absorbing, wavenumber, 30, 1);
    EXPECT_NEAR(s.r, 0.152571, 1e-6);
    EXPECT_NEAR(s.t, 0.643515, 1e-6);
    EXPECT_NEAR(p.r, 0.086063, 1e-6);
    EXPECT_NEAR(p.t, 0.703398, 1e-6);
}

TEST(PlainEngineIncoherent, ThickPaneAndConservationAtEveryAngle)
{
    const float wavenumber = wavenumber_of_nm(550);
    flattened_stack pane = older_list({medium(1.0), thick({1.52, 1e-7}, 4), medium(1.0)});
    const plain_r_t v = plain(pane, wavenumber, 0, 0);
    EXPECT_NEAR(v.r, 0.080972, 1e-6);
    EXPECT_NEAR(v.t, 0.909934, 1e-6);

    flattened_stack stack = older_list({medium(1.0), film(2.35, 57), film(1.46, 95), thick(1.52, 4), film(1.7, 80),
                                        thick(1.33, 0.5), thick(1.52, 2), film(2.35, 30), medium(1.46)});
    for (float nu : {12000.0f, 18181.8f})
        for (int angle = 0; angle <= 89; ++angle)
            for (uint8_t polarization : {0, 1, 2}) {
                const plain_r_t w = plain(stack, nu, static_cast<float>(angle), polarization);
                ASSERT_NEAR(w.r + w.t, 1.0, 1e-6) << nu << " " << angle << " " << int(polarization);
            }
}

TEST(PlainEngineBareInterface, AbsorbingExitMediumKeepsAllLight)
{
    flattened_stack on_absorber = older_list({medium(1.0), medium({1.5, 0.5})});
    const plain_r_t s = plain(on_absorber, 10000, 60, 0);
    const plain_r_t p = plain(on_absorber, 10000, 60, 1);
    EXPECT_NEAR(s.r, 0.270228, 1e-6);
    EXPECT_NEAR(s.t, 0.729772, 1e-6);
    EXPECT_NEAR(p.r, 0.013727, 1e-6);
    EXPECT_NEAR(p.t, 0.986273, 1e-6);

    for (const complex exit : {complex(1.5, 0.5), complex(0.2, 3.0), complex(3.0, 0.01), complex(1.0, 1.0)}) {
        flattened_stack stack = older_list({medium(1.33), medium(exit)});
        for (int angle = 0; angle <= 89; ++angle)
            for (uint8_t polarization : {0, 1, 2}) {
                const plain_r_t v = plain(stack, 10000, static_cast<float>(angle), polarization);
                ASSERT_NEAR(v.r + v.t, 1.0, 1e-6) << exit << " " << angle << " " << int(polarization);
            }
    }
}

TEST(PlainEngineIncoherent, OpaqueLayerBlocksEverythingBehindIt)
{
    // 4 pi nu d Im(eta) = 4 pi 10000 0.1 0.002 = 25 >= 20.
    flattened_stack stack = older_list({medium(1.0), thick({1.5, 0.002}, 1), film(2.0, 100), medium(1.5)});
    const plain_r_t v = plain(stack, 10000, 0, 0);
    EXPECT_EQ(v.t, 0.0f);
    EXPECT_NEAR(v.r, std::norm((1.0 - std::complex<double>(1.5, 0.002)) / (1.0 + std::complex<double>(1.5, 0.002))),
                1e-7);
}

TEST(PlainEngineIncoherent, SelectedOrdersOfMultipleReflection)
{
    flattened_layer glass = thick({1.5, 1e-6}, 3);
    glass.incoherent_all_reflections = false;
    glass.incoherent_reflection_factors = {1, 1, 0, 0, 0, 0, 0};
    flattened_stack stack = older_list({medium(1.0), glass, medium(1.0)});
    const float wavenumber = 10000;
    const plain_r_t v = plain(stack, wavenumber, 0, 0);
    const double face = std::norm((1.0 - std::complex<double>(1.5, 1e-6)) / (1.0 + std::complex<double>(1.5, 1e-6)));
    const double pass = std::exp(-4 * std::numbers::pi * wavenumber * 0.3 * 1e-6);
    // One trip down and back, no further orders.
    EXPECT_NEAR(v.r, face + (1 - face) * (1 - face) * pass * pass * face, 1e-6);
    EXPECT_NEAR(v.t, (1 - face) * (1 - face) * pass, 1e-6);

    glass.incoherent_all_reflections = true;
    flattened_stack all = older_list({medium(1.0), glass, medium(1.0)});
    double refl;
    double trans;
    incoherent_slab(face, face, pass, refl, trans);
    EXPECT_NEAR(plain(all, wavenumber, 0, 0).r, refl, 1e-6);
}

TEST(PlainEngineIncoherent, ZeroWavenumberComputesAsATinyOne)
{
    // Strong enough absorption that the attenuation shows even at 0.00001 1/cm.
    flattened_stack stack = older_list({medium(1.0), thick({1.5, 1.0}, 1e5), medium(1.0)});
    const plain_r_t at_zero = plain(stack, 0, 0, 0);
    const plain_r_t tiny = plain(stack, 0.00001f, 0, 0);
    EXPECT_FLOAT_EQ(at_zero.t, tiny.t);
    EXPECT_FLOAT_EQ(at_zero.r, tiny.r);
    EXPECT_LT(at_zero.t, 0.5);
}

TEST(PlainEngineCoherent, RoughInterfaceScalesTheBoundaryAboveItsLayer)
{
    flattened_stack stack = older_list({medium(1.0), medium(1.5)});
    stack.layers[0].has_rough_interface = true;
    stack.layers[0].rho_correction = 0.5f;
    stack.layers[0].tau_correction = 0.5f;
    const plain_r_t v = plain(stack, 10000, 0, 0);
    EXPECT_NEAR(v.r, 0.25 * 0.04, 1e-7);
    EXPECT_NEAR(v.t, 0.25 * 0.96, 1e-7);
}

namespace {

class recording_stack final : public older_engine_stack {
public:
    flattened_stack list = older_list({medium(1.0), medium(1.5)});
    bool flattening_succeeds = true;
    QStringList calls;

    void prepare_wavenumber(float wavenumber, float angle) override
    {
        calls << QString("prepare %1 %2").arg(wavenumber).arg(angle);
    }
    bool prepare_layer_list(bool shout) override
    {
        calls << (shout ? "flatten with messages" : "flatten");
        return flattening_succeeds;
    }
    flattened_stack& older_layer_list() override { return list; }
    bool anisotropic1_calculation(float, float, uint8_t, float& refl, float& trans) override
    {
        calls << "anisotropic 1";
        refl = trans = 0.1f;
        return true;
    }
    bool anisotropic2_calculation(float, float, uint8_t, float& refl, float& trans) override
    {
        calls << "anisotropic 2";
        refl = trans = 0.2f;
        return true;
    }
    bool var_thick_multilayer_calculation(float, float, uint8_t, float& refl, float& trans) override
    {
        calls << "variable thickness";
        refl = trans = 0.3f;
        return true;
    }
    bool partial_stack_calculation(int32_t low, int32_t high, float, float, uint8_t, float& refl, float& trans,
                                   float&) override
    {
        calls << QString("partial stack %1 %2").arg(low).arg(high);
        refl = trans = 0.5f;
        return true;
    }
};

}  // namespace

TEST(PlainEngineDispatch, EngineChoiceAndVariableThicknessCount)
{
    struct row {
        int32_t sort_anisotropic;
        int32_t var_thick;
        QString engine;  // empty: the plain engine, or nothing
        float refl;      // -1: left as it was
        QString engine_2;
        float refl_2;
    };
    create_message_board();
    for (const row& c : {row{0, 0, "", 0.04f, "partial stack 0 3", 0.5f},
                         row{0, 1, "variable thickness", 0.3f, "partial stack 0 3", 0.5f},
                         row{0, 2, "", -1, "partial stack 0 3", 0.5f},
                         row{1, 0, "anisotropic 1", 0.1f, "anisotropic 1", 0.1f},
                         row{2, 1, "anisotropic 2", 0.2f, "anisotropic 2", 0.2f}}) {
        SCOPED_TRACE(testing::Message() << c.sort_anisotropic << " " << c.var_thick);
        message_board->clear();
        recording_stack stack;
        stack.list.sort_anisotropic = c.sort_anisotropic;
        stack.list.no_var_thick_layers = c.var_thick;
        float refl = -1;
        float trans = -1;
        EXPECT_EQ(stack.basic_multilayer_calculation(10000, 0, 0, refl, trans), c.refl >= 0);
        EXPECT_EQ(stack.calls, c.engine.isEmpty() ? QStringList{} : QStringList{c.engine});
        EXPECT_NEAR(refl, c.refl, 1e-7);
        // Two variable-thickness layers: nothing computed, one line on the board.
        const QStringList refusal{"Error: More than one layer with variable thickness defined!"};
        EXPECT_EQ(message_board->lines(), c.refl >= 0 ? QStringList{} : refusal);
        stack.calls.clear();
        EXPECT_TRUE(stack.basic_multilayer_calculation_2(10000, 0, 0, refl, trans));
        EXPECT_EQ(stack.calls, QStringList{c.engine_2});
        EXPECT_NEAR(refl, c.refl_2, 1e-7);
    }
    destroy_message_board();
}

TEST(PlainEngineDispatch, CalculateRtPreparesFlattensAndComputes)
{
    recording_stack stack;
    float refl = -1;
    float trans = -1;
    stack.calculate_rt(10000, 0, 2, refl, trans);
    EXPECT_EQ(stack.calls, (QStringList{"prepare 10000 0", "flatten with messages"}));
    EXPECT_NEAR(refl, 0.04, 1e-7);
    EXPECT_NEAR(trans, 0.96, 1e-7);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(PlainEngineDispatch, CalculateRtReportsAStackThatCannotBeFlattened)
{
    const bool popups = show_error_message_popups;
    const uint8_t saved_language = language;
    create_message_board();
    message_board->clear();

    recording_stack stack;
    stack.flattening_succeeds = false;
    float refl = -1;
    float trans = -1;
    show_error_message_popups = true;
    language = 1;
    stack.calculate_rt(10000, 0, 0, refl, trans);
    language = 2;
    stack.calculate_rt(10000, 0, 0, refl, trans);
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Check layer parameters", QString::fromUtf8("Überprüfen Sie bitte den Schichtaufbau!")}));
    show_error_message_popups = false;
    stack.calculate_rt(10000, 0, 0, refl, trans);
    EXPECT_EQ(scripted_dialogs().messages().size(), 2);
    EXPECT_EQ(message_board->lines(), QStringList{"Check layer parameters"});
    EXPECT_EQ(refl, -1.0f);
    EXPECT_EQ(trans, -1.0f);

    destroy_message_board();
    show_error_message_popups = popups;
    language = saved_language;
}
