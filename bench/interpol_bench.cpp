// The interpolation of equidistant spectra, which every optical computation and fit calls once per
// spectral point: through the field (one virtual unit conversion) and on the bare grid.
#include "objects/fields/equidistant_grid.h"
#include "objects/fields/generic_y_field.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr size_t positions = 4096;

// A measured-looking spectrum of 2201 points from 300 to 2500 in the unit.
void fill_spectrum(nv_generic_y_field& field, spec_unit_type unit)
{
    field.set_range(300, 2500, 2201, unit);
    for (int32_t i = 0; i < field.no_points; ++i)
        field.y_data[static_cast<size_t>(i)] = 0.5f + 0.4f * std::sin(0.01f * static_cast<float>(i));
}

// Wavenumbers spread over the spectrum and a little beyond its ends, in random order.
std::vector<float> wavenumbers(float low, float high)
{
    std::mt19937 generator(12345);
    std::uniform_real_distribution<float> spread(low, high);
    std::vector<float> result(positions);
    for (float& w : result)
        w = spread(generator);
    return result;
}

void interpol_nanometer(benchmark::State& state)
{
    nv_generic_y_field field(QStringLiteral("Bench"));
    fill_spectrum(field, spec_unit_type::nanometer);
    const std::vector<float> w = wavenumbers(1e7f / 2600, 1e7f / 280);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.interpol(w[k]));
        k = (k + 1) & (positions - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(interpol_nanometer);

void interpol_wavenumber(benchmark::State& state)
{
    nv_generic_y_field field(QStringLiteral("Bench"));
    fill_spectrum(field, spec_unit_type::wavenumber);
    const std::vector<float> w = wavenumbers(250, 2600);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.interpol(w[k]));
        k = (k + 1) & (positions - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(interpol_wavenumber);

void interpolate_on_bare_grid(benchmark::State& state)
{
    nv_generic_y_field field(QStringLiteral("Bench"));
    fill_spectrum(field, spec_unit_type::wavenumber);
    const equidistant_grid grid = field.grid();
    const std::vector<float> x = wavenumbers(250, 2600);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(interpolate_on_grid(field.y_data, grid, x[k]));
        k = (k + 1) & (positions - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(interpolate_on_bare_grid);

// A whole spectrum read point by point, as a simulated spectrum reads its measurement.
void interpol_sweep(benchmark::State& state)
{
    nv_generic_y_field field(QStringLiteral("Bench"));
    fill_spectrum(field, spec_unit_type::nanometer);
    std::vector<float> w(1000);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = 1e7f / (350.0f + 2.0f * static_cast<float>(i));
    for (auto _ : state) {
        float sum = 0;
        for (const float v : w)
            sum += field.interpol(v);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(w.size()));
}
BENCHMARK(interpol_sweep);

}  // namespace
