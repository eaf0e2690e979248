// Colour coordinates of flat spectra and chosen tristimulus values under the shipped tables.
#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/spectrum_colour.h"

#include <gtest/gtest.h>

#include <array>

namespace {

class colour_coordinates : public ::testing::Test {
protected:
    void SetUp() override { tables.create(); }

    // Gives a spectrum with the same value at each sample point to the tables, which turn it into
    // tristimulus values and then into coordinate c. The defaults are D65 (1) and the 2-degree
    // observer (0), the white point that fractions() also uses.
    float of_flat_spectrum(float value, colour_coordinate_number c, int32_t illu = 1, int32_t angle = 0)
    {
        std::array<float, color_factors::sample_points> samples;
        samples.fill(value);
        return colour_coordinate(tables, tristimulus_from_samples(tables, samples, illu, angle),
                                 static_cast<int32_t>(c), illu, angle);
    }
    // Tristimulus values at the given fractions of the D65 2-degree white point.
    tristimulus_values fractions(float fx, float fy, float fz) const
    {
        tristimulus_values v;
        v.x = tables.xn_at(1, 0) * fx;
        v.y = tables.yn_at(1, 0) * fy;
        v.z = tables.zn_at(1, 0) * fz;
        v.sx = v.x;
        v.sy = v.y;
        v.sz = v.z;
        return v;
    }
    float hue(const tristimulus_values& v) const
    {
        return colour_coordinate(tables, v, static_cast<int32_t>(colour_coordinate_number::hue), 1, 0);
    }

    // Filled by SetUp; googletest builds a new fixture for each test, so no test sees tables
    // changed by another.
    color_factors tables;
};

TEST_F(colour_coordinates, flat_spectra)
{
    using c = colour_coordinate_number;
    EXPECT_NEAR(of_flat_spectrum(1, c::y_tristimulus), 100, 1e-4);
    EXPECT_NEAR(of_flat_spectrum(1, c::l_star), 100, 1e-4);
    EXPECT_NEAR(of_flat_spectrum(1, c::c_star), 0, 1e-3);
    // 116 times the cube root of 0.5, minus 16: 92.0693 - 16 = 76.0693.
    EXPECT_NEAR(of_flat_spectrum(0.5f, c::l_star), 76.0693, 1e-3);
    // 903.3 x 0.005 = 4.5165; the cube root formula would give about 3.84.
    EXPECT_NEAR(of_flat_spectrum(0.005f, c::l_star), 4.5165, 1e-4); // the linear branch near black
    // The white's chromaticity and its u', v' from x and y.
    const float x = of_flat_spectrum(1, c::x_chromaticity);
    const float y = of_flat_spectrum(1, c::y_chromaticity);
    EXPECT_NEAR(x, 95.0448 / (95.0448 + 100 + 108.8918), 1e-5);
    EXPECT_NEAR(of_flat_spectrum(1, c::u_prime), 4 * x / (-2 * x + 12 * y + 3), 1e-6);
    EXPECT_NEAR(of_flat_spectrum(1, c::v_prime), 9 * y / (-2 * x + 12 * y + 3), 1e-6);
    EXPECT_EQ(of_flat_spectrum(1, c::s_red), 255.0f);
    EXPECT_EQ(of_flat_spectrum(0, c::s_blue), 0.0f);
    // The 10-degree observer under A: the white point is that observer's.
    EXPECT_NEAR(of_flat_spectrum(1, c::x_tristimulus, 0, 1), 111.1457, 1e-3);
}

TEST_F(colour_coordinates, hue_by_quadrant)
{
    EXPECT_FLOAT_EQ(hue(fractions(0.5f, 0.5f, 0.3f)), 90); // a* = 0, b* > 0
    EXPECT_FLOAT_EQ(hue(fractions(0.5f, 0.5f, 0.7f)), 270);
    // With equal fractions a* and b* are both 0 and there is no angle; the result is then 0.
    EXPECT_EQ(hue(fractions(0.5f, 0.5f, 0.5f)), 0);
    // The sign of a* follows the x fraction minus the y fraction, that of b* the y fraction minus
    // the z fraction: 0.3 < 0.5 < 0.7 makes both negative.
    const float third = hue(fractions(0.3f, 0.5f, 0.7f)); // a* < 0, b* < 0
    EXPECT_GT(third, 180);
    EXPECT_LT(third, 270);
    const float first = hue(fractions(0.7f, 0.5f, 0.3f));
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 90);
}

TEST_F(colour_coordinates, black_leaves_ratios_undefined)
{
    const tristimulus_values black;
    // Ratios such as x (6) or u' (14) have a zero denominator for black. 19 and -1 lie outside the
    // named range 0 to 18.
    for (int32_t c : {6, 7, 8, 10, 11, 14, 15, 19, -1})
        EXPECT_FALSE(colour_coordinate_defined(black, c)) << c;
    for (int32_t c : {0, 1, 2, 3, 9, 12, 13, 16})
        EXPECT_TRUE(colour_coordinate_defined(black, c)) << c;
    // A grey of 0.2 times the white has nonzero X, Y and Z, so the ratios refused for black are
    // defined here.
    for (int32_t c = 0; c <= 18; ++c)
        EXPECT_TRUE(colour_coordinate_defined(fractions(0.2f, 0.2f, 0.2f), c)) << c;
}

} // namespace
