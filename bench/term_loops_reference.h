#pragma once

// Hand-written loops of the dielectric-function terms' formulas over a grid, in double precision,
// built for several instruction sets: the speed the benchmarks measure the terms against.

#include "foundation/numerics/instruction_sets.h"
#include "foundation/numerics/vector_maths.h"

#include <cmath>
#include <cstddef>

namespace term_loops_reference {

// omega_p^2 / (to^2 - nu^2 - i nu gamma) added at every point (to 0: the Drude model).
[[maybe_unused]] static void add_oscillator(const float* __restrict nu, float* __restrict re, float* __restrict im,
                                            std::size_t n, double to, double p, double gamma)
{
    run_with_instruction_set([&] {
        for (std::size_t i = 0; i < n; ++i) {
            const double d_re = to * to - double(nu[i]) * nu[i], d_im = -double(nu[i]) * gamma;
            const double q = p * p / (d_re * d_re + d_im * d_im);
            re[i] += float(q * d_re);
            im[i] += float(-q * d_im);
        }
    });
}

// The oscillator whose damping falls off with the distance from the resonance.
[[maybe_unused]] static void add_kim(const float* __restrict nu, float* __restrict re, float* __restrict im,
                                     std::size_t n, double to, double p, double gamma, double s)
{
    run_with_instruction_set([&] {
        for (std::size_t i = 0; i < n; ++i) {
            const double x = (nu[i] - to) / gamma;
            const double damping = gamma * vector_exp(-x * x / (1 + s * s));
            const double d_re = to * to - double(nu[i]) * nu[i], d_im = -double(nu[i]) * damping;
            const double q = p * p / (d_re * d_re + d_im * d_im);
            re[i] += float(q * d_re);
            im[i] += float(-q * d_im);
        }
    });
}

// A^2 w0 gamma (nu - gap)^2 / nu / ((nu^2 - w0^2)^2 + (nu gamma)^2) above the gap.
[[maybe_unused]] static void add_tauc_lorentz(const float* __restrict nu, float* __restrict im, std::size_t n,
                                              double w0, double a, double gamma, double gap)
{
    run_with_instruction_set([&] {
        for (std::size_t i = 0; i < n; ++i) {
            const double v = nu[i];
            const double w = v * v - w0 * w0;
            const double d = w * w + v * gamma * v * gamma;
            im[i] += v > gap ? float(a * a * w0 * gamma * (v - gap) * (v - gap) / v / d) : 0.0f;
        }
    });
}

}  // namespace term_loops_reference
