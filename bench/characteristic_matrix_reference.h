#pragma once

// The textbook computation of a coherent stack, independent of the engines: one 2x2
// characteristic matrix per film, multiplied from the incidence side down to the substrate, for
// all wavenumbers of a spectrum at once in structure-of-arrays form (the loop over wavenumbers is
// innermost, so the compiler vectorises it). Used by the benchmarks as the speed to measure the
// engine against and by the tests as the values to check it against.

#include "foundation/numerics/vector_maths.h"

#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace characteristic_matrix_unit {

using complex = std::complex<double>;

// M := M [[cos d, -i sin d / y], [-i y sin d, cos d]] with d = phase_per_wavenumber nu.
TOVRA_VECTOR_CLONES
static void multiply_by_film(size_t n, const float* __restrict wavenumbers, complex phase_per_wavenumber, complex y,
                             complex inverse_y, double* __restrict m11_re, double* __restrict m11_im,
                             double* __restrict m12_re, double* __restrict m12_im, double* __restrict m21_re,
                             double* __restrict m21_im, double* __restrict m22_re, double* __restrict m22_im)
{
    const auto mul = [](double ar, double ai, double br, double bi, double& r, double& i) {
        r = ar * br - ai * bi;
        i = ar * bi + ai * br;
    };
    for (size_t i = 0; i < n; ++i) {
        const double nu = wavenumbers[i];
        const double a = phase_per_wavenumber.real() * nu;
        const double b = phase_per_wavenumber.imag() * nu;
        double sine;
        double cosine;
        vector_sincos(a, sine, cosine);
        const double grow = vector_exp(b);
        const double decay = vector_exp(-b);
        const double cosh = (grow + decay) / 2;
        const double sinh = (grow - decay) / 2;
        // cos d and -i sin d.
        const double c_re = cosine * cosh;
        const double c_im = -sine * sinh;
        const double s_re = cosine * sinh;
        const double s_im = -sine * cosh;
        double a12_re, a12_im, a21_re, a21_im;
        mul(s_re, s_im, inverse_y.real(), inverse_y.imag(), a12_re, a12_im);
        mul(s_re, s_im, y.real(), y.imag(), a21_re, a21_im);
        double t1r, t1i, t2r, t2i;
        mul(m11_re[i], m11_im[i], c_re, c_im, t1r, t1i);
        mul(m12_re[i], m12_im[i], a21_re, a21_im, t2r, t2i);
        const double n11_re = t1r + t2r, n11_im = t1i + t2i;
        mul(m11_re[i], m11_im[i], a12_re, a12_im, t1r, t1i);
        mul(m12_re[i], m12_im[i], c_re, c_im, t2r, t2i);
        const double n12_re = t1r + t2r, n12_im = t1i + t2i;
        mul(m21_re[i], m21_im[i], c_re, c_im, t1r, t1i);
        mul(m22_re[i], m22_im[i], a21_re, a21_im, t2r, t2i);
        const double n21_re = t1r + t2r, n21_im = t1i + t2i;
        mul(m21_re[i], m21_im[i], a12_re, a12_im, t1r, t1i);
        mul(m22_re[i], m22_im[i], c_re, c_im, t2r, t2i);
        m11_re[i] = n11_re;
        m11_im[i] = n11_im;
        m12_re[i] = n12_re;
        m12_im[i] = n12_im;
        m21_re[i] = n21_re;
        m21_im[i] = n21_im;
        m22_re[i] = t1r + t2r;
        m22_im[i] = t1i + t2i;
    }
}

}  // namespace characteristic_matrix_unit

struct characteristic_matrix_reference {
    using complex = std::complex<double>;

    double incidence_index = 1;  // real
    std::vector<complex> film_index;  // top-down
    std::vector<double> film_thickness;  // cm
    complex substrate_index = 1.52;

    // R and T for polarization 0 (s) or 1 (p) at the angle (degrees, below 90) for every
    // wavenumber; refl and trans are as long as wavenumbers.
    void compute(std::span<const float> wavenumbers, double theta_degrees, int polarization, std::span<double> refl,
                 std::span<double> trans) const
    {
        const size_t n = wavenumbers.size();
        const double tangential = incidence_index * std::sin(theta_degrees * std::numbers::pi / 180);
        const auto generalized = [tangential](complex index) {
            complex eta = std::sqrt(index * index - tangential * tangential);
            return eta.imag() < 0 ? -eta : eta;
        };
        const auto admittance = [polarization](complex index, complex eta) {
            return polarization == 0 ? eta : index * index / eta;
        };
        const complex y0 = admittance(incidence_index, generalized(incidence_index));
        const complex ys = admittance(substrate_index, generalized(substrate_index));
        std::vector<double> m[8];
        for (std::vector<double>& row : m)
            row.assign(n, 0.0);
        std::fill(m[0].begin(), m[0].end(), 1.0);
        std::fill(m[6].begin(), m[6].end(), 1.0);
        for (size_t j = 0; j < film_index.size(); ++j) {
            const complex eta = generalized(film_index[j]);
            const complex y = admittance(film_index[j], eta);
            const complex inverse_y = 1.0 / y;
            const double scale = 2 * std::numbers::pi * film_thickness[j];
            characteristic_matrix_unit::multiply_by_film(n, wavenumbers.data(), scale * eta, y, inverse_y, m[0].data(), m[1].data(), m[2].data(),
                             m[3].data(), m[4].data(), m[5].data(), m[6].data(), m[7].data());
        }
        for (size_t i = 0; i < n; ++i) {
            const complex m11{m[0][i], m[1][i]};
            const complex m12{m[2][i], m[3][i]};
            const complex m21{m[4][i], m[5][i]};
            const complex m22{m[6][i], m[7][i]};
            const complex b = m11 + m12 * ys;
            const complex c = m21 + m22 * ys;
            const complex denominator = y0 * b + c;
            refl[i] = std::norm((y0 * b - c) / denominator);
            trans[i] = 4 * y0.real() * ys.real() / std::norm(denominator);
        }
    }
};
