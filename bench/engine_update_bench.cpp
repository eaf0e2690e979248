// The engine main window's recomputation of the demonstration configuration (update_data: fit
// parameters, materials, both spectra, distributions, functions, final numbers, special
// computations, deviation) beside its reference, the two spectra's recalc alone. Both count the
// heap allocations per pass.
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "foundation/foundation_startup.h"
#include "spectra/spectra_list.h"
#include "views/view_elements.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The demonstration model in a hidden engine main window.
std::unique_ptr<TKELDO_98_main> demo_window()
{
    bench_application();
    static const bool registered = [] {
        start_foundation();
        register_view_elements();
        register_master_model_kind();
        return true;
    }();
    (void)registered;
    auto window = std::make_unique<TKELDO_98_main>();
    window->FormCreate({QStringLiteral("-Embedding")});
    build_demo_configuration(*window);
    return window;
}

void count_allocations(benchmark::State& state, long before)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}

void demo_spectra_recalc(benchmark::State& state)
{
    const auto window = demo_window();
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
    const auto window = demo_window();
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
