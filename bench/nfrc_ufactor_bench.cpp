// "NFRC U-value" of a double glazing (4 mm panes, 16 mm of argon, a low-emissivity metal film on
// the outer pane towards the gap) against the stack evaluations the quantity cannot do without,
// written here: at the 106 ASTM E891-87 points R, T and the intensity flow of the whole stack, and
// at the 30 infrared points the reflectance of each of the 4 faces. A second run holds the solver
// to its 100000 passes (a tolerance no pass meets): its excess over the first, divided by the
// extra passes, is the time of one pass, and its allocations equal the first run's when the
// iteration allocates nothing.
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "bench/glazing_faces.h"
#include "foundation/message_board.h"
#include "integral_quantities/nfrc_ufactor.h"
#include "layers/layer_controller.h"
#include "layers/tests/material_fixture.h"
#include "materials/gas.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {
namespace nfrc_bench_unit {

struct glazing_setup {
    glazing_setup()
    {
        create_message_board();
        configuration_still_ok = true;
        show_error_message_popups = false;
        tables.create();
        the_color_factors = &tables;
        test_materials::set_index(materials.add(QStringLiteral("Glass")), 1.52, 2e-6);
        test_materials::set_index(materials.add(QStringLiteral("Metal")), 3.0, 3.0);
        auto argon = std::make_unique<nv_gas>(QStringLiteral("Argon"));
        argon->compute_iso52022_3_properties(283.0f);
        materials.materials.push_back(std::move(argon));
        stack.the_df_list = &materials;
        for (const char* kind : {"Halfspace", "Thick layer", "Thin film", "Thick layer", "Thick layer", "Halfspace"}) {
            stack.grid_row = 0;
            stack.new_item(QString::fromUtf8(kind));
        }
        const auto layer = [this](int32_t i) -> simple_layer& { return dynamic_cast<simple_layer&>(*stack.entry(i)); };
        const std::array<std::pair<const char*, float>, 4> plies{
            {{"Glass", 0.4f}, {"Metal", 1e-6f}, {"Argon", 1.6f}, {"Glass", 0.4f}}};
        for (int32_t i = 1; i <= 4; ++i) {
            stack.assign_material_to_layer(QString::fromUtf8(plies[size_t(i - 1)].first), i);
            layer(i).thickness = plies[size_t(i - 1)].second;
        }
        spectrum.layer_stack = &stack;
        for (nfrc_ufactor* q : {&quantity, &held_quantity})
            q->the_spectrum_object = &spectrum;
        held_quantity.delta_t_iteration = -1.0f;
    }
    QApplication& application = bench_application();
    color_factors tables;
    test_materials materials;
    Tlayer_controller stack;
    TSpectrum_simulation spectrum;
    nfrc_ufactor quantity;
    nfrc_ufactor held_quantity;
};

glazing_setup& setup()
{
    static glazing_setup s;
    return s;
}

void run(benchmark::State& state, nfrc_ufactor& quantity)
{
    quantity.compute();
    const long before = heap_allocations();
    for (auto _ : state) {
        quantity.compute();
        benchmark::DoNotOptimize(quantity.thevalue);
    }
    state.counters["allocations_per_compute"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    state.counters["passes"] = quantity.passes;
    state.counters["u_factor"] = quantity.thevalue;
}

void nfrc_ufactor_double_glazing(benchmark::State& state)
{
    run(state, setup().quantity);
}
BENCHMARK(nfrc_ufactor_double_glazing);

void nfrc_ufactor_double_glazing_100000_passes(benchmark::State& state)
{
    run(state, setup().held_quantity);
}
BENCHMARK(nfrc_ufactor_double_glazing_100000_passes)->Unit(benchmark::kMillisecond);

// The reference: the evaluations of the stack alone, on the flattening the quantity made.
void nfrc_ufactor_stack_evaluations(benchmark::State& state)
{
    glazing_setup& s = setup();
    s.quantity.compute();
    Tlayer_controller& stack = s.stack;
    for (auto _ : state) {
        float refl = 0;
        float trans = 0;
        for (int32_t j = 1; j <= 106; ++j) {
            const float wavenumber = s.tables.ASTM_E891_87_wavenumber[size_t(j)];
            stack.prepare_wavenumber_new(wavenumber, 0);
            stack.compute_r_t(wavenumber, 0, 0, refl, trans);
            stack.compute_intensity_flow(0, 0);
        }
        evaluate_glazing_faces(stack, s.quantity.gas_u[1], refl);
        benchmark::DoNotOptimize(refl);
    }
}
BENCHMARK(nfrc_ufactor_stack_evaluations);

}  // namespace nfrc_bench_unit
}  // namespace
