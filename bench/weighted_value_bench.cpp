// Every table-weighted value (all but the hemispherical one, which asks the layer stack) of a
// 2000-point spectrum, as the quantity list recomputes them at every fit step: the quantities
// against plain loops over the same tables written here (interpolation by hand, then the sum,
// trapezoid or tristimulus sums of each kind).
#include "bench/bench_application.h"
#include "integral_quantities/weighted_value.h"
#include "objects/fields/color_factors.h"
#include "spectra/spectrum_simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr float first_nm = 280;
constexpr float last_nm = 4100;
constexpr int32_t points = 2000;

// Members are built in declaration order, so the application exists before the tables, the
// spectrum and the quantities. They go in reverse order, so the quantities, which point to the
// spectrum, are destroyed before it.
struct weighted_setup {
    weighted_setup()
    {
        tables.create();
        // The global pointer refers to this object's own member, which works because setup() keeps
        // the one instance alive until the program ends.
        the_color_factors = &tables;
        spectrum.set_range(first_nm, last_nm, points, spec_unit_type::nanometer);
        // A smooth test curve between 0.1 and 0.5 with a period of about 314 points.
        for (int32_t i = 0; i < points; ++i)
            spectrum.y_data[static_cast<size_t>(i)] = 0.3f + 0.2f * std::sin(0.02f * static_cast<float>(i));
        for (const weighting_rule& rule : weighting_rules()) {
            if (!color_factors::installed(rule.table))
                continue;  // the tables a licensee may add
            quantities.push_back(std::make_unique<weighted_value>(rule));
            quantities.back()->the_spectrum_object = &spectrum;
        }
    }
    QApplication& application = bench_application();
    color_factors tables;
    TSpectrum_simulation spectrum;
    std::vector<std::unique_ptr<weighted_value>> quantities;
};

weighted_setup& setup()
{
    // Built at the first call and shared by both benchmarks. They fetch it before their timed
    // loops, so creating the tables is not measured.
    static weighted_setup s;
    return s;
}

// The spectrum's value at a wavenumber, by hand: its wavelength on the nm grid, linear between
// neighbours, the end values outside.
float by_hand(const std::vector<float>& y, float wavenumber)
{
    // Wavelength in nm is 1e7 / wavenumber: 10000 gives 1000 nm and position 720 / 3820 * 1999 =
    // 376.8, so the value lies about 0.8 of the way from y[376] to y[377].
    const float position = (1e7f / wavenumber - first_nm) / (last_nm - first_nm) * (points - 1);
    if (position <= 0)
        return y.front();
    // Returning here also keeps y[i + 1] below inside the array, since i is then at most points -
    // 2.
    if (position >= points - 1)
        return y.back();
    const auto i = static_cast<size_t>(position);
    const float t = position - static_cast<float>(i);
    return y[i] + (y[i + 1] - y[i]) * t;
}

float reference_value(const weighting_rule& rule, const color_factors& t, const std::vector<float>& y)
{
    switch (rule.kind) {
    case weighting_rule_kind::point_sum:
    case weighting_rule_kind::moon_sum: {
        const std::span<const float> grid = rule.grid(t);
        const std::span<const float> weights = rule.weights(t);
        double sum = 0;
        // In a moon_sum the terms from index 25 on count ten times; a point_sum takes each term
        // once.
        for (size_t i = 0; i < grid.size(); ++i)
            sum += by_hand(y, grid[i]) * weights[i] * (rule.kind == weighting_rule_kind::moon_sum && i >= 25 ? 10 : 1);
        // A rule without a divisor function returns the bare sum.
        return static_cast<float>(sum) / (rule.divisor ? rule.divisor(t) : 1.0f);
    }
    case weighting_rule_kind::trapezoid:
    case weighting_rule_kind::damage_trapezoid: {
        float sum = 0;
        float previous = 0;
        for (int32_t i = rule.first; i <= rule.last; ++i) {
            const auto k = static_cast<size_t>(i);
            const float lambda = t.ASTM_E891_87_wavelength[k];
            const float d = rule.damage ? static_cast<float>(rule.damage(lambda)) : 1.0f;
            const float f = d * t.ASTM_E891_87[k] * by_hand(y, t.ASTM_E891_87_wavenumber[k]);
            // The first point has no left neighbour and only sets previous. The half of the
            // trapezoid formula is applied once at the end: f = 2 and 4 at 300 and 305 nm add 6 *
            // 5 = 30, which returns 15.
            if (i > rule.first)
                sum += (previous + f) * (lambda - t.ASTM_E891_87_wavelength[k - 1]);
            previous = f;
        }
        return sum * 0.5f;
    }
    case weighting_rule_kind::tristimulus:
    case weighting_rule_kind::cielab: {
        float n = 0, sx = 0, sy = 0, sz = 0;
        // The x, y and z tables hold one block of sample_points per observer, and o is the start
        // of the rule's block. The illuminant is read from its second block whatever the observer.
        const size_t o = static_cast<size_t>(rule.observer) * color_factors::sample_points;
        for (size_t i = 0; i < color_factors::sample_points; ++i) {
            const float e = t.illuminant[color_factors::sample_points + i];
            const float r = by_hand(y, t.c_wavenumber[i]);
            n += e * t.y[o + i];
            sx += e * r * t.x[o + i];
            sy += e * r * t.y[o + i];
            sz += e * r * t.z[o + i];
        }
        const float values[3] = {sx, sy, sz};
        // Dividing by n scales a spectrum of constant 1 to y = 100. The coordinate 0, 1 or 2 picks
        // x, y or z.
        const float v = 100 / n * values[rule.coordinate];
        // The cielab kind turns the scaled value into a lightness: v = 12.5 has the cube root 0.5
        // and gives 116 * 0.5 - 16 = 42.
        return rule.kind == weighting_rule_kind::tristimulus ? v : 116 * std::cbrt(v / 100) - 16;
    }
    }
    return 0;
}

void weighted_values_compute(benchmark::State& state)
{
    weighted_setup& s = setup();
    for (auto _ : state)
        for (const std::unique_ptr<weighted_value>& q : s.quantities) {
            q->compute();
            benchmark::DoNotOptimize(q->thevalue);
        }
    // One iteration runs through the whole list, so the time per quantity is the reported time
    // divided by this counter.
    state.counters["quantities"] = static_cast<double>(s.quantities.size());
}
BENCHMARK(weighted_values_compute);

void weighted_values_plain_loops(benchmark::State& state)
{
    weighted_setup& s = setup();
    // Takes the rules from the same quantities in the same order, so the two timings cover the
    // same work.
    for (auto _ : state)
        for (const std::unique_ptr<weighted_value>& q : s.quantities)
            benchmark::DoNotOptimize(reference_value(q->rule(), s.tables, s.spectrum.y_data));
    state.counters["quantities"] = static_cast<double>(s.quantities.size());
}
BENCHMARK(weighted_values_plain_loops);

}  // namespace
