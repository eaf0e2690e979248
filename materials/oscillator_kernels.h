#pragma once

// The formulas of the free-carrier, relaxation and oscillator terms, one wavenumber at a time.
// Plain C++ without allocation: the terms run them over a whole spectral grid at every
// recalculation of a model. Wavenumbers, positions, dampings and widths are in 1/cm; the results
// are single-precision values, computed in the precision each formula states.

#include "foundation/numerics/vector_maths.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>

// The complex contribution of a term at one wavenumber: real and imaginary part.
struct chi_value {
    float re = 0.0f;
    float im = 0.0f;
};

namespace oscillator_kernels {

// amplitude / (re + i im) for singles, rounded to single: the single-precision complex division of
// (amplitude, 0). Products of singles are exact in double, so the work is in double.
inline chi_value single_quotient(float amplitude, float re, float im)
{
    const double c = re;
    const double d = im;
    const double divisor = c * c + d * d;
    return {static_cast<float>(amplitude * c / divisor), static_cast<float>(-(amplitude * d) / divisor)};
}

// omega_p^2 / (-nu^2 - i nu omega_tau).
inline chi_value drude(float nu, float omega_p, float omega_tau)
{
    const double n = nu;
    return single_quotient(static_cast<float>(static_cast<double>(omega_p) * omega_p), static_cast<float>(-(n * n)),
                           static_cast<float>(-(n * omega_tau)));
}

// The damping of the extended Drude model: low far below the crossover, high far above it, the
// mean of both at the crossover, with an arctangent step of the given width between.
inline float ext_drude_damping(float nu, float low, float high, float crossover, float width)
{
    const double step = vector_atan((static_cast<double>(nu) - crossover) / width) + std::numbers::pi / 2;
    return static_cast<float>(low - step * (static_cast<double>(low) - high) / std::numbers::pi);
}

// delta_eps / (1 - i nu / omega_tau).
inline chi_value debye(float nu, float delta_eps, float omega_tau)
{
    return single_quotient(delta_eps, 1.0f, static_cast<float>(-static_cast<double>(nu) / omega_tau));
}

// omega_p^2 / (omega_to^2 - nu^2 - i nu omega_tau).
inline chi_value harmonic(float nu, float omega_to, float omega_p, float omega_tau)
{
    const double n = nu;
    const double to = omega_to;
    return single_quotient(static_cast<float>(static_cast<double>(omega_p) * omega_p),
                           static_cast<float>(to * to - n * n), static_cast<float>(-(n * omega_tau)));
}

// The harmonic oscillator whose damping falls off with the distance from the resonance:
// omega_tau exp(-((nu - omega_to)/omega_tau)^2 / (1 + s^2)).
inline chi_value kim(float nu, float omega_to, float omega_p, float omega_tau, float s)
{
    const double distance = (static_cast<double>(nu) - omega_to) / omega_tau;
    const double switch_2 = static_cast<double>(s) * s;
    const auto damping = static_cast<float>(omega_tau * vector_exp(-(distance * distance) / (1 + switch_2)));
    return harmonic(nu, omega_to, omega_p, damping);
}

// The square root of re + i im with non-negative imaginary part at half the single-precision
// phase of (re, im) taken as singles, as the complex helpers define it; in double precision.
inline void root_at_single_phase(double re, double im, double& re_out, double& im_out)
{
    const double r = std::sqrt(std::sqrt(re * re + im * im));
    const double re_single = static_cast<float>(re);
    const double im_single = static_cast<float>(im);
    // The phase in [0, 2 pi), -pi/2 on the negative imaginary axis, rounded to single.
    const double axis = im_single > 0 ? std::numbers::pi / 2 : (im_single < 0 ? -std::numbers::pi / 2 : 0.0);
    const double turned = vector_atan(im_single / (re_single == 0 ? 1.0 : re_single))
                          + (re_single < 0 ? (im_single >= 0 ? std::numbers::pi : -std::numbers::pi) : 0.0);
    const double full = re_single == 0 ? axis : (turned < 0 ? turned + 2 * std::numbers::pi : turned);
    const double half = static_cast<double>(static_cast<float>(full)) / 2;
    double sine;
    double cosine;
    vector_sincos(half < 0 ? half + std::numbers::pi : half, sine, cosine);
    const double x = r * cosine;
    const double y = r * sine;
    re_out = r == 0 ? 0.0 : (y < 0 ? -x : x);
    im_out = r == 0 ? 0.0 : (y < 0 ? -y : y);
}

// a / b for complex doubles, a conj(b) times the reciprocal of |b|^2 (one division, the dearest
// operation of the vectors); 1e10 + 1e10 i for a zero divisor.
inline void quotient(double a_re, double a_im, double b_re, double b_im, double& re, double& im)
{
    const double divisor = b_re * b_re + b_im * b_im;
    const bool usable = divisor > 0;
    const double inverse = 1.0 / (usable ? divisor : 1.0);
    re = usable ? (a_re * b_re + a_im * b_im) * inverse : 1e10;
    im = usable ? (a_im * b_re - a_re * b_im) * inverse : 1e10;
}

// The harmonic oscillator averaged over a Gaussian distribution of resonance positions of width
// sigma, in a closed-form approximation: six nodes and weights summed in order, then three
// damped powers of (A - omega_to) / sigma, A the root of nu^2 - i nu omega_tau.
[[gnu::always_inline]] inline chi_value brendel(float nu, float omega_to, float omega_p, float omega_tau, float sigma)
{
    struct node {
        double t_re, t_im, c_re, c_im;
    };
    constexpr node nodes[] = {
        {1.460839, 0.843416, 0.076655, -0.132771}, {-1.460839, 0.843416, 0.076655, 0.132771},
        {0.0, 1.68683, 0.153246, 0.0},             {-0.66317, 0.66317, 0.116131, 0.116131},
        {0.66317, 0.66317, 0.116131, -0.116131},   {0.0, 0.361855, 0.031805, 0.0},
    };
    const double nu2 = static_cast<double>(nu) * nu;
    const double nu_gamma = static_cast<double>(nu) * omega_tau;
    double a_re;
    double a_im;
    root_at_single_phase(nu2, -nu_gamma, a_re, a_im);

    const double width = sigma;
    double s1_re = 0;
    double s1_im = 0;
#pragma GCC unroll 6
    for (const node& k : nodes) {
        const double z_re = omega_to + width * k.t_re;
        const double z_im = width * k.t_im;
        double q_re;
        double q_im;
        quotient(k.c_re, k.c_im, z_re * z_re - z_im * z_im - nu2, z_re * z_im + z_im * z_re + nu_gamma, q_re, q_im);
        s1_re += q_re;
        s1_im += q_im;
    }

    const double shifted_re = a_re - omega_to;
    double s2_re = 0;
    double s2_im = 0;
    // weight / (1 + u^power) with u = (A - omega_to) / (factor sigma).
    const auto add_damped = [&](double weight, double factor, int power) {
        // The same at every point: a loop over a grid takes it once.
        const double inverse = 1.0 / (factor * width);
        const double u_re = shifted_re * inverse;
        const double u_im = a_im * inverse;
        const double u2_re = u_re * u_re - u_im * u_im;
        const double u2_im = u_re * u_im + u_im * u_re;
        double p_re = u2_re;
        double p_im = u2_im;
        if (power == 4) {
            p_re = u2_re * u2_re - u2_im * u2_im;
            p_im = u2_re * u2_im + u2_im * u2_re;
        } else if (power == 6) {
            const double u3_re = u_re * u2_re - u_im * u2_im;
            const double u3_im = u_re * u2_im + u_im * u2_re;
            p_re = u3_re * u3_re - u3_im * u3_im;
            p_im = u3_re * u3_im + u3_im * u3_re;
        }
        double q_re;
        double q_im;
        quotient(weight, 0.0, 1.0 + p_re, p_im, q_re, q_im);
        s2_re += q_re;
        s2_im += q_im;
    };
    add_damped(0.1243, 0.361855, 2);
    add_damped(0.4953, 0.937864, 4);
    add_damped(0.3856, 2.06507, 6);

    const double i_factor = 1.0 / (width * std::sqrt(2.0));
    double b_re;
    double b_im;
    quotient(-i_factor * s2_im, i_factor * s2_re, a_re, a_im, b_re, b_im);

    const auto strength = static_cast<float>(std::sqrt(std::numbers::pi) * (static_cast<double>(omega_p) * omega_p));
    return {static_cast<float>((static_cast<float>(s1_re) + b_re) * strength),
            static_cast<float>(-(static_cast<float>(s1_im) + b_im) * strength)};
}

// The critical-point form on the energy scale (E = nu / 8065 eV) with amplitude c0, phase beta,
// critical-point energy eg, broadening gamma and exponent mu; its value and slope at E = 0 are
// taken off, so that it stays finite there.
chi_value leng(float nu, float c0, float beta, float eg, float gamma, float mu);

// z^p as the Leng form takes it: exp(p ln z), principal logarithm.
inline std::complex<double> leng_power(std::complex<double> z, double p)
{
    return std::exp(p * std::log(z));
}

// What the Leng form's value at a wavenumber shares with every other: the phase factors and the
// two terms taken off, (Eg + i gamma)^mu and (Eg + i gamma)^(mu - 1) turned by -beta.
struct leng_constants {
    double c0, eg, gamma, mu;
    std::complex<double> forward, backward, q3, q4;
};
leng_constants leng_constants_of(float c0, float beta, float eg, float gamma, float mu);
chi_value leng(float nu, const leng_constants& constants);

// One oscillator of the factorized form.
struct gervais_mode {
    float omega_to;
    float omega_to_tau;
    float omega_lo;
    float omega_lo_tau;
};
// eps_inf times the product over the modes of (lo^2 - nu^2 - i nu lo_tau) / (to^2 - nu^2 - i nu to_tau),
// each product and quotient in single precision.
inline chi_value gervais(float nu, float eps_inf, std::span<const gervais_mode> modes)
{
    double re = eps_inf;
    double im = 0;
    const double nu2 = static_cast<double>(nu) * nu;
    for (const gervais_mode& mode : modes) {
        const double c = static_cast<float>(static_cast<double>(mode.omega_lo) * mode.omega_lo - nu2);
        const double d = static_cast<float>(-(static_cast<double>(nu) * mode.omega_lo_tau));
        const double product_re = static_cast<float>(re * c - im * d);
        const double product_im = static_cast<float>(re * d + im * c);
        const double e = static_cast<float>(static_cast<double>(mode.omega_to) * mode.omega_to - nu2);
        const double f = static_cast<float>(-(static_cast<double>(nu) * mode.omega_to_tau));
        const double divisor = e * e + f * f;
        re = static_cast<float>((product_re * e + product_im * f) / divisor);
        im = static_cast<float>((product_im * e - product_re * f) / divisor);
    }
    return {static_cast<float>(re), static_cast<float>(im)};
}

// The terms added over a grid as add_over_grid adds them, the loops built for several instruction
// sets (the Leng form's with its constants computed once).
// A term of one value at every point.
void add_constant(std::span<const float> nu, std::span<float> re, std::span<float> im, chi_value value);
void add_drude(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_p, float omega_tau);
void add_harmonic(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
                  float omega_tau);
void add_kim(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
             float omega_tau, float s);
void add_brendel(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
                 float omega_tau, float sigma);
void add_leng(std::span<const float> nu, std::span<float> re, std::span<float> im, float c0, float beta, float eg,
              float gamma, float mu);

}  // namespace oscillator_kernels

// Adds point(nu[i]) to (re[i], im[i]) for every wavenumber, in single precision; spans of
// different lengths are taken as long as the shortest.
template <class Point>
void add_over_grid(std::span<const float> nu, std::span<float> re, std::span<float> im, Point&& point)
{
    const std::size_t n = std::min({nu.size(), re.size(), im.size()});
    for (std::size_t i = 0; i < n; ++i) {
        const chi_value v = point(nu[i]);
        re[i] += v.re;
        im[i] += v.im;
    }
}
