/*
 * Computes products, quotients, roots, exponentials and small matrix products of complex numbers
 * in two families. The routines on pairs of floats carry their values in double, pass them through
 * pair_product and principal_sqrt where a product or root is needed, and narrow to float only when
 * the outputs are written. The Tcomplex routines stay in double, and the matrix products are built
 * from c__mult and c__add. Nothing is kept between calls, so their order is free.
 */
#include "foundation/numerics/complex_numbers.h"

#include <cmath>
#include <numbers>

namespace {

// Holds intermediate results of the float routines. Even the product of six finite floats, about
// 1.5e231 from parts near 3.4e38, stays far inside the range of double.
struct double_pair {
    double re;
    double im;
};

// (1 + 2i)(3 + 4i) gives 3 - 8 = -5 and 4 + 6 = 10. The double members of a promote every product
// to double.
double_pair pair_product(double_pair a, float re, float im)
{
    return {a.re * re - a.im * im, a.re * im + a.im * re};
}

// The root with non-negative real part, without cancellation: the larger part from the modulus,
// the smaller one from im / (2 larger).
double_pair principal_sqrt(double re, double im)
{
    // Without this test t would be 0 and the division below 0/0.
    if (re == 0 && im == 0)
        return {0, 0};
    // Adding |re| to the modulus never subtracts, so no digits are lost: 3 + 4i gives t = sqrt((5
    // + 3)/2) = 2 and the root 2 + i.
    const double t = std::sqrt((std::hypot(re, im) + std::fabs(re)) / 2);
    if (re >= 0)
        return {t, im / (2 * t)};
    // For negative re, t is the imaginary part: -3 + 4i gives 4/4 = 1 and 2, so 1 + 2i. An im of
    // -0.0 counts as non-negative, so -4 gives +2i on either side of zero.
    return {std::fabs(im) / (2 * t), im >= 0 ? t : -t};
}

// Narrowing comes after the root, so a product of 1e60, too large for a float, still yields its
// root 1e30. Calling c_multmany1 and then c_real_sqrt would lose that.
void store_real_sqrt(double_pair z, float& re, float& im)
{
    const double_pair root = principal_sqrt(z.re, z.im);
    re = static_cast<float>(root.re);
    im = static_cast<float>(root.im);
}

double_pair product_of_four(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4)
{
    return pair_product(pair_product(pair_product({re1, im1}, re2, im2), re3, im3), re4, im4);
}

double_pair product_of_six(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4,
                           float re5, float im5, float re6, float im6)
{
    return pair_product(pair_product(product_of_four(re1, im1, re2, im2, re3, im3, re4, im4), re5, im5), re6, im6);
}

// Row i of a times column j of b. The indices are not checked and must lie in 0 to N - 1.
template <size_t N>
Tcomplex element_of_product(const std::array<std::array<Tcomplex, N>, N>& a,
                            const std::array<std::array<Tcomplex, N>, N>& b, int32_t i, int32_t j)
{
    Tcomplex sum = zero;
    for (size_t k = 0; k < N; ++k)
        sum = c__add(sum, c__mult(a[i][k], b[k][j]));
    return sum;
}

template <size_t N>
std::array<std::array<Tcomplex, N>, N> product_of_matrices(const std::array<std::array<Tcomplex, N>, N>& a,
                                                           const std::array<std::array<Tcomplex, N>, N>& b)
{
    // A separate result keeps a and b intact while their elements are still being read.
    std::array<std::array<Tcomplex, N>, N> result;
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j)
            result[i][j] = element_of_product(a, b, static_cast<int32_t>(i), static_cast<int32_t>(j));
    return result;
}

}  // namespace

// The factors arrive by value, so re and im may be the same variables as any of them.
void c_multmany1(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4, float& re,
                 float& im)
{
    const double_pair p = product_of_four(re1, im1, re2, im2, re3, im3, re4, im4);
    re = static_cast<float>(p.re);
    im = static_cast<float>(p.im);
}

void c_multmany2(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4, float re5,
                 float im5, float re6, float im6, float& re, float& im)
{
    const double_pair p = product_of_six(re1, im1, re2, im2, re3, im3, re4, im4, re5, im5, re6, im6);
    re = static_cast<float>(p.re);
    im = static_cast<float>(p.im);
}

void c_sqrt_multmany1(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4,
                      float& re, float& im)
{
    store_real_sqrt(product_of_four(re1, im1, re2, im2, re3, im3, re4, im4), re, im);
}

void c_sqrt_multmany2(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4,
                      float re5, float im5, float re6, float im6, float& re, float& im)
{
    store_real_sqrt(product_of_six(re1, im1, re2, im2, re3, im3, re4, im4, re5, im5, re6, im6), re, im);
}

void c_sqrt_div(float re1, float im1, float re2, float im2, float& re, float& im)
{
    // Squares of floats neither overflow nor vanish in double, so the divisor is 0 only when the
    // second number is 0; the quotient is then 0/0 and both outputs are NaN.
    const double divisor = static_cast<double>(re2) * re2 + static_cast<double>(im2) * im2;
    store_real_sqrt({(static_cast<double>(re1) * re2 + static_cast<double>(im1) * im2) / divisor,
                     (static_cast<double>(im1) * re2 - static_cast<double>(re1) * im2) / divisor},
                    re, im);
}

void c_exp(float re, float im, float& out_re, float& out_im)
{
    const double modulus = std::exp(static_cast<double>(re));
    out_re = static_cast<float>(modulus * std::cos(static_cast<double>(im)));
    out_im = static_cast<float>(modulus * std::sin(static_cast<double>(im)));
}

float c_length(float re, float im)
{
    return static_cast<float>(std::hypot(static_cast<double>(re), static_cast<double>(im)));
}

void c_real_sqrt(float re, float im, float& out_re, float& out_im)
{
    store_real_sqrt({re, im}, out_re, out_im);
}

Tcomplex c__add(Tcomplex a, Tcomplex b)
{
    return {a.real() + b.real(), a.imag() + b.imag()};
}

Tcomplex c__sub(Tcomplex a, Tcomplex b)
{
    return {a.real() - b.real(), a.imag() - b.imag()};
}

Tcomplex c__mult(Tcomplex a, Tcomplex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Multiplies by the conjugate of b and divides by its squared modulus: (1 + 2i)/(3 + 4i) is 11/25
// and 2/25, so 0.44 + 0.08i.
Tcomplex c__div(Tcomplex a, Tcomplex b)
{
    const double divisor = b.real() * b.real() + b.imag() * b.imag();
    return {(a.real() * b.real() + a.imag() * b.imag()) / divisor,
            (a.imag() * b.real() - a.real() * b.imag()) / divisor};
}

Tcomplex c__exp(Tcomplex z)
{
    double modulus = std::exp(z.real());
    // An infinite modulus times sin(0) would be NaN; the finite 1e300 keeps a zero part at 0.
    if (std::isinf(modulus))
        modulus = 1e300;
    return {modulus * std::cos(z.imag()), modulus * std::sin(z.imag())};
}

double c__phase(Tcomplex z)
{
    // atan2 would return pi for a real part of -0.0, so zero is settled first.
    if (z.real() == 0 && z.imag() == 0)
        return 0;
    const double phi = std::atan2(z.imag(), z.real());
    // atan2 yields -pi to pi; -i comes as -pi/2 and leaves as 3 pi/2.
    return phi < 0 ? phi + 2 * std::numbers::pi : phi;
}

Tcomplex c__imag_sqrt(Tcomplex z)
{
    const double_pair root = principal_sqrt(z.real(), z.imag());
    // Both z and -z are roots of the same number, so the sign may be turned: 3 - 4i has the
    // principal root 2 - i, returned as -2 + i.
    if (root.im < 0)
        return {-root.re, -root.im};
    return {root.re, root.im};
}

Tcomplex c__original_sqrt(Tcomplex z)
{
    if (z.real() == 0 && z.imag() == 0)
        return zero;
    const double modulus = c__abs(z);
    const double sign = z.imag() >= 0 ? 1.0 : -1.0;
    return {sign * std::sqrt((modulus + z.real()) / 2), std::sqrt((modulus - z.real()) / 2)};
}

double c__abs(Tcomplex z)
{
    return std::hypot(z.real(), z.imag());
}

double abs_complex(Tcomplex z)
{
    return c__abs(z);
}

double c__power(Tcomplex z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

Tcomplex c(double re)
{
    return {re, 0.0};
}

Tcomplex c(int32_t re)
{
    return {static_cast<double>(re), 0.0};
}

Tcomplex c(double re, double im)
{
    return {re, im};
}

double length_complex(const Tcomplexvector& v)
{
    return std::sqrt(c__power(v[0]) + c__power(v[1]) + c__power(v[2]));
}

void complex_cross_product(const Tcomplexvector& a, const Tcomplexvector& b, Tcomplexvector& out)
{
    // The whole vector is built before the assignment, which is why out may share storage with a
    // or b.
    out = Tcomplexvector{c__sub(c__mult(a[1], b[2]), c__mult(a[2], b[1])),
                         c__sub(c__mult(a[2], b[0]), c__mult(a[0], b[2])),
                         c__sub(c__mult(a[0], b[1]), c__mult(a[1], b[0]))};
}

void norm_complex(Tcomplexvector& v)
{
    const double length = length_complex(v);
    // Written as a negation so that a NaN length also leaves v unchanged.
    if (!(length > 1e-10))
        return;
    for (Tcomplex& component : v)
        component = {component.real() / length, component.imag() / length};
}

void mult_matrix(const Tcomplexvector2& v, const complex_matrix2& m, Tcomplexvector2& out)
{
    out = Tcomplexvector2{c__add(c__mult(m[0][0], v[0]), c__mult(m[0][1], v[1])),
                          c__add(c__mult(m[1][0], v[0]), c__mult(m[1][1], v[1]))};
}

complex_matrix4 matrix_matrix(const complex_matrix4& a, const complex_matrix4& b)
{
    return product_of_matrices(a, b);
}

complex_matrix2 matrix_matrix(const complex_matrix2& a, const complex_matrix2& b)
{
    return product_of_matrices(a, b);
}

Tcomplex column_row(const complex_matrix4& a, const complex_matrix4& b, int32_t i, int32_t j)
{
    return element_of_product(a, b, i, j);
}

Tcomplex column_row(const complex_matrix2& a, const complex_matrix2& b, int32_t i, int32_t j)
{
    return element_of_product(a, b, i, j);
}
