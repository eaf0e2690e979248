// "g (EN 410)" of a double glazing whose outer pane carries a 10-layer coating towards the argon
// gap, against the stack evaluations the quantity cannot do without, written here: at the 56 solar
// points R, T and the intensity flow of the whole stack, and at the 30 infrared points the
// reflectance of each of the 4 faces.
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "bench/glazing_faces.h"
#include "foundation/message_board.h"
#include "integral_quantities/solar_factor.h"
#include "layers/layer_controller.h"
#include "layers/tests/material_fixture.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

// The members point at one another: the quantity at the spectrum, the spectrum at the stack, the
// stack at the materials. They therefore have to stay together at fixed addresses, which the
// single static instance provides.
struct glazing_setup {
    glazing_setup()
    {
        create_message_board();
        configuration_still_ok = true;
        // The tables are filled before the global pointer makes them available to the quantity.
        tables.create();
        the_color_factors = &tables;
        test_materials::set_index(materials.add(QStringLiteral("Glass")), 1.52, 2e-6);
        test_materials::set_index(materials.add(QStringLiteral("High")), 2.3, 1e-3);
        test_materials::set_index(materials.add(QStringLiteral("Low")), 1.46, 0);
        auto& argon = materials.add(QStringLiteral("Argon"), 0, 1.699f);
        // Index 1 without absorption makes the gap optically empty; the gas values below are given
        // directly instead of being computed.
        test_materials::set_index(argon, 1, 0);
        argon.dynamic_viscosity = 2.164e-5f;
        argon.thermal_conductivity = 0.01684f;
        argon.specific_heat = 519;
        stack.the_df_list = &materials;
        // The finished stack is indexed 0 for the outer halfspace, 1 for the coated pane, 2 to 11
        // for the films, 12 for the gap, 13 for the inner pane and 14 for the last halfspace. The
        // assignments below rely on these indices.
        QStringList kinds{QStringLiteral("Halfspace"), QStringLiteral("Thick layer")};
        for (int i = 0; i < 10; ++i)
            kinds << QStringLiteral("Thin film");
        kinds << QStringLiteral("Thick layer") << QStringLiteral("Thick layer") << QStringLiteral("Halfspace");
        for (const QString& kind : kinds) {
            stack.grid_row = 0;
            stack.new_item(kind);
        }
        // The cast to a reference throws if an entry is not a simple layer, so a wrong index
        // cannot pass unnoticed as a null pointer.
        const auto layer = [this](int32_t i) -> simple_layer& { return dynamic_cast<simple_layer&>(*stack.entry(i)); };
        stack.assign_material_to_layer(QStringLiteral("Glass"), 1);
        layer(1).thickness = 0.4f;
        for (int32_t i = 2; i <= 11; ++i) {
            stack.assign_material_to_layer(i % 2 == 0 ? QStringLiteral("High") : QStringLiteral("Low"), i);
            // Thicknesses are in centimetres: 60e-7 is 60 nm and the pane's 0.4 is 4 mm. Even
            // layers are High and odd ones Low, so High lies on the glass and Low faces the gap.
            layer(i).thickness = (i % 2 == 0 ? 60 : 95) * 1e-7f;
        }
        stack.assign_material_to_layer(QStringLiteral("Argon"), 12);
        layer(12).thickness = 1.6f;
        stack.assign_material_to_layer(QStringLiteral("Glass"), 13);
        layer(13).thickness = 0.4f;
        spectrum.layer_stack = &stack;
        quantity.the_spectrum_object = &spectrum;
    }
    // Declared first so that the application exists before the members below are constructed.
    QApplication& application = bench_application();
    color_factors tables;
    test_materials materials;
    Tlayer_controller stack;
    TSpectrum_simulation spectrum;
    g_en410 quantity;
};

glazing_setup& setup()
{
    static glazing_setup s;
    return s;
}

void g_en410_double_glazing(benchmark::State& state)
{
    glazing_setup& s = setup();
    // One untimed run comes before the allocation count is read, so allocations made only on the
    // first run are left out of the average.
    s.quantity.compute();
    const long before = heap_allocations();
    for (auto _ : state) {
        s.quantity.compute();
        benchmark::DoNotOptimize(s.quantity.thevalue);
    }
    state.counters["allocations_per_compute"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(g_en410_double_glazing);

// The reference: the evaluations of the stack alone, on the flattening the quantity made.
void g_en410_stack_evaluations(benchmark::State& state)
{
    glazing_setup& s = setup();
    // The loop below neither flattens the stack nor sets gas_u; both come from this run, so it has
    // to stay ahead of the loop.
    s.quantity.compute();
    Tlayer_controller& stack = s.stack;
    for (auto _ : state) {
        float refl = 0;
        float trans = 0;
        for (size_t i = 0; i < color_factors::solar_en410_points; ++i) {
            const float wavenumber = s.tables.s_wavenumber_en410[i];
            // The stack is prepared for the wavenumber first, and the two calls after it work on
            // that preparation.
            stack.prepare_wavenumber_new(wavenumber, 0);
            stack.compute_r_t(wavenumber, 0, 0, refl, trans);
            stack.compute_intensity_flow(0, 0);
        }
        evaluate_glazing_faces(stack, s.quantity.gas_u[1], refl);
        benchmark::DoNotOptimize(refl);
    }
}
BENCHMARK(g_en410_stack_evaluations);

}  // namespace
