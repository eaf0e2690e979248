// Peak memory of a simulated spectrum on a stack of many plain layers: a spectrum of 10,000 points
// on 100 alternating films against the same spectrum on 1 film, where the stack's arrays are small
// beside the spectrum's own, and against 1 film at 10 points (the program itself). Each case is
// built, computed once and freed; the process's peak resident size is reset before it (the kernel's
// high-water mark) and read after it. The cases run in one benchmark, the smallest first, so that
// no case starts on the heap a larger one left.
#include "bench/alternating_stack_model.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// The peak resident size since the last reset, in bytes; 0 when the kernel does not tell it.
double peak_resident_bytes()
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kilobytes = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kilobytes = std::strtol(line + 6, nullptr, 10);
    std::fclose(status);
    return 1024.0 * double(kilobytes);
}

// Returns the freed heap to the system and starts the high-water mark at the resident size now.
bool reset_peak()
{
    malloc_trim(0);
    std::FILE* clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear)
        return false;
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

// The peak of building a spectrum of the points on a stack of the films and computing it once.
double peak_of_spectrum(int films, int32_t points)
{
    if (!reset_peak())
        return 0;
    {
        bench_models::alternating_stack_model model(films);
        auto spectrum = std::make_unique<TSpectrum_simulation>();
        spectrum->layer_stacks = &model.stacks;
        spectrum->layer_stack = &model.stack();
        spectrum->set_range(300.0f, 2500.0f, points, spec_unit_type::nanometer);
        spectrum->experiment->set_range(300.0f, 2500.0f, points, spec_unit_type::nanometer);
        spectrum->parameters_to_controls();
        spectrum->recalc();
        benchmark::DoNotOptimize(spectrum->y_data.data());
    }
    return peak_resident_bytes();
}

void spectrum_peak_memory_100_films_10000_points(benchmark::State& state)
{
    double small = 0, one_film = 0, many_films = 0;
    for (auto _ : state) {
        small = peak_of_spectrum(1, 10);
        one_film = peak_of_spectrum(1, 10000);
        many_films = peak_of_spectrum(100, 10000);
    }
    if (small == 0 || one_film == 0 || many_films == 0) {
        state.SkipWithError("the kernel keeps no resettable peak resident size");
        return;
    }
    constexpr double megabyte = 1024.0 * 1024.0;
    state.counters["peak_1_film_10_points_MB"] = small / megabyte;
    state.counters["peak_1_film_10000_points_MB"] = one_film / megabyte;
    state.counters["peak_100_films_10000_points_MB"] = many_films / megabyte;
    state.counters["ratio_to_1_film"] = many_films / one_film;
}
BENCHMARK(spectrum_peak_memory_100_films_10000_points)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
