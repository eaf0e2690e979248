// The computation of a simulated spectrum of 1000 points on 1-layer and 20-layer stacks, beside its
// reference: the bare spectrum call of the stack (prepare the grid, compute R and T of s and p)
// storing R. And the deviation from a measured spectrum on another grid, beside a 1-layer
// computation.
#include "bench/alternating_stack_model.h"
#include "layers/layer_controller.h"
#include "layers/layer_kinds.h"
#include "layers/layer_stack_list.h"
#include "layers/tests/material_fixture.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int32_t points = 1000;

// The alternating stack with a spectrum of 1000 points on it.
struct bench_model : bench_models::alternating_stack_model {
    std::unique_ptr<TSpectrum_simulation> spectrum;

    explicit bench_model(int layers) : alternating_stack_model(layers)
    {
        spectrum = std::make_unique<TSpectrum_simulation>();
        spectrum->layer_stacks = &stacks;
        spectrum->layer_stack = &stack();
        spectrum->set_range(300.0f, 2500.0f, points, spec_unit_type::nanometer);
    }
};

void reference_spectrum_call(benchmark::State& state)
{
    bench_model model(int(state.range(0)));
    Tlayer_controller& stack = model.stack();
    TSpectrum_simulation& spectrum = *model.spectrum;
    std::vector<float> wavenumbers(points);
    for (int32_t i = 0; i < points; ++i)
        wavenumbers[size_t(i)] = spectrum.wavenumber_from_point(i);
    r_t_spectrum computed;
    std::vector<float> r(points);
    for (auto _ : state) {
        stack.prepare_layer_list_new();
        stack.prepare_spectrum(wavenumbers, 0.0f);
        stack.compute_r_t_spectrum(0.0f, computed);
        std::copy(computed.refl_s.begin(), computed.refl_s.end(), r.begin());
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(reference_spectrum_call)->Arg(1)->Arg(20);

// Arguments: layers, polarization (0 s, 2 mixed), angles of the distribution (0 none), formula.
void spectrum_recalc(benchmark::State& state)
{
    bench_model model(int(state.range(0)));
    TSpectrum_simulation& spectrum = *model.spectrum;
    spectrum.polarization_type = uint8_t(state.range(1));
    for (int64_t j = 0; j < state.range(2); ++j) {
        spectrum.angle_distribution->new_item(QString());
        spectrum.angle_distribution->set_angle(int32_t(j + 1), float(2 * j));
        spectrum.angle_distribution->set_weight(int32_t(j + 1), 0.2f);
    }
    if (state.range(3))
        spectrum.set_formula(QStringLiteral("Y*C1"));
    spectrum.parameters_to_controls();
    for (auto _ : state) {
        spectrum.recalc();
        benchmark::DoNotOptimize(spectrum.y_data.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(spectrum_recalc)
    ->ArgsProduct({{1, 20}, {0, 2}, {0}, {0, 1}})
    ->Args({1, 2, 5, 0})
    ->Args({1, 2, 5, 1})
    ->Args({20, 2, 5, 0})
    ->Args({20, 2, 5, 1});

// The deviation step alone, against a measured spectrum on another grid.
void deviation_on_another_grid(benchmark::State& state)
{
    bench_model model(1);
    TSpectrum_simulation& spectrum = *model.spectrum;
    spectrum.experiment->set_range(250.0f, 2600.0f, 2351, spec_unit_type::nanometer);
    for (int32_t i = 0; i < 2351; ++i)
        spectrum.experiment->y_data[size_t(i)] = 0.04f + 0.01f * float(i % 13);
    spectrum.parameters_to_controls();
    spectrum.recalc();
    for (auto _ : state) {
        spectrum.compute_point_deviation();
        benchmark::DoNotOptimize(spectrum.fit_deviation);
    }
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(deviation_on_another_grid);

}  // namespace
