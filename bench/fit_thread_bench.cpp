// The 4-parameter fit of the one-layer model started as the operator starts it: the model built
// into an engine main window's own lists, the window's start, the fit's simplex (the window's
// tolerance, 1e-5) resumed by the event loop a slice at a time until it has ended. Once with the
// window updates skipped during the fit, once with them on; "fit_4_parameters_engine" is the same
// fit run directly by a simplex of its own. "fit_4_parameters_search_on_gui_thread" runs the fit's
// search at once, without returning to the event loop between slices: what the search costs
// without being resumed. Timed by the wall clock. The search here (the window's, from 1 % steps,
// deviations in single precision, converged when the vertices' deviations agree) takes other steps
// than the direct fit's simplex: "per_evaluation" compares the two. On the model's own data its
// deviations fall towards 0 and never agree within the tolerance, so it goes on until its vertices
// lie at neighbouring single-precision values; with "noise" 1 the measured data carry the noise of
// a spectrometer (0.1 % of each value, the same in every run) and the search stops where the
// deviations agree. With "busy" 1 as many threads as the machine has cores compute beside the fit
// all the time, for the started fit and the search run at once alike.
#include "bench/bench_application.h"
#include "bench/busy_threads.h"
#include "bench/one_layer_model.h"
#include "views/clock_window.h"
#include "engine/fit_routine.h"
#include "engine/keldo_98_main.h"
#include "fitting/master_model.h"
#include "objects/model_flags.h"
#include "views/view_elements.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <random>
#include <vector>

namespace {

// Starts one fit through the window and serves events until it has ended.
void run_fit(TKELDO_98_main& window)
{
    window.start();
    while (window.my_fit && !window.my_fit->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// The search of the fit, run at once.
class search_on_gui_thread : public fit_routine {
public:
    using fit_routine::fit_routine;
    using fit_routine::Execute;
};

// Prepares a fit as the window's start does and runs its search at once.
void run_search_on_gui_thread(TKELDO_98_main& window)
{
    window.fitting_flag = true;
    window.fit_parameters->prefit();
    search_on_gui_thread search(window);
    fit_routine::set_start_values(*window.fit_parameters);
    window.update_data();
    window.smallest_deviation = window.fit_deviation();
    window.the_clock->start();
    search.Execute();
}

// Adds normally distributed noise of 0.1 % of each value, from a fixed seed.
void add_measurement_noise(std::vector<float>& values)
{
    std::mt19937 generator(1);
    std::normal_distribution<double> relative(0.0, 1e-3);
    for (float& value : values)
        value = float(value * (1.0 + relative(generator)));
}

// The model built into a new window's lists, unbounded as in the direct fit (the search's first
// steps are then 1 % of the start values), fitted from the start values as often as the benchmark
// asks.
template <class Fit>
void fit_repeatedly(benchmark::State& state, bool window_updates, bool noise, bool busy, Fit fit)
{
    bench_application();
    register_view_elements();
    register_master_model_kind();
    configuration_still_ok = true;
    TKELDO_98_main window;
    window.FormCreate();
    if (window.the_df_list->count() != 1 || window.the_spectra->count() != 1 ||
        window.fit_parameters->no_items() != 0) {
        state.SkipWithError("the window did not start with an empty model");
        return;
    }
    const one_layer::model_lists lists{*window.the_df_list, *window.stacks, *window.the_spectra, *window.masters,
                                       *window.fit_parameters};
    TSpectrum_simulation& spectrum = lists.build();
    if (noise)
        add_measurement_noise(spectrum.experiment->y_data);
    for (const auto& fp : window.fit_parameters->items)
        fp->range_min = fp->range_max = 0.0f;
    window.skip_window_update_during_fit = !window_updates;
    int64_t evaluations = 0;
    const busy_threads load(busy ? busy_threads::cores() : 0);
    for (auto _ : state) {
        lists.send(one_layer::start);
        fit(window);
        evaluations += window.fit_iterations;
    }
    one_layer::parameters found;
    for (size_t k = 0; k < found.size(); ++k)
        found[k] = window.fit_parameters->items[k]->best_value;
    if (!one_layer::reached_known_values(found))
        state.SkipWithError("the fit did not reach the known values");
    state.counters["evaluations"] = double(window.fit_iterations);
    state.counters["per_evaluation"] =
        benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["evaluations_per_second"] = benchmark::Counter(double(evaluations), benchmark::Counter::kIsRate);
}

// The arguments: 1 for the window updates during the fit, 0 for none; 1 for noise on the measured
// data, 0 for the model's own; 1 for a busy thread on every core, 0 for none.
void fit_4_parameters_fit_thread(benchmark::State& state)
{
    fit_repeatedly(state, state.range(0) != 0, state.range(1) != 0, state.range(2) != 0, run_fit);
}
BENCHMARK(fit_4_parameters_fit_thread)
    ->ArgNames({"window_updates", "noise", "busy"})
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void fit_4_parameters_search_on_gui_thread(benchmark::State& state)
{
    fit_repeatedly(state, false, state.range(0) != 0, state.range(1) != 0, run_search_on_gui_thread);
}
BENCHMARK(fit_4_parameters_search_on_gui_thread)
    ->ArgNames({"noise", "busy"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
