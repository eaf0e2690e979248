#include "spectra/spectrum_simulation.h"

#include "spectra/tests/spectrum_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Spectra of type "None" whose combining formula gives the simulated values, against a measured
// spectrum of zeros unless a test gives it values.
class SpectrumDeviation : public spectrum_test {
protected:
    TSpectrum_simulation& simulated(const QString& formula, float minimum = 500.0f, float maximum = 600.0f,
                                    int32_t points = 3)
    {
        TSpectrum_simulation& spectrum = new_spectrum(minimum, maximum, points);
        spectrum.spectrum_type = no_quantity;
        spectrum.experiment->set_range(minimum, maximum, points, spec_unit_type::nanometer);
        spectrum.experiment->set_zero();
        spectrum.set_formula(formula);
        spectrum.recalc();
        return spectrum;
    }
};

}  // namespace

TEST_F(SpectrumDeviation, PointDeviationByFormulasPresent)
{
    struct deviation_case {
        const char* weight;
        const char* penalty;
        double expected;
    };
    // Simulated 0.1 over a measured 0 at X = 500, 550, 600 nm.
    const deviation_case cases[] = {
        {"", "", 0.01},
        {"2", "", 0.02},
        {"", "3", 3.0},
        // Both: w p, the square not taken unless the penalty takes it.
        {"2", "Z", 0.2},
        {"2", "Z*Z", 0.02},
        // Weight and penalty see X in nm: the mean of 500, 550 and 600 times 0.01.
        {"X", "", 5.5},
        {"", "X*Y", 55.0},
        // A weight that does not parse counts as absent; a penalty that does not parse gives infinity.
        {"((", "", 0.01},
        {"", "((", INFINITY},
    };
    for (const deviation_case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weight << " / " << c.penalty);
        spectra.clear();
        TSpectrum_simulation& spectrum = new_spectrum();
        spectrum.weight_formula = QString::fromLatin1(c.weight);
        spectrum.penalty_shape_formula = QString::fromLatin1(c.penalty);
        spectrum.spectrum_type = no_quantity;
        spectrum.experiment->set_zero();
        spectrum.set_formula(QStringLiteral("0.1"));
        spectrum.recalc();
        if (std::isinf(c.expected))
            EXPECT_EQ(spectrum.fit_deviation, c.expected);
        else
            EXPECT_NEAR(spectrum.fit_deviation, c.expected, 1e-6 * std::max(1.0, std::abs(c.expected)));
        EXPECT_EQ(spectrum.penalty_shape_flag, *c.penalty != '\0');
        for (const float difference : spectrum.difference_data)
            EXPECT_FLOAT_EQ(difference, 0.1f);
    }
}

TEST_F(SpectrumDeviation, PointsBeyondTheMeasuredRangeUseItsEndValues)
{
    TSpectrum_simulation& spectrum = simulated(QStringLiteral("0"), 400.0f, 800.0f, 5);
    spectrum.experiment->set_range(500.0f, 600.0f, 2, spec_unit_type::nanometer);
    spectrum.experiment->y_data = {0.2f, 0.4f};
    spectrum.recalc();
    const std::vector<float> expected{-0.2f, -0.2f, -0.4f, -0.4f, -0.4f};
    EXPECT_EQ(spectrum.difference_data, expected);
    EXPECT_NEAR(spectrum.fit_deviation, (2 * 0.04 + 3 * 0.16) / 5, 1e-7);
}

TEST_F(SpectrumDeviation, SmallSquaresCountBesideALargeOne)
{
    // One difference of about 1 at the first point, then 1000 of 1e-4: each square of 1e-8 lies
    // below half a single's step at 1, so a sum kept in singles in order would stay at the first
    // square and give its mean alone.
    TSpectrum_simulation& spectrum = simulated(QStringLiteral("0.0001"), 400.0f, 900.0f, 1001);
    spectrum.experiment->y_data[0] = -0.9999f;
    spectrum.recalc();
    double sum = 0.0;
    for (const float difference : spectrum.difference_data)
        sum += difference * difference;
    const float first_alone = spectrum.difference_data[0] * spectrum.difference_data[0] / 1001.0f;
    EXPECT_EQ(spectrum.fit_deviation, static_cast<float>(sum / 1001));
    EXPECT_NEAR(spectrum.fit_deviation, (1.0 + 1000e-8) / 1001, 1e-7 / 1001);
    EXPECT_GT(spectrum.fit_deviation, first_alone);
}

TEST_F(SpectrumDeviation, DifferencesFollowEveryChangeOfEitherGrid)
{
    TSpectrum_simulation& spectrum = simulated(QStringLiteral("0.1"), 400.0f, 800.0f, 5);
    Tgeneric_y_field& measured = *spectrum.experiment;
    const auto measure = [&measured](float minimum, float maximum, int32_t points, spec_unit_type unit) {
        measured.set_range(minimum, maximum, points, unit);
        for (size_t i = 0; i < measured.y_data.size(); ++i)
            measured.y_data[i] = 0.03f * float(i * i % 11);
    };
    struct grid_change {
        const char* what;
        std::function<void()> change;
    };
    const grid_change changes[] = {
        {"measured grid", [&] { measure(300.0f, 900.0f, 7, spec_unit_type::nanometer); }},
        {"its range, same points", [&] { measure(350.0f, 850.0f, 7, spec_unit_type::nanometer); }},
        {"its unit", [&] { measure(0.35f, 0.85f, 7, spec_unit_type::micron); }},
        {"fewer values than points", [&] { measured.y_data.resize(3); }},
        {"a single value", [&] { measured.y_data.resize(1); }},
        {"no values", [&] { measured.y_data.clear(); }},
        {"measured again", [&] { measure(350.0f, 850.0f, 7, spec_unit_type::nanometer); }},
        {"simulated range, same points", [&] { spectrum.set_range(450.0f, 750.0f, 5, spec_unit_type::nanometer); }},
        {"simulated unit", [&] { spectrum.set_range(1.0f, 2.0f, 5, spec_unit_type::electronvolt); }},
    };
    for (const grid_change& c : changes) {
        SCOPED_TRACE(c.what);
        c.change();
        for (const bool computed : {false, true}) {
            if (computed)
                spectrum.recalc();
            else
                spectrum.compute_point_deviation();
            double sum = 0.0;
            for (int32_t i = 0; i < 5; ++i) {
                const float expected = 0.1f - measured.interpol(spectrum.wavenumber_from_point(i));
                EXPECT_EQ(spectrum.difference_data[size_t(i)], expected) << "point " << i;
                sum += expected * expected;
            }
            EXPECT_EQ(spectrum.fit_deviation, static_cast<float>(sum / 5));
        }
    }
}

TEST_F(SpectrumDeviation, IntervalAmplitudeDeviation)
{
    TSpectrum_simulation& spectrum = simulated(QStringLiteral("1"), 200.0f, 2500.0f, 2301);
    spectrum.interval_amplitude_fit = true;
    spectrum.recalc();
    // Intervals start at 200, 300, ... 2300 are finished with (0 - 1)^2 twice; 2400 stays open.
    EXPECT_EQ(spectrum.fit_deviation, 44.0f);
    EXPECT_EQ(spectrum.difference_data[0], 1.0f);

    // Amplitudes that agree add nothing, whatever the offset within an interval.
    spectrum.experiment->set_range(200.0f, 2500.0f, 2301, spec_unit_type::nanometer);
    spectrum.set_formula(QStringLiteral("MEASUREMENT+0"));
    for (size_t i = 0; i < 2301; ++i)
        spectrum.experiment->y_data[i] = float(i % 7) * 0.1f;
    spectrum.recalc();
    EXPECT_EQ(spectrum.fit_deviation, 0.0f);

    // A base length below the grid step: the start advances once per point, so every point
    // closes the interval of the point before (2300 intervals of (0 - 1)^2 twice).
    spectrum.set_formula(QStringLiteral("1"));
    spectrum.experiment->set_zero();
    spectrum.interval_amplitude_base_length = 0.25f;
    spectrum.recalc();
    EXPECT_EQ(spectrum.fit_deviation, 4600.0f);
}

TEST_F(SpectrumDeviation, FitParameters)
{
    TSpectrum_simulation& spectrum = new_spectrum();
    EXPECT_EQ(spectrum.no_of_fit_parameters(), 8);
    spectrum.names[2] = QStringLiteral("Offset");
    spectrum.angle_distribution->angle_range_factor = 1.5f;
    struct parameter_case {
        int32_t n;
        const char* name;
        int32_t decimals;
        float value;
    };
    spectrum.d = {1, 2, 3, 4, 5, 6};
    const parameter_case cases[] = {
        {0, "Noname", 2, 0.0f},
        {2, "Noname", 6, 1.0f},
        {4, "Offset", 6, 3.0f},
        {7, "Noname", 6, 6.0f},
        {8, "Scaling factor of angle range", 3, 1.5f},
        {9, "Scaling factor of angle range", 3, 1.5f},
    };
    for (const parameter_case& c : cases) {
        SCOPED_TRACE(c.n);
        int32_t decimals = -1;
        float value = -1;
        spectrum.get_fit_parameter(c.n, decimals, value);
        EXPECT_EQ(spectrum.name_of_fit_parameter(c.n), QString::fromLatin1(c.name));
        EXPECT_EQ(decimals, c.decimals);
        EXPECT_EQ(value, c.value);
    }
    spectrum.set_fit_parameter(5, 0.25f);
    spectrum.set_fit_parameter(8, 2.0f);
    EXPECT_EQ(spectrum.d[3], 0.25f);
    EXPECT_EQ(spectrum.angle_distribution->angle_range_factor, 2.0f);

    // The angle goes through its box with 2 decimals, window or not.
    spectrum.set_fit_parameter(1, 45.678f);
    EXPECT_EQ(spectrum.angle_text, QStringLiteral(" 45.68"));
    spectrum.recalc();
    int32_t decimals = 0;
    float angle = 0;
    spectrum.get_fit_parameter(1, decimals, angle);
    EXPECT_EQ(angle, 45.68f);
    EXPECT_EQ(decimals, 2);
    EXPECT_EQ(spectrum.name_of_fit_parameter(1), QStringLiteral("Angle of incidence"));
}

TEST_F(SpectrumDeviation, LimitChecksReportTheLastViolatingKind)
{
    TSpectrum_simulation& spectrum = simulated(QStringLiteral("0"), 500.0f, 600.0f, 3);
    spectrum.experimental_error_upper_limit->set_formula(QStringLiteral("0.01"));
    spectrum.experimental_error_upper_limit->recalc();
    spectrum.experimental_error_lower_limit->set_formula(QStringLiteral("-0.01"));
    spectrum.experimental_error_lower_limit->recalc();
    EXPECT_EQ(spectrum.violation_of_experimental_limits(), 0.0f);
    EXPECT_EQ(spectrum.violation_of_confidence_limits(), 0.0f);

    // Simulated - measured: +0.05 at 500 nm, 0 at 550, -0.05 at 600.
    spectrum.experiment->y_data = {-0.05f, 0.0f, 0.05f};
    spectrum.recalc();
    EXPECT_EQ(spectrum.violation_of_experimental_limits(), 2.0f);
    spectrum.experiment->y_data = {0.05f, 0.0f, -0.05f};
    spectrum.recalc();
    EXPECT_EQ(spectrum.violation_of_experimental_limits(), 1.0f);

    // The model errors widen the limits for the confidence check.
    spectrum.set_model_errors();
    EXPECT_FLOAT_EQ(spectrum.model_error_min, -0.05f);
    EXPECT_FLOAT_EQ(spectrum.model_error_max, 0.05f);
    EXPECT_EQ(spectrum.violation_of_confidence_limits(), 0.0f);
}
