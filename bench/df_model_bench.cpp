// Recomputing a dielectric-function model of 10 terms over 1000 grid points, as a fit does at
// every evaluation: every term's preparation, then the terms summed over the grid.
#include "materials/df_model.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <initializer_list>

namespace {

void recalc_model_of(benchmark::State& state, std::initializer_list<const char*> kinds)
{
    nv_df_model model(QStringLiteral("bench"));
    nv_susceptibility_controller& terms = *model.suscept_list;
    for (const char* kind : kinds) {
        terms.grid_row = 0;
        terms.new_item(QLatin1String(kind));
    }
    model.set_range(100.0f, 10000.0f, 1000, spec_unit_type::wavenumber);
    for (auto _ : state) {
        model.recalc();
        benchmark::DoNotOptimize(model.real_data.data());
        benchmark::DoNotOptimize(model.imag_data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void df_model_recalc_10_terms_1000_points(benchmark::State& state)
{
    recalc_model_of(state, {"Drude model", "Extended Drude model", "Debye relaxation", "Harmonic oscillator",
                            "Harmonic oscillator", "Brendel oscillator", "Brendel oscillator", "Kim oscillator",
                            "Kim oscillator", "Leng oscillator"});
}

// The model of a fit of coated glass: 4 harmonic oscillators, 3 Drude terms, 3 Brendel oscillators.
void df_model_recalc_4_harmonic_3_drude_3_brendel_1000_points(benchmark::State& state)
{
    recalc_model_of(state, {"Harmonic oscillator", "Harmonic oscillator", "Harmonic oscillator",
                            "Harmonic oscillator", "Drude model", "Drude model", "Drude model", "Brendel oscillator",
                            "Brendel oscillator", "Brendel oscillator"});
}

}  // namespace

BENCHMARK(df_model_recalc_10_terms_1000_points)->Unit(benchmark::kMicrosecond);
BENCHMARK(df_model_recalc_4_harmonic_3_drude_3_brendel_1000_points)->Unit(benchmark::kMicrosecond);
