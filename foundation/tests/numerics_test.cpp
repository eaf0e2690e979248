/*
 * Checks the numerical routines: natural splines and the tridiagonal solver, the Fourier
 * transform, matrix inversion, vector and complex arithmetic, wavenumber conversion and the fast
 * elementary functions. Small cases worked out by hand are compared exactly or nearly so; random
 * cases use fixed seeds and are compared with the defining formula, the standard library or a
 * round trip. Invalid input must give its error code and, where a test looks at the data, leave it
 * unchanged. Messages arrive in the list of the scripted dialogs, and the test that redirects them
 * to the message board has to restore the pop-up flag and destroy the board.
 */
#include "foundation/message_board.h"
#include "foundation/numerics/complex_numbers.h"
#include "foundation/numerics/complex_text.h"
#include "foundation/numerics/fft.h"
#include "foundation/numerics/mat_inv.h"
#include "foundation/numerics/spline.h"
#include "foundation/numerics/vector_maths.h"
#include "foundation/numerics/vectors.h"
#include "foundation/numerics/wavenumber_conversion.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <random>

namespace {

// Builds a spline from a list of knots as soon as it is constructed. The arrays have a fixed size
// and n counts the part in use, so a list must not be longer than the arrays. Tests look at error
// before they rely on the coefficients.
struct spline_fixture {
    spline_array x{}, y{}, a{}, b{}, c{}, d{};
    int32_t n = 0;
    // A value that no test expects, so an error code that was never written shows up.
    int32_t error = -99;

    spline_fixture(std::initializer_list<std::pair<float, float>> knots)
    {
        for (const auto& [kx, ky] : knots) {
            x[n] = kx;
            y[n] = ky;
            ++n;
        }
        Spline_nat(x, y, n, a, b, c, d, error);
    }
    float at(double position) const { return splinewert(position, n, x, a, b, c, d); }
};

// The spline's first and second derivative on interval i at t from its knot.
double spline_slope(const spline_fixture& s, int i, double t)
{
    // On each interval the spline is a + b t + c t^2 + d t^3, with t measured from the interval's
    // left knot and not from zero.
    return s.b[i] + 2 * s.c[i] * t + 3 * s.d[i] * t * t;
}

double spline_curvature(const spline_fixture& s, int i, double t)
{
    // c holds half the second derivative at the knot: a c of -1.5 means a curvature of -3.
    return 2 * s.c[i] + 6 * s.d[i] * t;
}

// The n x n block times its inverse, compared with the identity.
double distance_from_identity(const solver_matrix& a, const solver_matrix& inverse, int32_t n)
{
    double worst = 0;
    for (int32_t i = 0; i < n; ++i) {
        for (int32_t j = 0; j < n; ++j) {
            double sum = 0;
            for (int32_t k = 0; k < n; ++k)
                sum += a[i][k] * inverse[k][j];
            // The result is the largest error of a single element, so one wrong entry cannot be
            // averaged away by many good ones.
            worst = std::max(worst, std::fabs(sum - (i == j ? 1.0 : 0.0)));
        }
    }
    return worst;
}

solver_matrix solver_matrix_of(std::initializer_list<std::initializer_list<double>> rows)
{
    // The matrix starts as all zeros, and the rows fill its upper left corner. The tests rely on
    // this when they compare whole matrices or look at elements outside the block.
    solver_matrix m{};
    int i = 0;
    for (const auto& row : rows) {
        int j = 0;
        for (double v : row)
            m[i][j++] = v;
        ++i;
    }
    return m;
}

// The tolerance is absolute and applies to the real and imaginary part separately; callers that
// need a relative one scale it by the magnitude.
void expect_complex_near(Tcomplex actual, Tcomplex expected, double tolerance)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << "expected " << expected.real() << "," << expected.imag();
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << "expected " << expected.real() << "," << expected.imag();
}

constexpr double half_root_two = std::numbers::sqrt2 / 2;

}  // namespace

TEST(NumericsSpline, ThreeKnots)
{
    // By hand, with both intervals of length 1: 4 c1 = 3 * (-1 - 1), so c1 is -1.5; b0 is 1 + 0.5
    // = 1.5 and d0 is -0.5. At 0.5 this gives 0.75 - 0.0625 = 0.6875, and symmetry gives the same
    // at 1.5. These numbers are exact in binary, hence the exact comparisons.
    const spline_fixture s{{0, 0}, {1, 1}, {2, 0}};
    ASSERT_EQ(s.error, 0);
    EXPECT_EQ(s.c[0], 0.0f);
    EXPECT_EQ(s.c[1], -1.5f);
    EXPECT_EQ(s.c[2], 0.0f);
    EXPECT_EQ(s.b[0], 1.5f);
    EXPECT_EQ(s.at(0.5), 0.6875f);
    EXPECT_EQ(s.at(1.5), 0.6875f);
    EXPECT_EQ(s.at(0), 0.0f);
    EXPECT_EQ(s.at(1), 1.0f);
    EXPECT_EQ(s.at(2), 0.0f);
    // Outside the knots the value is 0; the outer cubics are not continued.
    EXPECT_EQ(s.at(-0.001), 0.0f);
    EXPECT_EQ(s.at(2.001), 0.0f);
}

TEST(NumericsSpline, NaturalSplineConditionsOnUnevenKnots)
{
    // The interval lengths run from 0.25 to 3, so a formula that mixes up neighbouring lengths
    // fails here although it would pass with equal spacing.
    const spline_fixture s{{-1, 2}, {0.5f, -1}, {0.75f, 0.25f}, {2, 3}, {4.5f, 3.5f}, {5, -2}, {8, 0}};
    ASSERT_EQ(s.error, 0);
    for (int i = 0; i < s.n; ++i)
        EXPECT_NEAR(s.at(s.x[i]), s.y[i], 1e-5) << "knot " << i;
    for (int i = 1; i + 1 < s.n; ++i) {
        // The cubic of interval i - 1, taken at its right end, must agree with interval i at its
        // start in value, slope and curvature.
        const double h = s.x[i] - s.x[i - 1];
        EXPECT_NEAR(s.a[i - 1] + h * (s.b[i - 1] + h * (s.c[i - 1] + h * s.d[i - 1])), s.y[i], 1e-4) << i;
        EXPECT_NEAR(spline_slope(s, i - 1, h), spline_slope(s, i, 0), 1e-4) << i;
        EXPECT_NEAR(spline_curvature(s, i - 1, h), spline_curvature(s, i, 0), 1e-4) << i;
    }
    // The curvature at the first knot comes straight from c[0] and is exactly 0. At the last knot
    // it is computed from the last cubic and carries rounding error, hence the tolerance.
    EXPECT_EQ(spline_curvature(s, 0, 0), 0.0);
    EXPECT_NEAR(spline_curvature(s, s.n - 2, s.x[s.n - 1] - s.x[s.n - 2]), 0, 1e-4);

    // A straight line comes out as itself.
    const spline_fixture line{{0, 1}, {1, 3}, {3, 7}, {3.5f, 8}};
    ASSERT_EQ(line.error, 0);
    // The positions include both end knots and points inside intervals of different length; the
    // line is 1 + 2x.
    for (double position : {0.0, 0.3, 1.7, 3.25, 3.5})
        EXPECT_NEAR(line.at(position), 1 + 2 * position, 1e-5) << position;
}

TEST(NumericsSpline, Errors)
{
    // Code 1 stands for an unusable number of knots. A knot that is not to the right of its
    // predecessor gives minus its number, counted from one: the repeated 1 is knot 3 and gives -3.
    // When knots 3 and 4 both fall back, the later one is reported as -4.
    spline_fixture two{{0, 0}, {1, 1}};
    EXPECT_EQ(two.error, 1);
    spline_fixture none{};
    EXPECT_EQ(none.error, 1);
    spline_fixture repeated{{0, 0}, {1, 1}, {1, 2}, {2, 0}};
    EXPECT_EQ(repeated.error, -3);
    spline_fixture twice_falling{{0, 0}, {1, 1}, {0.5f, 2}, {0.2f, 0}, {3, 1}};
    EXPECT_EQ(twice_falling.error, -4);

    // Fewer than three knots leave the coefficients untouched.
    spline_array x{0, 1}, y{5, 6}, a, b, c, d;
    // The sevens make any write to the coefficients visible.
    a.fill(7);
    b.fill(7);
    c.fill(7);
    d.fill(7);
    int32_t error = 0;
    Spline_nat(x, y, 2, a, b, c, d, error);
    EXPECT_EQ(error, 1);
    for (const spline_array* coefficients : {&a, &b, &c, &d})
        EXPECT_EQ((*coefficients)[0], 7.0f);
    // Too many knots give the same code as too few, and splinewert answers 0 for such counts.
    Spline_nat(x, y, 201, a, b, c, d, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(splinewert(0.5, 201, x, a, b, c, d), 0.0f);
    EXPECT_EQ(splinewert(0.5, 0, x, a, b, c, d), 0.0f);
}

TEST(NumericsSpline, TriDiagModes)
{
    // 2 x0 + x1 = 4, x0 + 3 x1 + x2 = 10, x1 + 2 x2 = 8: solution 1, 2, 3.
    std::array<float, 3> lower{0, 1, 1}, diag{2, 3, 2}, upper{1, 1, 0}, rhs{4, 10, 8};
    int32_t error = -1;
    // Mode 1 decomposes the matrix and solves in one call; the solution replaces the right-hand
    // side.
    TriDiag(1, 3, lower, diag, upper, rhs, error);
    EXPECT_EQ(error, 0);
    EXPECT_FLOAT_EQ(rhs[0], 1);
    EXPECT_FLOAT_EQ(rhs[1], 2);
    EXPECT_FLOAT_EQ(rhs[2], 3);

    std::array<float, 3> lower2{0, 1, 1}, diag2{2, 3, 2}, upper2{1, 1, 0}, rhs2{4, 10, 8};
    // Mode 2 only decomposes and leaves the right-hand side alone. Mode 3 then solves with what
    // mode 2 left in lower2, diag2 and upper2, so it depends on that earlier call. The two steps
    // together must give exactly the result of mode 1.
    TriDiag(2, 3, lower2, diag2, upper2, rhs2, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(rhs2, (std::array<float, 3>{4, 10, 8}));
    TriDiag(3, 3, lower2, diag2, upper2, rhs2, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(rhs2, rhs);
    // A decomposed system solves further right-hand sides: here 2 x0 + x1 = 3, ... for 1, 1, 1.
    rhs2 = {3, 5, 3};
    TriDiag(3, 3, lower2, diag2, upper2, rhs2, error);
    EXPECT_FLOAT_EQ(rhs2[0], 1);
    EXPECT_FLOAT_EQ(rhs2[1], 1);
    EXPECT_FLOAT_EQ(rhs2[2], 1);

    // Code 1 covers an unknown mode, an empty system and a system larger than the arrays of three.
    TriDiag(4, 3, lower, diag, upper, rhs, error);
    EXPECT_EQ(error, 1);
    TriDiag(1, 0, lower, diag, upper, rhs, error);
    EXPECT_EQ(error, 1);
    TriDiag(1, 4, lower, diag, upper, rhs, error);
    EXPECT_EQ(error, 1);

    // x0 + x1 = ., x0 + x1 + x2 = .: the second pivot vanishes.
    std::array<float, 2> zl{0, 1}, zd{1, 1}, zu{1, 0}, zr{1, 1};
    // Elimination leaves 1 - 1 * 1 = 0 as the second pivot, which gives code 2.
    TriDiag(1, 2, zl, zd, zu, zr, error);
    EXPECT_EQ(error, 2);
    // With one equation there is no elimination, so the first pivot has to be tested as well.
    std::array<float, 1> single_zero{0}, unused{0}, right{1};
    TriDiag(1, 1, unused, single_zero, unused, right, error);
    EXPECT_EQ(error, 2);
}

TEST(NumericsFft, RefusesLengthsThatAreNoPowerOfTwo)
{
    std::vector<float> re{1, 2, 3, 4, 5, 6}, im{0, 1, 0, 1, 0, 1};
    const auto re_before = re, im_before = im;
    int32_t error = 0;
    // 6 and 3 are positive but no powers of two; 0 and -4 are not positive at all.
    for (int32_t n : {6, 0, -4, 3}) {
        FastFT(n, re, im, false, error);
        EXPECT_EQ(error, 1) << n;
    }
    FastFT(8, re, im, false, error);  // longer than the arrays
    EXPECT_EQ(error, 1);
    EXPECT_EQ(re, re_before);
    EXPECT_EQ(im, im_before);
}

TEST(NumericsFft, ForwardMatchesTheSumAndInverseRestores)
{
    // A single 1 at index 0 transforms into all ones, with no scaling by the length.
    std::vector<float> re{1, 0, 0, 0}, im{0, 0, 0, 0};
    int32_t error = -1;
    FastFT(4, re, im, false, error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(re, (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(im, (std::vector<float>{0, 0, 0, 0}));

    std::mt19937 generator(7);
    std::uniform_real_distribution<float> value(-3, 3);
    // Length 1 is 2^0 and therefore valid; its transform is the value itself.
    for (int32_t n : {1, 2, 8, 16, 64}) {
        std::vector<float> x_re(n), x_im(n);
        for (int32_t j = 0; j < n; ++j) {
            x_re[j] = value(generator);
            x_im[j] = value(generator);
        }
        std::vector<float> f_re = x_re, f_im = x_im;
        FastFT(n, f_re, f_im, false, error);
        ASSERT_EQ(error, 0);
        for (int32_t k = 0; k < n; ++k) {
            // The definition, summed in double: x[j] times exp(-2 pi i j k / n). The minus sign
            // fixes the direction of the forward transform.
            std::complex<double> sum = 0;
            for (int32_t j = 0; j < n; ++j)
                sum += std::complex<double>(x_re[j], x_im[j]) * std::polar(1.0, -2 * std::numbers::pi * j * k / n);
            // The tolerance grows with n because the transform adds up n single-precision values.
            EXPECT_NEAR(f_re[k], sum.real(), 2e-5 * n) << n << " " << k;
            EXPECT_NEAR(f_im[k], sum.imag(), 2e-5 * n) << n << " " << k;
        }
        // The forward transform is unscaled, so the inverse has to divide by n for the input to
        // come back.
        FastFT(n, f_re, f_im, true, error);
        ASSERT_EQ(error, 0);
        for (int32_t j = 0; j < n; ++j) {
            EXPECT_NEAR(f_re[j], x_re[j], 1e-5) << n << " " << j;
            EXPECT_NEAR(f_im[j], x_im[j], 1e-5) << n << " " << j;
        }
    }
}

TEST(NumericsMatrix, InvertsWithPivoting)
{
    solver_matrix identity{};
    for (int i = 0; i < 5; ++i)
        identity[i][i] = 1;
    solver_matrix m = identity;
    double det = 0;
    // invertiere replaces the matrix by its inverse in place and returns the determinant
    // separately. The second argument limits the work to the leading block.
    invertiere(m, 5, det);
    EXPECT_EQ(det, 1.0);
    EXPECT_EQ(m, identity);

    // Rows 0 and 2 of an upper triangular matrix with diagonal 2, 3, -1, 4 swapped: a zero in the
    // first place forces pivoting, and the determinant is -(2 * 3 * -1 * 4).
    const solver_matrix original = solver_matrix_of({{0, 0, -1, 5}, {0, 3, 7, -2}, {2, 1, 4, 0.5}, {0, 0, 0, 4}});
    m = original;
    m[50][50] = 42;  // outside the block: untouched
    invertiere(m, 4, det);
    EXPECT_NEAR(det, 24, 1e-12);
    EXPECT_LT(distance_from_identity(original, m, 4), 1e-12);
    EXPECT_EQ(m[50][50], 42.0);
    // Column 4 lies just outside the block of 4, where an index running one too far would write.
    EXPECT_EQ(m[0][4], 0.0);

    std::mt19937 generator(3);
    std::uniform_real_distribution<double> value(-1, 1);
    solver_matrix random{};
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            random[i][j] = value(generator);
    // The inversion overwrites its argument, so the original is kept for the comparison.
    m = random;
    invertiere(m, 30, det);
    EXPECT_NE(det, 0);
    EXPECT_LT(distance_from_identity(random, m, 30), 1e-9);
    // Inverting twice gives the matrix back, and the determinants are reciprocal.
    double det_of_inverse = 0;
    invertiere(m, 30, det_of_inverse);
    EXPECT_NEAR(det * det_of_inverse, 1, 1e-9);
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j)
            EXPECT_NEAR(m[i][j], random[i][j], 1e-9);
}

TEST(NumericsMatrix, SingularMatrixIsReportedAndKept)
{
    // Rows 0 and 2 are equal, so elimination cancels one of them completely and the determinant is
    // 0.
    const solver_matrix equal_rows = solver_matrix_of({{1, 2, 3}, {4, 5, 6}, {1, 2, 3}});
    solver_matrix m = equal_rows;
    // A start value other than 0 shows that the determinant is written on failure too.
    double det = 5;
    invertiere(m, 3, det);
    EXPECT_EQ(det, 0.0);
    EXPECT_EQ(m, equal_rows);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Matrix inversion: vanishing determinant!"});

    // With error pop-ups off the text goes to the message board.
    create_message_board();
    // The board must exist before the text is sent to it. The flag is process-wide and is set back
    // right after the call, ahead of any check that could end the test.
    show_error_message_popups = false;
    invertiere(m, 3, det);
    show_error_message_popups = true;
    // Still one message, the one from the first call: the second inversion opened no dialog.
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    ASSERT_FALSE(message_board.isNull());
    EXPECT_TRUE(message_board->lines().contains("Matrix inversion: vanishing determinant!"));
    destroy_message_board();

    solver_vector b{};
    b[0] = 1;
    b[1] = 2;
    b[2] = 3;
    const solver_vector b_before = b;
    int32_t singular = 0;
    // The failed inversions above left m as it was, so it can serve here again. A singular system
    // sets the flag to 1 and keeps both the matrix and the right-hand side.
    loese_lin_gl(m, b, 3, singular);
    EXPECT_EQ(singular, 1);
    EXPECT_EQ(b, b_before);
    EXPECT_EQ(m, equal_rows);

    // Pivots below 1e-30 count as zero.
    solver_matrix tiny = solver_matrix_of({{1e-31, 0}, {0, 1e-31}});
    // On paper this matrix is invertible with determinant 1e-62, but both pivots fall below the
    // threshold, so it is treated as singular and kept.
    invertiere(tiny, 2, det);
    EXPECT_EQ(det, 0.0);
    EXPECT_EQ(tiny[0][0], 1e-31);
}

TEST(NumericsMatrix, SolvesAndMultiplies)
{
    // x + 2y = 5, 3x - y = 1: x = 1, y = 2.
    solver_matrix a = solver_matrix_of({{1, 2}, {3, -1}});
    solver_vector b{};
    b[0] = 5;
    b[1] = 1;
    b[2] = 99;  // beyond n: untouched
    // Starts at 7 so that the expected 0 must have been written by the call.
    int32_t singular = 7;
    loese_lin_gl(a, b, 2, singular);
    EXPECT_EQ(singular, 0);
    EXPECT_NEAR(b[0], 1, 1e-15);
    EXPECT_NEAR(b[1], 2, 1e-15);
    EXPECT_EQ(b[2], 99.0);
    // Solving leaves the inverse in a. The determinant is 1 * -1 - 2 * 3 = -7, so the first row of
    // the inverse is 1/7, 2/7.
    EXPECT_NEAR(a[0][0], 1.0 / 7, 1e-15);
    EXPECT_NEAR(a[0][1], 2.0 / 7, 1e-15);

    const solver_matrix m = solver_matrix_of({{1, 2}, {3, 4}});
    solver_vector x{};
    x[0] = 1;
    x[1] = -1;
    // The same vector is input and output. Row 0 gives 1 - 2 = -1 and row 1 gives 3 - 4 = -1; if
    // row 1 already used the new x[0] it would give -7.
    matrix_mult(m, x, x, 2);
    EXPECT_EQ(x[0], -1.0);
    EXPECT_EQ(x[1], -1.0);
}

TEST(NumericsVectors, Operations)
{
    line_values values;
    // The threes make an element that null_array misses visible, here at index 0 and at index 500.
    values.fill(3);
    null_array(values);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[500], 0.0);

    Tvector ex{1, 0, 0}, ey{0, 1, 0}, out;
    cross_product(ex, ey, out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 1);
    // The dot product is -2 + 1 + 12 = 11. In the cross product below, x is 2 * 4 - 3 * 0.5 = 6.5
    // and y is 3 * -2 - 1 * 4 = -10; y needs the old a.x, so the results must not be stored one by
    // one while the inputs are still in use.
    Tvector a{1, 2, 3}, b{-2, 0.5L, 4};
    EXPECT_EQ(dot_product(a, b), 11);
    cross_product(a, b, a);  // out may be an argument
    EXPECT_EQ(a.x, 6.5L);
    EXPECT_EQ(a.y, -10);
    EXPECT_EQ(a.z, 4.5L);

    // Computes 2 * (1,1,1) - 1 * (0,1,2).
    add_vectors(2, -1, Tvector{1, 1, 1}, Tvector{0, 1, 2}, out);
    EXPECT_EQ(out.x, 2);
    EXPECT_EQ(out.y, 1);
    EXPECT_EQ(out.z, 0);

    Tvector v{3, 0, 4};
    EXPECT_EQ(vector_length(v), 5);
    normalize_vector(v);
    EXPECT_EQ(v.x, 0.6L);
    EXPECT_EQ(v.z, 0.8L);
    // normalize_vector still works at a length of 1e-21, whereas set_length_vector below refuses
    // 1e-11, keeps the vector and reports it.
    Tvector tiny{1e-21L, 0, 0};
    normalize_vector(tiny);
    EXPECT_EQ(tiny.x, 1);

    set_length_vector(v, 10);
    EXPECT_NEAR(static_cast<double>(v.x), 6, 1e-15);
    EXPECT_NEAR(static_cast<double>(v.z), 8, 1e-15);
    // No message may be there yet, so the one found further down belongs to the short vector.
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    Tvector small{1e-11L, 0, 0};
    set_length_vector(small, 10);
    EXPECT_EQ(small.x, 1e-11L);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Tried to renormalize zero-vector!"});
    null_vector(v);
    EXPECT_EQ(vector_length(v), 0);
}

TEST(NumericsComplex, SquareRoots)
{
    // Of the two square roots, c__imag_sqrt returns the one with a non-negative imaginary part, so
    // -i gives -0.707 + 0.707i. c_real_sqrt below picks the one with a non-negative real part and
    // gives the opposite sign for the same number.
    expect_complex_near(c__imag_sqrt(c(-4)), c(0, 2), 1e-15);
    expect_complex_near(c__imag_sqrt(c(0, -1)), c(-half_root_two, half_root_two), 1e-15);
    expect_complex_near(c__original_sqrt(c(0, -1)), c(-half_root_two, half_root_two), 1e-15);
    EXPECT_EQ(c__imag_sqrt(zero), zero);
    EXPECT_EQ(c__original_sqrt(zero), zero);

    float re = 0, im = 0;
    c_real_sqrt(0, -1, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(half_root_two));
    EXPECT_FLOAT_EQ(im, static_cast<float>(-half_root_two));
    c_real_sqrt(0, 0, re, im);
    EXPECT_EQ(re, 0.0f);
    EXPECT_EQ(im, 0.0f);

    // Covers both real directions, all four quadrants, a number almost on the imaginary axis and
    // one almost on the negative real axis.
    const Tcomplex table[] = {c(4), c(-4), c(3, 4), c(3, -4), c(-3, 4), c(-3, -4), c(1e-3, 1e5), c(-7, 1e-9)};
    for (const Tcomplex z : table) {
        const Tcomplex root = c__imag_sqrt(z);
        EXPECT_GE(root.imag(), 0);
        // Squaring the root must give z back. The tolerance scales with the magnitude, since the
        // entries range from 4 to 1e5.
        expect_complex_near(c__mult(root, root), z, 1e-12 * c__abs(z));
        if (std::fabs(z.imag()) > 1e-6 * c__abs(z))  // the textbook form cancels near the real axis
            expect_complex_near(c__original_sqrt(z), root, 1e-12 * std::sqrt(c__abs(z)));
        // This version works in single precision, hence the wider tolerance of 1e-6.
        c_real_sqrt(static_cast<float>(z.real()), static_cast<float>(z.imag()), re, im);
        EXPECT_GE(re, 0);
        expect_complex_near(c__mult(c(re, im), c(re, im)), z, 1e-6 * c__abs(z));
    }
    // Far from the imaginary axis the small part keeps its digits.
    expect_complex_near(c__imag_sqrt(c(1, 1e-10)), c(1, 5e-11), 1e-20);
}

TEST(NumericsComplex, Arithmetic)
{
    const Tcomplex a = c(1, 2), b = c(3, -5);
    EXPECT_EQ(c__add(a, b), c(4, -3));
    EXPECT_EQ(c__sub(a, b), c(-2, 7));
    EXPECT_EQ(c__mult(a, b), c(13, 1));
    expect_complex_near(c__div(c(13, 1), b), a, 1e-15);
    // The squared magnitude, 9 + 25 = 34, without a root.
    EXPECT_EQ(c__power(b), 34.0);
    EXPECT_EQ(c__abs(c(3, 4)), 5.0);
    EXPECT_EQ(abs_complex(c(-3, 4)), 5.0);
    EXPECT_EQ(c(int32_t{7}), c(7.0, 0.0));
    EXPECT_EQ(one, c(1.0));

    expect_complex_near(c__exp(c(1, std::numbers::pi / 2)), c(0, std::numbers::e), 1e-15);
    // e^1000 is too large for a double. The magnitude is held at 1e300 while the direction, here
    // 45 degrees, is kept, so both parts stay finite.
    const Tcomplex huge = c__exp(c(1000, std::numbers::pi / 4));
    EXPECT_NEAR(huge.real(), 1e300 * half_root_two, 1e285);
    EXPECT_NEAR(huge.imag(), 1e300 * half_root_two, 1e285);

    // Phases run from 0 up to 2 pi, not from -pi to pi: -i gives 3 pi / 2. Zero has no direction
    // and gives 0.
    const struct {
        Tcomplex z;
        double phase;
    } phases[] = {
        {zero, 0},
        {c(1), 0},
        {c(0, 1), std::numbers::pi / 2},
        {c(-1), std::numbers::pi},
        {c(0, -1), 3 * std::numbers::pi / 2},
        {c(1, -1), 7 * std::numbers::pi / 4},
    };
    for (const auto& test : phases)
        EXPECT_DOUBLE_EQ(c__phase(test.z), test.phase) << test.z.real() << " " << test.z.imag();

    float re = 0, im = 0;
    // The single nearest to pi is about 8.7e-8 too large, so the imaginary part is not exactly 0
    // but stays within 1e-7.
    c_exp(0, static_cast<float>(std::numbers::pi), re, im);
    EXPECT_FLOAT_EQ(re, -1);
    EXPECT_NEAR(im, 0, 1e-7);
    EXPECT_EQ(c_length(3, -4), 5.0f);

    const std::complex<double> factors[] = {{1, 2}, {-0.5, 3}, {2, -1}, {0.25, 0.75}, {-1, -1}, {3, 0.5}};
    std::complex<double> four = 1, six = 1;
    // The first four factors go into one product and the last two into the other, which is then
    // multiplied by the first to cover all six.
    for (int i = 0; i < 6; ++i)
        (i < 4 ? four : six) *= factors[i];
    six *= four;
    c_multmany1(1, 2, -0.5f, 3, 2, -1, 0.25f, 0.75f, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(four.real()));
    EXPECT_FLOAT_EQ(im, static_cast<float>(four.imag()));
    c_multmany2(1, 2, -0.5f, 3, 2, -1, 0.25f, 0.75f, -1, -1, 3, 0.5f, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(six.real()));
    EXPECT_FLOAT_EQ(im, static_cast<float>(six.imag()));
    // The root of the product must have the sign that std::sqrt chooses, with a non-negative real
    // part.
    c_sqrt_multmany1(1, 2, -0.5f, 3, 2, -1, 0.25f, 0.75f, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(std::sqrt(four).real()));
    EXPECT_FLOAT_EQ(im, static_cast<float>(std::sqrt(four).imag()));
    c_sqrt_multmany2(1, 2, -0.5f, 3, 2, -1, 0.25f, 0.75f, -1, -1, 3, 0.5f, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(std::sqrt(six).real()));
    EXPECT_FLOAT_EQ(im, static_cast<float>(std::sqrt(six).imag()));
    // The quotient (-8 + 6i) / 2 is -4 + 3i, and the root is taken of that.
    c_sqrt_div(-8, 6, 2, 0, re, im);
    EXPECT_FLOAT_EQ(re, static_cast<float>(std::sqrt(std::complex<double>(-4, 3)).real()));
    EXPECT_FLOAT_EQ(im, static_cast<float>(std::sqrt(std::complex<double>(-4, 3)).imag()));
}

TEST(NumericsComplex, VectorsAndMatrices)
{
    Tcomplexvector v{c(3, 0), c(0, 4), zero};
    // The length uses squared magnitudes, 9 + 16 = 25. Squaring the complex numbers themselves
    // would give 9 - 16.
    EXPECT_EQ(length_complex(v), 5.0);
    norm_complex(v);
    expect_complex_near(v[0], c(0.6), 1e-15);
    expect_complex_near(v[1], c(0, 0.8), 1e-15);
    Tcomplexvector tiny{c(1e-11), zero, zero};
    // Below some small length norm_complex leaves the vector as it is, without dividing by a value
    // near zero.
    norm_complex(tiny);
    EXPECT_EQ(tiny[0], c(1e-11));

    Tcomplexvector a{c(1, 1), c(2), c(0, -1)}, b{c(0, 1), c(1), c(3)}, out;
    complex_cross_product(a, b, out);
    // (a1 b2 - a2 b1, a2 b0 - a0 b2, a0 b1 - a1 b0), no conjugation.
    EXPECT_EQ(out[0], c(6, 1));
    // The term a2 b0 is -i times i, which is 1, and subtracting 3 + 3i gives -2 - 3i. Conjugating
    // one factor would turn the 1 into -1.
    EXPECT_EQ(out[1], c(-2, -3));
    EXPECT_EQ(out[2], c(1, -1));

    const complex_matrix2 m{{{c(1), c(0, 1)}, {c(2, -1), c(-1)}}};
    Tcomplexvector2 x{c(1, 1), c(2)};
    // Input and output are the same vector, so both old components have to be kept until both rows
    // are done: row 1 is (2 - i)(1 + i) - 2 = 1 + i and needs the old x[0].
    mult_matrix(x, m, x);
    EXPECT_EQ(x[0], c(1, 3));
    EXPECT_EQ(x[1], c(1, 1));

    const complex_matrix2 n{{{c(0, 1), c(1)}, {c(3), c(1, 1)}}};
    // The order matters: element (0,0) of m times n is i + 3i = 4i, with rows taken from m and
    // columns from n.
    const complex_matrix2 product = matrix_matrix(m, n);
    EXPECT_EQ(product[0][0], c(0, 4));
    EXPECT_EQ(product[0][1], c(0, 1));
    EXPECT_EQ(product[1][0], c(-2, 2));
    EXPECT_EQ(product[1][1], c(1, -2));
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            EXPECT_EQ(column_row(m, n, i, j), product[i][j]);

    complex_matrix4 p{}, q{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            p[i][j] = c(i + 1, j);
            q[i][j] = i == j ? one : zero;
        }
    }
    // q is the identity plus i in the upper right corner, so the product repeats p except in its
    // last column, which gains i times column 0.
    q[0][3] = c(0, 1);
    const complex_matrix4 pq = matrix_matrix(p, q);
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(pq[i][j], p[i][j]);
        EXPECT_EQ(pq[i][3], c__add(p[i][3], c__mult(p[i][0], c(0, 1))));
        EXPECT_EQ(column_row(p, q, i, 3), pq[i][3]);
    }
}

TEST(NumericsComplex, Texts)
{
    EXPECT_EQ(comtostr(c(1.5, 2)), "1.5000000000  +2.0000000000 I");
    EXPECT_EQ(comtostr(c(-0.25, -3)), "-0.2500000000  -3.0000000000 I");
    // The value is first rounded to 1.2346 and only then written with ten decimals, so the last
    // six are always filled with zeros. A zero imaginary part gets a plus sign.
    EXPECT_EQ(comtostr(c(1.23456789, 0)), "1.2346000000  +0.0000000000 I");

    const complex_matrix2 m{{{c(1), c(0, 1)}, {c(2, -1), zero}}};
    out_matrix2(m, "M");
    // The whole matrix is one message: the title and the rows are separated by carriage returns
    // and the elements of a row by a blank.
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"M\r1.0000000000  +0.0000000000 I 0.0000000000  +1.0000000000 I\r"
                          "2.0000000000  -1.0000000000 I 0.0000000000  +0.0000000000 I"});
}

TEST(NumericsWavenumber, ConvertToWavenumber)
{
    // Wavenumbers are per centimetre: 1e7 / 500 nm is 20000 and 1e4 / 2.5 microns is 4000. For
    // wavelengths that are zero, negative or tiny the result is 1e10 instead of a division by zero
    // or a negative number. The wavenumber unit and none pass the value through.
    const struct {
        float x;
        spec_unit_type unit;
        float wavenumber;
    } cases[] = {
        {500, spec_unit_type::nanometer, 20000},
        {0, spec_unit_type::nanometer, 1e10f},
        {5e-11f, spec_unit_type::nanometer, 1e10f},
        {-3, spec_unit_type::nanometer, 1e10f},
        {1, spec_unit_type::electronvolt, 8065.452f},
        {2.5f, spec_unit_type::micron, 4000},
        {0, spec_unit_type::micron, 1e10f},
        {29.97925f, spec_unit_type::terahertz, 1000},
        {1234, spec_unit_type::wavenumber, 1234},
        {1234, spec_unit_type::none, 1234},
    };
    for (const auto& test : cases)
        EXPECT_FLOAT_EQ(convert_to_wn(test.x, test.unit), test.wavenumber)
            << test.x << " in unit " << static_cast<int>(test.unit);
    // The optical computation's constants differ from those of the spectral axes.
    EXPECT_NE(convert_to_wn(1, spec_unit_type::electronvolt),
              wavenumber_from_spectral_position(spec_unit_type::electronvolt, 1));
}

namespace {

// The distance of two doubles in units in the last place of the expected one.
double ulps(double value, double expected)
{
    // Equal values end here, which also covers two equal infinities, whose difference would be
    // NaN.
    if (value == expected)
        return 0;
    // The gap to the next larger double sets the unit, so the measure adapts to the magnitude of
    // the expected value.
    const double unit = std::nextafter(std::fabs(expected), INFINITY) - std::fabs(expected);
    return std::fabs(value - expected) / unit;
}

}  // namespace

TEST(NumericsVectorMaths, ExpSinCosAndArctangentFollowTheLibrary)
{
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    // The scales run from arguments near zero, where the result is almost 1, up to 700, close to
    // the overflow of a double at about 709.8.
    for (double scale : {1e-6, 0.5, 3.0, 40.0, 700.0}) {
        for (int i = 0; i < 20000; ++i) {
            const double x = unit(engine) * scale;
            ASSERT_LE(ulps(vector_exp(x), std::exp(x)), 2) << x;
        }
    }
    for (double scale : {1e-6, 1.0, 10.0, 1e4, 1e7, 9e7}) {
        for (int i = 0; i < 20000; ++i) {
            const double x = unit(engine) * scale;
            double sine;
            double cosine;
            vector_sincos(x, sine, cosine);
            // Near the zeros a relative measure means nothing: the error against the unit circle.
            ASSERT_NEAR(sine, std::sin(x), 2.5e-16 * std::max(1.0, std::fabs(x) * 1e-8)) << x;
            // With arguments up to 9e7 the factor behind the 2.5e-16 stays at 1, so the bound is
            // the same for the whole loop.
            ASSERT_NEAR(cosine, std::cos(x), 2.5e-16 * std::max(1.0, std::fabs(x) * 1e-8)) << x;
        }
    }
    for (double scale : {1e-6, 0.6, 2.5, 100.0, 1e12}) {
        for (int i = 0; i < 20000; ++i) {
            const double x = unit(engine) * scale;
            ASSERT_LE(ulps(vector_atan(x), std::atan(x)), 2) << x;
        }
    }
    struct edge {
        double x, exp, atan;
    };
    // At 800 the exponential has left the range of a double in both directions and gives 0 or
    // infinity. For large x the arctangent is close to pi / 2 - 1 / x; the next term is about
    // 6.5e-10, within the tolerance of 1e-9.
    for (const edge& e : {edge{0, 1, 0}, edge{-800, 0, -std::numbers::pi / 2 + 1 / 800.0},
                          edge{800, INFINITY, std::numbers::pi / 2 - 1 / 800.0}}) {
        EXPECT_EQ(vector_exp(e.x), e.exp) << e.x;
        EXPECT_NEAR(vector_atan(e.x), e.atan, 1e-9) << e.x;
    }
    EXPECT_EQ(vector_atan(INFINITY), std::numbers::pi / 2);
}

// Every single, finite or not, sampled across its bit patterns (and the edges): no overflow inside
// (the sanitizer stops the test there), the library's answer where the kernels promise it,
// the documented one outside.
TEST(NumericsVectorMaths, EverySingleIsTakenWithoutOverflow)
{
    std::vector<float> arguments{0.0f, -0.0f, INFINITY, -INFINITY, NAN, -NAN, FLT_MAX, -FLT_MAX, FLT_MIN,
                                 -FLT_MIN, 1e-45f, -1e-45f, 1e20f, -1e20f, -3e15f, -6e15f};
    // The counter has 64 bits because a 32-bit one could never exceed UINT32_MAX and the loop
    // would not end. The odd step changes the low bits as well and gives about a million
    // arguments.
    for (uint64_t bits = 0; bits <= UINT32_MAX; bits += 4093)
        arguments.push_back(std::bit_cast<float>(uint32_t(bits)));
    for (const float single : arguments) {
        const double x = single;
        const double e = vector_exp(x);
        // NaN must be tested first: it fails both comparisons that follow and would end up in the
        // accuracy check. Beyond -708 and 709 the kernel answers a flat 0 or infinity, although
        // std::exp still has finite nonzero values just outside those limits.
        if (std::isnan(x))
            ASSERT_TRUE(std::isnan(e));
        else if (x < -708.0)
            ASSERT_EQ(e, 0.0) << x;
        else if (x > 709.0)
            ASSERT_EQ(e, HUGE_VAL) << x;
        else
            ASSERT_LE(ulps(e, std::exp(x)), 2) << x;
        double sine;
        double cosine;
        vector_sincos(x, sine, cosine);
        if (!std::isfinite(x)) {
            ASSERT_TRUE(std::isnan(sine) && std::isnan(cosine)) << x;
        } else if (std::fabs(x) <= vector_sincos_limit) {
            // The bound is 2.5e-16 up to 1e8 and grows in proportion beyond: at 4e8 it would be
            // 1e-15. Finite arguments above vector_sincos_limit are passed in as well, but their
            // results are not compared.
            ASSERT_NEAR(sine, std::sin(x), 2.5e-16 * std::max(1.0, std::fabs(x) * 1e-8)) << x;
            ASSERT_NEAR(cosine, std::cos(x), 2.5e-16 * std::max(1.0, std::fabs(x) * 1e-8)) << x;
        }
    }
}
