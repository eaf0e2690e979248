// The colour of a spectrum from colour tables of the tests' own making: tables shaped like the real
// ones with white points computed independently, and flat tables whose results can be worked out
// by hand.
#include "objects/fields/color_factors.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/spectrum_colour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace spectrum_colour_test {

// With wavelength() running from 380 to 780 nm in steps of 5 this is 81, the length of one
// observer's or one illuminant's stretch in the tables.
constexpr int32_t points = color_factors::sample_points;

// A Gaussian of height 1 at the centre; one width away it has fallen to exp(-0.5), about 0.607.
double bell(double lambda, double centre, double width)
{
    return std::exp(-0.5 * std::pow((lambda - centre) / width, 2));
}

double wavelength(int32_t i)
{
    return 380.0 + 5.0 * i;
}

// Two observers and two illuminants (flat and sloped) over 380 ... 780 nm, with every white point
// worked out in double precision from the tables.
std::unique_ptr<color_factors> shaped_tables()
{
    auto t = std::make_unique<color_factors>();
    for (int32_t a = 0; a < color_factors::observers; ++a)
        for (int32_t i = 0; i < points; ++i) {
            // Shifts the second observer's curves by 5 nm towards longer wavelengths, so its y
            // curve peaks at 561 instead of 556 nm. Without a difference between the observers a
            // mixed-up observer index would go unnoticed.
            const double l = wavelength(i) - 5.0 * a;
            // Observers lie one after the other in the same array: observer 1 starts at index
            // points.
            const size_t k = static_cast<size_t>(a * points + i);
            t->x[k] = static_cast<float>(1.06 * bell(l, 600, 38) + 0.36 * bell(l, 446, 19));
            t->y[k] = static_cast<float>(bell(l, 556, 46));
            t->z[k] = static_cast<float>(1.78 * bell(l, 449, 23));
        }
    // Illuminants are stored one after the other as well, the flat one first, then the sloped one.
    t->illuminant.resize(2 * points);
    for (int32_t i = 0; i < points; ++i) {
        // Converts nm to wavenumbers in 1/cm: 500 nm gives 1e7 / 500 = 20000.
        t->c_wavenumber[static_cast<size_t>(i)] = static_cast<float>(1e7 / wavelength(i));
        t->illuminant[static_cast<size_t>(i)] = 100.0f;
        // Rises from 96 at 380 nm to 176 at 780 nm.
        t->illuminant[static_cast<size_t>(points + i)] = static_cast<float>(20 + wavelength(i) / 5);
    }
    // The nesting fixes the order of the white points: illuminant outside, observer inside, so a
    // pair is found at u * 2 + a. Swapping the loops would assign white points to the wrong pairs.
    for (int32_t u = 0; u < 2; ++u)
        for (int32_t a = 0; a < color_factors::observers; ++a) {
            double sx = 0, sy = 0, sz = 0;
            for (int32_t i = 0; i < points; ++i) {
                // Reads back the rounded float tables instead of evaluating the formulas again, so
                // the white points belong to exactly the numbers the tested code sees.
                const double s = t->illuminant[static_cast<size_t>(u * points + i)];
                const size_t k = static_cast<size_t>(a * points + i);
                sx += s * t->x[k];
                sy += s * t->y[k];
                sz += s * t->z[k];
            }
            // Dividing by the sum for y scales the white point to Y = 100, whatever the power of
            // the illuminant.
            t->xn.push_back(static_cast<float>(100 * sx / sy));
            t->yn.push_back(100.0f);
            t->zn.push_back(static_cast<float>(100 * sz / sy));
        }
    return t;
}

// Power 1 and colour-matching functions x_bar, 1, z_bar at every point, one illuminant, white point
// (xn, yn, zn) for both observers: X = 100 x_bar v, Y = 100 v, Z = 100 z_bar v for a flat spectrum v.
std::unique_ptr<color_factors> flat_tables(float x_bar, float z_bar, float xn, float yn, float zn)
{
    auto t = std::make_unique<color_factors>();
    // Fills the stretches of both observers, so either observer index gives the same result with
    // these tables.
    t->x.fill(x_bar);
    t->y.fill(1.0f);
    t->z.fill(z_bar);
    for (int32_t i = 0; i < points; ++i)
        t->c_wavenumber[static_cast<size_t>(i)] = static_cast<float>(1e7 / wavelength(i));
    // One stretch of points values makes one illuminant; the white points below therefore have two
    // entries, one for each observer.
    t->illuminant.assign(points, 1.0f);
    t->xn = {xn, xn};
    t->yn = {yn, yn};
    t->zn = {zn, zn};
    return t;
}

// Owns the colour tables of a test and lends them to the computing code through the global
// pointer. Until install() is called, no tables are in place.
class colour : public testing::Test {
protected:
    void install(std::unique_ptr<color_factors> t)
    {
        // The assignment deletes tables installed earlier, to which the global pointer still
        // points, so the pointer has to be set again right after it.
        tables = std::move(t);
        the_color_factors = tables.get();
    }
    // Runs before the fixture's members are destroyed, so the global pointer does not outlive the
    // tables it points to.
    void TearDown() override { the_color_factors = nullptr; }

    // A spectrum of constant value on a grid wider than the tables' and not on their points.
    void flat_spectrum(float value)
    {
        // The step is 600 / 96 = 6.25 nm: the table point at 380 nm falls between the grid points
        // 375 and 381.25, so its value has to be interpolated.
        spectrum.set_range(300, 900, 97, spec_unit_type::nanometer);
        std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), value);
    }

    std::unique_ptr<color_factors> tables;
    nv_generic_y_field spectrum{QStringLiteral("Spectrum")};
};

// A spectrum of ones passes the illuminant unchanged, so X, Y, Z equal the white point. All ratios
// to it are then 1, which gives L* = 116 - 16 = 100 and zero for the colour differences. The
// numbers 0 to 2 are L*, a*, b*, 3 to 5 X, Y, Z, 6 to 8 the chromaticities, and 9 to 11 a second
// lightness and its two colour differences.
TEST_F(colour, a_spectrum_of_ones_is_the_white_point)
{
    install(shaped_tables());
    flat_spectrum(1);
    for (int32_t illu = 0; illu < 2; ++illu)
        for (int32_t angle = 0; angle < 2; ++angle) {
            SCOPED_TRACE(testing::Message() << "illuminant " << illu << " observer " << angle);
            EXPECT_NEAR(spectrum.compute_color(4, illu, angle), 100.0f, 1e-4);
            EXPECT_NEAR(spectrum.compute_color(0, illu, angle), 100.0f, 1e-3);
            EXPECT_NEAR(spectrum.compute_color(1, illu, angle), 0.0f, 1e-3);
            EXPECT_NEAR(spectrum.compute_color(2, illu, angle), 0.0f, 1e-3);
            EXPECT_NEAR(spectrum.compute_color(9, illu, angle), 100.0f, 1e-3);
            EXPECT_NEAR(spectrum.compute_color(10, illu, angle), 0.0f, 1e-3);
            EXPECT_NEAR(spectrum.compute_color(11, illu, angle), 0.0f, 1e-3);
            // The same order in which shaped_tables() appended the white points.
            const size_t w = static_cast<size_t>(illu * 2 + angle);
            EXPECT_NEAR(spectrum.compute_color(3, illu, angle), tables->xn[w], 1e-3);
            EXPECT_NEAR(spectrum.compute_color(5, illu, angle), tables->zn[w], 1e-3);
            const float sum = tables->xn[w] + tables->yn[w] + tables->zn[w];
            EXPECT_NEAR(spectrum.compute_color(6, illu, angle), tables->xn[w] / sum, 1e-5);
            EXPECT_NEAR(spectrum.compute_color(7, illu, angle), tables->yn[w] / sum, 1e-5);
            EXPECT_NEAR(spectrum.compute_color(6, illu, angle) + spectrum.compute_color(7, illu, angle) +
                            spectrum.compute_color(8, illu, angle),
                        1.0f, 1e-6);
        }
}

TEST_F(colour, lab_rgb_agrees_with_the_single_coordinates)
{
    install(shaped_tables());
    spectrum.set_range(380, 780, 41, spec_unit_type::nanometer);
    // Values from about 0.2 up to 0.8 with the peak at 620 nm, which makes the spectrum reddish.
    for (int32_t i = 0; i < spectrum.no_points; ++i)
        spectrum.y_data[static_cast<size_t>(i)] = 0.2f + 0.6f * static_cast<float>(bell(380 + 10.0 * i, 620, 60));
    float l = 0, a = 0, b = 0, x = 0, y = 0, z = 0;
    // Starts outside 0 ... 255, so a component that is never written fails the range check at the
    // end.
    int32_t r = -1, g = -1, bl = -1;
    spectrum.compute_lab_rgb(1, 0, l, a, b, x, y, z, r, g, bl);
    // Compared for equality, without a tolerance: both ways must do the same arithmetic and round
    // alike.
    EXPECT_EQ(l, spectrum.compute_color(0, 1, 0));
    EXPECT_EQ(a, spectrum.compute_color(1, 1, 0));
    EXPECT_EQ(b, spectrum.compute_color(2, 1, 0));
    EXPECT_EQ(x, spectrum.compute_color(3, 1, 0));
    EXPECT_EQ(y, spectrum.compute_color(4, 1, 0));
    EXPECT_EQ(z, spectrum.compute_color(5, 1, 0));
    // A reddish spectrum: positive a*, red above blue.
    EXPECT_GT(a, 5.0f);
    EXPECT_GT(r, bl);
    for (const int32_t c : {r, g, bl}) {
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 255);
    }
}

TEST_F(colour, values_worked_out_by_hand)
{
    // X = 100, Y = Z = 50 against the white point (100, 100, 100).
    install(flat_tables(2, 1, 100, 100, 100));
    flat_spectrum(0.5f);
    struct coordinate_case {
        int32_t number;
        double expected;
    };
    // The ratios to the white point are 1, 0.5 and 0.5, and the cube root of 0.5 is 0.7937. That
    // gives L* = 76.07 and a* = 500 * 0.2063 = 103.15; Y and Z are equal, so b* is 0. X + Y + Z =
    // 200 gives 0.5, 0.25 and 0.25. Number 9 is 70.71 and number 10 is 0.5 * 175 * sqrt(2.04),
    // about 124.97.
    const coordinate_case cases[] = {
        {0, 116 * std::cbrt(0.5) - 16}, {1, 500 * (1 - std::cbrt(0.5))}, {2, 0},
        {3, 100}, {4, 50}, {5, 50}, {6, 0.5}, {7, 0.25}, {8, 0.25},
        {9, 100 * std::sqrt(0.5)}, {10, 0.5 * 175 * std::sqrt(0.0102 * 100 / 50 * 100)}, {11, 0},
    };
    // The tolerance is relative for expected values above 1 and absolute below: 0.02 for 100,
    // 0.0002 for 0.25.
    for (const coordinate_case& c : cases)
        EXPECT_NEAR(spectrum.compute_color(c.number, 0, 1), c.expected, 2e-4 * std::max(1.0, std::abs(c.expected)))
            << c.number;
    // Numbers outside 0 ... 11 compute nothing.
    EXPECT_EQ(spectrum.compute_color(12, 0, 0), 0.0f);
    EXPECT_EQ(spectrum.compute_color(-1, 0, 0), 0.0f);

    // X = Y = Z = 50: r = round(2.55 * 1.194 * 50) = 152, g = round(120.921), b = round(114.60975).
    install(flat_tables(1, 1, 100, 100, 100));
    // The spectrum is still the flat 0.5 from above; just the tables were exchanged.
    float l = 0, a = 0, b = 0, x = 0, y = 0, z = 0;
    int32_t r = -1, g = -1, bl = -1;
    spectrum.compute_lab_rgb(0, 0, l, a, b, x, y, z, r, g, bl);
    EXPECT_NEAR(l, 76.069261f, 1e-4);
    EXPECT_NEAR(a, 0.0f, 1e-4);
    EXPECT_NEAR(y, 50.0f, 1e-4);
    EXPECT_EQ(r, 152);
    // 120.921 becoming 121 and 114.60975 becoming 115 tells rounding from cutting off the
    // decimals.
    EXPECT_EQ(g, 121);
    EXPECT_EQ(bl, 115);
}

TEST_F(colour, rgb_components_are_clamped)
{
    install(flat_tables(1, 1, 100, 100, 100));
    // Three times the white level: red alone would be 2.55 * 1.194 * 300, about 913.
    flat_spectrum(3);
    float l = 0, a = 0, b = 0, x = 0, y = 0, z = 0;
    int32_t r = 0, g = 0, bl = 0;
    spectrum.compute_lab_rgb(0, 0, l, a, b, x, y, z, r, g, bl);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(bl, 255);
    // Only Z: red comes out negative; green takes 0.0417 Z, here beyond full scale as blue.
    install(flat_tables(0, 1, 100, 100, 100));
    // Leaves y at 1 at the first point of both observers and 0 elsewhere. The sum that scales X, Y
    // and Z stays above zero, while Y depends on the spectrum's value at 380 nm alone.
    tables->y.fill(0);
    tables->y[0] = 1;
    tables->y[points] = 1;
    // Uses the tables' own 5 nm grid, so the zero set at index 0 below hits 380 nm and leaves the
    // value at 385 nm at 1.
    spectrum.set_range(380, 780, 81, spec_unit_type::nanometer);
    std::fill(spectrum.y_data.begin(), spectrum.y_data.end(), 1.0f);
    spectrum.y_data[0] = 0;
    spectrum.compute_lab_rgb(0, 0, l, a, b, x, y, z, r, g, bl);
    EXPECT_EQ(x, 0.0f);
    EXPECT_NEAR(y, 0.0f, 1e-3);
    EXPECT_GT(z, 0.0f);
    EXPECT_EQ(r, 0);
    // Makes sure that green really exceeds the scale before clamping. The scaling sum is about 1
    // and some 80 points contribute to Z, so Z is near 8000.
    EXPECT_GT(2.55 * 0.0417 * z, 255);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(bl, 255);
}

TEST_F(colour, a_black_spectrum_gives_zeros_and_no_infinities)
{
    install(shaped_tables());
    flat_spectrum(0);
    for (int32_t number = 0; number < 12; ++number) {
        const float v = spectrum.compute_color(number, 0, 0);
        EXPECT_TRUE(std::isfinite(v)) << number;
        // Numbers 0 to 2 go through lab_f(0) = 16/116, where rounding may leave a tiny rest. The
        // others must be exactly 0, although the chromaticities would be 0/0 here.
        if (number != 0 && number != 1 && number != 2) {
            EXPECT_EQ(v, 0.0f) << number;
        }
    }
    EXPECT_NEAR(spectrum.compute_color(0, 0, 0), 0.0f, 1e-5);  // f(0) = 16/116
    // Starts at 1, so the zeros expected below must have been written by the call.
    float l = 1, a = 1, b = 1, x = 1, y = 1, z = 1;
    int32_t r = 1, g = 1, bl = 1;
    spectrum.compute_lab_rgb(0, 0, l, a, b, x, y, z, r, g, bl);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(z, 0.0f);
    EXPECT_NEAR(l, 0.0f, 1e-5);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(bl, 0);

    // An illuminant of no power and a white point of zeros divide by nothing either.
    install(flat_tables(1, 1, 0, 0, 0));
    // The scaling sum over illuminant times y is now 0, and so is the white point by which X, Y
    // and Z are divided.
    std::fill(tables->illuminant.begin(), tables->illuminant.end(), 0.0f);
    flat_spectrum(1);
    for (int32_t number = 0; number < 12; ++number)
        EXPECT_TRUE(std::isfinite(spectrum.compute_color(number, 0, 0))) << number;
}

TEST_F(colour, cube_root_from_the_threshold_on)
{
    const float t = 0.008856f;
    EXPECT_NEAR(static_cast<double>(lab_f(t)), std::cbrt(static_cast<double>(t)), 1e-15);
    // The two branches differ by about 3e-7 at the threshold, enough to tell which one was taken.
    // The tolerance of 1e-15 also requires lab_f to compute more finely than float.
    EXPECT_GT(std::abs(static_cast<double>(lab_f(t)) - (7.787 * t + 16.0 / 116)), 1e-7);
    // The largest float below the threshold, which must already lie on the straight line.
    const float below = std::nextafter(t, 0.0f);
    EXPECT_NEAR(static_cast<double>(lab_f(below)), 7.787 * below + 16.0 / 116, 1e-15);
    EXPECT_NEAR(static_cast<double>(lab_f(0)), 16.0 / 116, 1e-15);
}

TEST_F(colour, without_tables_or_with_unknown_indexes_nothing_is_computed)
{
    // No tables are installed at this point, so the global pointer is null and the computation has
    // to return 0.
    flat_spectrum(1);
    EXPECT_EQ(spectrum.compute_color(4, 0, 0), 0.0f);
    install(shaped_tables());
    EXPECT_EQ(tables->illuminant_count(), 2);
    EXPECT_EQ(spectrum.compute_color(4, 2, 0), 0.0f);
    EXPECT_EQ(spectrum.compute_color(4, 0, 2), 0.0f);
    EXPECT_EQ(spectrum.compute_color(4, -1, 0), 0.0f);
    float l = 1, a = 1, b = 1, x = 1, y = 1, z = 1;
    int32_t r = 1, g = 1, bl = 1;
    // Illuminant 5 does not exist; the outputs, preset to 1, are still expected to come back as 0.
    spectrum.compute_lab_rgb(5, 0, l, a, b, x, y, z, r, g, bl);
    EXPECT_EQ(y, 0.0f);
    EXPECT_EQ(r, 0);
    // Tables whose white points are missing hold no illuminant.
    tables->xn.pop_back();
    // Two entries of xn are left, enough for both observers of one illuminant. The count drops to
    // 1, although the illuminant values and the other white point lists still cover two.
    tables->xn.pop_back();
    EXPECT_EQ(tables->illuminant_count(), 1);

    // The older model computes the same.
    Tgeneric_y_field form;
    // The same grid and values as flat_spectrum(1), so the results of both models can be compared
    // for equality.
    form.set_range(300, 900, 97, spec_unit_type::nanometer);
    std::fill(form.y_data.begin(), form.y_data.end(), 1.0f);
    EXPECT_EQ(form.compute_color(4, 0, 1), spectrum.compute_color(4, 0, 1));
}

}  // namespace spectrum_colour_test
