/*
 * Exercises the spectral helpers: unit words and texts, positions turned into wavenumbers, complex
 * arithmetic with phases and roots, small numeric functions, seeded random numbers and the sorting
 * of paired arrays. The complex functions return nothing and write through two reference
 * arguments, so each check reads the pair that the call just before it filled. Failures of the
 * string conversion are observed through the messages collected by the scripted dialogs. The
 * random generator keeps its state between calls, so it is seeded before any number is drawn.
 */
#include "foundation/spectral_unit.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr float unit_test_pi = std::numbers::pi_v<float>;

}  // namespace

// Written-out names and the short forms nm, eV and THz are matched whatever their case, while
// forms with symbols such as "1/cm" and "|m|m" must match exactly. Blanks are not trimmed: " nm"
// names no unit.
TEST(SpectralUnit, WordsNameUnits)
{
    const struct {
        const char* word;
        spec_unit_type unit;
    } cases[] = {
        {"cm^-1^", spec_unit_type::wavenumber},
        {"1/cm", spec_unit_type::wavenumber},
        {"1/CM", spec_unit_type::none},
        {"CM^-1^", spec_unit_type::none},
        {"wave number", spec_unit_type::wavenumber},
        {"WaveNumber", spec_unit_type::wavenumber},
        {"NM", spec_unit_type::nanometer},
        {"Nm", spec_unit_type::nanometer},
        {"Nanometers", spec_unit_type::nanometer},
        {"eV", spec_unit_type::electronvolt},
        {"Electron Volt", spec_unit_type::electronvolt},
        {"|m|m", spec_unit_type::micron},
        {"|M|M", spec_unit_type::none},
        {"MICRONS", spec_unit_type::micron},
        {"micrometer", spec_unit_type::micron},
        {"THZ", spec_unit_type::terahertz},
        {" nm", spec_unit_type::none},
        {"", spec_unit_type::none},
        {"furlong", spec_unit_type::none},
    };
    for (const auto& test : cases)
        EXPECT_EQ(unit_from_string(test.word), test.unit) << test.word;
}

// The numbers pin the order of the enumerators, 0 to 4. Values outside, such as 5 and 200, must
// give empty texts instead of reading past the known units.
TEST(SpectralUnit, TextsOfUnits)
{
    const struct {
        int number;
        const char* unit_text;
        const char* axis_text;
    } cases[] = {
        {0, "1/cm", "Wavenumber"}, {1, "nm", "Wavelength"}, {2, "eV", "Energy"}, {3, "micron", "Wavelength"},
        {4, "THz", "Frequency"},   {5, "", ""},             {200, "", ""},
    };
    for (const auto& test : cases) {
        const auto unit = static_cast<spec_unit_type>(test.number);
        EXPECT_EQ(unitstring_from_unit(unit), QString(test.unit_text)) << test.number;
        EXPECT_EQ(axisstring_from_unit(unit), QString(test.axis_text)) << test.number;
    }
    // Every text that describes a unit names it again.
    for (int number = 0; number <= 4; ++number) {
        const auto unit = static_cast<spec_unit_type>(number);
        // Only the unit text can be read back to one unit; the axis text "Wavelength" belongs to
        // both 1 and 3.
        EXPECT_EQ(unit_from_string(unitstring_from_unit(unit)), unit);
    }
}

TEST(SpectralUnit, PositionsAsWavenumbers)
{
    // A wavelength is inverted: 10^7 / 500 nm = 20000 per cm, and for microns 10^4 / 2.5 = 4000.
    EXPECT_EQ(wavenumber_from_spectral_position(spec_unit_type::nanometer, 500), 20000.0f);
    EXPECT_EQ(wavenumber_from_spectral_position(spec_unit_type::micron, 2.5f), 4000.0f);
    // Energy and frequency scale linearly instead: 8065 per eV, and 1000 for 29.98 THz.
    EXPECT_EQ(wavenumber_from_spectral_position(spec_unit_type::electronvolt, 1), 8065.0f);
    EXPECT_FLOAT_EQ(wavenumber_from_spectral_position(spec_unit_type::terahertz, 29.98f), 1000.0f);
    EXPECT_EQ(wavenumber_from_spectral_position(spec_unit_type::wavenumber, 1234), 1234.0f);
    // With no unit, or a number that is no enumerator, the position passes through unchanged.
    EXPECT_EQ(wavenumber_from_spectral_position(spec_unit_type::none, 1234), 1234.0f);
    EXPECT_EQ(wavenumber_from_spectral_position(static_cast<spec_unit_type>(9), 7), 7.0f);
    // A wavelength of zero gives infinity, so callers that can meet zero have to expect it.
    EXPECT_TRUE(std::isinf(wavenumber_from_spectral_position(spec_unit_type::nanometer, 0)));
}

TEST(SpectralUnit, WavenumberFromStrings)
{
    float wavenumber = -1;
    EXPECT_TRUE(wavenumber_from_strings("500", "nm", wavenumber));
    EXPECT_EQ(wavenumber, 20000.0f);
    EXPECT_TRUE(wavenumber_from_strings("2", "eV", wavenumber));
    EXPECT_EQ(wavenumber, 16130.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // The marker shows that a failing call leaves the caller's variable untouched.
    wavenumber = -1;
    // The whole text has to be a number with a decimal point: a trailing blank or a comma is
    // refused.
    EXPECT_FALSE(wavenumber_from_strings("500 ", "nm", wavenumber));
    EXPECT_FALSE(wavenumber_from_strings("5,5", "nm", wavenumber));
    EXPECT_FALSE(wavenumber_from_strings("500", "furlong", wavenumber));
    EXPECT_FALSE(wavenumber_from_strings("500", "", wavenumber));
    EXPECT_EQ(wavenumber, -1.0f);
    const QString bad_number = "Error in function argument! \"n at\" must be followed by a number!";
    // Each of the four failures adds one message, in call order: two about the number, then two
    // that quote the unknown unit.
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{bad_number, bad_number, "Error identifying spectral unit from string \"furlong\" !",
                           "Error identifying spectral unit from string \"\" !"}));
}

TEST(SpectralUnit, SinglePrecisionComplexArithmetic)
{
    float re = 0, im = 0;
    c_add(1, 2, 3, -5, re, im);
    EXPECT_EQ(re, 4.0f);
    EXPECT_EQ(im, -3.0f);
    c_sub(1, 2, 3, -5, re, im);
    EXPECT_EQ(re, -2.0f);
    EXPECT_EQ(im, 7.0f);
    // (1 + 2i)(3 - 5i) = 3 + 10 + (6 - 5)i = 13 + i. The division below undoes it and returns 1 +
    // 2i.
    c_mult(1, 2, 3, -5, re, im);
    EXPECT_EQ(re, 13.0f);
    EXPECT_EQ(im, 1.0f);
    c_div(13, 1, 3, -5, re, im);
    EXPECT_FLOAT_EQ(re, 1.0f);
    EXPECT_FLOAT_EQ(im, 2.0f);

    // The products are formed in extended precision and rounded once: 4097 * 4097 - 4096 * 4098 is
    // 1, which would be lost if each product were rounded to single first.
    c_mult(4097, 4096, 4097, 4098, re, im);
    EXPECT_EQ(re, 1.0f);
    // The imaginary part is 4097 * 4098 + 4096 * 4097 = 4097 * 8194, rounded to single only at the
    // end.
    EXPECT_EQ(im, static_cast<float>(4097.0L * 8194));
}

TEST(SpectralUnit, DoublePrecisionComplexArithmetic)
{
    double re = 0, im = 0;
    cd_add(1.5, 2, 3, -5, re, im);
    EXPECT_EQ(re, 4.5);
    EXPECT_EQ(im, -3.0);
    cd_mult(1, 2, 3, -5, re, im);
    EXPECT_EQ(re, 13.0);
    EXPECT_EQ(im, 1.0);
    cd_div(13, 1, 3, -5, re, im);
    EXPECT_DOUBLE_EQ(re, 1.0);
    EXPECT_DOUBLE_EQ(im, 2.0);
    // Division by zero yields 1e10 in both parts, neither infinity nor NaN.
    cd_div(13, 1, 0, 0, re, im);
    EXPECT_EQ(re, 1e10);
    EXPECT_EQ(im, 1e10);
}

// c_phase takes the real part first and gives angles from 0 up towards 2 pi, so 1 - i is 7 pi / 4.
// The negative imaginary axis is the exception with -pi / 2. foundation::atan2 takes y first and
// stays within -pi and pi.
TEST(SpectralUnit, PhaseAndArcTangent)
{
    const struct {
        float re, im, phase;
    } phases[] = {
        {-1, 0, unit_test_pi},         {0, -1, -unit_test_pi / 2},    {1, -1, 7 * unit_test_pi / 4},
        {0, 1, unit_test_pi / 2},      {0, 0, 0},                     {1, 0, 0},
        {-1, -1, 5 * unit_test_pi / 4}, {-1, 1, 3 * unit_test_pi / 4}, {2, 2, unit_test_pi / 4},
    };
    for (const auto& test : phases)
        EXPECT_FLOAT_EQ(c_phase(test.re, test.im), test.phase) << test.re << " " << test.im;

    EXPECT_FLOAT_EQ(foundation::atan2(1, -1), 3 * unit_test_pi / 4);
    EXPECT_FLOAT_EQ(foundation::atan2(-1, -1), -3 * unit_test_pi / 4);
    EXPECT_EQ(foundation::atan2(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(foundation::atan2(-2, 0), -unit_test_pi / 2);
    EXPECT_FLOAT_EQ(foundation::atan2(0, -3), unit_test_pi);
    // The values cover all four quadrants but no axis; the axes are checked one by one above.
    for (float y : {-3.0f, -0.5f, 0.25f, 7.0f})
        for (float x : {-2.0f, -0.1f, 0.1f, 4.0f})
            EXPECT_NEAR(foundation::atan2(y, x), std::atan2(y, x), 1e-6) << y << " " << x;
}

TEST(SpectralUnit, SquareRoots)
{
    float re = 0, im = 0;
    c_sqrt(-4, 0, re, im);
    EXPECT_NEAR(re, 0, 1e-6);
    EXPECT_FLOAT_EQ(im, 2);
    // Half the phase of -pi / 2 would give the root 1 - i; the expected one is its negative, -1 +
    // i, with a positive imaginary part.
    c_sqrt(0, -2, re, im);
    EXPECT_FLOAT_EQ(re, -1);
    EXPECT_FLOAT_EQ(im, 1);
    c_sqrt(0, 0, re, im);
    EXPECT_EQ(re, 0.0f);
    EXPECT_EQ(im, 0.0f);
    c_sqrt(3, 4, re, im);
    EXPECT_FLOAT_EQ(re, 2);
    EXPECT_FLOAT_EQ(im, 1);

    double dre = 0, dim = 0;
    cd_sqrt(0, -2, dre, dim);
    // The tolerance is that of single precision although the results are double, because the phase
    // is formed in single.
    EXPECT_NEAR(dre, -1, 1e-7);
    EXPECT_NEAR(dim, 1, 1e-7);
    // Just below the positive real axis the single-precision phase rounds up beyond 2 pi, so half
    // of it lies beyond pi: the root comes out near -1 with a negative imaginary part, which
    // cd_sqrt turns round and the uncorrected form keeps.
    cd_sqrt_no_imag_correction(1, -1e-8, dre, dim);
    EXPECT_NEAR(dre, -1, 1e-7);
    EXPECT_LT(dim, 0);
    cd_sqrt(1, -1e-8, dre, dim);
    EXPECT_NEAR(dre, 1, 1e-7);
    EXPECT_GT(dim, 0);
}

TEST(SpectralUnit, SmallHelpers)
{
    // si is sin(x) / x, with 1 returned at and very near zero, where the quotient would be 0 / 0.
    EXPECT_EQ(si(0), 1.0f);
    EXPECT_EQ(si(5e-7f), 1.0f);
    EXPECT_NEAR(si(unit_test_pi), 0, 1e-7);
    EXPECT_FLOAT_EQ(si(2), std::sin(2.0f) / 2);
    EXPECT_FLOAT_EQ(si(-2), std::sin(2.0f) / 2);

    // The temperature enters with its fourth power, 300^4 = 8.1e9, and the second argument as a
    // plain factor.
    EXPECT_FLOAT_EQ(grey_body_emission_t_eps(300, 0.5f), 0.5f * 5.670373e-8f * 8.1e9f);
    EXPECT_EQ(grey_body_emission_t_eps(300, 0), 0.0f);

    // The whole number line is mapped between the two bounds, with 0 at their middle, (2 + 6) / 2
    // = 4. Huge values approach a bound and must not pass it.
    EXPECT_EQ(inf_to_finite(0, 2, 6), 4.0);
    EXPECT_EQ(finite_to_inf(4, 2, 6), 0.0);
    EXPECT_NEAR(inf_to_finite(1e30, 2, 6), 6, 1e-12);
    EXPECT_LE(inf_to_finite(1e30, 2, 6), 6);
    EXPECT_NEAR(inf_to_finite(-1e30, 2, 6), 2, 1e-12);
    // Near a bound the way back magnifies rounding, so the tolerance grows with the square of the
    // value: about 1e-5 at -100.
    for (double value : {-100.0, -1.0, 0.3, 2.0, 55.0})
        EXPECT_NEAR(finite_to_inf(inf_to_finite(value, -1, 3), -1, 3), value, 1e-9 * (1 + value * value));
}

TEST(SpectralUnit, RandomGaussIsNormalAndRepeatable)
{
    seed_random_gauss(42);
    const float first = random_gauss(0, 1);
    const float second = random_gauss(0, 1);
    // Seeding again must replay the sequence from its first number.
    seed_random_gauss(42);
    EXPECT_EQ(random_gauss(0, 1), first);
    EXPECT_EQ(random_gauss(0, 1), second);
    EXPECT_NE(first, second);

    const int count = 20000;
    double sum = 0, sum_of_squares = 0;
    for (int i = 0; i < count; ++i) {
        const double v = random_gauss(5, 2);
        sum += v;
        sum_of_squares += v * v;
    }
    const double mean = sum / count;
    // The mean of 20000 draws with deviation 2 scatters by about 2 / sqrt(20000) = 0.014, well
    // inside 0.05.
    EXPECT_NEAR(mean, 5, 0.05);
    EXPECT_NEAR(std::sqrt(sum_of_squares / count - mean * mean), 2, 0.05);

    // A deviation of zero returns the mean exactly.
    EXPECT_EQ(random_gauss(3.5f, 0), 3.5f);
}

TEST(SpectralUnit, SortPairsByX)
{
    std::vector<float> x{3, 1, 2, 1, 0, -5};
    std::vector<float> y{30, 10, 20, 11, 0, -50};
    // Only the first five pairs are sorted, so -5 stays last. Each y travels with its x, and the
    // two pairs with x = 1 keep their order, 10 before 11.
    sort_xy_fields_by_x(x, y, 5);
    EXPECT_EQ(x, (std::vector<float>{0, 1, 1, 2, 3, -5}));
    EXPECT_EQ(y, (std::vector<float>{0, 10, 11, 20, 30, -50}));

    // A count beyond the arrays sorts what is there.
    sort_xy_fields_by_x(x, y, 100);
    EXPECT_EQ(x, (std::vector<float>{-5, 0, 1, 1, 2, 3}));
    EXPECT_EQ(y, (std::vector<float>{-50, 0, 10, 11, 20, 30}));
    // A negative count must not shrink the arrays.
    sort_xy_fields_by_x(x, y, -1);
    EXPECT_EQ(x.size(), 6u);
}
