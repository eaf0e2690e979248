// One averaged read of the older Eta-Optik window: 1024 pixels, 16 spectra resampled onto the
// grid and averaged, against a naive reference written here that searches the pixel of every grid
// point anew and takes fresh buffers per read. The allocations counter counts heap allocations per
// read.
#include "acquire/eta_main_unit.h"
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "platform/eta/spec32_simulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int32_t pixels = 1024;
constexpr int32_t averages = 16;

std::unique_ptr<spec32_simulator> fixed_device()
{
    auto device = std::make_unique<spec32_simulator>();
    device->wavelengths.resize(pixels);
    device->fixed_counts.resize(pixels);
    for (int32_t p = 0; p < pixels; ++p) {
        // A slightly curved dispersion, as a grating gives.
        device->wavelengths[size_t(p)] = 350.0 + 0.7 * p + 1.0e-4 * p * p;
        device->fixed_counts[size_t(p)] = 20000.0 + 5000.0 * std::sin(0.003 * p);
    }
    return device;
}

void eta_raw_spectrum(benchmark::State& state)
{
    bench_application();
    install_spec32_library(fixed_device());
    Teta_main window;
    window.detector = 1;
    window.spectrum_averaging = averages;
    window.Initialize_spectrometer();
    window.raw_spectrum();
    const long before = heap_allocations();
    for (auto _ : state) {
        window.raw_spectrum();
        benchmark::DoNotOptimize(window.raw->y_data.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    install_spec32_library(nullptr);
}
BENCHMARK(eta_raw_spectrum);

// The straightforward read: fresh buffers, and for every grid point of every spectrum the pixel
// searched from the first one.
void naive_eta_raw_spectrum_reference(benchmark::State& state)
{
    std::unique_ptr<spec32_simulator> device = fixed_device();
    std::vector<double> wavelengths(pixels);
    device->init(1, 3, u"", 1, pixels, 18, 1, 0);
    device->getwavelengths(spec32_simulator::handle_of_device, wavelengths);
    const double first = wavelengths.front();
    const double last = wavelengths.back();
    std::vector<float> result;
    const long before = heap_allocations();
    for (auto _ : state) {
        std::vector<double> sums(pixels, 0.0);
        for (int32_t read = 0; read < averages; ++read) {
            std::vector<double> data(pixels);
            device->measurement(spec32_simulator::handle_of_device, data, 0);
            sums[0] += data[0];
            for (int32_t j = 1; j < pixels - 1; ++j) {
                const double target = first + (last - first) * j / (pixels - 1);
                int32_t i = 0;
                while (i < pixels - 1 && wavelengths[size_t(i)] < target)
                    ++i;
                const double f = (target - wavelengths[size_t(i - 1)]) / (wavelengths[size_t(i)] - wavelengths[size_t(i - 1)]);
                sums[size_t(j)] += (1.0 - f) * data[size_t(i - 1)] + f * data[size_t(i)];
            }
            sums[pixels - 1] += data[pixels - 1];
        }
        result = std::vector<float>(pixels);
        double mean = 0.0;
        for (int32_t j = 0; j < pixels; ++j)
            mean += sums[size_t(j)] / averages;
        mean /= pixels;
        for (int32_t j = 0; j < pixels; ++j)
            result[size_t(j)] = float(sums[size_t(j)] / averages - 0.004 * mean);
        benchmark::DoNotOptimize(result.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(naive_eta_raw_spectrum_reference);

}  // namespace
