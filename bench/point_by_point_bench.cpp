// The point-by-point fits: one evaluation of the demonstration model (update_data and the fit
// deviation) reduced to the three points of one grid position beside one over its full range of
// 221 points; the optimiser's heap allocations per iteration; the pointwise fit of a 20 nm film at
// 11 points with its mean number of optimiser iterations per point.
#include "bench/allocation_counter.h"
#include "bench/demo_engine_window.h"
#include "engine/demo_configuration.h"
#include "engine/keldo_98_main.h"
#include "fitting/levenberg_marquardt.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "spectra/spectra_list.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

void evaluate(benchmark::State& state, TKELDO_98_main& window)
{
    window.update_data();
    const long before = heap_allocations();
    for (auto _ : state) {
        window.update_data();
        benchmark::DoNotOptimize(window.fit_deviation());
    }
    state.counters["allocations"] = benchmark::Counter(static_cast<double>(heap_allocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}

void demo_evaluation_full_range(benchmark::State& state)
{
    const auto window = demo_engine_window();
    evaluate(state, *window);
}
BENCHMARK(demo_evaluation_full_range);

// As the pointwise fit computes one grid position: materials and spectra on three points.
void demo_evaluation_three_points(benchmark::State& state)
{
    const auto window = demo_engine_window();
    window->the_df_list->set_all_ranges(1000.0f, 1000.022f, 3, spec_unit_type::nanometer);
    window->the_spectra->set_all_ranges(1000.0f, 1000.022f, 3, spec_unit_type::nanometer);
    evaluate(state, *window);
}
BENCHMARK(demo_evaluation_three_points);

double rosenbrock(const Eigen::Vector2d& p, std::span<const double>)
{
    return 100 * (p(1) - p(0) * p(0)) * (p(1) - p(0) * p(0)) + (1 - p(0)) * (1 - p(0));
}

void levenberg_marquardt_rosenbrock(benchmark::State& state)
{
    levenberg_marquardt optimiser;
    const levenberg_marquardt::objective function = rosenbrock;
    long iterations = 0;
    const long before = heap_allocations();
    for (auto _ : state) {
        Eigen::Vector2d p(-1.2, 1.0);
        benchmark::DoNotOptimize(optimiser.minimize(function, p, {}));
        iterations += optimiser.iterations;
    }
    state.counters["allocations_per_iteration"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before) / double(std::max(iterations, 1L)));
    state.counters["iterations"] = benchmark::Counter(static_cast<double>(iterations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(levenberg_marquardt_rosenbrock);

// A 20 nm film of n 2.0 and k 0.2 on the glass, fitted back at 11 points from 400 to 900 nm.
void demo_pointwise_fit_of_a_film(benchmark::State& state)
{
    const auto window = demo_engine_window();
    Tdf_list& materials = *window->the_df_list;
    materials.new_item(QStringLiteral("Imported dielectric function"));
    auto& film = dynamic_cast<nv_dielectric_function&>(*materials.item(materials.count() - 1));
    rename_object(film, QStringLiteral("Film"));
    Tlayer_controller& stack = *window->stacks->stack(0);
    stack.assign_material_to_layer(QStringLiteral("Film"), 1);
    dynamic_cast<simple_layer&>(*stack.entry(1)).thickness = 20e-7f;
    const auto set_film = [&film](float n, float k) {
        film.set_range(400.0f, 900.0f, 11, spec_unit_type::nanometer);
        std::fill(film.real_data.begin(), film.real_data.end(), n * n - k * k);
        std::fill(film.imag_data.begin(), film.imag_data.end(), 2 * n * k);
    };
    set_film(2.0f, 0.2f);
    take_simulated_as_measured(*window, 400.0f, 900.0f, 11, spec_unit_type::nanometer);
    window->pointwise_fit_df = &film;
    window->pointwise_fit_min = 400.0f;
    window->pointwise_fit_max = 900.0f;
    double iterations = 0;
    for (auto _ : state) {
        set_film(1.5f, 0.05f);
        window->pointwise_fit();
        const auto& counts = window->point_by_point_iterations;
        iterations += std::accumulate(counts.begin(), counts.end(), 0.0) / double(counts.size());
    }
    state.counters["mean_iterations_per_point"] = benchmark::Counter(iterations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(demo_pointwise_fit_of_a_film)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
