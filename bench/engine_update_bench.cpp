// The engine main window's recomputation of the demonstration configuration (update_data: fit
// parameters, materials, both spectra, distributions, functions, final numbers, special
// computations, memory label, deviation) beside its reference, what the two spectra need alone:
// with nothing changed their recalc, and after a new plasma frequency (a fit step) the ITO
// material's recompute and their recalc. Each counts the heap allocations per pass.
#include "bench/allocation_counter.h"
#include "bench/demo_engine_window.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "materials/df_list.h"
#include "spectra/spectra_list.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void count_allocations(benchmark::State& state, long before)
{
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}

// The demonstration's second fit parameter, the ITO plasma frequency, set alternately 1 % above
// and at its value.
class plasma_frequency_step {
public:
    explicit plasma_frequency_step(TKELDO_98_main& window)
        : parameter_(*window.fit_parameters->items.at(1)), value_(parameter_.best_value)
    {
    }
    void next()
    {
        up_ = !up_;
        parameter_.best_value = up_ ? value_ * 1.01f : value_;
        parameter_.send_best_value();
    }

private:
    fit_parameter& parameter_;
    const float value_;
    bool up_ = false;
};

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

void demo_spectra_recalc_after_a_fit_step(benchmark::State& state)
{
    const auto window = demo_engine_window();
    generic_keldo_object& ito = *window->the_df_list->item(window->the_df_list->count() - 1);
    TSpectrum_simulation& r = *window->the_spectra->spectrum(0);
    TSpectrum_simulation& t = *window->the_spectra->spectrum(1);
    window->update_data();
    plasma_frequency_step step(*window);
    const long before = heap_allocations();
    for (auto _ : state) {
        step.next();
        ito.update_data();
        r.recalc();
        t.recalc();
        benchmark::DoNotOptimize(t.y_data.data());
    }
    count_allocations(state, before);
}
BENCHMARK(demo_spectra_recalc_after_a_fit_step);

void demo_update_data_after_a_fit_step(benchmark::State& state)
{
    const auto window = demo_engine_window();
    window->update_data();
    plasma_frequency_step step(*window);
    const long before = heap_allocations();
    for (auto _ : state) {
        step.next();
        window->update_data();
        benchmark::DoNotOptimize(window->the_spectra->spectrum(1)->y_data.data());
    }
    count_allocations(state, before);
}
BENCHMARK(demo_update_data_after_a_fit_step);

}  // namespace
