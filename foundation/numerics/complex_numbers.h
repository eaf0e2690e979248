#pragma once

// Complex numbers: Tcomplex in double precision with its vectors and matrices, and routines on
// pairs of 32-bit floats passed as separate real and imaginary parts. Indices of vectors and
// matrices count from 0.

#include <array>
#include <complex>
#include <cstdint>

using Tcomplex = std::complex<double>;
using Tcomplexvector = std::array<Tcomplex, 3>;
using Tcomplexvector2 = std::array<Tcomplex, 2>;
using complex_matrix2 = std::array<std::array<Tcomplex, 2>, 2>;
using complex_matrix4 = std::array<std::array<Tcomplex, 4>, 4>;

inline constexpr Tcomplex zero{0.0, 0.0};
inline constexpr Tcomplex one{1.0, 0.0};

// ---- 32-bit floats; intermediate values in double precision ----

// The product of four and of six complex numbers.
void c_multmany1(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4, float& re,
                 float& im);
void c_multmany2(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4, float re5,
                 float im5, float re6, float im6, float& re, float& im);
// c_real_sqrt of those products.
void c_sqrt_multmany1(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4,
                      float& re, float& im);
void c_sqrt_multmany2(float re1, float im1, float re2, float im2, float re3, float im3, float re4, float im4,
                      float re5, float im5, float re6, float im6, float& re, float& im);
// c_real_sqrt of (re1 + i im1) / (re2 + i im2).
void c_sqrt_div(float re1, float im1, float re2, float im2, float& re, float& im);
// exp(re) (cos im, sin im).
void c_exp(float re, float im, float& out_re, float& out_im);
float c_length(float re, float im);
// The square root with non-negative real part; 0 for 0.
void c_real_sqrt(float re, float im, float& out_re, float& out_im);

// ---- Tcomplex ----

Tcomplex c__add(Tcomplex a, Tcomplex b);
Tcomplex c__sub(Tcomplex a, Tcomplex b);
Tcomplex c__mult(Tcomplex a, Tcomplex b);
// No test for a zero divisor.
Tcomplex c__div(Tcomplex a, Tcomplex b);
// When exp(re) overflows, the modulus is 1e300 with the phase im.
Tcomplex c__exp(Tcomplex z);
// The phase in [0, 2 pi); 0 for 0.
double c__phase(Tcomplex z);
// The square root with non-negative imaginary part; 0 for 0.
Tcomplex c__imag_sqrt(Tcomplex z);
// The textbook form: re = sign(im) sqrt((|z| + re)/2), im = sqrt((|z| - re)/2), sign(im) = +1
// for im >= 0; 0 for 0.
Tcomplex c__original_sqrt(Tcomplex z);
double c__abs(Tcomplex z);
double abs_complex(Tcomplex z);
// The squared modulus.
double c__power(Tcomplex z);
Tcomplex c(double re);
Tcomplex c(int32_t re);
Tcomplex c(double re, double im);

// sqrt(|v0|^2 + |v1|^2 + |v2|^2).
double length_complex(const Tcomplexvector& v);
// out = a x b without conjugation; out may be a or b.
void complex_cross_product(const Tcomplexvector& a, const Tcomplexvector& b, Tcomplexvector& out);
// v / length_complex(v) when that exceeds 1e-10; v unchanged otherwise.
void norm_complex(Tcomplexvector& v);
// out = m v; out may be v.
void mult_matrix(const Tcomplexvector2& v, const complex_matrix2& m, Tcomplexvector2& out);

complex_matrix4 matrix_matrix(const complex_matrix4& a, const complex_matrix4& b);
complex_matrix2 matrix_matrix(const complex_matrix2& a, const complex_matrix2& b);
// The element (i, j) of a b.
Tcomplex column_row(const complex_matrix4& a, const complex_matrix4& b, int32_t i, int32_t j);
Tcomplex column_row(const complex_matrix2& a, const complex_matrix2& b, int32_t i, int32_t j);
