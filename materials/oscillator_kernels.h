#pragma once

// The formulas of the free-carrier, relaxation and oscillator terms, one wavenumber at a time.
// Plain C++ without allocation: the terms run them over a whole spectral grid at every
// recalculation of a model. Wavenumbers, positions, dampings and widths are in 1/cm; the results
// are single-precision values, computed in the precision each formula states.

#include <algorithm>
#include <cstddef>
#include <span>

// The complex contribution of a term at one wavenumber: real and imaginary part.
struct chi_value {
    float re = 0.0f;
    float im = 0.0f;
};

namespace oscillator_kernels {

// omega_p^2 / (-nu^2 - i nu omega_tau).
chi_value drude(float nu, float omega_p, float omega_tau);
// The damping of the extended Drude model: low far below the crossover, high far above it, the
// mean of both at the crossover, with an arctangent step of the given width between.
float ext_drude_damping(float nu, float low, float high, float crossover, float width);
// delta_eps / (1 - i nu / omega_tau).
chi_value debye(float nu, float delta_eps, float omega_tau);
// omega_p^2 / (omega_to^2 - nu^2 - i nu omega_tau).
chi_value harmonic(float nu, float omega_to, float omega_p, float omega_tau);
// The harmonic oscillator whose damping falls off with the distance from the resonance:
// omega_tau exp(-((nu - omega_to)/omega_tau)^2 / (1 + s^2)).
chi_value kim(float nu, float omega_to, float omega_p, float omega_tau, float s);
// The harmonic oscillator averaged over a Gaussian distribution of resonance positions of width
// sigma, in a closed-form approximation.
chi_value brendel(float nu, float omega_to, float omega_p, float omega_tau, float sigma);
// The critical-point form on the energy scale (E = nu / 8065 eV) with amplitude c0, phase beta,
// critical-point energy eg, broadening gamma and exponent mu; its value and slope at E = 0 are
// taken off, so that it stays finite there.
chi_value leng(float nu, float c0, float beta, float eg, float gamma, float mu);

// One oscillator of the factorized form.
struct gervais_mode {
    float omega_to;
    float omega_to_tau;
    float omega_lo;
    float omega_lo_tau;
};
// eps_inf times the product over the modes of (lo^2 - nu^2 - i nu lo_tau) / (to^2 - nu^2 - i nu to_tau).
chi_value gervais(float nu, float eps_inf, std::span<const gervais_mode> modes);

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
