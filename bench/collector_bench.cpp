// The collector: interpolation by parameter between its spectra, which a material built on a
// collector calls once per spectral point of every recomputation, against a reference that
// resamples both neighbouring spectra per call; and one hidden-line picture of 50 spectra.
#include "bench/bench_application.h"
#include "foundation/plot/page_transform.h"
#include "spectra/collector_main.h"
#include "test_support/recording_drawing_target.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Filed at steps of 5, the 20 spectra end at parameter 95, so queries drawn between -5 and 100
// overshoot both ends.
constexpr int32_t spectra = 20;
constexpr int32_t points = 1000;
constexpr size_t calls = 100000;

// The position is kept in wavenumbers (1/cm) although the spectra are filed in nanometres, so a
// lookup includes the unit conversion.
struct query {
    float wavenumber;
    float parameter;
};

// 20 spectra of 1000 points from 400 to 1400 nm, filed at 0, 5, 10, ... .
void fill_collector(Tcollector_list& list)
{
    for (int32_t k = 0; k < spectra; ++k) {
        list.new_item(QStringLiteral("Spectrum"));
        Tspectrum_object& item = *list.spectra.back();
        std::vector<float> values(static_cast<size_t>(points));
        for (int32_t i = 0; i < points; ++i)
            values[size_t(i)] = 1.5f + 0.01f * float(k) + 0.1f * std::sin(0.01f * float(i * (k + 1)));
        item.take_data(points, spec_unit_type::nanometer, 400.0f, 1400.0f, values);
        // The parameters rise with the index. The search in reference_value depends on that order.
        item.parameter = 5.0f * float(k);
    }
}

std::vector<query> queries()
{
    // The fixed seed gives both benchmarks the same queries, so their times compare like with
    // like.
    std::mt19937 generator(4711);
    std::uniform_real_distribution<float> wavelength(380.0f, 1420.0f);
    std::uniform_real_distribution<float> parameter(-5.0f, 100.0f);
    std::vector<query> result(calls);
    // Braces evaluate left to right, so the wavelength is drawn before the parameter. 1e7 turns
    // nanometres into 1/cm: 500 nm becomes 20000. Wavelengths reach 20 nm beyond the data on
    // either side.
    for (query& q : result)
        q = {1e7f / wavelength(generator), parameter(generator)};
    return result;
}

// The naive way: find the neighbours, resample each with give_field at the one position.
float reference_value(const Tcollector_list& list, float wavenumber, float parameter)
{
    if (list.spectra.empty())
        return 0.0f;
    const float x = x_from_wavenumber_in_unit(spec_unit_type::nanometer, wavenumber);
    // A field of one point whose two ends are both x. The vector is built anew in every call,
    // which is part of the cost measured.
    const auto sample = [&](const Tspectrum_object& item) {
        std::vector<float> field;
        item.give_field(1, x, x, spec_unit_type::nanometer, field);
        return field[0];
    };
    const Tspectrum_object& first = *list.spectra.front();
    const Tspectrum_object& last = *list.spectra.back();
    // Written as a negation so that a NaN parameter also ends here instead of reaching the
    // interpolation. With a single spectrum, this test or the next one returns, so the search
    // below has at least two.
    if (!(parameter > first.parameter))
        return sample(first);
    if (parameter >= last.parameter)
        return sample(last);
    // The parameter now lies strictly between the first and the last, so the loop stops at the
    // last spectrum at the latest. For 12 it stops at b = 3, between 10 and 15, with weight 0.4.
    // For exactly 10 it stops at b = 2 with weight 1, and the divisor stays positive.
    size_t b = 1;
    while (list.spectra[b]->parameter < parameter)
        ++b;
    const Tspectrum_object& lower = *list.spectra[b - 1];
    const Tspectrum_object& upper = *list.spectra[b];
    const long double va = sample(lower);
    const long double vb = sample(upper);
    return static_cast<float>(va + (vb - va) * (static_cast<long double>(parameter) - lower.parameter) /
                                       (static_cast<long double>(upper.parameter) - lower.parameter));
}

void collector_interpolation(benchmark::State& state)
{
    bench_application();
    Tcollector_list list;
    fill_collector(list);
    const std::vector<query> q = queries();
    // The first 1000 queries are compared before the timing starts, so the check costs no measured
    // time.
    for (size_t i = 0; i < 1000; ++i)
        if (std::fabs(list.get_interpolated_value(q[i].wavenumber, q[i].parameter) -
                      reference_value(list, q[i].wavenumber, q[i].parameter)) > 1e-5f) {
            state.SkipWithError("interpolation and reference differ");
            return;
        }
    // One iteration runs all 100000 queries, hence the factor calls in the item count.
    for (auto _ : state)
        for (const query& one : q)
            benchmark::DoNotOptimize(list.get_interpolated_value(one.wavenumber, one.parameter));
    state.SetItemsProcessed(state.iterations() * int64_t(calls));
}
BENCHMARK(collector_interpolation)->Unit(benchmark::kMillisecond);

void collector_interpolation_reference(benchmark::State& state)
{
    bench_application();
    Tcollector_list list;
    fill_collector(list);
    const std::vector<query> q = queries();
    for (auto _ : state)
        for (const query& one : q)
            benchmark::DoNotOptimize(reference_value(list, one.wavenumber, one.parameter));
    state.SetItemsProcessed(state.iterations() * int64_t(calls));
}
BENCHMARK(collector_interpolation_reference)->Unit(benchmark::kMillisecond);

// 50 spectra of 200 points as a hidden-line grid surface.
void collector_hidden_line_picture(benchmark::State& state)
{
    bench_application();
    initialize_drawing_globals();
    Tcollector_main collector;
    collector.Ty_field::set_range(400.0f, 800.0f, 200, spec_unit_type::nanometer);
    for (int32_t k = 0; k < 50; ++k) {
        // y_data is overwritten for each spectrum and then filed as a copy. The values stay
        // between 0.1 and 0.9, inside the axis range of 0 to 1 set below.
        for (int32_t i = 0; i < 200; ++i)
            collector.y_data[size_t(i)] = 0.5f + 0.4f * std::sin(0.05f * float(i) + 0.2f * float(k));
        collector.copy_to_new_object(QStringLiteral("b"))->parameter = float(k);
    }
    collector.plotpara.y_axis.data_min = 0.0f;
    collector.plotpara.y_axis.data_max = 1.0f;
    collector.plotpara.frame_mode = grid_frame_mode;
    recording_drawing_target target;
    // This pointer outlives the function while the target is local, so it is reset after the loop.
    measure_textextent_dc = &target;
    for (auto _ : state) {
        // Without clearing, the log would grow from picture to picture and the iterations would
        // not do equal work.
        target.clear();
        collector.do_plot(target);
        benchmark::DoNotOptimize(target.log.size());
    }
    measure_textextent_dc = nullptr;
}
BENCHMARK(collector_hidden_line_picture)->Unit(benchmark::kMillisecond);

}  // namespace
