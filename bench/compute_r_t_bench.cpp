// Reflectance and transmittance of coherent stacks, the innermost loop of every simulation and fit:
// the group-based engine and the plain older engine, next to a textbook 2x2 characteristic-matrix
// loop run over the same stack in the same process.
#include "layers/compute_r_t.h"
#include "layers/flattened_stack.h"
#include "layers/plain_engine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace {

using complex = std::complex<double>;

constexpr int wavenumbers = 1000;
constexpr float first_wavenumber = 10000;
constexpr float wavenumber_step = 15;
constexpr float angle = 30;

complex index_of_film(int i)
{
    return i % 2 == 0 ? complex(2.35, 5e-4) : complex(1.46, 0);
}

double thickness_nm_of_film(int i)
{
    return 550 / (4 * index_of_film(i).real()) * (1 + 0.05 * i);
}

flattened_layer layer_with_index(int32_t type, complex n, double thickness_cm)
{
    flattened_layer layer;
    layer.type_id = type;
    const complex epsilon = n * n;
    layer.re_epsilon = static_cast<float>(epsilon.real());
    layer.im_epsilon = static_cast<float>(epsilon.imag());
    layer.thickness = static_cast<float>(thickness_cm);
    return layer;
}

// Films alternately of high and low index on glass, air above; bottom-up as the engines take it.
flattened_stack coating_on_glass(int films)
{
    flattened_stack stack;
    stack.layers.push_back(layer_with_index(layer_type::halfspace, 1.52, 0));
    for (int i = films - 1; i >= 0; --i)
        stack.layers.push_back(
            layer_with_index(layer_type::thin_film, index_of_film(i), thickness_nm_of_film(i) * 1e-7));
    stack.layers.push_back(layer_with_index(layer_type::halfspace, 1.0, 0));
    form_groups_and_spaces(stack);
    return stack;
}

// The textbook computation: one characteristic matrix per film, multiplied from the incidence side
// down to the substrate.
struct characteristic_matrix_reference {
    std::vector<complex> epsilon;  // incidence medium, films top-down, substrate
    std::vector<double> thickness;  // cm, films only

    explicit characteristic_matrix_reference(int films)
    {
        epsilon.push_back(1.0);
        for (int i = 0; i < films; ++i) {
            epsilon.push_back(index_of_film(i) * index_of_film(i));
            thickness.push_back(thickness_nm_of_film(i) * 1e-7);
        }
        epsilon.push_back(1.52 * 1.52);
    }

    void compute(double wavenumber, double theta_degrees, int polarization, double& refl, double& trans) const
    {
        const double tangential = std::sin(theta_degrees * std::numbers::pi / 180);
        const auto admittance = [&](complex eps, complex& eta) {
            eta = std::sqrt(eps - tangential * tangential);
            if (eta.imag() < 0)
                eta = -eta;
            return polarization == 0 ? eta : eps / eta;
        };
        complex eta;
        const complex y0 = admittance(epsilon.front(), eta);
        complex m11 = 1, m12 = 0, m21 = 0, m22 = 1;
        for (size_t j = 0; j < thickness.size(); ++j) {
            const complex y = admittance(epsilon[j + 1], eta);
            const complex delta = 2 * std::numbers::pi * wavenumber * thickness[j] * eta;
            const complex c = std::cos(delta);
            const complex s = std::sin(delta);
            const complex a12 = complex(0, -1) * s / y;
            const complex a21 = complex(0, -1) * y * s;
            const complex n11 = m11 * c + m12 * a21;
            const complex n12 = m11 * a12 + m12 * c;
            const complex n21 = m21 * c + m22 * a21;
            const complex n22 = m21 * a12 + m22 * c;
            m11 = n11;
            m12 = n12;
            m21 = n21;
            m22 = n22;
        }
        const complex ys = admittance(epsilon.back(), eta);
        const complex b = m11 + m12 * ys;
        const complex c = m21 + m22 * ys;
        const complex denominator = y0 * b + c;
        refl = std::norm((y0 * b - c) / denominator);
        trans = 4 * y0.real() * ys.real() / std::norm(denominator);
    }
};

// The engine and the reference must agree before their times mean anything.
bool engine_matches_reference(flattened_stack& stack, const characteristic_matrix_reference& reference)
{
    for (int i = 0; i < wavenumbers; i += 97)
        for (uint8_t polarization : {0, 1}) {
            const float nu = first_wavenumber + wavenumber_step * static_cast<float>(i);
            float r = 0;
            float t = 0;
            compute_r_t(stack, nu, angle, polarization, r, t);
            double expected_r = 0;
            double expected_t = 0;
            reference.compute(nu, angle, polarization, expected_r, expected_t);
            if (std::abs(r - expected_r) > 1e-5 || std::abs(t - expected_t) > 1e-5)
                return false;
        }
    return true;
}

// Seconds per wavenumber and per film and computed point (wavenumber and polarization).
void report(benchmark::State& state, int points_per_wavenumber, int films)
{
    const auto points = static_cast<double>(state.iterations()) * wavenumbers;
    const auto per_item = benchmark::Counter::kIsRate | benchmark::Counter::kInvert;
    state.counters["per_wavenumber"] = benchmark::Counter(points, per_item);
    state.counters["per_layer_point"] = benchmark::Counter(points * points_per_wavenumber * films, per_item);
}

void BM_compute_r_t_10_layers(benchmark::State& state)
{
    flattened_stack stack = coating_on_glass(10);
    if (!engine_matches_reference(stack, characteristic_matrix_reference(10))) {
        state.SkipWithError("the engine and the reference disagree");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < wavenumbers; ++i) {
            float r;
            float t;
            compute_r_t(stack, first_wavenumber + wavenumber_step * static_cast<float>(i), angle, 0, r, t);
            benchmark::DoNotOptimize(r);
            benchmark::DoNotOptimize(t);
        }
    }
    report(state, 1, 10);
}
BENCHMARK(BM_compute_r_t_10_layers)->Unit(benchmark::kMicrosecond);

void BM_compute_r_t_20_layers_s_and_p(benchmark::State& state)
{
    flattened_stack stack = coating_on_glass(20);
    if (!engine_matches_reference(stack, characteristic_matrix_reference(20))) {
        state.SkipWithError("the engine and the reference disagree");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < wavenumbers; ++i)
            for (uint8_t polarization : {0, 1}) {
                float r;
                float t;
                compute_r_t(stack, first_wavenumber + wavenumber_step * static_cast<float>(i), angle, polarization, r,
                            t);
                benchmark::DoNotOptimize(r);
                benchmark::DoNotOptimize(t);
            }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_compute_r_t_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

void BM_plain_engine_20_layers_s_and_p(benchmark::State& state)
{
    flattened_stack stack = coating_on_glass(20);
    for (auto _ : state) {
        for (int i = 0; i < wavenumbers; ++i)
            for (uint8_t polarization : {0, 1}) {
                float r;
                float t;
                plain_multilayer_calculation(stack, first_wavenumber + wavenumber_step * static_cast<float>(i), angle,
                                             polarization, r, t);
                benchmark::DoNotOptimize(r);
                benchmark::DoNotOptimize(t);
            }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_plain_engine_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

void BM_characteristic_matrix_reference_20_layers_s_and_p(benchmark::State& state)
{
    const characteristic_matrix_reference reference(20);
    for (auto _ : state) {
        for (int i = 0; i < wavenumbers; ++i)
            for (int polarization : {0, 1}) {
                double r;
                double t;
                reference.compute(first_wavenumber + wavenumber_step * static_cast<float>(i), angle, polarization, r,
                                  t);
                benchmark::DoNotOptimize(r);
                benchmark::DoNotOptimize(t);
            }
    }
    report(state, 2, 20);
}
BENCHMARK(BM_characteristic_matrix_reference_20_layers_s_and_p)->Unit(benchmark::kMicrosecond);

}  // namespace
