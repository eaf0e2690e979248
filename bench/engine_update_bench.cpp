// The engine main window's recomputation of the demonstration configuration (update_data: fit
// parameters, materials, both spectra, distributions, functions, final numbers, special
// computations, deviation) beside its reference, the two spectra's recalc alone. Both count the
// heap allocations per pass.
#include "bench/allocation_counter.h"
#include "bench/demo_engine_window.h"
#include "engine/keldo_98_main.h"
#include "spectra/spectra_list.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void count_allocations(benchmark::State& state, long before)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}

void demo_spectra_recalc(benchmark::State& state)
{
    const auto window = demo_engine_window();
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    TSpectrum_simulation& t = *window->the_spectra->spectrum(1);
    window->update_data();
    const long before = heap_allocations();
    for (auto _ : state) {
        r.recalc();
        t.recalc();
        benchmark::DoNotOptimize(t.y_data.data());
    }
    count_allocations(state, before);
}
BENCHMARK(demo_spectra_recalc);

void demo_update_data(benchmark::State& state)
{
    const auto window = demo_engine_window();
    window->update_data();
    const long before = heap_allocations();
    for (auto _ : state) {
        window->update_data();
        benchmark::DoNotOptimize(window->the_spectra->spectrum(1)->y_data.data());
    }
    count_allocations(state, before);
}
BENCHMARK(demo_update_data);

}  // namespace
