#pragma once

// Hand-written loops of the dielectric-function terms' formulas over a grid, in double precision,
// built for several instruction sets: the speed the benchmarks measure the terms against.

#include "foundation/numerics/instruction_sets.h"
#include "foundation/numerics/vector_maths.h"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace term_loops_reference {

// omega_p^2 / (to^2 - nu^2 - i nu gamma) added at every point (to 0: the Drude model).
[[maybe_unused]] static void add_oscillator(const float* __restrict nu, float* __restrict re, float* __restrict im,
                                            std::size_t n, double to, double p, double gamma)
{
    run_with_instruction_set(
        [=](const float* __restrict nu, float* __restrict re, float* __restrict im) {
            for (std::size_t i = 0; i < n; ++i) {
                const double d_re = to * to - double(nu[i]) * nu[i], d_im = -double(nu[i]) * gamma;
                const double q = p * p / (d_re * d_re + d_im * d_im);
                re[i] += float(q * d_re);
                im[i] += float(-q * d_im);
            }
        },
        nu, re, im);
}

// The oscillator whose damping falls off with the distance from the resonance.
[[maybe_unused]] static void add_kim(const float* __restrict nu, float* __restrict re, float* __restrict im,
                                     std::size_t n, double to, double p, double gamma, double s)
{
    run_with_instruction_set(
        [=](const float* __restrict nu, float* __restrict re, float* __restrict im) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x = (nu[i] - to) / gamma;
                const double damping = gamma * vector_exp(-x * x / (1 + s * s));
                const double d_re = to * to - double(nu[i]) * nu[i], d_im = -double(nu[i]) * damping;
                const double q = p * p / (d_re * d_re + d_im * d_im);
                re[i] += float(q * d_re);
                im[i] += float(-q * d_im);
            }
        },
        nu, re, im);
}

// A^2 w0 gamma (nu - gap)^2 / nu / ((nu^2 - w0^2)^2 + (nu gamma)^2) above the gap.
[[maybe_unused]] static void add_tauc_lorentz(const float* __restrict nu, float* __restrict im, std::size_t n,
                                              double w0, double a, double gamma, double gap)
{
    run_with_instruction_set(
        [=](const float* __restrict nu, float* __restrict im) {
            for (std::size_t i = 0; i < n; ++i) {
                const double v = nu[i];
                const double w = v * v - w0 * w0;
                const double d = w * w + v * gamma * v * gamma;
                // Computed at every point and chosen afterwards, so that the loop runs in vectors.
                const auto value = float(a * a * w0 * gamma * (v - gap) * (v - gap) / (v * d));
                im[i] += v > gap ? value : 0.0f;
            }
        },
        nu, im);
}

// The Brendel oscillator's closed form: A the root of nu^2 - i nu gamma with non-negative imaginary
// part at half the single-precision phase (the term's rounding), six node quotients, three damped
// powers of (A - to) / sigma; the quotients without the term's guard against a zero divisor.
[[maybe_unused]] static void add_brendel(const float* __restrict nu, float* __restrict re, float* __restrict im,
                                         std::size_t n, double to, double p, double gamma, double sigma)
{
    constexpr double t_re[] = {1.460839, -1.460839, 0.0, -0.66317, 0.66317, 0.0};
    constexpr double t_im[] = {0.843416, 0.843416, 1.68683, 0.66317, 0.66317, 0.361855};
    constexpr double c_re[] = {0.076655, 0.076655, 0.153246, 0.116131, 0.116131, 0.031805};
    constexpr double c_im[] = {-0.132771, 0.132771, 0.0, 0.116131, -0.116131, 0.0};
    constexpr double weights[] = {0.1243, 0.4953, 0.3856};
    constexpr double factors[] = {0.361855, 0.937864, 2.06507};
    const double strength = float(std::sqrt(std::numbers::pi) * (p * p));
    const double i_factor = 1.0 / (sigma * std::sqrt(2.0));
    run_with_instruction_set(
        [=](const float* __restrict nu, float* __restrict re, float* __restrict im) {
            for (std::size_t i = 0; i < n; ++i) {
                const double x = nu[i];
                const double z_re = x * x, z_im = -x * gamma;
                const double r = std::sqrt(std::sqrt(z_re * z_re + z_im * z_im));
                // The phase of z in (3 pi / 2, 2 pi): the grid's wavenumbers are positive.
                const double phase = float(vector_atan(double(float(z_im)) / float(z_re)) + 2 * std::numbers::pi);
                double a_im, a_re;
                vector_sincos(phase / 2, a_im, a_re);
                a_re *= r;
                a_im *= r;
                double s1_re = 0, s1_im = 0;
                for (int k = 0; k < 6; ++k) {
                    const double w_re = to + sigma * t_re[k], w_im = sigma * t_im[k];
                    const double d_re = w_re * w_re - w_im * w_im - z_re, d_im = 2 * w_re * w_im - z_im;
                    const double d = d_re * d_re + d_im * d_im;
                    s1_re += (c_re[k] * d_re + c_im[k] * d_im) / d;
                    s1_im += (c_im[k] * d_re - c_re[k] * d_im) / d;
                }
                double s2_re = 0, s2_im = 0;
                for (int k = 0; k < 3; ++k) {
                    const double u_re = (a_re - to) / (factors[k] * sigma), u_im = a_im / (factors[k] * sigma);
                    const double u2_re = u_re * u_re - u_im * u_im, u2_im = 2 * u_re * u_im;
                    double q_re = u2_re, q_im = u2_im;
                    if (k == 1) {
                        q_re = u2_re * u2_re - u2_im * u2_im;
                        q_im = 2 * u2_re * u2_im;
                    } else if (k == 2) {
                        const double u3_re = u_re * u2_re - u_im * u2_im, u3_im = u_re * u2_im + u_im * u2_re;
                        q_re = u3_re * u3_re - u3_im * u3_im;
                        q_im = 2 * u3_re * u3_im;
                    }
                    const double d = (1 + q_re) * (1 + q_re) + q_im * q_im;
                    s2_re += weights[k] * (1 + q_re) / d;
                    s2_im -= weights[k] * q_im / d;
                }
                // i s2 / (sigma sqrt 2) / A.
                const double b_num_re = -i_factor * s2_im, b_num_im = i_factor * s2_re;
                const double a = a_re * a_re + a_im * a_im;
                const double b_re = (b_num_re * a_re + b_num_im * a_im) / a;
                const double b_im = (b_num_im * a_re - b_num_re * a_im) / a;
                re[i] += float((float(s1_re) + b_re) * strength);
                im[i] += float(-(float(s1_im) + b_im) * strength);
            }
        },
        nu, re, im);
}

}  // namespace term_loops_reference
