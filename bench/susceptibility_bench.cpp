// The terms of a dielectric-function model, each summed over a spectral grid of 1000 points, as a
// model does at every recalculation of a fit. "per_point" is the time per grid point.
#include "materials/oscillator_terms.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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

template <class Term>
void term_over_grid(benchmark::State& state, Term& term)
{
    const std::vector<float> nu = grid_from_100_to_10000();
    std::vector<float> re(points), im(points);
    for (auto _ : state) {
        std::fill(re.begin(), re.end(), 0.0f);
        std::fill(im.begin(), im.end(), 0.0f);
        term.add_to(nu, re, im);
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
