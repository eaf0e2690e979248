#pragma once

// The textbook computation of a coherent stack, independent of the engines: one 2x2
// characteristic matrix per film, multiplied from the incidence side down to the substrate, for
// all wavenumbers of a spectrum at once in structure-of-arrays form (the loop over wavenumbers is
// innermost, so the compiler vectorises it). Used by the benchmarks as the speed to measure the
// engine against and by the tests as the values to check it against.

#include "foundation/numerics/instruction_sets.h"
#include "foundation/numerics/vector_maths.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <span>
#include <vector>

namespace characteristic_matrix_unit {

using complex = std::complex<double>;

// The film's factors at one wavenumber: cos d and -i sin d, d = phase_per_wavenumber nu.
struct film_factors {
    double c_re, c_im, s_re, s_im;
};

[[gnu::always_inline]] inline film_factors factors_of(double nu, complex phase_per_wavenumber)
{
    const double a = phase_per_wavenumber.real() * nu;
    const double b = phase_per_wavenumber.imag() * nu;
    double sine;
    double cosine;
    vector_sincos(a, sine, cosine);
    const double grow = vector_exp(b);
    const double decay = vector_exp(-b);
    const double cosh = (grow + decay) / 2;
    const double sinh = (grow - decay) / 2;
    return {cosine * cosh, -sine * sinh, cosine * sinh, -sine * cosh};
}

// The eight rows of a product of matrices, m11 to m22, real and imaginary parts.
struct matrix_rows {
    double* __restrict m11_re;
    double* __restrict m11_im;
    double* __restrict m12_re;
    double* __restrict m12_im;
    double* __restrict m21_re;
    double* __restrict m21_im;
    double* __restrict m22_re;
    double* __restrict m22_im;
};

// M := M [[cos d, -i sin d / y], [-i y sin d, cos d]] at point i.
[[gnu::always_inline]] inline void multiply_at(const matrix_rows& m, size_t i, const film_factors& f, complex y,
                                               complex inverse_y)
{
    const auto mul = [](double ar, double ai, double br, double bi, double& r, double& im) {
        r = ar * br - ai * bi;
        im = ar * bi + ai * br;
    };
    double a12_re, a12_im, a21_re, a21_im;
    mul(f.s_re, f.s_im, inverse_y.real(), inverse_y.imag(), a12_re, a12_im);
    mul(f.s_re, f.s_im, y.real(), y.imag(), a21_re, a21_im);
    double t1r, t1i, t2r, t2i;
    mul(m.m11_re[i], m.m11_im[i], f.c_re, f.c_im, t1r, t1i);
    mul(m.m12_re[i], m.m12_im[i], a21_re, a21_im, t2r, t2i);
    const double n11_re = t1r + t2r, n11_im = t1i + t2i;
    mul(m.m11_re[i], m.m11_im[i], a12_re, a12_im, t1r, t1i);
    mul(m.m12_re[i], m.m12_im[i], f.c_re, f.c_im, t2r, t2i);
    const double n12_re = t1r + t2r, n12_im = t1i + t2i;
    mul(m.m21_re[i], m.m21_im[i], f.c_re, f.c_im, t1r, t1i);
    mul(m.m22_re[i], m.m22_im[i], a21_re, a21_im, t2r, t2i);
    const double n21_re = t1r + t2r, n21_im = t1i + t2i;
    mul(m.m21_re[i], m.m21_im[i], a12_re, a12_im, t1r, t1i);
    mul(m.m22_re[i], m.m22_im[i], f.c_re, f.c_im, t2r, t2i);
    m.m11_re[i] = n11_re;
    m.m11_im[i] = n11_im;
    m.m12_re[i] = n12_re;
    m.m12_im[i] = n12_im;
    m.m21_re[i] = n21_re;
    m.m21_im[i] = n21_im;
    m.m22_re[i] = t1r + t2r;
    m.m22_im[i] = t1i + t2i;
}

// One polarization's product times the film.
static void multiply_by_film(size_t n, const float* __restrict wavenumbers, complex phase_per_wavenumber, complex y,
                             complex inverse_y, const matrix_rows& m)
{
    run_with_instruction_set([&] {
#pragma GCC ivdep
        for (size_t i = 0; i < n; ++i)
            multiply_at(m, i, factors_of(wavenumbers[i], phase_per_wavenumber), y, inverse_y);
    });
}

// Both polarizations' products times the film, the phase factors computed once for both.
static void multiply_both_by_film(size_t n, const float* __restrict wavenumbers, complex phase_per_wavenumber,
                                  const complex y[2], const complex inverse_y[2], const matrix_rows& s,
                                  const matrix_rows& p)
{
    const complex y_s = y[0], y_p = y[1], inverse_s = inverse_y[0], inverse_p = inverse_y[1];
    run_with_instruction_set([&] {
#pragma GCC ivdep
        for (size_t i = 0; i < n; ++i) {
            const film_factors f = factors_of(wavenumbers[i], phase_per_wavenumber);
            multiply_at(s, i, f, y_s, inverse_s);
            multiply_at(p, i, f, y_p, inverse_p);
        }
    });
}

// Both polarizations' products times a film whose dielectric function eps_re + i eps_im changes
// with the wavenumber: its generalized index, admittances and phase factors at every point.
static void multiply_both_by_dispersive_film(size_t n, const float* __restrict wavenumbers,
                                             const double* __restrict eps_re, const double* __restrict eps_im,
                                             double tangential_2, double thickness, const matrix_rows& s,
                                             const matrix_rows& p)
{
    run_with_instruction_set([&] {
#pragma GCC ivdep
        for (size_t i = 0; i < n; ++i) {
            // eta, the root of eps - tangential^2 with non-negative imaginary part.
            const double a = eps_re[i] - tangential_2;
            const double b = eps_im[i];
            const double magnitude = std::sqrt(a * a + b * b);
            const double eta_re = std::copysign(std::sqrt(0.5 * (magnitude + a)), b);
            const double eta_im = std::sqrt(0.5 * (magnitude - a));
            const double eta_2 = eta_re * eta_re + eta_im * eta_im;
            const double eps_2 = eps_re[i] * eps_re[i] + eps_im[i] * eps_im[i];
            const double inverse_re = eta_re / eta_2, inverse_im = -eta_im / eta_2;
            // y_p = eps / eta, 1 / y_p = eta / eps.
            const complex y_p{eps_re[i] * inverse_re - eps_im[i] * inverse_im,
                              eps_re[i] * inverse_im + eps_im[i] * inverse_re};
            const complex inverse_p{(eta_re * eps_re[i] + eta_im * eps_im[i]) / eps_2,
                                    (eta_im * eps_re[i] - eta_re * eps_im[i]) / eps_2};
            const double phase = 2 * std::numbers::pi * thickness;
            const film_factors f = factors_of(wavenumbers[i], {phase * eta_re, phase * eta_im});
            multiply_at(s, i, f, {eta_re, eta_im}, {inverse_re, inverse_im});
            multiply_at(p, i, f, y_p, inverse_p);
        }
    });
}

}  // namespace characteristic_matrix_unit

struct characteristic_matrix_reference {
    using complex = std::complex<double>;

    double incidence_index = 1;  // real
    std::vector<complex> film_index;  // top-down
    std::vector<double> film_thickness;  // cm
    complex substrate_index = 1.52;
    // Films whose dielectric function changes with the wavenumber, top-down, one value per
    // wavenumber: when set, compute_both takes them in place of film_index.
    std::vector<std::vector<double>> film_epsilon_re, film_epsilon_im;

    // R and T for polarization 0 (s) or 1 (p) at the angle (degrees, below 90) for every
    // wavenumber; refl and trans are as long as wavenumbers.
    void compute(std::span<const float> wavenumbers, double theta_degrees, int polarization, std::span<double> refl,
                 std::span<double> trans) const
    {
        const size_t n = wavenumbers.size();
        const angle_terms terms(*this, theta_degrees);
        std::vector<double> m[8];
        const characteristic_matrix_unit::matrix_rows rows = identity_rows(m, n);
        for (size_t j = 0; j < film_index.size(); ++j) {
            const complex eta = terms.generalized(film_index[j]);
            const complex y = admittance(polarization, film_index[j], eta);
            characteristic_matrix_unit::multiply_by_film(n, wavenumbers.data(), phase_per_wavenumber(j, eta), y,
                                                         1.0 / y, rows);
        }
        finish(rows, terms, polarization, refl, trans);
    }

    // compute for s and p at once, the films' phase factors computed once for both.
    void compute_both(std::span<const float> wavenumbers, double theta_degrees, std::span<double> refl_s,
                      std::span<double> trans_s, std::span<double> refl_p, std::span<double> trans_p) const
    {
        const size_t n = wavenumbers.size();
        const angle_terms terms(*this, theta_degrees);
        std::vector<double> m_s[8];
        std::vector<double> m_p[8];
        const characteristic_matrix_unit::matrix_rows s = identity_rows(m_s, n);
        const characteristic_matrix_unit::matrix_rows p = identity_rows(m_p, n);
        for (size_t j = 0; j < film_epsilon_re.size(); ++j)
            characteristic_matrix_unit::multiply_both_by_dispersive_film(
                n, wavenumbers.data(), film_epsilon_re[j].data(), film_epsilon_im[j].data(),
                terms.tangential * terms.tangential, film_thickness[j], s, p);
        for (size_t j = 0; j < film_index.size() && film_epsilon_re.empty(); ++j) {
            const complex eta = terms.generalized(film_index[j]);
            const complex y[2] = {admittance(0, film_index[j], eta), admittance(1, film_index[j], eta)};
            const complex inverse_y[2] = {1.0 / y[0], 1.0 / y[1]};
            characteristic_matrix_unit::multiply_both_by_film(n, wavenumbers.data(), phase_per_wavenumber(j, eta), y,
                                                              inverse_y, s, p);
        }
        finish(s, terms, 0, refl_s, trans_s);
        finish(p, terms, 1, refl_p, trans_p);
    }

private:
    struct angle_terms {
        double tangential;

        angle_terms(const characteristic_matrix_reference& r, double theta_degrees)
            : tangential(r.incidence_index * std::sin(theta_degrees * std::numbers::pi / 180))
        {
        }

        complex generalized(complex index) const
        {
            complex eta = std::sqrt(index * index - tangential * tangential);
            return eta.imag() < 0 ? -eta : eta;
        }
    };

    static complex admittance(int polarization, complex index, complex eta)
    {
        return polarization == 0 ? eta : index * index / eta;
    }

    complex phase_per_wavenumber(size_t j, complex eta) const
    {
        return 2 * std::numbers::pi * film_thickness[j] * eta;
    }

    static characteristic_matrix_unit::matrix_rows identity_rows(std::vector<double> (&m)[8], size_t n)
    {
        for (std::vector<double>& row : m)
            row.assign(n, 0.0);
        std::fill(m[0].begin(), m[0].end(), 1.0);
        std::fill(m[6].begin(), m[6].end(), 1.0);
        return {m[0].data(), m[1].data(), m[2].data(), m[3].data(), m[4].data(), m[5].data(), m[6].data(), m[7].data()};
    }

    void finish(const characteristic_matrix_unit::matrix_rows& m, const angle_terms& terms, int polarization,
                std::span<double> refl, std::span<double> trans) const
    {
        const complex y0 = admittance(polarization, incidence_index, terms.generalized(incidence_index));
        const complex ys = admittance(polarization, substrate_index, terms.generalized(substrate_index));
        for (size_t i = 0; i < refl.size(); ++i) {
            const complex m11{m.m11_re[i], m.m11_im[i]};
            const complex m12{m.m12_re[i], m.m12_im[i]};
            const complex m21{m.m21_re[i], m.m21_im[i]};
            const complex m22{m.m22_re[i], m.m22_im[i]};
            const complex b = m11 + m12 * ys;
            const complex c = m21 + m22 * ys;
            const complex denominator = y0 * b + c;
            refl[i] = std::norm((y0 * b - c) / denominator);
            trans[i] = 4 * y0.real() * ys.real() / std::norm(denominator);
        }
    }
};
