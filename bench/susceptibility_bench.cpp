// The terms of a dielectric-function model, each summed over a spectral grid of 1000 points, as a
// model does at every recalculation of a fit. "per_point" is the time per grid point. The
// "_reference" entries are hand-written loops of the same formulas with the terms' default
// parameters, in double precision, built for several instruction sets: the speed to measure the
// terms against.
#include "bench/term_loops_reference.h"
#include "materials/interband_terms.h"
#include "materials/oscillator_terms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr size_t points = 1000;

std::vector<float> grid_from_100_to_10000()
{
    std::vector<float> nu(points);
    for (size_t i = 0; i < points; ++i)
        nu[i] = 100.0f + 9900.0f * static_cast<float>(i) / static_cast<float>(points - 1);
    return nu;
}

// A loop over the grid: add(nu, re, im, n) adds the values at the n points.
template <class Add>
void over_grid(benchmark::State& state, Add add)
{
    const std::vector<float> nu = grid_from_100_to_10000();
    std::vector<float> re(points), im(points);
    for (auto _ : state) {
        std::fill(re.begin(), re.end(), 0.0f);
        std::fill(im.begin(), im.end(), 0.0f);
        add(nu.data(), re.data(), im.data(), points);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points));
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

template <class Term>
void term_over_grid(benchmark::State& state, Term& term)
{
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        term.add_to({nu, n}, {re, n}, {im, n});
    });
}

template <class Term>
void plain_term(benchmark::State& state)
{
    Term term;
    term_over_grid(state, term);
}
BENCHMARK(plain_term<drude_model>)->Name("drude_model");
BENCHMARK(plain_term<ext_drude_model>)->Name("ext_drude_model");
BENCHMARK(plain_term<debye_relaxation>)->Name("debye_relaxation");
BENCHMARK(plain_term<damp_harm_osc>)->Name("damp_harm_osc");
BENCHMARK(plain_term<brendel_osc>)->Name("brendel_osc");
BENCHMARK(plain_term<kim_osc>)->Name("kim_osc");
BENCHMARK(plain_term<leng_osc>)->Name("leng_osc");

// The Tauc-Lorentz model with its gap at 1000 1/cm, so that it absorbs over most of the grid.
void absorb_above_1000(tauc_lorentz& term)
{
    term.gap = 1000.0f;
    term.omega_0 = 5000.0f;
}

void tauc_lorentz_term(benchmark::State& state)
{
    tauc_lorentz term;
    absorb_above_1000(term);
    term_over_grid(state, term);
}
BENCHMARK(tauc_lorentz_term)->Name("tauc_lorentz");


void drude_model_reference(benchmark::State& state)
{
    const drude_model term;
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        term_loops_reference::add_oscillator(nu, re, im, n, 0.0, term.omega_p, term.omega_tau);
    });
}
BENCHMARK(drude_model_reference);

void damp_harm_osc_reference(benchmark::State& state)
{
    const damp_harm_osc term;
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        term_loops_reference::add_oscillator(nu, re, im, n, term.omega_to, term.omega_p, term.omega_tau);
    });
}
BENCHMARK(damp_harm_osc_reference);

void kim_osc_reference(benchmark::State& state)
{
    const kim_osc term;
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        term_loops_reference::add_kim(nu, re, im, n, term.omega_to, term.omega_p, term.omega_tau, term.sigma);
    });
}
BENCHMARK(kim_osc_reference);

void brendel_osc_reference(benchmark::State& state)
{
    const brendel_osc term;
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        term_loops_reference::add_brendel(nu, re, im, n, term.omega_to, term.omega_p, term.omega_tau, term.sigma);
    });
}
BENCHMARK(brendel_osc_reference);

// The powers that do not depend on the wavenumber taken once.
void leng_osc_reference(benchmark::State& state)
{
    const leng_osc term;
    using complex = std::complex<double>;
    over_grid(state, [&term](const float* nu, float* re, float* im, size_t n) {
        const complex forward = std::polar(1.0, double(term.beta)), backward = std::conj(forward);
        const complex q3 = backward * std::pow(complex(term.Eg, term.gamma_), double(term.mu));
        const complex q4 = backward * std::pow(complex(term.Eg, term.gamma_), double(term.mu) - 1);
        for (size_t i = 0; i < n; ++i) {
            const double e = nu[i] / 8065.0;
            const complex q1 = forward * std::pow(complex(term.Eg - e, -term.gamma_), double(term.mu));
            const complex q2 = backward * std::pow(complex(term.Eg + e, term.gamma_), double(term.mu));
            const double scale = term.c0 / (e * e);
            re[i] += float(scale * (q1.real() + q2.real() - 2 * q3.real()));
            im[i] += float(scale * (q1.imag() + q2.imag() - 2 * term.mu * e * q4.imag()));
        }
    });
}
BENCHMARK(leng_osc_reference);

void tauc_lorentz_reference(benchmark::State& state)
{
    tauc_lorentz term;
    absorb_above_1000(term);
    over_grid(state, [&term](const float* nu, float*, float* im, size_t n) {
        term_loops_reference::add_tauc_lorentz(nu, im, n, term.omega_0, term.strength, term.omega_tau, term.gap);
    });
}
BENCHMARK(tauc_lorentz_reference);

// Three named oscillators.
void gervais_three_oscillators(benchmark::State& state)
{
    gervais_osc term;
    for (size_t k = 0; k < 3; ++k) {
        term.osc_name[k] = QStringLiteral("mode");
        term.omega_to[k] = 400.0f + 300.0f * static_cast<float>(k);
        term.omega_lo[k] = term.omega_to[k] + 80.0f;
    }
    term.update_take_this();
    term_over_grid(state, term);
}
BENCHMARK(gervais_three_oscillators)->Name("gervais_osc_3");

// The same harmonic oscillator through calc, one virtual call per point.
void harmonic_point_by_point(benchmark::State& state)
{
    damp_harm_osc oscillator;
    susceptibility& term = oscillator;
    const std::vector<float> nu = grid_from_100_to_10000();
    std::vector<float> re(points), im(points);
    for (auto _ : state) {
        for (size_t i = 0; i < points; ++i)
            term.calc(nu[i], re[i], im[i]);
        benchmark::DoNotOptimize(re.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points));
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(harmonic_point_by_point)->Name("damp_harm_osc_calc_per_point");

}  // namespace
