/*
 * Checks the text requests through which a spectrum answers questions about its simulated and
 * measured values: value at a position, sampled means and integrals, extremes, differences and
 * colour coordinates. Each test builds a spectrum with known values and sends request texts to
 * evaluate_request, through answer_of where an answer is required and directly where a refusal is
 * expected. A refusal returns false and leaves the caller's number alone, which the tests prove by
 * starting it at -1. The expected numbers follow from linear interpolation between the grid
 * points.
 */
#include "spectra/spectrum_simulation.h"

#include "objects/fields/color_factors.h"
#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A spectrum of type "None" whose formula gives the simulated values, with measured values of
// its own, both on 400 ... 700 nm in 50 nm steps.
class SpectrumRequests : public spectrum_test {
protected:
    // Seven measured values are needed for the 50 nm steps, since the count sets the grid. The
    // simulated values come from the formula alone, without the layer stack, because the quantity
    // is set to none before recalc.
    TSpectrum_simulation& spectrum(const QString& formula, std::vector<float> measured)
    {
        TSpectrum_simulation& made = new_spectrum(400.0f, 700.0f, 7);
        made.spectrum_type = no_quantity;
        made.experiment->set_range(400.0f, 700.0f, int32_t(measured.size()), spec_unit_type::nanometer);
        made.experiment->y_data = std::move(measured);
        made.set_formula(formula);
        made.recalc();
        return made;
    }
};

}  // namespace

TEST_F(SpectrumRequests, PositionRequestsInAnyLetterCaseAndUnit)
{
    TSpectrum_simulation& s = spectrum(QStringLiteral("1E4/X"), {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f});
    // X in the formula is the wavenumber, whatever unit the spectrum is shown in: 500 nm is 20000
    // 1/cm, and 1E4 / 20000 = 0.5. The formula thus gives the wavelength in microns.
    EXPECT_FLOAT_EQ(answer_of(s, "VALUE AT 500 nm"), 0.5f);
    EXPECT_FLOAT_EQ(answer_of(s, "value at 500 NM"), 0.5f);
    EXPECT_FLOAT_EQ(answer_of(s, "  simulated value at\t0.5 micron "), 0.5f);
    // 20000 1/cm is 500 nm, the third grid point, where the measured value is 0.3.
    EXPECT_FLOAT_EQ(answer_of(s, "measured value at 20000 1/cm"), 0.3f);
    EXPECT_FLOAT_EQ(answer_of(s, "angle of incidence"), 0.0f);

    // A bad number or unit shows both messages and gives no number.
    for (const char* bad : {"value at 500 furlongs", "measured value at five nm"}) {
        // Cleared in each round, so that the count of two belongs to one request and the check
        // after the loop sees the messages of the last one.
        scripted_dialogs().clear();
        float untouched = -1.0f;
        EXPECT_FALSE(s.evaluate_request(QString::fromLatin1(bad), untouched)) << bad;
        EXPECT_EQ(untouched, -1.0f);
        const QStringList shown = scripted_dialogs().messages();
        ASSERT_EQ(shown.size(), 2) << bad;
        EXPECT_EQ(shown[1], QStringLiteral("Error in function evaluation! Argument:") + QString::fromLatin1(bad));
    }
    EXPECT_EQ(scripted_dialogs().messages()[0],
              QStringLiteral("Error in function argument! \"n at\" must be followed by a number!"));

    // Unknown requests, and keywords not followed by a blank, leave the number alone.
    for (const char* unknown : {"values at 500 nm", "value at500 nm", "colour of the sky", ""}) {
        float untouched = -1.0f;
        EXPECT_FALSE(s.evaluate_request(QString::fromLatin1(unknown), untouched)) << unknown;
        EXPECT_EQ(untouched, -1.0f);
    }
}

TEST_F(SpectrumRequests, SampledMeansIntegralsAndWholeRange)
{
    // Measured = X / 1000 on the grid, so the samples at 450, 550, 650 are 0.45, 0.55, 0.65.
    TSpectrum_simulation& s = spectrum(QStringLiteral("2"), {0.4f, 0.45f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f});
    // The interval is cut into three parts of 100 nm and sampled at their middles. The average is
    // (0.45 + 0.55 + 0.65) / 3 = 0.55; the integral multiplies the sum 1.65 by the width 100,
    // giving 165.
    EXPECT_NEAR(answer_of(s, "measured average 400 700 3"), 0.55f, 1e-6);
    EXPECT_NEAR(answer_of(s, "measured integral 400 700 3"), (0.45f + 0.55f + 0.65f) * 100, 1e-4);
    EXPECT_NEAR(answer_of(s, "simulated average 400 700 3"), 2.0f, 1e-6);
    // Two parts of 150 nm with the value 2 each: (2 + 2) * 150 = 600.
    EXPECT_NEAR(answer_of(s, "simulated integral 400 700 2"), 600.0f, 1e-3);
    // Refused in turn: bounds in falling order, a sample count below one, a missing count, and a
    // bound that is no number.
    for (const char* refused : {"measured average 700 400 3", "measured average 400 700 0.4",
                                "measured average 400 700", "simulated integral 400 x 3"}) {
        float untouched = -1.0f;
        EXPECT_FALSE(s.evaluate_request(QString::fromLatin1(refused), untouched)) << refused;
        EXPECT_EQ(untouched, -1.0f) << refused;
    }

    EXPECT_NEAR(answer_of(s, "whole range measured average"), 0.55f, 1e-6);
    EXPECT_NEAR(answer_of(s, "whole range measured amplitude"), 0.3f, 1e-6);
    EXPECT_FLOAT_EQ(answer_of(s, "whole range measured minimum"), 0.4f);
    EXPECT_FLOAT_EQ(answer_of(s, "Whole Range Measured Maximum"), 0.7f);
    // The interpolated ends compete with the grid points inside. The highest grid point is 0.55 at
    // 550 nm, but the end at 580 nm gives 0.55 + 0.6 * 0.05 = 0.58 and wins, which the position
    // request confirms.
    EXPECT_NEAR(answer_of(s, "measured interval maximum 420 580"), 0.58f, 1e-6);
    EXPECT_NEAR(answer_of(s, "measured interval maximum position 420 580"), 580.0f, 1e-3);
    EXPECT_NEAR(answer_of(s, "simulated interval minimum 420 580"), 2.0f, 1e-6);
}

TEST_F(SpectrumRequests, IntervalDifferences)
{
    // Simulated 0; measured 0.3 at 500 nm and -0.2 elsewhere: difference -0.3 at 500, +0.2 elsewhere.
    TSpectrum_simulation& s = spectrum(QStringLiteral("0"), {-0.2f, -0.2f, 0.3f, -0.2f, -0.2f, -0.2f, -0.2f});
    // Largest goes by size without sign, so the -0.3 at 500 nm counts as 0.3 and beats the 0.2
    // elsewhere. Minimum and maximum keep the sign.
    EXPECT_NEAR(answer_of(s, "largest difference in interval 400 700"), 0.3f, 1e-6);
    EXPECT_NEAR(answer_of(s, "minimum difference in interval 400 700"), -0.3f, 1e-6);
    EXPECT_NEAR(answer_of(s, "maximum difference in interval 400 700"), 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(answer_of(s, "minimum difference position in interval 400 700"), 500.0f);
    EXPECT_FLOAT_EQ(answer_of(s, "largest difference position in interval 400 700"), 500.0f);
    // Ties keep the earlier candidate: the interpolated end a.
    EXPECT_FLOAT_EQ(answer_of(s, "maximum difference position in interval 410 700"), 410.0f);
    // An interval between two grid points uses its interpolated ends only.
    EXPECT_NEAR(answer_of(s, "minimum difference in interval 505 520"), -0.25f, 1e-6);
    // Just below the peak the second end decides: 490 nm has 0.2 and 495 nm has 0.25, so the
    // minimum lies at 495.
    EXPECT_NEAR(answer_of(s, "minimum difference in interval 490 495"), -0.25f, 1e-6);
    EXPECT_FLOAT_EQ(answer_of(s, "minimum difference position in interval 490 495"), 495.0f);
    // Bounds that are no numbers count as 0.
    EXPECT_FLOAT_EQ(answer_of(s, "maximum difference position in interval x 700"), 0.0f);

    // |meas - target|, target 0.1 everywhere.
    s.target_spectrum->set_formula(QStringLiteral("0.1"));
    s.target_spectrum->recalc();
    // Away from 500 nm it is |-0.2 - 0.1| = 0.3, while at 500 nm it is |0.3 - 0.1| = 0.2, so the
    // larger value comes from the negative side.
    EXPECT_NEAR(answer_of(s, "amplitude of measurement-target in interval 400 700"), 0.3f, 1e-6);
}

TEST_F(SpectrumRequests, ColourCoordinatesOfSimulatedAndMeasuredSpectrum)
{
    TSpectrum_simulation& s = spectrum(QStringLiteral("1"), std::vector<float>(7, 0.25f));
    s.set_range(380.0f, 780.0f, 81, spec_unit_type::nanometer);
    s.experiment->set_range(380.0f, 780.0f, 81, spec_unit_type::nanometer);
    s.experiment->y_data.assign(81, 0.25f);
    // Tables with one illuminant "D65", equal-energy light and flat colour-matching functions.
    color_factors tables;
    for (int32_t i = 0; i < color_factors::sample_points; ++i) {
        // Steps of 5 nm from 380 nm, matching the 81 points of both spectra. The wavenumber table
        // must describe the same positions.
        tables.c_wavelength[size_t(i)] = 380.0f + 5.0f * float(i);
        tables.c_wavenumber[size_t(i)] = 1e7f / tables.c_wavelength[size_t(i)];
    }
    tables.x.fill(1.0f);
    tables.y.fill(1.0f);
    tables.z.fill(1.0f);
    tables.number_of_illuminants = 1;
    tables.illuminant.assign(color_factors::sample_points, 1.0f);
    tables.illuminant_name = {QStringLiteral("D65")};
    tables.xn = {100, 100};
    tables.yn = {100, 100};
    tables.zn = {100, 100};
    // The global pointer now refers to a local object and has to be taken back at the end of the
    // test. The checks in between use EXPECT, which goes on after a failure, so that line is still
    // reached.
    the_color_factors = &tables;

    const float white = s.compute_color(0, 0, 0);
    const float grey = s.experiment->compute_color(0, 0, 0);
    // A reflectance of 1 must come out clearly lighter than 0.25. The requests below are then
    // compared with these direct results, so both ways have to agree.
    EXPECT_GT(white, grey + 10);
    EXPECT_FLOAT_EQ(answer_of(s, "L* D65 2°"), white);
    EXPECT_FLOAT_EQ(answer_of(s, "L* D65 2° measured"), grey);
    // An illuminant that the tables lack, an observer angle that is not offered, and a small l:
    // unlike in the other requests, letter case counts here. The texts are read as UTF-8 because
    // of the degree sign.
    for (const char* refused : {"L* D50 2°", "L* D65 5°", "l* D65 2°"}) {
        float untouched = -1.0f;
        EXPECT_FALSE(s.evaluate_request(QString::fromUtf8(refused), untouched)) << refused;
        EXPECT_EQ(untouched, -1.0f);
    }
    the_color_factors = nullptr;
}
