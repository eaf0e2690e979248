/*
 * Adds a term's complex values over a wavenumber grid onto two float arrays, and evaluates the
 * Leng form at single points. The add functions accumulate, so the caller decides what the arrays
 * hold beforehand. Each takes its length from points_of and then runs a loop: the Drude, harmonic,
 * Kim and Brendel loops come from one macro and, like the constant's, go through
 * run_with_instruction_set, while the Leng loop is a plain one. For the Leng form
 * leng_constants_of has to run first, since leng reads the phase factors and offsets it leaves.
 */
#include "materials/oscillator_kernels.h"

#include "foundation/numerics/instruction_sets.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

namespace oscillator_kernels {

leng_constants leng_constants_of(float c0, float beta, float eg, float gamma, float mu)
{
    using complex = std::complex<double>;
    leng_constants k;
    k.c0 = c0;
    k.eg = eg;
    k.gamma = gamma;
    k.mu = mu;
    k.forward = std::exp(complex(0.0, beta));
    k.backward = std::exp(complex(0.0, -beta));
    // At E = 0 the two powers in leng are conjugates of each other, and this is one of them, so
    // their sum there is twice its real part.
    k.q3 = k.backward * leng_power(complex(eg, gamma), mu);
    // The slope of that sum at E = 0 is 2 i mu times the imaginary part of q4, which is why the
    // exponent is one lower here.
    k.q4 = k.backward * leng_power(complex(eg, gamma), static_cast<double>(mu) - 1.0);
    return k;
}

chi_value leng(float nu, const leng_constants& k)
{
    using complex = std::complex<double>;
    // From 1/cm to eV: 16130 gives 2. The parameters eg and gamma must be in eV as well.
    const double e = static_cast<double>(nu) / 8065.0;
    const complex q1 = k.forward * leng_power(complex(k.eg - e, -k.gamma), k.mu);
    const complex q2 = k.backward * leng_power(complex(k.eg + e, k.gamma), k.mu);
    const double scale = k.c0 / (e * e);
    // The value at E = 0 is purely real and the slope purely imaginary, so each part has one
    // offset to lose. What remains starts with the second power of e, matching the division by e *
    // e.
    return {static_cast<float>(scale * (q1.real() + q2.real() - 2.0 * k.q3.real())),
            static_cast<float>(scale * (q1.imag() + q2.imag() - 2.0 * k.mu * e * k.q4.imag()))};
}

// Builds the constants anew at each call, which costs two extra complex powers; a loop over a grid
// should build them once, as add_leng does.
chi_value leng(float nu, float c0, float beta, float eg, float gamma, float mu)
{
    return leng(nu, leng_constants_of(c0, beta, eg, gamma, mu));
}

namespace {

// The values of a term at the points added to re and im; the loops of the instruction sets built
// for inline the term's formula. The kernel takes the arrays as restricted parameters and the
// term's parameters by copy, so that nothing the loop writes may change what it reads.
#define TOVRA_ADD_TERM_VALUES(name, formula, ...)                                                             \
    void name(std::size_t n, const float* __restrict nu, float* __restrict re, float* __restrict im,            \
              __VA_ARGS__)                                                                                     \
    {                                                                                                          \
        run_with_instruction_set(                                                                              \
            [=](const float* __restrict nu, float* __restrict re, float* __restrict im) {                      \
                for (std::size_t i = 0; i < n; ++i) {                                                          \
                    const chi_value v = formula;                                                               \
                    re[i] += v.re;                                                                             \
                    im[i] += v.im;                                                                             \
                }                                                                                              \
            },                                                                                                 \
            nu, re, im);                                                                                       \
    }

// vectorised in basic avx2 avx512f
TOVRA_ADD_TERM_VALUES(add_drude_values, drude(nu[i], omega_p, omega_tau), float omega_p, float omega_tau)
// vectorised in basic avx2 avx512f
TOVRA_ADD_TERM_VALUES(add_harmonic_values, harmonic(nu[i], omega_to, omega_p, omega_tau), float omega_to,
                      float omega_p, float omega_tau)
// vectorised in basic avx2 avx512f
TOVRA_ADD_TERM_VALUES(add_kim_values, kim(nu[i], omega_to, omega_p, omega_tau, s), float omega_to, float omega_p,
                      float omega_tau, float s)
// vectorised in basic avx2 avx512f
TOVRA_ADD_TERM_VALUES(add_brendel_values, brendel(nu[i], omega_to, omega_p, omega_tau, sigma), float omega_to,
                      float omega_p, float omega_tau, float sigma)

#undef TOVRA_ADD_TERM_VALUES

std::size_t points_of(std::span<const float> nu, std::span<float> re, std::span<float> im)
{
    // Spans of unequal length are cut to the shortest, so no loop reads or writes past an end; an
    // empty span gives 0 and nothing is added.
    return std::min({nu.size(), re.size(), im.size()});
}

}  // namespace

// The wavenumbers count here for their number alone, not for their values.
void add_constant(std::span<const float> nu, std::span<float> re, std::span<float> im, chi_value value)
{
    run_with_instruction_set(
        [n = points_of(nu, re, im), value](float* __restrict re, float* __restrict im) {
            // vectorised in basic avx2 avx512f
            for (std::size_t i = 0; i < n; ++i) {
                re[i] += value.re;
                im[i] += value.im;
            }
        },
        re.data(), im.data());
}

// The pointers become restricted parameters further down, so the three spans must not overlap.
void add_drude(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_p, float omega_tau)
{
    add_drude_values(points_of(nu, re, im), nu.data(), re.data(), im.data(), omega_p, omega_tau);
}

void add_harmonic(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
                  float omega_tau)
{
    add_harmonic_values(points_of(nu, re, im), nu.data(), re.data(), im.data(), omega_to, omega_p, omega_tau);
}

// The damping depends on the distance from the resonance divided by omega_tau, so omega_tau must
// not be 0.
void add_kim(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
             float omega_tau, float s)
{
    add_kim_values(points_of(nu, re, im), nu.data(), re.data(), im.data(), omega_to, omega_p, omega_tau, s);
}

// The kernel divides by sigma, so a width of 0 is not a usable limit for the plain oscillator.
void add_brendel(std::span<const float> nu, std::span<float> re, std::span<float> im, float omega_to, float omega_p,
                 float omega_tau, float sigma)
{
    add_brendel_values(points_of(nu, re, im), nu.data(), re.data(), im.data(), omega_to, omega_p, omega_tau, sigma);
}

void add_leng(std::span<const float> nu, std::span<float> re, std::span<float> im, float c0, float beta, float eg,
              float gamma, float mu)
{
    // Taken out of the loop because these do not depend on the wavenumber; each point is left with
    // two complex powers.
    const leng_constants k = leng_constants_of(c0, beta, eg, gamma, mu);
    const std::size_t n = points_of(nu, re, im);
    for (std::size_t i = 0; i < n; ++i) {
        const chi_value v = leng(nu[i], k);
        re[i] += v.re;
        im[i] += v.im;
    }
}

}  // namespace oscillator_kernels
