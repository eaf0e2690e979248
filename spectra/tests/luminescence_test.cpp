/*
 * Tests photoluminescence and electroluminescence spectra of a layer stack together with the
 * absorption distribution they build on. Many cases use stacks with a known answer: without index
 * steps everything gets out, one interface follows the Fresnel formulas, and an angle beyond the
 * critical one gives nothing. The fixture supplies materials, a three point grid and a ready
 * distribution; the derived fixture adds an emitter density and a choice of side. Other tests
 * cover messages, fit parameters, commands and streams. The message board is shared, so tests
 * empty it before they check the lines of one computation.
 */
#include "layers/concentration_gradient.h"
#include "materials/oscillator_terms.h"
#include "spectra/el_spectrum.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/tests/spectrum_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <complex>
#include <numeric>

namespace luminescence_test {

using field_test_support::generation_guard;

// The working values of a PL computation, as the spectrum leaves them.
class pl_probe : public TPL_Spectrum_Simulation {
public:
    using TPL_Spectrum_Simulation::calc_absorption;
    using TPL_Spectrum_Simulation::prob_abs;
};

class Luminescence : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        // As add_index takes an index and not a permittivity, 4 + 0.4i becomes about 2.0025 +
        // 0.0999i. Metal has a small real and a large imaginary part, which lets a test block the
        // light completely.
        const std::complex<double> absorber = std::sqrt(std::complex<double>(4.0, 0.4));
        materials.add_index(QStringLiteral("Absorber"), absorber.real(), absorber.imag());
        materials.add_index(QStringLiteral("Air"), 1.0);
        materials.add_index(QStringLiteral("Metal"), 0.5, 5.0);
    }

    // The spectrum on a grid of 3 points from 500 to 600 nm with an internal efficiency of the value.
    static void set_up(Tactive_layer_spectrum& spectrum, int32_t active_layer, float efficiency = 1.0f)
    {
        // The spectrum and its internal efficiency get the same grid, and the efficiency values
        // are filled in after the range so that there is one for each of the 3 points. Callers
        // that need other angles change them afterwards and call parameters_to_controls again.
        spectrum.set_range(500.0f, 600.0f, 3, spec_unit_type::nanometer);
        spectrum.ie->set_range(500.0f, 600.0f, 3, spec_unit_type::nanometer);
        spectrum.ie->y_data.assign(3, efficiency);
        spectrum.active_layer = active_layer;
        spectrum.sources = 20;
        spectrum.out_angle = 0.0f;
        spectrum.incidence_angle = 0.0f;
        spectrum.parameters_to_controls();
        message_board->clear();  // the range's computation without an active layer
    }

    // A distribution of the first stack computed at 500 nm over the depths (micron).
    std::unique_ptr<TPL_Absorption_distribution> distribution(int32_t active_layer)
    {
        auto made = std::make_unique<TPL_Absorption_distribution>();
        made->layer_stacks = &stacks;
        // A single point at 500 nm corresponds to the wavenumber 1e7 / 500 = 20000 per cm that the
        // tests pass to calc_lists and calc_T. The engine is computed for the stack as it is now,
        // so a test that changes a material must build a new one.
        made->use_layer_stack(stack());
        made->spec_min = made->spec_max = 500.0f;
        made->spec_points = 1;
        made->min = 0.0f;
        made->max = 0.1f;
        made->no_points = 5;
        made->PL_active_layer = active_layer;
        made->recalc();
        return made;
    }
};

TEST_F(Luminescence, IndexMatchedEmitterCouplesOutCompletely)
{
    stack().assign_material_to_top_halfspace(QStringLiteral("Glass"));
    // Layer and both halfspaces share one index, so no interface reflects: both rho are 0, both
    // tau are 1, and the emission point has no influence.
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 100e-7f);
    auto engine = distribution(1);
    EXPECT_EQ(engine->count(), 1);
    const float wavenumber = 20000.0f;
    // calc_lists prepares the state for one angle, wavenumber and polarization, and has to run
    // before calc_T and before the PL_ members are read. The depths that follow are in
    // centimetres: the bottom, 30 nm and the top of the 100 nm layer.
    engine->calc_lists(0.0f, wavenumber, 0);
    for (const double z : {0.0, 3e-6, 1e-5})
        for (const bool top : {true, false})
            EXPECT_NEAR(engine->calc_T(z, wavenumber, 0, top), 1.0f, 1e-5f) << z << ' ' << top;
    EXPECT_NEAR(std::abs(engine->PL_rho1), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(engine->PL_rho2), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(engine->PL_tau1), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(engine->PL_tau2), 1.0, 1e-12);
    engine->cleanup();

    // The lists of an emission point emptied the profile.
    EXPECT_EQ(engine->calc_absorbance(0.05f), 0.0f);
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Something wrong in calc_absorbance")});
}

TEST_F(Luminescence, EmitterUnderTheTopHalfspaceSeesOneInterface)
{
    // Air over a glass layer on glass: inside the layer the interface to the air reflects
    // (1.5 - 1) / 2.5 and lets 1 - 0.2^2 of the power out at normal observation.
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 100e-7f);
    auto engine = distribution(1);
    engine->calc_lists(0.0f, 20000.0f, 0);
    EXPECT_NEAR(engine->calc_T(2e-6, 20000.0f, 0, true), 0.96f, 1e-5f);
    // For light going from 1.5 to 1, rho is 0.5 / 2.5 = 0.2 and tau is 2 * 1.5 / 2.5 = 1.2.
    EXPECT_NEAR(engine->PL_rho1.real(), 0.2, 1e-9);
    EXPECT_NEAR(engine->PL_tau1.real(), 1.2, 1e-9);
    // The same field matrix as the single reverse interface.
    const field_matrix upward = engine->calc_partial_transfer(1, 0);
    // The first matrix element is 1 / tau, about 0.833, and the third is rho / tau, about 0.167,
    // which ties the matrix to the two coefficients above.
    EXPECT_NEAR(upward[0].real(), 1 / 1.2, 1e-9);
    EXPECT_NEAR(upward[2].real(), 0.2 / 1.2, 1e-9);
    // No direction in the layer reaches 70 degrees in the air... but one beyond the critical
    // angle of an air layer cannot leave it at all.
    stack().assign_material_to_layer(QStringLiteral("Air"), 1);
    stack().assign_material_to_top_halfspace(QStringLiteral("Glass"));
    engine = distribution(1);
    // Seen from the glass at 60 degrees, the direction in the air layer would need a sine of 1.5 *
    // 0.866 = 1.3. No such angle exists, so the transmission must be exactly 0 towards the top and
    // towards the bottom.
    engine->calc_lists(60.0f, 20000.0f, 0);
    EXPECT_EQ(engine->calc_T(2e-6, 20000.0f, 0, true), 0.0f);
    EXPECT_EQ(engine->calc_T(2e-6, 20000.0f, 1, false), 0.0f);
}

TEST_F(Luminescence, AbsorbedSlicesAddUpToTheStackAbsorption)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 80e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    // The probe opens calc_absorption and prob_abs to the test. It is built directly and not
    // through the spectra list, so its stack is assigned by hand, and update_dependencies follows
    // before anything is computed.
    pl_probe probe;
    probe.layer_stacks = &stacks;
    probe.layer_stack = &stack();
    probe.update_dependencies();
    for (const uint8_t pol : {uint8_t(0), uint8_t(1)}) {
        probe.polarization_type = pol;
        probe.excite = 500.0f;
        probe.incidence_angle = pol == 0 ? 0.0f : 30.0f;
        probe.active_layer = 2;
        probe.sources = 40;
        probe.calc_absorption();
        // The sum takes the slices without the last entry of prob_abs. The start value 0.0 keeps
        // the sum in double; an integer 0 would cut off the fractions at every step.
        const double absorbed = std::accumulate(probe.prob_abs.begin(), probe.prob_abs.end() - 1, 0.0);
        const auto [r, t] = r_t(500.0f, probe.incidence_angle, pol);
        // The margin is one percent of the absorbed share itself. The lower bound of 0.05 below
        // keeps the comparison from passing on a stack that absorbs next to nothing.
        EXPECT_NEAR(absorbed, 1 - r - t, 0.01 * (1 - r - t)) << int(pol);
        EXPECT_GT(absorbed, 0.05);
    }
}

TEST_F(Luminescence, PhotoluminescenceChecksItsSettings)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& pl = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    EXPECT_EQ(pl.type_spec.text(), QStringLiteral("Photoluminescence spectrum"));
    pl.set_range(500.0f, 600.0f, 3, spec_unit_type::nanometer);
    // The 7s mark the old curve: a recalc that is refused for its settings must leave them
    // untouched. The board is emptied afterwards because setting the range has already computed
    // once without an active layer.
    pl.y_data.assign(3, 7.0f);
    message_board->clear();
    pl.recalc();  // no active layer
    // The board shows the message's lines.
    EXPECT_EQ(board_lines(), (QStringList{QStringLiteral("Active layer problem"),
                                          QStringLiteral("Index of active layer: -1"),
                                          QStringLiteral("Number of layers in layer stack ") + stack().name() +
                                              QStringLiteral(": 3"),
                                          QStringLiteral("Check parameters !")}));
    EXPECT_EQ(pl.y_data, std::vector<float>(3, 7.0f));
    set_up(pl, 1);
    // Exactly 90 degrees can be stored but not computed, and the recalc answers with one line.
    pl.out_angle = 90.0f;
    pl.parameters_to_controls();
    message_board->clear();
    pl.recalc();
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Check parameters !")});
    // Typing 95 reports an error and leaves the angle at 90, and the up arrow does not move it
    // past that limit either.
    pl.out_angle_text = QStringLiteral("95");
    pl.controls_to_parameters();
    EXPECT_EQ(pl.out_angle, 90.0f);
    EXPECT_EQ(board_lines().back(), QStringLiteral("Error: Angle of PL radiation larger than 90\u00B0!"));
    pl.out_angle_upClick();
    EXPECT_EQ(pl.out_angle, 90.0f);
}

TEST_F(Luminescence, MixedPolarizationsAverage)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 80e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& pl = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    set_up(pl, 2);
    // Both angles are tilted because s and p are the same at normal incidence, where the averages
    // would prove nothing.
    pl.incidence_angle = 30.0f;
    pl.out_angle = 20.0f;
    pl.parameters_to_controls();
    // The lambda returns a copy of the curve, as the next recalc overwrites y_data. The first
    // argument is the polarization of the excitation and the second that of the observation, with
    // 0 for s, 1 for p and 2 for the mean of both; ps thus means p excitation observed in s.
    const auto values = [&pl](uint8_t excitation, uint8_t observation) {
        pl.polarization_type = excitation;
        pl.polarization_out_type = observation;
        pl.recalc();
        return pl.y_data;
    };
    const std::vector<float> ss = values(0, 0), ps = values(1, 0), sp = values(0, 1), pp = values(1, 1);
    const std::vector<float> mixed_excitation = values(2, 0), mixed_observation = values(0, 2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(ss[i], 0.0f);
        EXPECT_NE(ss[i], ps[i]);
        EXPECT_NEAR(mixed_excitation[i], (ss[i] + ps[i]) / 2, 1e-6f * ss[i]) << i;
        EXPECT_NEAR(mixed_observation[i], (ss[i] + sp[i]) / 2, 1e-6f * ss[i]) << i;
    }
    EXPECT_TRUE(board_lines().isEmpty()) << board_lines().join(u'|').toStdString();
    // The absorption window shows the excitation profile again.
    EXPECT_EQ(pl.absorption->count(), 1);
}

TEST_F(Luminescence, OpaqueStackAtTheExcitationIsReportedOnce)
{
    // One micron of metal with an imaginary index of 5 weakens light of 500 nm by a factor of
    // about exp(-126), so nothing measurable passes the stack.
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Metal"), 1e-4f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& pl = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    set_up(pl, 2);
    message_board->clear();
    pl.recalc();
    // One line for three grid points shows that the message is not repeated per point, and the
    // curve is set to zeros rather than left as it was.
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Transmittance too low!")});
    EXPECT_EQ(pl.y_data, std::vector<float>(3, 0.0f));
}

TEST_F(Luminescence, PhotoluminescenceInterfaces)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 80e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& pl = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    // The arrows wrap over the inner entries 1 and 2.
    pl.active_layer_up();
    EXPECT_EQ(pl.sel, 2);
    pl.active_layer_up();
    EXPECT_EQ(pl.sel, 1);
    pl.active_layer_down();
    EXPECT_EQ(pl.sel, 2);
    EXPECT_EQ(pl.active_label_text, QStringLiteral("Layer 2: Absorber"));

    pl.out_angle = 33.0f;
    float number = 0;
    // The request is recognised regardless of case and in spite of the words that follow it.
    EXPECT_TRUE(pl.evaluate_request(QStringLiteral("OBSERVATION ANGLE of the day"), number));
    EXPECT_EQ(number, 33.0f);
    // The result tells whether the command was addressed to this spectrum, not whether it was
    // understood: an unknown command under its own name gives true, a valid looking one under
    // another name gives false.
    EXPECT_TRUE(pl.object_command(pl.name().toUpper(), QStringLiteral("do a dance")));
    EXPECT_FALSE(pl.object_command(QStringLiteral("another"), QStringLiteral("acquire")));

    // One transition of three parameters: they lead, named after the spectrum.
    pl.ie->my_PL_transitions->new_item(QStringLiteral("Harmonic oscillator"));
    // Parameters 1 to 3 belong to the oscillator and the spectrum's own 8 follow, 11 in all.
    // Adding a transition therefore shifts the numbers of the spectrum's own parameters. A number
    // past the end, such as 12, yields a placeholder name and no failure.
    ASSERT_EQ(pl.no_of_fit_parameters(), 11);
    EXPECT_TRUE(pl.name_of_fit_parameter(1).startsWith(pl.name() + QStringLiteral(": ")));
    EXPECT_EQ(pl.name_of_fit_parameter(4), QStringLiteral("Angle of incidence"));
    EXPECT_EQ(pl.name_of_fit_parameter(5), QStringLiteral("Observation angle"));
    pl.set_fit_parameter(5, 12.5f);
    EXPECT_EQ(pl.out_angle_text, single_to_string(12.5f, 6, 2));
    EXPECT_EQ(pl.name_of_fit_parameter(12), QStringLiteral("Noname"));
}

TEST_F(Luminescence, PhotoluminescenceStream)
{
    const generation_guard generations;
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& pl = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    set_up(pl, 1);
    pl.excite = 405.0f;
    pl.polarization_out_type = 2;
    pl.ie->my_PL_transitions->new_item(QStringLiteral("Kim oscillator"));
    const QByteArray bytes = stored(pl, current_program_object_version);
    // The copy is created under the longer kind name, which leads to the same class. After the
    // load, sel follows the active layer and the absorption distribution points to the stack in
    // memory again.
    auto& copy = new_kind<TPL_Spectrum_Simulation>("Photoluminescence spectrum");
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.excite, 405.0f);
    EXPECT_EQ(copy.sources, 20);
    EXPECT_EQ(copy.active_layer, 1);
    EXPECT_EQ(copy.sel, 1);
    EXPECT_EQ(copy.polarization_out_type, 2);
    EXPECT_EQ(copy.ie->my_PL_transitions->count(), 1);
    EXPECT_EQ(copy.absorption->layer_stack, &stack());
}

// ---- Electroluminescence ----

class Electroluminescence : public Luminescence {
protected:
    TEL_Spectrum_Simulation& el_spectrum(const char* kind, int32_t emitting_layer, const char* density)
    {
        // The density is set after set_up and not followed by a recalc, so the values exist after
        // the first call of values().
        auto& el = new_kind<TEL_Spectrum_Simulation>(kind);
        set_up(el, emitting_layer);
        el.spatial_distribution->set_formula(QString::fromLatin1(density));
        return el;
    }
    static std::vector<float> values(TEL_Spectrum_Simulation& el, uint8_t side, uint8_t polarization)
    {
        // Side 0 is the radiation to the top and side 1 that to the bottom. The curve is returned
        // as a copy because a second call overwrites it.
        el.spectrum_type = side;
        el.polarization_out_type = polarization;
        el.recalc();
        return el.y_data;
    }
};

TEST_F(Electroluminescence, IndexMatchedEmitterRadiatesEverythingToEitherSide)
{
    stack().assign_material_to_top_halfspace(QStringLiteral("Glass"));
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 150e-7f);
    for (const char* kind : {"EL spectrum", "EL spectrum 2"}) {
        auto& el = el_spectrum(kind, 1, "1");
        for (const uint8_t side : {uint8_t(0), uint8_t(1)})
            for (const float value : values(el, side, 0))
                EXPECT_NEAR(value, 1.0f, 1e-5f) << kind << ' ' << int(side);
    }
    EXPECT_TRUE(board_lines().isEmpty()) << board_lines().join(u'|').toStdString();
}

TEST_F(Electroluminescence, EmitterGroupAmongIncoherentLayersWhenIndexMatched)
{
    // Thick glass layers above, below and on both sides of the emitter's group: the group is the
    // top, the bottom and a middle group of the stack.
    stack().assign_material_to_top_halfspace(QStringLiteral("Glass"));
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 150e-7f);
    struct placement {
        bool above;
        bool below;
    };
    for (const placement where : {placement{false, true}, placement{true, false}, placement{true, true}}) {
        while (stack().count() > 3) {
            stack().grid_row = 3;
            stack().delete_item_no_question();
        }
        if (where.below)
            add_layer(QStringLiteral("Thick layer"), QStringLiteral("Glass"), 0.1f);
        int32_t emitter = 1;
        if (where.above) {
            // Grid rows count from 1 for the top halfspace, so row 2 is entry 1. The new thick
            // layer takes that place and moves the emitter from entry 1 to entry 2.
            stack().grid_row = 2;
            stack().new_item(QStringLiteral("Thick layer"));
            stack().assign_material_to_layer(QStringLiteral("Glass"), 1);
            emitter = 2;
        }
        auto& el = el_spectrum("EL spectrum", emitter, "1");
        for (const uint8_t side : {uint8_t(0), uint8_t(1)})
            for (const float value : values(el, side, 0))
                EXPECT_NEAR(value, 1.0f, 1e-5f) << where.above << where.below << ' ' << int(side);
    }
    EXPECT_TRUE(board_lines().isEmpty()) << board_lines().join(u'|').toStdString();
}

TEST_F(Electroluminescence, OneCoherentGroupGivesTheGroupEmission)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 70e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 120e-7f);
    auto& el = el_spectrum("EL spectrum", 2, "X");
    el.out_angle = 25.0f;
    el.parameters_to_controls();
    // The direct calls take the wavenumber of the last of the three points and follow immediately
    // after the recalc for their side, so any working values it leaves behind belong to the same
    // point and side.
    const float last = el.wavenumber_from_point(2);
    const float top = values(el, 0, 1)[2];
    EXPECT_FLOAT_EQ(top, float(el.coherent_emission_in_reflection(1, last)));
    const float bottom = values(el, 1, 1)[2];
    EXPECT_FLOAT_EQ(bottom, float(el.coherent_emission_in_transmission(1, last)));
    EXPECT_NE(top, bottom);
}

TEST_F(Electroluminescence, IncoherentEmitterRadiatesEverythingWhenIndexMatched)
{
    stack().assign_material_to_top_halfspace(QStringLiteral("Glass"));
    add_layer(QStringLiteral("Thick layer"), QStringLiteral("Glass"), 0.1f);
    auto& el = el_spectrum("EL spectrum", 1, "1");
    for (const uint8_t side : {uint8_t(0), uint8_t(1)})
        for (const float value : values(el, side, 0))
            EXPECT_NEAR(value, 1.0f, 1e-5f) << int(side);
}

TEST_F(Electroluminescence, DensityPolarizationAndInternalAngle)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 120e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 60e-7f);
    // A density of 0 everywhere means no emission, so the curve is exactly zero and not merely
    // small.
    auto& el = el_spectrum("Electroluminescence spectrum", 1, "0");
    for (const float value : values(el, 0, 2))
        EXPECT_EQ(value, 0.0f);
    el.spatial_distribution->set_formula(QStringLiteral("X"));
    el.out_angle = 35.0f;
    el.parameters_to_controls();
    const std::vector<float> s = values(el, 1, 0), p = values(el, 1, 1), mixed = values(el, 1, 2);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(s[i], 0.0f);
        EXPECT_NE(s[i], p[i]);
        EXPECT_NEAR(mixed[i], (s[i] + p[i]) / 2, 1e-6f) << i;
    }
    // An air layer seen from the glass below it beyond its critical angle.
    stack().assign_material_to_layer(QStringLiteral("Air"), 2);
    el.active_layer = 2;
    el.out_angle = 60.0f;
    el.parameters_to_controls();
    // The curve itself is not needed; the call recomputes with the changed layer and angle before
    // the internal angle is read.
    values(el, 1, 0);
    // The sine in the air would be 1.5 * 0.866 = 1.3, and the method answers such a direction with
    // 90 degrees instead of a NaN.
    EXPECT_EQ(el.get_internal_angle(false, 20000.0f), 90.0f);

    // The emitter distribution's constants follow the spectrum's own parameters.
    EXPECT_EQ(el.no_of_fit_parameters(), 14);
    el.spatial_distribution->constants.names[5] = QStringLiteral("Width");
    EXPECT_EQ(el.name_of_fit_parameter(14), QStringLiteral("Width"));
    el.set_fit_parameter(9, 0.125f);
    EXPECT_EQ(el.spatial_distribution->constants.d[0], 0.125f);
}

TEST_F(Electroluminescence, EmitterMissingFromTheFlattenedStackGivesZeros)
{
    // A concentration gradient flattens into its sublayers, none of which is the entry itself.
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    stack().grid_row = 2;
    // The gradient goes in at row 2 and becomes entry 1, pushing the absorber down to entry 2. The
    // emitter chosen below is thus the gradient.
    stack().new_item(QStringLiteral("Concentration gradient"));
    auto& el = el_spectrum("EL spectrum", 1, "1");
    message_board->clear();
    for (const float value : values(el, 0, 0))
        EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(el.active_layer_in_simple_layer_list, -1);
    // The search is for one line among several, so the test does not depend on what else the board
    // holds.
    EXPECT_TRUE(board_lines().contains(
        QStringLiteral("Warning: Emitting coherent layer has not been localized in the current stack!")))
        << board_lines().join(u'|').toStdString();
}

TEST_F(Electroluminescence, StreamCarriesTheEmitterDistribution)
{
    const generation_guard generations;
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& el = el_spectrum("EL spectrum 2", 1, "1-X");
    el.spatial_distribution->constants.d[2] = 4.0f;
    const QByteArray bytes = stored(el, current_program_object_version);
    auto& copy = new_kind<TEL_Spectrum_Simulation>("EL spectrum 2");
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.type_spec.text(), QStringLiteral("EL spectrum 2"));
    EXPECT_EQ(copy.spatial_distribution->formula(), QStringLiteral("1-X"));
    EXPECT_EQ(copy.spatial_distribution->constants.d[2], 4.0f);
}

// A PL spectrum stored to a file and loaded into a fresh one stores the same bytes again: the load
// keeps the points of the absorption distribution it read (200 of them here, not its 20 sources).
TEST_F(Luminescence, StoredLoadedAndStoredAgainTheSameBytes)
{
    const generation_guard generations;
    auto& first = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    set_up(first, 2);
    // This comes after set_up so that 200 differs from the 20 sources. If loading derived the
    // points from the sources, the stored bytes would change.
    first.absorption->change_no_points(200);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pl.bin"));
    // Writing and reading back use the same path, so the second use replaces the file. The load
    // from it must be finished, and its file closed, before the loaded spectrum is stored.
    const auto stored_in_file = [&path](TPL_Spectrum_Simulation& spectrum) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        spectrum.store_config(file);
        file.close();
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    const QByteArray written = stored_in_file(first);
    auto& loaded = new_kind<TPL_Spectrum_Simulation>("PL spectrum");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // load_config takes the generation from this global, so it has to be set beforehand.
        file_object_version = current_program_object_version;
        loaded.load_config(file);
        // Reaching the end shows that the load consumed as many bytes as the store wrote.
        EXPECT_TRUE(file.atEnd());
    }
    EXPECT_EQ(loaded.absorption->no_points, 200);
    EXPECT_EQ(loaded.sources, 20);
    EXPECT_EQ(stored_in_file(loaded), written);
}

}  // namespace luminescence_test
