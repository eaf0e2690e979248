/*
 * Checks the Maxwell-Garnett, Looyenga and Bruggeman formulas for the dielectric function of a
 * mixture, together with their angle, root and colour helpers. The first two work on the matrix
 * value and on t = eps_m / (eps_m - eps_p), which mixture_t must supply beforehand. Bruggeman
 * instead takes both components and constants derived from the fraction alone, with
 * bruggeman_single as the single-precision route. Results are held against pure-material limits,
 * hand-computed values and the equation that defines the mixture.
 */
#include "materials/mixing_formulas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

using cf = std::complex<float>;
using cd = std::complex<double>;

constexpr double pi = 3.141592653589793;

// The tolerance is absolute and applies to each part separately; 0 demands equality. A failure
// also prints the other part of the actual value.
void expect_near(cf actual, cf expected, float tolerance)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << "imag " << actual.imag();
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << "real " << actual.real();
}

TEST(mixing_formulas, t_of_equal_components_is_huge_and_of_zero_host_zero)
{
    // Equal components would divide by zero, so a large negative marker comes back in both parts,
    // -1e10 in single and -1e20 in double precision.
    EXPECT_EQ(mixture_t({2.5f, 0.3f}, {2.5f, 0.3f}), cf(-1e10f, -1e10f));
    EXPECT_EQ(mixture_t_double({2.5, 0.3}, {2.5, 0.3}), cd(-1e20, -1e20));
    EXPECT_EQ(mixture_t({0.0f, 0.0f}, {1.0f, 0.0f}), cf(0.0f, 0.0f));
    EXPECT_EQ(mixture_t_double({0.0, 0.0}, {1.0, 0.0}), cd(0.0, 0.0));
    // Just above the threshold the quotient is formed.
    expect_near(mixture_t({1.0f, 0.0f}, {3.0f, 0.0f}), {-0.5f, 0.0f}, 1e-7f);
    // The difference of 2e-10 gives (1 + i) / -2e-10, a real part of -5e9. The tolerance of 1e3
    // leaves room for the rounding of 1.0 + 2e-10.
    const cd t = mixture_t_double({1.0, 1.0}, {1.0 + 2e-10, 1.0});
    EXPECT_NEAR(t.real(), -0.5e10, 1e3);
}

TEST(mixing_formulas, pure_materials_at_fraction_zero_and_one_and_equal_components)
{
    // The second pair has a particle with a negative real part, and in the third the matrix has
    // the larger value.
    const std::vector<std::pair<cf, cf>> pairs = {
        {{1.0f, 0.0f}, {4.0f, 0.0f}}, {{2.25f, 0.01f}, {-20.0f, 1.5f}}, {{11.7f, 0.2f}, {1.0f, 0.0f}}};
    for (const auto& [m, p] : pairs) {
        const cf t = mixture_t(m, p);
        expect_near(maxwell_garnett(m, t, 0.0f), m, 1e-5f);
        expect_near(maxwell_garnett(m, t, 1.0f), p, 2e-5f);
        expect_near(looyenga(m, t, 0.0f), m, 1e-5f);
        // The tolerance is wider here: a single-precision cube root is cubed again, which enlarges
        // its rounding error.
        expect_near(looyenga(m, t, 1.0f), p, 2e-4f);
        const cd bm = bruggeman(m, p, bruggeman_constants_of(0.0f));
        const cd bp = bruggeman(m, p, bruggeman_constants_of(1.0f));
        expect_near(cf(bm), m, 1e-5f);
        expect_near(cf(bp), p, 1e-5f);
        expect_near(bruggeman_single(m, p, 0.0f), m, 1e-4f);
        expect_near(bruggeman_single(m, p, 1.0f), p, 1e-4f);
    }
    // Equal components: eps_m whatever the fraction.
    const cf same{3.0f, 0.4f};
    for (float f : {0.0f, 0.3f, 1.0f}) {
        // Here t is the large marker value, which makes the correction to eps_m vanish, so both
        // formulas return the matrix value.
        const cf t = mixture_t(same, same);
        expect_near(maxwell_garnett(same, t, f), same, 1e-6f);
        expect_near(looyenga(same, t, f), same, 1e-6f);
        expect_near(cf(bruggeman(same, same, bruggeman_constants_of(f))), same, 0.0f);
        expect_near(bruggeman_single(same, same, f), same, 0.0f);
    }
}

TEST(mixing_formulas, stated_values_of_the_three_formulas)
{
    // Maxwell-Garnett gives (4 + 2 + 3) / (4 + 2 - 1.5) = 2. Looyenga averages the cube roots 1
    // and 2 to 1.5, and 1.5 cubed is 3.375.
    expect_near(maxwell_garnett({1.0f, 0.0f}, mixture_t({1.0f, 0.0f}, {4.0f, 0.0f}), 0.5f), {2.0f, 0.0f}, 1e-6f);
    expect_near(looyenga({1.0f, 0.0f}, mixture_t({1.0f, 0.0f}, {8.0f, 0.0f}), 0.5f), {3.375f, 0.0f}, 1e-5f);
    // b = (3f - 1) eps_p + (2 - 3f) eps_m = 2 + 0.5. The mixture solves 2 eps^2 - b eps - eps_m
    // eps_p = 0, and its positive root is (2.5 + sqrt(38.25)) / 4, about 2.171.
    const double b = 2.5;
    const double expected = (b + std::sqrt(b * b + 32)) / 4;
    const cd eps = bruggeman({1.0, 0.0}, {4.0, 0.0}, bruggeman_constants_of(0.5f));
    EXPECT_NEAR(eps.real(), expected, 1e-12);
    EXPECT_NEAR(eps.real(), 2.171, 1e-3);
    EXPECT_NEAR(bruggeman_single({1.0f, 0.0f}, {4.0f, 0.0f}, 0.5f).real(), expected, 1e-5);
    // The closed-form Maxwell-Garnett expression.
    const cf m{2.0f, 0.1f}, p{-5.0f, 2.0f};
    const float f = 0.3f;
    const cf closed = m * (p + 2.0f * m + 2.0f * f * (p - m)) / (p + 2.0f * m - f * (p - m));
    expect_near(maxwell_garnett(m, mixture_t(m, p), f), closed, 1e-5f);
}

TEST(mixing_formulas, bruggeman_satisfies_its_equation_for_complex_components)
{
    const cd m{2.25, 0.05}, p{-15.0, 4.0};
    for (float f : {0.05f, 0.2f, 1.0f / 3.0f, 0.5f, 0.7f, 0.95f}) {
        const cd eps = bruggeman(m, p, bruggeman_constants_of(f));
        const double fd = f;
        // The defining equation: the polarisation terms of both components, weighted by their
        // fractions, must cancel. Dividing by the size of the matrix term makes the limit
        // relative.
        const cd residual = (1 - fd) * (m - eps) / (m + 2.0 * eps) + fd * (p - eps) / (p + 2.0 * eps);
        const cd scale = (1 - fd) * m / (m + 2.0 * eps);
        EXPECT_LT(std::abs(residual) / std::abs(scale), 1e-4) << f;
        // The quadratic has two roots; for these absorbing components the one with a non-negative
        // imaginary part is required.
        EXPECT_GE(eps.imag(), 0.0) << f;
        const cf single = bruggeman_single(cf(m), cf(p), f);
        EXPECT_LT(std::abs(cd(single) - eps) / std::abs(eps), 1e-4) << f;
    }
    // A matrix of exactly 0 gives the limit instead of a division by t = 0.
    EXPECT_LT(std::abs(bruggeman({0.0, 0.0}, {4.0, 0.0}, bruggeman_constants_of(0.2f))), 1e-12);
    // With a zero matrix the result is eps_p (3f - 1) / 2 above f = 1/3 and 0 below. At 0.6 that
    // is 4 * 0.8 / 2 = 1.6, at 0.2 it is 0.
    const cd above = bruggeman({0.0, 0.0}, {4.0, 0.0}, bruggeman_constants_of(0.6f));
    EXPECT_NEAR(above.real(), 4.0 * (3 * 0.6 - 1) / 2, 1e-6);
}

TEST(mixing_formulas, bruggeman_spectrum_clears_negative_imaginary_parts_only_there)
{
    // A gain medium as matrix gives a negative imaginary part.
    const std::vector<float> re_m{2.0f, 2.0f}, im_m{-0.5f, 0.5f}, re_p{4.0f, 4.0f}, im_p{0.0f, 0.0f};
    std::vector<float> re(2), im(2);
    bruggeman_spectrum(re_m, im_m, re_p, im_p, 0.2f, re, im);
    // The scalar function serves as reference because it keeps the sign. The spectrum must take
    // over its real part and set just the negative imaginary part to 0.
    const cd gain = bruggeman({2.0, -0.5}, {4.0, 0.0}, bruggeman_constants_of(0.2f));
    // If this were not negative, the zero expected from the spectrum would prove nothing.
    ASSERT_LT(gain.imag(), 0.0);
    EXPECT_FLOAT_EQ(re[0], float(gain.real()));
    EXPECT_EQ(im[0], 0.0f);
    EXPECT_GT(im[1], 0.0f);
    EXPECT_LT(bruggeman_single({2.0f, -0.5f}, {4.0f, 0.0f}, 0.2f).imag(), 0.0f);
}

TEST(mixing_formulas, winkel_angles_and_the_looyenga_root)
{
    struct angle_case {
        double x, y, angle;
    };
    // The positive real axis gives 2 pi rather than 0, and the lower half plane gives angles above
    // pi where atan2 would give negative ones.
    for (const angle_case& c : std::vector<angle_case>{{1, 1, pi / 4},
                                                        {1, 0, 2 * pi},
                                                        {1, -1, 7 * pi / 4},
                                                        {-1, 1, 3 * pi / 4},
                                                        {-1, -1, 5 * pi / 4},
                                                        {-1, 0, pi},
                                                        {0, 2, pi / 2},
                                                        {0, -2, 3 * pi / 2}})
        EXPECT_NEAR(winkel(c.x, c.y), c.angle, 1e-15) << c.x << " " << c.y;

    // An arbitrary start value, to show that a refused call returns false and leaves w alone.
    cf w{7.0f, 7.0f};
    EXPECT_FALSE(looyenga_cube_root({0.0f, 0.0f}, w));
    EXPECT_EQ(w, cf(7.0f, 7.0f));
    // t = 0 (eps_m = 0): eps_m comes back.
    EXPECT_EQ(looyenga({0.0f, 0.0f}, {0.0f, 0.0f}, 0.5f), cf(0.0f, 0.0f));
    // A purely imaginary t takes the angle rule at x = 0: (t - 1) / t = 8 e^{i 0}: rho 2.
    ASSERT_TRUE(looyenga_cube_root(mixture_t({1.0f, 0.0f}, {8.0f, 0.0f}), w));
    expect_near(w, {2.0f, 0.0f}, 1e-6f);
    ASSERT_TRUE(looyenga_cube_root({0.0f, 1.0f}, w));
    // For t = i the quotient (t - 1) / t is 1 + i with modulus sqrt(2), so the root has the
    // modulus 2^(1/6), about 1.122.
    EXPECT_NEAR(std::abs(w), std::cbrt(std::sqrt(2.0)), 1e-6);
}

TEST(mixing_formulas, upper_square_root_has_its_cut_along_the_positive_real_axis)
{
    const double h = std::sqrt(2.0);
    // Crossing the positive real axis flips the real part: 3 + 4i gives 2 + i, but 3 - 4i gives -2
    // + i.
    const std::vector<std::pair<cd, cd>> roots = {{{4, 0}, {2, 0}},   {{-4, 0}, {0, 2}}, {{0, -4}, {-h, h}},
                                                  {{0, 4}, {h, h}},   {{3, 4}, {2, 1}},  {{3, -4}, {-2, 1}},
                                                  {{-3, -4}, {-1, 2}}, {{0, 0}, {0, 0}}};
    for (const auto& [z, root] : roots) {
        const cd s = upper_sqrt(z);
        EXPECT_NEAR(s.real(), root.real(), 1e-15) << z;
        EXPECT_NEAR(s.imag(), root.imag(), 1e-15) << z;
        // Checked without tolerance, since the comparison above would let a tiny negative
        // imaginary part through.
        EXPECT_GE(s.imag(), 0.0) << z;
    }
}

TEST(mixing_formulas, colours_blend_by_fraction_per_channel)
{
    // Red rises while green and blue fall, so both signs of the difference occur. At one half red
    // is 127.5, cut to 127.
    const color_ref matrix = rgb_color(0, 100, 255), particle = rgb_color(255, 0, 10);
    EXPECT_EQ(blend_colour(matrix, particle, 0.0f), matrix);
    EXPECT_EQ(blend_colour(matrix, particle, 1.0f), particle);
    // trunc toward zero on a negative difference: 100 - 100*0.5 = 50, 255 - 245*0.5 = 132.5 -> 132.
    EXPECT_EQ(blend_colour(matrix, particle, 0.5f), rgb_color(127, 50, 132));
    // A fraction read from a file may be anything; the colour stays between the two.
    for (const float f : {NAN, -INFINITY, -1e30f, -0.5f})
        EXPECT_EQ(blend_colour(matrix, particle, f), matrix) << f;
    for (const float f : {INFINITY, 1e30f, 3.0f})
        EXPECT_EQ(blend_colour(matrix, particle, f), particle) << f;
}

}  // namespace
