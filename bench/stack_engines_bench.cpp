// The engines beyond plain thin films, each next to the straightforward computation it replaces,
// run over the same stack in the same process:
// (a) a group with a thickness-averaged layer against the plain group averaged over 41 thicknesses;
// (b) two channels for a 10-layer stack with one scattering layer against one channel for the
//     stack without it;
// (c) the 4x4 engine with an incoherent substrate against rebuilding every layer's matrices for
//     each of the 101 thicknesses of the average.
#include "layers/anisotropic_engine.h"
#include "layers/compute_r_t.h"
#include "layers/flattened_stack.h"
#include "layers/tests/stack_fixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace stack_fixture;

constexpr int points = 1000;
constexpr float first_wavenumber = 10000;
constexpr float wavenumber_step = 10;
constexpr float angle = 30;

float wavenumber_at(int i)
{
    return first_wavenumber + wavenumber_step * static_cast<float>(i);
}

void report(benchmark::State& state)
{
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * points,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- (a) ----

constexpr float spread_nm = 800;
constexpr float spread_width_nm = 60;

std::vector<flattened_layer> coating_with_spread_layer(int32_t spread_type)
{
    flattened_layer spread = film(1.46, spread_nm);
    spread.type_id = spread_type;
    spread.thickness_variation = spread_width_nm * 1e-7f;
    spread.profile = 1;
    return {medium(1.0), film({2.3, 0.01}, 60), film(1.46, 90), spread, film({2.3, 0.01}, 45), medium(1.52)};
}

// The spread layer's place in the flattened list (bottom-up).
constexpr size_t spread_index = 2;

// The plain group at 41 thicknesses spread evenly over the width, averaged.
float averaged_over_thicknesses(flattened_stack& plain, size_t spread_index, float wavenumber)
{
    double sum = 0;
    for (int k = 0; k <= 40; ++k) {
        plain.layers[spread_index].thickness = (spread_nm + spread_width_nm * (k / 40.0f - 0.5f)) * 1e-7f;
        float r;
        float t;
        compute_r_t(plain, wavenumber, angle, 0, r, t);
        sum += r;
    }
    return static_cast<float>(sum / 41);
}

void BM_thickness_averaged_group(benchmark::State& state)
{
    flattened_stack stack = stack_top_down(coating_with_spread_layer(layer_type::thickness_averaging));
    flattened_stack plain = stack_top_down(coating_with_spread_layer(layer_type::thin_film));
    // Both give the same damped fringes (fringes of 0.4 here; the sampled average and the four
    // harmonics differ by a few 1e-4) before their times mean anything.
    for (int i = 0; i < points; i += 50) {
        float r;
        float t;
        compute_r_t(stack, wavenumber_at(i), angle, 0, r, t);
        if (std::fabs(r - averaged_over_thicknesses(plain, spread_index, wavenumber_at(i))) > 3e-3) {
            state.SkipWithError("the engine and the reference disagree");
            return;
        }
    }
    for (auto _ : state)
        for (int i = 0; i < points; ++i) {
            float r;
            float t;
            compute_r_t(stack, wavenumber_at(i), angle, 0, r, t);
            benchmark::DoNotOptimize(r);
        }
    report(state);
}
BENCHMARK(BM_thickness_averaged_group)->Unit(benchmark::kMicrosecond);

void BM_reference_plain_group_over_41_thicknesses(benchmark::State& state)
{
    flattened_stack plain = stack_top_down(coating_with_spread_layer(layer_type::thin_film));
    for (auto _ : state)
        for (int i = 0; i < points; ++i)
            benchmark::DoNotOptimize(averaged_over_thicknesses(plain, spread_index, wavenumber_at(i)));
    report(state);
}
BENCHMARK(BM_reference_plain_group_over_41_thicknesses)->Unit(benchmark::kMicrosecond);

// ---- (b) ----

// Ten layers between air and air: four films, a pane, four films and a back pane; the pane
// scattering or not there at all.
flattened_stack ten_layers(bool scattering)
{
    flattened_layer pane = thick({1.5, 1e-7}, 1);
    pane.type_id = layer_type::scattering_layer;
    pane.km_absorption = 0.2f;
    pane.km_scattering = 8;
    std::vector<flattened_layer> top_down{medium(1.0)};
    for (int i = 0; i < 4; ++i)
        top_down.push_back(film(i % 2 ? complex(1.46) : complex(2.3, 0.01), 50 + 20 * i));
    if (scattering)
        top_down.push_back(pane);
    for (int i = 0; i < 4; ++i)
        top_down.push_back(film(i % 2 ? complex(1.38) : complex(2.0), 70 + 10 * i));
    top_down.push_back(thick(1.52, 4));
    top_down.push_back(medium(1.0));
    flattened_stack stack = stack_top_down(top_down);
    stack.no_channels = scattering ? 2 : 1;
    return stack;
}

void run_points(benchmark::State& state, flattened_stack& stack)
{
    for (auto _ : state)
        for (int i = 0; i < points; ++i) {
            float r;
            float t;
            compute_r_t(stack, wavenumber_at(i), angle, 0, r, t);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(t);
        }
    report(state);
}

void BM_two_channels_10_layers_one_scattering(benchmark::State& state)
{
    flattened_stack stack = ten_layers(true);
    run_points(state, stack);
}
BENCHMARK(BM_two_channels_10_layers_one_scattering)->Unit(benchmark::kMicrosecond);

void BM_reference_one_channel_without_the_scattering_layer(benchmark::State& state)
{
    flattened_stack stack = ten_layers(false);
    run_points(state, stack);
}
BENCHMARK(BM_reference_one_channel_without_the_scattering_layer)->Unit(benchmark::kMicrosecond);

// ---- (c) ----

// The layers top-down; the pane (position 4) at a thickness of its own, in double precision.
class listed_media final : public anisotropic_media {
public:
    explicit listed_media(std::vector<flattened_layer> top_down)
        : pane_thickness(top_down[4].thickness), layers_(std::move(top_down))
    {
    }
    size_t count() const override { return layers_.size(); }
    anisotropic_medium at(size_t position) const override
    {
        anisotropic_medium m = medium_of(layers_[position]);
        if (position == 4)
            m.thickness = pane_thickness;
        return m;
    }

    double pane_thickness;

private:
    std::vector<flattened_layer> layers_;
};

// Air, an anisotropic film and two films on an incoherent pane, air below.
std::vector<flattened_layer> anisotropic_coating(bool substrate_coherent)
{
    flattened_layer uniaxial = film({2.1, 0.01}, 120);
    uniaxial.type_id = layer_type::anisotropic_layer;
    uniaxial.re_epsilon2 = 5.0f;
    flattened_layer substrate = thick(1.52, 1);
    substrate.coherent = substrate_coherent;
    return {medium(1.0), uniaxial, film(1.46, 90), film(2.3, 60), substrate, medium(1.0)};
}

// Every layer's matrices built anew for each of the 101 thicknesses of the pane, averaged.
anisotropic_intensities rebuilt_for_each_thickness(listed_media& coherent, float wavenumber)
{
    const double step = thickness_average_step(wavenumber);
    const double nominal = coherent.pane_thickness;
    anisotropic_intensities mean;
    for (int i = -50; i <= 50; ++i) {
        coherent.pane_thickness = nominal + i * step;
        add_share(mean, anisotropic_transfer(coherent, wavenumber, std::sin(angle * degree)), 1.0 / 101);
    }
    coherent.pane_thickness = nominal;
    return mean;
}

void BM_anisotropic_with_incoherent_substrate(benchmark::State& state)
{
    const listed_media media(anisotropic_coating(false));
    listed_media coherent(anisotropic_coating(true));
    for (int i = 0; i < points; i += 100) {
        const anisotropic_intensities a = anisotropic_transfer(media, wavenumber_at(i), std::sin(angle * degree));
        const anisotropic_intensities b = rebuilt_for_each_thickness(coherent, wavenumber_at(i));
        if (std::fabs(a.refl_s - b.refl_s) > 1e-6 || std::fabs(a.trans_p - b.trans_p) > 1e-6) {
            state.SkipWithError("the engine and the reference disagree");
            return;
        }
    }
    for (auto _ : state)
        for (int i = 0; i < points; ++i)
            benchmark::DoNotOptimize(anisotropic_transfer(media, wavenumber_at(i), std::sin(angle * degree)));
    report(state);
}
BENCHMARK(BM_anisotropic_with_incoherent_substrate)->Unit(benchmark::kMicrosecond);

void BM_reference_anisotropic_rebuilt_for_each_thickness(benchmark::State& state)
{
    listed_media coherent(anisotropic_coating(true));
    for (auto _ : state)
        for (int i = 0; i < points; ++i)
            benchmark::DoNotOptimize(rebuilt_for_each_thickness(coherent, wavenumber_at(i)));
    report(state);
}
BENCHMARK(BM_reference_anisotropic_rebuilt_for_each_thickness)->Unit(benchmark::kMicrosecond);

}  // namespace
