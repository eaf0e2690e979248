// The FFT thickness analyses 1 and 2 of a simulated spectrum at 2048 and 8192 data points, beside
// a reference written here: the same sampling and search around a recursive radix-2 transform
// that allocates its halves at every level.
#include "bench/bench_application.h"
#include "foundation/message_board.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Times thickness analyses on a synthetic cosine fringe whose answer is known. Both benchmarks
// build a fringe_spectrum with the requested sample count; one calls the spectrum's own analysis,
// the other hands the same object to reference_analysis, which windows, zero-pads, transforms and
// searches for the strongest bin. Each publishes its thickness as a counter, so a run also shows
// whether the two agree.
struct fringe_spectrum {
    std::unique_ptr<TSpectrum_simulation> spectrum;

    explicit fringe_spectrum(int32_t samples)
    {
        bench_application();
        // The spectrum has no stack: its reports go to the board, not to message boxes.
        show_error_message_popups = false;
        spectrum = std::make_unique<TSpectrum_simulation>();
        spectrum->set_range(2000.0f, 8000.0f, 5, spec_unit_type::wavenumber);
        Tgeneric_y_field& measured = *spectrum->experiment;
        measured.set_range(2000.0f, 8000.0f, 6001, spec_unit_type::wavenumber);
        // The fringe repeats every 1000 wavenumbers, a path 2nd of 1e-3 cm, so with index 1 the
        // expected thickness is 5 micron.
        for (int32_t i = 0; i < measured.no_points; ++i)
            measured.y_data[size_t(i)] =
                float(0.5 + 0.5 * std::cos(2 * std::numbers::pi * measured.wavenumber_from_point(i) * 1e-3));
        spectrum->FFT_wn_min = 2000.0f;
        spectrum->fft_wn_max = 8000.0f;
        spectrum->fft_np = samples;
        spectrum->fft_d_min = 2.0f;
        spectrum->fft_d_max = 20.0f;
        spectrum->fft_n = 1.0f;
    }
};

// The length must be a power of two: an odd length above 1 would lose its last value, and an empty
// input would recurse without end.
std::vector<std::complex<float>> recursive_fft(const std::vector<std::complex<float>>& x)
{
    const size_t n = x.size();
    if (n == 1)
        return x;
    std::vector<std::complex<float>> even(n / 2);
    std::vector<std::complex<float>> odd(n / 2);
    for (size_t i = 0; i < n / 2; ++i) {
        even[i] = x[2 * i];
        odd[i] = x[2 * i + 1];
    }
    const auto e = recursive_fft(even);
    const auto o = recursive_fft(odd);
    std::vector<std::complex<float>> result(n);
    for (size_t k = 0; k < n / 2; ++k) {
        // Both halves reuse e[k] and o[k], which repeat after n / 2, with the sign of t turned.
        // For {1, 3}, t = 3 and the result is {4, -2}.
        const auto t = std::polar(1.0f, float(-2 * std::numbers::pi * double(k) / double(n))) * o[k];
        result[k] = e[k] + t;
        result[k + n / 2] = e[k] - t;
    }
    return result;
}

// Analysis 1 or 2 as the reference computes it; the thickness in micron.
double reference_analysis(TSpectrum_simulation& s, bool refine)
{
    const int32_t samples = s.fft_np;
    // Samples fill the first quarter and the rest stays zero, which makes the bins four times
    // finer. For 2048 samples the transform has 8192 points.
    const int32_t n = 4 * samples;
    const double range = double(s.fft_wn_max) - s.FFT_wn_min;
    std::vector<std::complex<float>> x(static_cast<size_t>(n));
    for (int32_t i = 0; i < samples; ++i) {
        // A sine-squared window takes both ends to zero, so the cut-off fringe doesn't leak into
        // distant bins.
        const double sine = std::sin(std::numbers::pi * i / (samples - 1));
        x[size_t(i)] = float(s.experiment->interpol(float(s.FFT_wn_min + range * 4 / (n - 1) * i)) * sine * sine);
    }
    const auto transformed = recursive_fft(x);
    std::vector<float> power(static_cast<size_t>(n));
    for (size_t j = 0; j < power.size(); ++j)
        power[j] = std::norm(transformed[j]);
    const double c = (n - 1) / (4 * range);
    const auto bin = [&](double d) {
        // With range 6000 and index 1 this comes to 4.8 bins per micron: 5 micron falls at 24, and
        // the search limits 2 and 20 at 9 and 96. Starting at 9 also leaves out the broad peak of
        // the constant 0.5, which reaches to about bin 8.
        return std::clamp(int32_t((n - 1) * d * 2 * s.fft_n * 0.0001 / c), 0, n - 1);
    };
    const int32_t first = bin(s.fft_d_min);
    const int32_t last = std::min(bin(s.fft_d_max) + 1, n - 1);
    int32_t k = 0;
    float largest = 0;
    // Strictly greater, so the lowest of equal peaks wins; if no bin has power, k stays 0 and so
    // does the thickness.
    for (int32_t j = first; j <= last; ++j)
        if (power[size_t(j)] > largest) {
            largest = power[size_t(j)];
            k = j;
        }
    double peak = k;
    // The centroid takes three bins on either side, so k must lie from 3 to n - 4. A k above 0
    // also means its power is positive, hence sum can't be zero.
    if (refine && k > 2 && k < n - 3) {
        double sum = 0;
        double weighted = 0;
        for (int32_t j = k - 3; j <= k + 3; ++j) {
            sum += power[size_t(j)];
            weighted += j * double(power[size_t(j)]);
        }
        peak = weighted / sum;
    }
    // Reverses the bin formula: bin 24 gives 10000 / 24000 * 24 / 2 = 5 micron.
    return 10000 * c / (n - 1) * peak / 2 / s.fft_n;
}

void fft_analysis(benchmark::State& state)
{
    fringe_spectrum model(int32_t(state.range(0)));
    const bool refine = state.range(1) == 2;
    for (auto _ : state) {
        // The second argument is the analysis number: 2 runs analysis 2, and any other value would
        // run analysis 1.
        refine ? model.spectrum->do_FFT_thickness_analysis_2() : model.spectrum->do_FFT_thickness_analysis();
        benchmark::DoNotOptimize(model.spectrum->fft_d);
    }
    state.counters["thickness"] = model.spectrum->fft_d;
}

void reference_fft_analysis(benchmark::State& state)
{
    fringe_spectrum model(int32_t(state.range(0)));
    const bool refine = state.range(1) == 2;
    double thickness = 0;
    for (auto _ : state) {
        thickness = reference_analysis(*model.spectrum, refine);
        benchmark::DoNotOptimize(thickness);
    }
    state.counters["thickness"] = thickness;
}

}  // namespace

BENCHMARK(fft_analysis)->ArgsProduct({{2048, 8192}, {1, 2}})->Unit(benchmark::kMillisecond);
// The same arguments as above, so each row has its counterpart; the transforms have 8192 and 32768
// points.
BENCHMARK(reference_fft_analysis)->ArgsProduct({{2048, 8192}, {1, 2}})->Unit(benchmark::kMillisecond);
