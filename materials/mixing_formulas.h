#pragma once

// The effective-medium formulas of the two-material mixtures, free of Qt and of allocation: the
// common quantity t = eps_m / (eps_m - eps_p) of a matrix (host) eps_m and a particle eps_p, and
// the Maxwell-Garnett, Looyenga and Bruggeman mixtures of a particle volume fraction f (0 ... 1).
// Two equal components give a huge t, which makes every formula return eps_m.

#include "foundation/plot/drawing_target.h"

#include <complex>
#include <cstdint>
#include <span>

// t of two dielectric functions in single precision: -1e10 (1 + i) when |eps_h - eps_p|^2 < 1e-10,
// otherwise eps_h / (eps_h - eps_p) by c_div.
std::complex<float> mixture_t(std::complex<float> eps_host, std::complex<float> eps_particle);
// The same in double precision: -1e20 (1 + i) below 1e-20.
std::complex<double> mixture_t_double(std::complex<double> eps_host, std::complex<double> eps_particle);

// eps_m (1 - f / (t - (1 - f) / 3)); f = 0 gives eps_m, f = 1 gives eps_p.
std::complex<float> maxwell_garnett(std::complex<float> eps_m, std::complex<float> t, float f);

// The angle of (x, y) in [0, 2 pi] from the positive real axis, a positive real number having
// 2 pi; on the imaginary axis pi/2 above and 3 pi/2 below (0 at the origin).
double winkel(double x, double y);
// A cube root of (t - 1) / t by modulus and the angles of winkel; false (w untouched) for t = 0.
bool looyenga_cube_root(std::complex<float> t, std::complex<float>& w);
// eps_m ((1 - f) + f w)^3 with w the cube root above; eps_m when t = 0.
std::complex<float> looyenga(std::complex<float> eps_m, std::complex<float> t, float f);

// The two constants of the Bruggeman closed form: alpha, beta = (1 + f -+ sqrt(8 f (1 - f))) / 3.
struct bruggeman_constants {
    double alpha;
    double beta;
    double f;
};
bruggeman_constants bruggeman_constants_of(float f);
// The square root whose argument is half the argument of z taken in [0, 2 pi): Im >= 0, the cut
// along the positive real axis.
std::complex<double> upper_sqrt(std::complex<double> z);
// The root of (1 - f)(eps_m - eps)/(eps_m + 2 eps) + f (eps_p - eps)/(eps_p + 2 eps) = 0 chosen by
// the product of the two square roots: (eps_m - eps_p)(t - 3 f + 1 + 3 sqrt(t - alpha)
// sqrt(t - beta)) / 4, which is eps_m (...) / (4 t) without the division by t. eps_m for equal
// components. A negative imaginary part is returned as it is.
std::complex<double> bruggeman(std::complex<double> eps_m, std::complex<double> eps_p, const bruggeman_constants& c);
// The same in single precision (calc_t, c_sqrt and the single routines).
std::complex<float> bruggeman_single(std::complex<float> eps_m, std::complex<float> eps_p, float f);
// bruggeman at every point of the component arrays (all of one length), stored in single
// precision with a negative imaginary part set to 0.
void bruggeman_spectrum(std::span<const float> re_m, std::span<const float> im_m, std::span<const float> re_p,
                        std::span<const float> im_p, float f, std::span<float> re, std::span<float> im);

// The list colour of a mixture: per channel trunc((c_particle - c_matrix) f + c_matrix), with f
// taken into [0, 1] (NaN as 0).
color_ref blend_colour(color_ref matrix, color_ref particle, float f);
