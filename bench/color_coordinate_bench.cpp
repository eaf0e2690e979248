// One colour coordinate of a 1000-point spectrum, as a fit recomputes it at every step: the
// quantity's computation against a naive loop written here (81 interpolations and the three sums,
// then L*), and against the same in single precision throughout. The allocations counter counts
// heap allocations per computation.
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "integral_quantities/color_coordinate.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float first_nm = 300;
constexpr float last_nm = 1300;
constexpr int32_t points = 1000;

struct colour_setup {
    colour_setup()
    {
        tables.create();
        the_color_factors = &tables;
        spectrum.set_range(first_nm, last_nm, points, spec_unit_type::nanometer);
        for (int32_t i = 0; i < points; ++i)
            spectrum.y_data[static_cast<size_t>(i)] = 0.3f + 0.2f * std::sin(0.02f * static_cast<float>(i));
        quantity.the_spectrum_object = &spectrum;
        quantity.spectrum_internal = integral_quantity::spectrum_simulation;
    }
    // The application comes first: the spectrum is a widget.
    QApplication& application = bench_application();
    color_factors tables;
    TSpectrum_simulation spectrum;
    color_coordinate quantity;
};

colour_setup& setup()
{
    static colour_setup s;
    return s;
}

void color_coordinate_compute(benchmark::State& state)
{
    colour_setup& s = setup();
    const long before = heap_allocations();
    for (auto _ : state) {
        s.quantity.compute();
        benchmark::DoNotOptimize(s.quantity.thevalue);
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(color_coordinate_compute);

// The straightforward loop of the colour sums: the spectrum read point by point through its
// interpolation, the products in extended precision and the sums in single precision as every
// colour value of the program is computed, then L*.
float naive_l_star(const TSpectrum_simulation& spectrum, const color_factors& t)
{
    float n = 0;
    float sx = 0;
    float sy = 0;
    float sz = 0;
    for (int32_t k = 0; k < color_factors::sample_points; ++k) {
        const long double r = spectrum.interpol(t.c_wavenumber[static_cast<size_t>(k)]);
        const long double s = t.illuminant_at(1, k);
        n = static_cast<float>(n + s * t.y[static_cast<size_t>(k)]);
        sx = static_cast<float>(sx + s * r * t.x[static_cast<size_t>(k)]);
        sy = static_cast<float>(sy + s * r * t.y[static_cast<size_t>(k)]);
        sz = static_cast<float>(sz + s * r * t.z[static_cast<size_t>(k)]);
    }
    benchmark::DoNotOptimize(sx);
    benchmark::DoNotOptimize(sz);
    const float factor = 100 / n;
    const float y = static_cast<float>(static_cast<long double>(sy) * factor) / t.yn_at(1, 0);
    const long double f = y >= 0.008856f ? std::exp(std::log(static_cast<long double>(y)) / 3)
                                         : 7.787L * y + 0.13793103448275862L;
    return static_cast<float>(116 * f - 16);
}

void naive_loop_reference(benchmark::State& state)
{
    colour_setup& s = setup();
    const long before = heap_allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(naive_l_star(s.spectrum, s.tables));
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(naive_loop_reference);

// The least the computation can cost: the bracketing points found by wavelength and everything in
// single precision (not the program's numbers, which take extended-precision products).
float single_precision_l_star(const std::vector<float>& values, const color_factors& t)
{
    const float step = (last_nm - first_nm) / (points - 1);
    float n = 0;
    float sx = 0;
    float sy = 0;
    float sz = 0;
    for (int32_t k = 0; k < color_factors::sample_points; ++k) {
        const float nm = 1e7f / t.c_wavenumber[static_cast<size_t>(k)];
        const float position = (nm - first_nm) / step;
        const int32_t i = std::min(std::max(static_cast<int32_t>(position), 0), points - 2);
        const float share = position - static_cast<float>(i);
        const float r = values[static_cast<size_t>(i)] * (1 - share) + values[static_cast<size_t>(i) + 1] * share;
        const float s = t.illuminant_at(1, k);
        n += s * t.y[static_cast<size_t>(k)];
        sx += s * r * t.x[static_cast<size_t>(k)];
        sy += s * r * t.y[static_cast<size_t>(k)];
        sz += s * r * t.z[static_cast<size_t>(k)];
    }
    benchmark::DoNotOptimize(sx);
    benchmark::DoNotOptimize(sz);
    const float y = sy * (100 / n) / t.yn_at(1, 0);
    return y >= 0.008856f ? 116 * std::cbrt(y) - 16 : 903.3f * y;
}

void single_precision_loop_reference(benchmark::State& state)
{
    colour_setup& s = setup();
    for (auto _ : state)
        benchmark::DoNotOptimize(single_precision_l_star(s.spectrum.y_data, s.tables));
}
BENCHMARK(single_precision_loop_reference);

}  // namespace
