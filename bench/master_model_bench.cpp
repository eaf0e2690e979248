// A master model recomputed as a fit does at every evaluation: two harmonic oscillators on 1000
// points, with two formula slaves and, in the same run, the same model without slaves. The slaves'
// formulas are parsed once (only when changed); their share is the difference of the two figures.
#include "bench/bench_application.h"
#include "fitting/master_model.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

void recalc_master_model(benchmark::State& state, bool with_slaves)
{
    bench_application();
    nv_master_model model(QStringLiteral("bench"));
    nv_susceptibility_controller& terms = *model.suscept_list;
    for (int i = 0; i < 2; ++i) {
        terms.grid_row = 0;
        terms.new_item(QStringLiteral("Harmonic oscillator"));
    }
    model.set_range(100.0f, 10000.0f, 1000, spec_unit_type::wavenumber);
    model.d = {1000, 2000, 50, 0, 0, 0};
    // Both models compute the same terms: without slaves the values the slaves give are set once.
    if (with_slaves) {
        model.slave_parameters->new_slave_parameter(0, 1).accept_value(3, QStringLiteral("C1*1.5+C3"));
        model.slave_parameters->new_slave_parameter(1, 2).accept_value(3, QStringLiteral("C2/2"));
    } else {
        terms.term(0)->set_fit_parameter(1, 1550.0f);
        terms.term(1)->set_fit_parameter(2, 1000.0f);
    }
    for (auto _ : state) {
        model.recalc();
        benchmark::DoNotOptimize(model.real_data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void master_model_recalc_2_terms_2_formula_slaves_1000_points(benchmark::State& state)
{
    recalc_master_model(state, true);
}

void master_model_recalc_2_terms_no_slaves_1000_points(benchmark::State& state)
{
    recalc_master_model(state, false);
}

}  // namespace

BENCHMARK(master_model_recalc_2_terms_no_slaves_1000_points)->Unit(benchmark::kMicrosecond);
BENCHMARK(master_model_recalc_2_terms_2_formula_slaves_1000_points)->Unit(benchmark::kMicrosecond);
