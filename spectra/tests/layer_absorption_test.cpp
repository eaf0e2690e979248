/*
 * Checks the absorption of a single layer in a stack, and the charge carrier generation derived
 * from it, against quantities obtained another way. The fixture adds two absorbing materials to
 * the stack tests and builds spectra whose efficiency has the same four points. A test adds its
 * layers, makes the spectrum, runs recalc and then reads y_data, the local absorption profile or
 * the message board. Reference values come from the reflectance and transmittance of the whole
 * stack, from the mean of the profile, or from a second spectrum without the efficiency.
 */
#include "spectra/layer_absorption.h"
#include "spectra/local_absorption.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/tests/spectrum_fixture.h"

#include <complex>

namespace layer_absorption_test {

using field_test_support::generation_guard;

// Fixture with one strongly and one weakly absorbing material. The base SetUp has to run first,
// since the materials are added to what it prepares.
class LayerAbsorption : public spectrum_test {
protected:
    void SetUp() override
    {
        spectrum_test::SetUp();
        // The material is given by its dielectric function 4 + 0.4i, but add_index takes n and k,
        // so the root is passed: about 2.0025 and 0.0999.
        const std::complex<double> absorber = std::sqrt(std::complex<double>(4.0, 0.4));
        materials.add_index(QStringLiteral("Absorber"), absorber.real(), absorber.imag());
        materials.add_index(QStringLiteral("Weak absorber"), 1.8, 0.05);
    }

    template <class Kind = Tlayer_absorption>
    Kind& new_absorption(const char* type_text, int32_t active_layer, int32_t sources = 10, uint8_t polarization = 0)
    {
        auto& made = new_kind<Kind>(type_text);
        made.set_range(400.0f, 700.0f, 4, spec_unit_type::nanometer);
        // The efficiency gets the same four points as the spectrum, so that value i of one belongs
        // to value i of the other.
        made.ie->set_range(400.0f, 700.0f, 4, spec_unit_type::nanometer);
        made.active_layer = active_layer;
        made.sources = sources;
        made.polarization_type = polarization;
        // The fields were written directly, so the controls are brought into line with them before
        // a test calls recalc.
        made.parameters_to_controls();
        // Drops whatever was reported while the spectrum was set up; the tests compare the board
        // with exact lists of messages.
        message_board->clear();
        return made;
    }
};

// What the two layers absorb together must equal what the stack neither reflects nor transmits.
// Sixty sources per layer keep the error of the slice sum within the tolerance of 0.005.
TEST_F(LayerAbsorption, LayersShareTheStackAbsorption)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Weak absorber"), 150e-7f);
    for (const uint8_t polarization : {uint8_t(0), uint8_t(1), uint8_t(2)}) {
        auto& first = new_absorption("Layer absorption", 1, 60, polarization);
        auto& second = new_absorption("Layer absorption", 2, 60, polarization);
        for (auto* spectrum : {&first, &second}) {
            spectrum->incidence_angle = 30.0f;
            spectrum->parameters_to_controls();
            spectrum->recalc();
        }
        for (int32_t i = 0; i < first.no_points; ++i) {
            const float wavelength = first.xval(i);
            double r = 0, t = 0;
            // r_t is asked for one pure polarization at a time. For type 2 both passes count with
            // 0.5; for types 0 and 1 the other pass is skipped and the matching one counts fully.
            for (const uint8_t pol : {uint8_t(0), uint8_t(1)}) {
                if (polarization != 2 && pol != polarization)
                    continue;
                const auto [rp, tp] = r_t(wavelength, 30.0f, pol);
                const double share = polarization == 2 ? 0.5 : 1.0;
                r += share * rp;
                t += share * tp;
            }
            const double absorbed = double(first.y_data[size_t(i)]) + second.y_data[size_t(i)];
            EXPECT_NEAR(absorbed, 1 - r - t, 0.005) << wavelength << ' ' << int(polarization);
            // A lower bound for the first layer, so the sum cannot come out right with the whole
            // absorption booked to the second.
            EXPECT_GT(first.y_data[size_t(i)], 0.05f);
        }
    }
    EXPECT_TRUE(board_lines().isEmpty()) << board_lines().join(u'|').toStdString();
}

TEST_F(LayerAbsorption, SourcesSitAtTheSliceCentresAndTheMeanCountsTheWholeLayer)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Glass"), 50e-7f);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& spectrum = new_absorption("Layer absorption", 2);
    spectrum.recalc();
    // The absorber lies on the bottom halfspace: 0 ... 0.1 micron.
    EXPECT_NEAR(spectrum.absorption->min, 0.005f, 1e-6f);
    // Ten slices of a 0.1 micron layer are 0.01 thick, so the outer centres lie half a slice
    // inside the borders: 0.005 and 0.095.
    EXPECT_NEAR(spectrum.absorption->max, 0.095f, 1e-6f);
    // The local absorption's window shows the profile of the last point.
    ASSERT_EQ(spectrum.absorption->count(), 1);
    const std::vector<float>& profile = spectrum.absorption->list->spectrum(0)->y_data;
    double mean = 0;
    for (const float value : profile)
        mean += value / double(profile.size());
    // The layer's absorption is the mean local value times the thickness in microns. It is
    // compared with the last point because the profile belongs to that one.
    EXPECT_NEAR(spectrum.y_data.back(), mean * 0.1, 1e-6);
}

TEST_F(LayerAbsorption, ChargeCarrierGenerationAppliesTheEfficiency)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& plain = new_absorption("Layer absorption", 1);
    auto& generation = new_absorption<Tcharge_carrier_generation>("Charge carrier generation", 1);
    EXPECT_TRUE(generation.multiply_by_ie);
    // Four values replace the computed efficiency, one for each point of the spectrum. With 0.5
    // everywhere the generation must be half the plain absorption.
    generation.ie->y_data.assign(4, 0.5f);
    plain.recalc();
    generation.recalc();
    for (size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(generation.y_data[i], plain.y_data[i] / 2) << i;
    EXPECT_EQ(plain.plotpara.y_axis.text, QStringLiteral("Layer absorption"));
    // Renaming the spectrum also renames the local absorption and the efficiency it owns, with its
    // own name as prefix.
    generation.change_name(QStringLiteral("CCG"));
    EXPECT_EQ(generation.absorption->name(), QStringLiteral("CCG: Local absorption"));
    EXPECT_EQ(generation.ie->name(), QStringLiteral("CCG: Generation efficiency"));
}

TEST_F(LayerAbsorption, ChecksReportEveryFailedCondition)
{
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& spectrum = new_absorption("Layer absorption", 1, 1);
    // A marker value: a refused computation has to leave the previous data untouched, so 3.0 must
    // still be there afterwards.
    spectrum.y_data.assign(4, 3.0f);
    spectrum.recalc();
    EXPECT_EQ(board_lines(), (QStringList{QStringLiteral("Error: Number of sources must be larger than 1."),
                                          QStringLiteral("Check parameters !")}));
    EXPECT_EQ(spectrum.y_data, std::vector<float>(4, 3.0f));
    message_board->clear();
    spectrum.sources = 10;
    spectrum.parameters_to_controls();
    // With the number of sources valid again, the spectrum type is now what fails. It has no
    // message of its own, so the general line stands alone.
    spectrum.spectrum_type = 2;
    spectrum.recalc();
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Check parameters !")});
}

TEST_F(LayerAbsorption, FitParametersAndStream)
{
    const generation_guard generations;
    add_layer(QStringLiteral("Thin film"), QStringLiteral("Absorber"), 100e-7f);
    auto& spectrum = new_absorption("Layer absorption", 1);
    spectrum.ie->my_PL_transitions->new_item(QStringLiteral("Harmonic oscillator"));
    ASSERT_EQ(spectrum.no_of_fit_parameters(), 11);
    EXPECT_EQ(spectrum.name_of_fit_parameter(4), QStringLiteral("Angle of incidence"));
    EXPECT_EQ(spectrum.name_of_fit_parameter(5), QStringLiteral("Observation angle"));
    spectrum.names[5] = QStringLiteral("Last");
    // Fit parameters count from 1 and names from 0: the last of the eleven parameters shows
    // names[5].
    EXPECT_EQ(spectrum.name_of_fit_parameter(11), QStringLiteral("Last"));
    spectrum.set_fit_parameter(4, 15.0f);
    EXPECT_EQ(spectrum.incidence_angle, 15.0f);
    spectrum.excite = 532.0f;

    const QByteArray bytes = stored(spectrum, current_program_object_version);
    // Starts with another layer and another number of sources than the stored spectrum, so the
    // values checked below can only come from the stream.
    auto& copy = new_absorption("Layer absorption", -1, 3);
    EXPECT_EQ(load(copy, bytes, current_program_object_version), 0);
    EXPECT_EQ(copy.active_layer, 1);
    EXPECT_EQ(copy.sources, 10);
    EXPECT_EQ(copy.excite, 532.0f);
    EXPECT_EQ(copy.no_of_fit_parameters(), 11);
    EXPECT_EQ(copy.absorption->layer_stack, &stack());
    // The local absorption must follow the loaded number of sources, 10, and not keep the 3 that
    // the copy was made with.
    EXPECT_EQ(copy.absorption->no_points, 10);
}

}  // namespace layer_absorption_test
