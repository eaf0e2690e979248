// Recomputing a dielectric-function model of 10 terms over 1000 grid points, as a fit does at
// every evaluation: every term's preparation, then the terms summed over the grid. The model of
// 4 harmonic, 3 Drude and 3 Brendel terms also beside its reference: the same terms summed over
// the same grid by hand-written loops.
#include "bench/term_loops_reference.h"
#include "materials/df_model.h"
#include "materials/oscillator_terms.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

// Builds a dielectric-function model from a list of term names, sets its grid to 1000 points from
// 100 to 10000 wavenumbers, and times work on it. Two benchmarks hand their names to
// recalc_model_of, which times the model's own recalc. The reference builds its model the same way
// but takes just the term parameters from it and sums into arrays of its own. Building stays
// outside the timed loops, so the figures cover recomputation alone.
std::unique_ptr<nv_df_model> model_of(std::initializer_list<const char*> kinds)
{
    auto model = std::make_unique<nv_df_model>(QStringLiteral("bench"));
    nv_susceptibility_controller& terms = *model->suscept_list;
    for (const char* kind : kinds) {
        // Set back before each insertion, so that every term is added with the same row selected,
        // whatever the previous new_item left there.
        terms.grid_row = 0;
        terms.new_item(QLatin1String(kind));
    }
    model->set_range(100.0f, 10000.0f, 1000, spec_unit_type::wavenumber);
    return model;
}

void recalc_model_of(benchmark::State& state, std::initializer_list<const char*> kinds)
{
    const std::unique_ptr<nv_df_model> model = model_of(kinds);
    for (auto _ : state) {
        model->recalc();
        // Both result arrays are marked as used and memory as changed, so the compiler can't drop
        // or merge passes whose results nobody reads.
        benchmark::DoNotOptimize(model->real_data.data());
        benchmark::DoNotOptimize(model->imag_data.data());
        benchmark::ClobberMemory();
    }
    // Items are grid points, not points times terms, so the rates of models with equal term counts
    // compare directly.
    state.SetItemsProcessed(state.iterations() * 1000);
}

void df_model_recalc_10_terms_1000_points(benchmark::State& state)
{
    recalc_model_of(state, {"Drude model", "Extended Drude model", "Debye relaxation", "Harmonic oscillator",
                            "Harmonic oscillator", "Brendel oscillator", "Brendel oscillator", "Kim oscillator",
                            "Kim oscillator", "Leng oscillator"});
}

// The model of a fit of coated glass: 4 harmonic oscillators, 3 Drude terms, 3 Brendel oscillators.
constexpr std::initializer_list<const char*> coated_glass_terms = {
    "Harmonic oscillator", "Harmonic oscillator", "Harmonic oscillator", "Harmonic oscillator", "Drude model",
    "Drude model",         "Drude model",         "Brendel oscillator",  "Brendel oscillator",  "Brendel oscillator"};

void df_model_recalc_4_harmonic_3_drude_3_brendel_1000_points(benchmark::State& state)
{
    recalc_model_of(state, coated_glass_terms);
}

void df_model_4_harmonic_3_drude_3_brendel_reference(benchmark::State& state)
{
    const std::unique_ptr<nv_df_model> model = model_of(coated_glass_terms);
    const nv_susceptibility_controller& terms = *model->suscept_list;
    std::vector<float> nu(1000);
    // Rebuilds the grid given to set_range: i = 0 gives 100, i = 999 gives 10000, in steps of
    // about 9.91.
    for (size_t i = 0; i < nu.size(); ++i)
        nu[i] = 100.0f + 9900.0f * float(i) / 999.0f;
    std::vector<float> re(nu.size()), im(nu.size());
    for (auto _ : state) {
        // The sums start from the vacuum value 1 + 0i, because each term adds its susceptibility;
        // without the refill, every pass would pile onto the last.
        std::fill(re.begin(), re.end(), 1.0f);
        std::fill(im.begin(), im.end(), 0.0f);
        for (int32_t k = 0; k < int32_t(coated_glass_terms.size()); ++k) {
            susceptibility* term = terms.term(k);
            // The Brendel test comes first: a term that also passed as a damp_harm_osc would
            // otherwise lose its sigma. A Drude term uses the oscillator loop with resonance 0.
            if (const auto* b = dynamic_cast<const brendel_osc*>(term))
                term_loops_reference::add_brendel(nu.data(), re.data(), im.data(), nu.size(), b->omega_to,
                                                  b->omega_p, b->omega_tau, b->sigma);
            else if (const auto* h = dynamic_cast<const damp_harm_osc*>(term))
                term_loops_reference::add_oscillator(nu.data(), re.data(), im.data(), nu.size(), h->omega_to,
                                                     h->omega_p, h->omega_tau);
            else if (const auto* d = dynamic_cast<const drude_model*>(term))
                term_loops_reference::add_oscillator(nu.data(), re.data(), im.data(), nu.size(), 0.0, d->omega_p,
                                                     d->omega_tau);
        }
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(im.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(df_model_recalc_10_terms_1000_points)->Unit(benchmark::kMicrosecond);
BENCHMARK(df_model_recalc_4_harmonic_3_drude_3_brendel_1000_points)->Unit(benchmark::kMicrosecond);
BENCHMARK(df_model_4_harmonic_3_drude_3_brendel_reference)->Unit(benchmark::kMicrosecond);
