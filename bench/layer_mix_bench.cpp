// A layer mix of three 5-layer stacks over 1000 points, beside its reference: three plain spectra,
// one on each stack. The heap allocations per computation are counted for both.
#include "bench/allocation_counter.h"
#include "bench/alternating_stack_model.h"
#include "spectra/layer_average.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int32_t points = 1000;
constexpr int layers = 5;

// The alternating stack and two more of other thicknesses, with a layer mix over the three and a
// plain spectrum on each.
struct three_stacks : bench_models::alternating_stack_model {
    std::unique_ptr<Tlayer_average> mix;
    std::array<std::unique_ptr<TSpectrum_simulation>, 3> plain;

    three_stacks() : alternating_stack_model(layers)
    {
        for (int s = 1; s < 3; ++s)
            add_stack(layers, 50 + 11 * s);
        mix = std::make_unique<Tlayer_average>();
        mix->layer_stacks = &stacks;
        mix->the_layer_list->take_layer_stack_list(stacks);
        for (int s = 0; s < 3; ++s) {
            mix->the_layer_list->new_stack_item(*stacks.stack(s), 0.2f + 0.1f * float(s));
            plain[size_t(s)] = std::make_unique<TSpectrum_simulation>();
            plain[size_t(s)]->layer_stacks = &stacks;
            plain[size_t(s)]->layer_stack = stacks.stack(s);
        }
        for (TSpectrum_simulation* spectrum : {static_cast<TSpectrum_simulation*>(mix.get()), plain[0].get(), plain[1].get(),
                                                plain[2].get()}) {
            spectrum->set_range(300.0f, 2500.0f, points, spec_unit_type::nanometer);
            spectrum->polarization_type = 2;
            spectrum->parameters_to_controls();
            spectrum->recalc();
        }
    }
};

void three_plain_spectra(benchmark::State& state)
{
    three_stacks model;
    const long before = heap_allocations();
    for (auto _ : state)
        for (const auto& spectrum : model.plain) {
            spectrum->recalc();
            benchmark::DoNotOptimize(spectrum->y_data.data());
        }
    state.counters["allocations"] = benchmark::Counter(double(heap_allocations() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * points * 3);
}
BENCHMARK(three_plain_spectra);

void layer_mix_of_three_stacks(benchmark::State& state)
{
    three_stacks model;
    const long before = heap_allocations();
    for (auto _ : state) {
        model.mix->recalc();
        benchmark::DoNotOptimize(model.mix->y_data.data());
    }
    state.counters["allocations"] = benchmark::Counter(double(heap_allocations() - before) / double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * points * 3);
}
BENCHMARK(layer_mix_of_three_stacks);

}  // namespace
