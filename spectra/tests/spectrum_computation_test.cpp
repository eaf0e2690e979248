/*
 * Checks what a spectrum computes from its layer stack: optical quantities, polarization mixing,
 * angle distributions, the combining formula, smoothing, the deviation from measured data and the
 * reaction to bad input. Tests set fields on a spectrum, call compute with an angle, type and
 * polarization, or recalc for the settings as they stand, and read y_data. Expected values come
 * from closed formulas for air over glass, from earlier runs or from a second computation through
 * the stack itself. Settings such as language are globals, so the order of steps within a test
 * matters.
 */
#include "spectra/spectrum_simulation.h"

#include "foundation/default_values.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

namespace {

class SpectrumComputation : public spectrum_test {};

constexpr uint8_t s_pol = 0;
constexpr uint8_t p_pol = 1;
constexpr uint8_t mixed = mixed_polarization;

}  // namespace

// Glass of index 1.5 fixes the numbers: at 0 degrees R = (0.5 / 2.5)^2 = 0.04, T = 0.96 and
// absorbance is -log10(0.96) = 0.017729. At 45 degrees Rp is Rs squared, 0.008466, so Rp/Rs equals
// Rs and the even mix is (0.092013 + 0.008466) / 2 = 0.050240. The p reflection vanishes at
// atan(1.5) = 56.31 degrees.
TEST_F(SpectrumComputation, AirOverGlassQuantities)
{
    struct quantity_case {
        const char* what;
        float angle;
        uint8_t type;
        uint8_t polarization;
        double expected;
        double tolerance;
    };
    const quantity_case cases[] = {
        {"Rs at 45", 45.0f, reflectance, s_pol, 0.092013, 1e-6},
        {"Rp/Rs at 45 equals Rs, s selected", 45.0f, rp_over_rs, s_pol, 0.092013, 1e-6},
        {"Rp/Rs at 45, p selected", 45.0f, rp_over_rs, p_pol, 0.092013, 1e-6},
        {"Rp/Rs at 45, mixed", 45.0f, rp_over_rs, mixed, 0.092013, 1e-6},
        {"mixed reflectance at 45 with 0.5", 45.0f, reflectance, mixed, 0.050240, 1e-6},
        {"Rp/Rs at the Brewster angle", 56.31f, rp_over_rs, s_pol, 0.0, 1e-6},
        {"absorbance at 0", 0.0f, absorbance, s_pol, 0.017729, 1e-6},
        {"reflection absorbance at 0", 0.0f, reflection_absorbance, p_pol, -std::log10(0.04), 1e-5},
        {"transmittance at 0", 0.0f, transmittance, s_pol, 0.96, 1e-6},
        {"1-R-T of a lossless boundary, mixed", 60.0f, one_minus_r_minus_t, mixed, 0.0, 1e-6},
        {"None", 45.0f, no_quantity, mixed, 0.0, 0.0},
    };
    TSpectrum_simulation& spectrum = new_spectrum();
    for (const quantity_case& c : cases) {
        SCOPED_TRACE(c.what);
        compute(spectrum, c.angle, c.type, c.polarization);
        ASSERT_EQ(spectrum.y_data.size(), 3u);
        for (const float value : spectrum.y_data)
            EXPECT_NEAR(value, c.expected, c.tolerance);
    }
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(SpectrumComputation, LosslessMultilayerAbsorbsNothingAtAnyAngle)
{
    materials.add_index(QStringLiteral("High"), 2.35);
    materials.add_index(QStringLiteral("Low"), 1.46);
    for (int k = 0; k < 5; ++k) {
        stack().grid_row = 2;
        stack().new_item(QStringLiteral("Thin film"));
    }
    // Odd entries are High and even ones Low, with thicknesses of 57, 74, 91, 108 and 125 times
    // 1e-7. The cast to a reference throws if an entry is not a simple layer, which ends the test
    // instead of writing elsewhere.
    for (int k = 1; k <= 5; ++k) {
        stack().assign_material_to_layer(k % 2 ? QStringLiteral("High") : QStringLiteral("Low"), k);
        dynamic_cast<simple_layer&>(*stack().entry(k)).thickness = float(40 + 17 * k) * 1e-7f;
    }
    TSpectrum_simulation& spectrum = new_spectrum(400.0f, 800.0f, 41);
    for (const uint8_t polarization : {s_pol, p_pol}) {
        for (float angle = 0.0f; angle <= 85.0f; angle += 5.0f) {
            SCOPED_TRACE(angle);
            compute(spectrum, angle, one_minus_r_minus_t, polarization);
            for (const float value : spectrum.y_data)
                ASSERT_NEAR(value, 0.0, 1e-6);
        }
    }
    // A stack that ignored its films would pass the loop above as well; bare glass reflects only
    // 0.04 here, so more than 0.2 shows that the films take part.
    compute(spectrum, 30.0f, reflectance, s_pol);
    EXPECT_GT(*std::max_element(spectrum.y_data.begin(), spectrum.y_data.end()), 0.2f);
}

TEST_F(SpectrumComputation, AngleDistributionSumsWeightsAsTheyStand)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    Tangle_list& angles = *spectrum.angle_distribution;
    angles.new_item(QString());
    angles.new_item(QString());
    angles.set_angle(1, 40.0f);
    angles.set_angle(2, 50.0f);
    // Weights are not normalized: two halves give the mean 0.094603 of both angles and two ones
    // give twice that. The spectrum's own 10 degrees takes no part but must come through
    // unchanged.
    for (const auto& [weight, expected] : {std::pair{0.5f, 0.094603}, std::pair{1.0f, 0.189206}}) {
        angles.set_weight(1, weight);
        angles.set_weight(2, weight);
        compute(spectrum, 10.0f, reflectance, s_pol);
        EXPECT_TRUE(spectrum.use_angle_distribution);
        EXPECT_NEAR(spectrum.y_data[1], expected, 1e-6);
        EXPECT_EQ(spectrum.incidence_angle, 10.0f);
    }
    // Centred offsets around the spectrum's angle: 45 -+ 5 x 1 from entries -5 and 5.
    angles.toggle_center_option();
    angles.set_angle(1, -5.0f);
    angles.set_angle(2, 5.0f);
    angles.set_weight(1, 0.5f);
    angles.set_weight(2, 0.5f);
    compute(spectrum, 45.0f, reflectance, s_pol);
    EXPECT_NEAR(spectrum.y_data[0], 0.094603, 1e-6);
    EXPECT_EQ(spectrum.incidence_angle, 45.0f);
    // Mixed polarization sums both polarizations over the entries.
    compute(spectrum, 45.0f, rp_over_rs, mixed);
    EXPECT_GT(spectrum.y_data[0], 0.0f);
    angles.clear();
    compute(spectrum, 45.0f, reflectance, s_pol);
    EXPECT_FALSE(spectrum.use_angle_distribution);
    EXPECT_NEAR(spectrum.y_data[0], 0.092013, 1e-6);
}

TEST_F(SpectrumComputation, AtrElementReplacesTheTopMediumAtEveryPoint)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    // atr_n holds the square of the index: sqrt(11.7) is about 3.42, so against glass of 1.5 the
    // critical angle is near 26 degrees and 45 degrees reflects totally in either polarization.
    spectrum.atr_n = 11.7f;
    for (const uint8_t polarization : {s_pol, p_pol, mixed}) {
        compute(spectrum, 45.0f, atr, polarization);
        for (const float value : spectrum.y_data)
            EXPECT_NEAR(value, 1.0, 1e-6);
    }
    // Below the critical angle the ATR element reflects partly; the top medium of the stack
    // itself is air again for the next reflectance.
    compute(spectrum, 0.0f, atr, s_pol);
    const double n = std::sqrt(11.7);
    EXPECT_NEAR(spectrum.y_data[0], std::pow((n - 1.5) / (n + 1.5), 2), 1e-6);
    compute(spectrum, 0.0f, reflectance, s_pol);
    EXPECT_NEAR(spectrum.y_data[0], 0.04, 1e-6);
}

TEST_F(SpectrumComputation, MixedPolarizationReadsTheFractionOnItsCurrentGrid)
{
    TSpectrum_simulation& spectrum = new_spectrum(400.0f, 800.0f, 5);
    compute(spectrum, 50.0f, reflectance, s_pol);
    const std::vector<float> s_values = spectrum.y_data;
    compute(spectrum, 50.0f, reflectance, p_pol);
    const std::vector<float> p_values = spectrum.y_data;
    // If both polarizations gave the same values, the mix would not depend on the fraction and the
    // loop would prove nothing.
    ASSERT_NE(s_values, p_values);
    // Fractions of s rising along grids of the same number of points, the spectrum's own range
    // at one end of them or outside.
    nv_y_field& fraction = *spectrum.polarization_field;
    for (const auto& [minimum, maximum, unit] : {std::tuple{500.0f, 900.0f, spec_unit_type::nanometer},
                                                 std::tuple{100.0f, 500.0f, spec_unit_type::nanometer},
                                                 std::tuple{0.3f, 0.7f, spec_unit_type::micron}}) {
        SCOPED_TRACE(testing::Message() << minimum << " ... " << maximum);
        // The count stays 5 while the grid moves, so a fraction taken by point number would be
        // wrong: on 500 ... 900 nm the spectrum's third point, 600 nm, falls on the fraction's
        // second, 0.3, while the third holds 0.5.
        fraction.set_range(minimum, maximum, 5, unit);
        for (size_t k = 0; k < 5; ++k)
            fraction.y_data[k] = 0.1f + 0.2f * float(k);
        compute(spectrum, 50.0f, reflectance, mixed);
        for (size_t i = 0; i < 5; ++i) {
            const float f = fraction.interpol(spectrum.wavenumber_from_point(int32_t(i)));
            EXPECT_EQ(spectrum.y_data[i], f * s_values[i] + (1.0f - f) * p_values[i]) << "point " << i;
        }
    }
}

TEST_F(SpectrumComputation, CombiningFormulaAndModifiedTitle)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    // c1 takes its value from d[0], so the formula doubles the 0.04 of glass to 0.08.
    spectrum.set_formula(QStringLiteral("y*c1"));
    spectrum.d[0] = 2.0f;
    // The second pass catches results that build on the first: a repeated prefix in the title, or
    // 0.16 in place of 0.08.
    for (int pass = 0; pass < 2; ++pass) {
        compute(spectrum, 0.0f, reflectance, s_pol);
        EXPECT_NEAR(spectrum.y_data[0], 0.08, 1e-6);
        EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Modified Reflectance"));
    }
    language = 2;
    compute(spectrum, 0.0f, transmittance, s_pol);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Transmissionsvermögen (modifiziert)"));
    compute(spectrum, 0.0f, rp_over_rs, s_pol);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Rp/Rs"));
    language = 1;
    spectrum.set_formula(QString());
    compute(spectrum, 0.0f, reflectance, s_pol);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Reflectance"));

    // Type "None" with MEASUREMENT reproduces the measured spectrum on the grid.
    spectrum.experiment->set_range(400.0f, 700.0f, 4, spec_unit_type::nanometer);
    spectrum.experiment->y_data = {0.1f, 0.2f, 0.3f, 0.4f};
    spectrum.set_formula(QStringLiteral("MEASUREMENT"));
    // The measured grid has steps of 100 nm; the spectrum's points at 500, 550 and 600 nm read
    // 0.2, the midpoint 0.25 and 0.3. The title is still that of the reflectance run, and the
    // deviation is 0 because both curves agree.
    compute(spectrum, 0.0f, no_quantity, s_pol);
    EXPECT_EQ(spectrum.plotpara.y_axis.text, QStringLiteral("Reflectance"));
    EXPECT_NEAR(spectrum.y_data[0], 0.2, 1e-6);
    EXPECT_NEAR(spectrum.y_data[1], 0.25, 1e-6);
    EXPECT_NEAR(spectrum.y_data[2], 0.3, 1e-6);
    EXPECT_EQ(spectrum.fit_deviation, 0.0f);
}

TEST_F(SpectrumComputation, MaskedFloatingPointGivesInfinitiesNotTraps)
{
    materials.add_index(QStringLiteral("Air"), 1.0);
    // Air on both sides removes the boundary, so R is 0: -log10(0) is plus infinity, and Rp/Rs is
    // 0 / 0, not a number.
    stack().assign_material_to_bottom_halfspace(QStringLiteral("Air"));
    TSpectrum_simulation& spectrum = new_spectrum();
    compute(spectrum, 0.0f, reflection_absorbance, s_pol);
    EXPECT_TRUE(std::isinf(spectrum.y_data[0]) && spectrum.y_data[0] > 0);
    compute(spectrum, 0.0f, rp_over_rs, s_pol);
    EXPECT_TRUE(std::isnan(spectrum.y_data[0]));
    spectrum.set_formula(QStringLiteral("1/0"));
    compute(spectrum, 0.0f, reflectance, s_pol);
    EXPECT_TRUE(std::isinf(spectrum.y_data[0]));
    // 1E3000 is far beyond the largest single, about 3.4e38, so the stored value is infinite.
    spectrum.set_formula(QStringLiteral("1E3000"));
    compute(spectrum, 0.0f, reflectance, s_pol);
    EXPECT_TRUE(std::isinf(spectrum.y_data[0]));
}

TEST_F(SpectrumComputation, ResolutionSmoothingHalfWidth)
{
    TSpectrum_simulation& spectrum = new_spectrum(400.0f, 800.0f, 11);
    // X is the wavenumber, which is curved over an even wavelength grid; on a straight line a
    // symmetric mean would change nothing away from the ends.
    spectrum.set_formula(QStringLiteral("X"));
    compute(spectrum, 0.0f, reflectance, s_pol);
    const std::vector<float> plain = spectrum.y_data;
    // h = resolution * 0.5 / 400 * 11: 80 nm gives 1.1 -> 1, 150 nm gives 2.0625 -> 2.
    spectrum.resolution = 80.0f;
    compute(spectrum, 0.0f, reflectance, s_pol);
    EXPECT_EQ(spectrum.y_data, plain);
    spectrum.resolution = 150.0f;
    compute(spectrum, 0.0f, reflectance, s_pol);
    // Reference for half width 2: neighbours beyond an end are replaced by the end point, so point
    // 0 averages points 0, 0, 0, 1 and 2. The divisor stays 5.
    const auto mean5 = [&plain](int i) {
        float sum = 0.0f;
        for (int k = i - 2; k <= i + 2; ++k)
            sum += plain[size_t(std::clamp(k, 0, 10))];
        return sum / 5.0f;
    };
    for (int i : {0, 1, 5, 10})
        EXPECT_FLOAT_EQ(spectrum.y_data[size_t(i)], mean5(i)) << i;
}

TEST_F(SpectrumComputation, InconsistentConfigurationChangesOnlyTheDistributionFlag)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    compute(spectrum, 0.0f, reflectance, s_pol);
    const std::vector<float> before = spectrum.y_data;
    const float deviation = spectrum.fit_deviation;
    // A new entry and another type are both pending when the configuration is declared
    // inconsistent. recalc then updates the flag but leaves the old reflectance and its deviation
    // in place.
    spectrum.angle_distribution->new_item(QString());
    spectrum.spectrum_type = transmittance;
    configuration_still_ok = false;
    spectrum.recalc();
    EXPECT_TRUE(spectrum.use_angle_distribution);
    EXPECT_EQ(spectrum.y_data, before);
    EXPECT_EQ(spectrum.fit_deviation, deviation);
}

TEST_F(SpectrumComputation, MissingStackIsReportedAndKeepsTheSpectrum)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    compute(spectrum, 0.0f, reflectance, s_pol);
    const std::vector<float> before = spectrum.y_data;
    const float deviation = spectrum.fit_deviation;
    spectrum.layer_stack = nullptr;
    compute(spectrum, 0.0f, transmittance, s_pol);
    EXPECT_EQ(board_lines(), QStringList{QStringLiteral("Check layer parameters")});
    EXPECT_EQ(spectrum.y_data, before);
    EXPECT_EQ(spectrum.fit_deviation, deviation);

    // With popups on, the complaint appears in a dialog, in the language set at that moment.
    show_error_message_popups = true;
    language = 2;
    spectrum.recalc();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Überprüfen Sie bitte den Schichtaufbau!")});
}

TEST_F(SpectrumComputation, AngleTextsAreReadBeforeEveryComputation)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    // recalc parses the texts itself, so unreadable ones do not leave the numbers undefined: the
    // angle becomes 0 and atr_n 11.7, each with its own message, the angle first.
    spectrum.angle_text = QStringLiteral("abc");
    spectrum.atr_n_text = QStringLiteral("x");
    spectrum.recalc();
    EXPECT_EQ(spectrum.incidence_angle, 0.0f);
    EXPECT_EQ(spectrum.atr_n, 11.7f);
    EXPECT_EQ(board_lines(), (QStringList{QStringLiteral("Check angle of incidence!"),
                                          QStringLiteral("Check refractive index of ATR element!")}));
    // An angle above 90 degrees means light from the back: 135 becomes 180 - 135 = 45 with the
    // stack flipped. From glass into air the critical angle is asin(1 / 1.5) = 41.8 degrees, so R
    // is 1.
    spectrum.angle_text = QStringLiteral("135");
    spectrum.atr_n_text = QStringLiteral("2.25");
    spectrum.recalc();
    EXPECT_TRUE(spectrum.flip_stack);
    EXPECT_EQ(spectrum.atr_n, 2.25f);
    // Light from the glass side at 45 degrees (135): total reflection.
    EXPECT_NEAR(spectrum.y_data[0], 1.0, 1e-6);
}

namespace {

// Within one unit in the last place of a single.
testing::AssertionResult same_single(float spectrum, float point)
{
    // nextafter moves one representable step toward point, so either neighbour passes. A NaN
    // equals nothing and fails, while equal infinities pass.
    if (spectrum == point || std::nextafter(spectrum, point) == point)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << spectrum << " from the spectrum, " << point << " point by point";
}

// R or T of the spectrum's stack at one wavenumber, computed point by point as the stack offers it:
// prepared at the spectrum's angle, the ATR element written into the top record, the entries of
// the angle distribution summed with their weights.
float point_by_point(TSpectrum_simulation& spectrum, float wavenumber, bool transmittance_wanted)
{
    Tlayer_controller& stack = *spectrum.layer_stack;
    // The order matters: preparing sets up the layer records for this wavenumber, so the ATR
    // values must be written after it and before compute_r_t reads them.
    stack.prepare_wavenumber_new(wavenumber, spectrum.incidence_angle);
    if (spectrum.spectrum_type == atr) {
        stack.simple_layer_list.layers.back().re_epsilon = spectrum.atr_n;
        stack.simple_layer_list.layers.back().im_epsilon = 0.0f;
    }
    Tangle_list& angles = *spectrum.angle_distribution;
    const auto at = [&](float angle) {
        float r = 0;
        float t = 0;
        // A lambda that returns a value cannot use ASSERT, so a nonzero return is recorded as a
        // failure and the computation goes on.
        EXPECT_EQ(stack.compute_r_t(wavenumber, angle, spectrum.polarization_type, r, t), 0);
        return transmittance_wanted ? t : r;
    };
    if (angles.no_entries() == 0)
        return at(spectrum.incidence_angle);
    float sum = 0;
    for (int32_t j = 1; j <= angles.no_entries(); ++j) {
        const float value = at(angles.get_angle(j));
        sum += angles.get_weight(j) * value;
    }
    return sum;
}

}  // namespace

TEST_F(SpectrumComputation, WholeSpectrumAgreesWithThePointComputationOnAnAbsorbingStack)
{
    nv_dielectric_function& absorber = materials.add(QStringLiteral("Absorber"));
    // The table points are 5000 apart, and 400 ... 800 nm is 25000 ... 12500 per cm, so the whole
    // spectrum lies inside the table. The imaginary part grows with the wavenumber, so absorption
    // is sought at the 400 nm end.
    absorber.set_range(5000, 30000, 6, spec_unit_type::wavenumber);
    absorber.real_data = {4.0f, 4.2f, 4.5f, 4.9f, 5.4f, 6.0f};
    absorber.imag_data = {0.01f, 0.02f, 0.05f, 0.1f, 0.3f, 0.8f};
    materials.add_index(QStringLiteral("Low"), 1.46);
    for (int k = 0; k < 2; ++k) {
        stack().grid_row = 2;
        stack().new_item(QStringLiteral("Thin film"));
    }
    stack().assign_material_to_layer(QStringLiteral("Absorber"), 1);
    stack().assign_material_to_layer(QStringLiteral("Low"), 2);
    dynamic_cast<simple_layer&>(*stack().entry(1)).thickness = 35e-7f;
    dynamic_cast<simple_layer&>(*stack().entry(2)).thickness = 94e-7f;
    TSpectrum_simulation& spectrum = new_spectrum(400.0f, 800.0f, 41);
    spectrum.atr_n = 3.0f;

    struct agreement_case {
        const char* what;
        uint8_t type;
        uint8_t polarization;
        bool distribution;
    };
    const agreement_case cases[] = {
        {"R, s", reflectance, s_pol, false},
        {"T, s", transmittance, s_pol, false},
        {"R, p", reflectance, p_pol, false},
        {"T, p", transmittance, p_pol, false},
        {"R, s, distribution", reflectance, s_pol, true},
        {"T, p, distribution", transmittance, p_pol, true},
        {"ATR, s", atr, s_pol, false},
        {"ATR, p", atr, p_pol, false},
        {"ATR, p, distribution", atr, p_pol, true},
    };
    Tangle_list& angles = *spectrum.angle_distribution;
    for (const agreement_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for every case, because entries left from a distribution case would override the
        // single angle of the ATR cases that follow.
        angles.clear();
        if (c.distribution) {
            for (const auto& [angle, weight] : {std::pair{20.0f, 0.2f}, std::pair{35.0f, 0.5f}, std::pair{50.0f, 0.3f}}) {
                angles.new_item(QString());
                angles.set_angle(angles.no_entries(), angle);
                angles.set_weight(angles.no_entries(), weight);
            }
        }
        compute(spectrum, 30.0f, c.type, c.polarization);
        ASSERT_EQ(spectrum.y_data.size(), 41u);
        for (int32_t i = 0; i < 41; ++i) {
            // The point computation takes angle and polarization from the spectrum, so it has to
            // follow compute, which has just set them.
            const float point = point_by_point(spectrum, spectrum.wavenumber_from_point(i), c.type == transmittance);
            ASSERT_TRUE(same_single(spectrum.y_data[size_t(i)], point)) << "point " << i;
        }
        EXPECT_EQ(spectrum.incidence_angle, 30.0f);
    }
    // The film absorbs: R + T stays below 1 where the absorber is strongest.
    compute(spectrum, 30.0f, one_minus_r_minus_t, s_pol);
    // front() is 400 nm, or 25000 per cm, where the absorber's imaginary part is 0.3.
    EXPECT_GT(spectrum.y_data.front(), 0.05f);
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(SpectrumComputation, StackWithASpreadLayerComputesPointByPoint)
{
    stack().grid_row = 2;
    stack().new_item(QStringLiteral("Variable thickness"));
    TSpectrum_simulation& spectrum = new_spectrum();
    for (const uint8_t polarization : {s_pol, mixed}) {
        message_board->clear();
        compute(spectrum, 0.0f, reflectance, polarization);
        EXPECT_TRUE(board_lines().isEmpty());
        ASSERT_EQ(spectrum.y_data.size(), 3u);
        for (int32_t i = 0; i < 3; ++i) {
            const float point = point_by_point(spectrum, spectrum.wavenumber_from_point(i), false);
            // same_single accepts equal infinities, so finiteness is checked on its own.
            EXPECT_TRUE(std::isfinite(point));
            EXPECT_TRUE(same_single(spectrum.y_data[size_t(i)], point)) << "point " << i;
        }
    }
}

// The stack computes the polarizations and intensities the type, polarization and angle read, and
// the values are those of the stack's full computation.
TEST_F(SpectrumComputation, ComputesOnlyWhatTheTypeReads)
{
    materials.add_index(QStringLiteral("High"), 2.35);
    add_layer(QStringLiteral("Thin film"), QStringLiteral("High"), 80e-7f);
    TSpectrum_simulation& spectrum = new_spectrum(400.0f, 800.0f, 41);
    struct request_case {
        const char* what;
        uint8_t type;
        float angle;
        uint8_t polarization;
        bool s, p, transmittance_factor;
    };
    // The expected flags follow the physics: at 0 and 180 degrees s and p coincide, so a mix needs
    // s alone; Rp/Rs needs both, whichever is selected; the transmittance factor is needed only by
    // types that contain T.
    const request_case cases[] = {
        {"R at 0, s", reflectance, 0.0f, s_pol, true, false, false},
        {"R at 0, mixed: s serves for p", reflectance, 0.0f, mixed, true, false, false},
        {"R at 180, mixed", reflectance, 180.0f, mixed, true, false, false},
        {"R at 45, mixed", reflectance, 45.0f, mixed, true, true, false},
        {"R at 45, p", reflectance, 45.0f, p_pol, false, true, false},
        {"Rp/Rs at 45, s selected", rp_over_rs, 45.0f, s_pol, true, true, false},
        {"T at 30, s", transmittance, 30.0f, s_pol, true, false, true},
        {"absorbance at 30, p", absorbance, 30.0f, p_pol, false, true, true},
        {"1-R-T at 45, mixed", one_minus_r_minus_t, 45.0f, mixed, true, true, true},
        {"refl.-absorb. at 0, p", reflection_absorbance, 0.0f, p_pol, false, true, false},
        {"ATR at 60, s", atr, 60.0f, s_pol, true, false, false},
    };
    // A reference to the live counters, while before in the loop is a copy; the difference shows
    // what a single compute added.
    const spectral_work_counts& work = stack().simple_layer_list.spectral_scratch.work;
    for (const request_case& c : cases) {
        SCOPED_TRACE(c.what);
        const spectral_work_counts before = work;
        compute(spectrum, c.angle, c.type, c.polarization);
        EXPECT_EQ(work.polarization_blocks[0] > before.polarization_blocks[0], c.s);
        EXPECT_EQ(work.polarization_blocks[1] > before.polarization_blocks[1], c.p);
        EXPECT_EQ(work.transmittance_factor_blocks > before.transmittance_factor_blocks, c.transmittance_factor);

        r_t_spectrum full;
        // Runs after the counters are compared, since it works on the same stack and may raise
        // them too. For ATR the top medium's dielectric constant is passed in; nullopt leaves the
        // stack's own.
        ASSERT_EQ(stack().compute_r_t_spectrum(
                      c.angle, full,
                      c.type == atr ? std::optional<Tcomplex>(Tcomplex(spectrum.atr_n, 0.0)) : std::nullopt),
                  0);
        ASSERT_EQ(spectrum.y_data.size(), full.refl_s.size());
        for (size_t i = 0; i < full.refl_s.size(); ++i) {
            // The expected value is rebuilt from the full spectra, with s standing in for p where
            // p was not to be computed. Rp/Rs takes the mixed path even with s selected, because
            // it needs both polarizations; 0.5 is the share of s.
            const float value =
                c.polarization == mixed || c.type == rp_over_rs
                    ? mixed_polarization_value(c.type, 0.5f, full.refl_s[i], full.trans_s[i],
                                               c.p ? full.refl_p[i] : full.refl_s[i],
                                               c.p ? full.trans_p[i] : full.trans_s[i])
                    : single_polarization_value(c.type, c.s ? full.refl_s[i] : full.refl_p[i],
                                                c.s ? full.trans_s[i] : full.trans_p[i]);
            ASSERT_EQ(spectrum.y_data[i], value) << "point " << i;
            // At normal incidence p computed on its own agrees with s.
            if (c.angle == 0.0f || c.angle == 180.0f) {
                ASSERT_NEAR(full.refl_p[i], full.refl_s[i], 1e-7) << "point " << i;
            }
        }
    }
    EXPECT_TRUE(board_lines().isEmpty());
}

TEST_F(SpectrumComputation, DeviationFollowsEveryChangeOfTheMeasuredData)
{
    // The measured values at the computed points are kept between computations: values changed
    // in place, a moved measured grid and a new grid of the spectrum must all be read anew.
    TSpectrum_simulation& spectrum = new_spectrum(500.0f, 600.0f, 11);
    compute(spectrum, 0.0f, reflectance, s_pol);
    // Same range and count as the spectrum, so each measured point falls on a computed one and the
    // deviation can be exactly 0.
    spectrum.experiment->set_range(500.0f, 600.0f, 11, spectrum.spectral_unit);
    spectrum.experiment->y_data = spectrum.y_data;
    // Recomputes the mean square difference with a fresh interpolation at each point. The exact
    // comparison depends on the arithmetic: differences in single precision, the sum in double,
    // rounding to single at the end.
    const auto deviation_as_now = [&spectrum](const char* step) {
        SCOPED_TRACE(step);
        spectrum.recalc();
        double sum = 0.0;
        for (int32_t i = 0; i < spectrum.no_points; ++i) {
            const float d = spectrum.y_data[size_t(i)] - spectrum.experiment->interpol(spectrum.wavenumber_from_point(i));
            sum += d * d;
        }
        EXPECT_EQ(spectrum.fit_deviation, static_cast<float>(sum / spectrum.no_points));
        return spectrum.fit_deviation;
    };
    EXPECT_EQ(deviation_as_now("the measured data are the simulated ones"), 0.0f);
    // Written straight into the vector, with no call that could announce the change; one point of
    // 11 off by 0.25 gives 0.0625 / 11, about 0.0057.
    spectrum.experiment->y_data[4] += 0.25f;
    EXPECT_GT(deviation_as_now("a measured value changed"), 0.0f);
    // The count stays 11 while the steps grow from 10 to 20 nm, so a check of the size alone would
    // miss the change.
    spectrum.experiment->set_range(450.0f, 650.0f, 11, spectrum.spectral_unit);
    deviation_as_now("the measured grid moved");
    spectrum.set_range(520.0f, 580.0f, 11, spectrum.spectral_unit);
    deviation_as_now("the spectrum's grid moved");
    // Again an in-place change, this time after both grids have moved: 0.5 against the 0.04 of
    // glass gives about 0.46^2 = 0.21.
    std::fill(spectrum.experiment->y_data.begin(), spectrum.experiment->y_data.end(), 0.5f);
    deviation_as_now("all measured values changed");
}
