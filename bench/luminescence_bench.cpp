// The emission spectra on a 5-layer stack, 300 points: a PL spectrum with 20 sources, a coherent EL
// spectrum with 20 emitters and a layer absorption with 10 sources, each with its heap allocations
// per computation after the first one (the same for any number of points). Beside them a naive reference of the PL emission that
// rebuilds every interface and propagation matrix and every partial product from the layers'
// dielectric functions for each source. Items are spectral points.
#include "bench/allocation_counter.h"
#include "bench/alternating_stack_model.h"
#include "foundation/message_board.h"
#include "layers/concentration_gradient.h"
#include "spectra/el_spectrum.h"
#include "spectra/field_transfer_matrices.h"
#include "spectra/layer_absorption.h"
#include "spectra/pl_internal_efficiency.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

constexpr int32_t points = 300;
constexpr int32_t layers = 5;
// Counts in the flattened stack, where index 0 is the outer half-space: the reference below takes
// layers 2 and 1 as lying on one side of it and layers 4 to n - 2 on the other.
constexpr int32_t active = 3;

// Messages go to the board, never to a box that waits for an answer.
struct emission_model : bench_models::alternating_stack_model {
    emission_model() : alternating_stack_model(layers) { show_error_message_popups = false; }

    // The result keeps raw pointers to this model's stacks, so the model must outlive it; callers
    // declare the model first, which destroys it last.
    template <class Kind>
    std::unique_ptr<Kind> spectrum(int32_t sources)
    {
        auto made = std::make_unique<Kind>();
        made->layer_stacks = &stacks;
        made->layer_stack = &stack();
        made->active_layer = active;
        made->sources = sources;
        made->excite = 405.0f;
        made->incidence_angle = 20.0f;
        made->out_angle = 30.0f;
        made->parameters_to_controls();
        made->update_dependencies();
        made->ie->set_range(450.0f, 900.0f, points, spec_unit_type::nanometer);
        // One value per point of the range just set, so the weighting is flat; the count must stay
        // equal to that range's.
        made->ie->y_data.assign(points, 1.0f);
        // Resolved at compile time, so that a Kind without a spatial distribution still compiles.
        if constexpr (std::is_base_of_v<TEL_Spectrum_Simulation, Kind>)
            made->spatial_distribution->set_formula(QStringLiteral("1"));
        made->set_range(450.0f, 900.0f, points, spec_unit_type::nanometer);
        return made;
    }
};

template <class Kind>
void emission_spectrum(benchmark::State& state, int32_t sources)
{
    emission_model model;
    auto made = model.spectrum<Kind>(sources);
    // The first computation runs before the counter is read, which keeps one-time allocations out
    // of the figure.
    made->recalc();
    const long before = heap_allocations();
    for (auto _ : state) {
        made->recalc();
        benchmark::DoNotOptimize(made->y_data.data());
    }
    state.counters["allocations_per_recalc"] =
        benchmark::Counter(double(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * points);
}
void pl_spectrum(benchmark::State& state)
{
    emission_spectrum<TPL_Spectrum_Simulation>(state, 20);
}
void el_spectrum(benchmark::State& state)
{
    emission_spectrum<TEL_Spectrum_Simulation>(state, 20);
}
void layer_absorption(benchmark::State& state)
{
    emission_spectrum<Tlayer_absorption>(state, 10);
}
BENCHMARK(pl_spectrum);
BENCHMARK(el_spectrum);
BENCHMARK(layer_absorption);

using matrix = field_matrix;

// The left factor is taken by value and serves as the working copy, so the caller's matrix stays
// unchanged.
matrix product(matrix a, const matrix& b)
{
    multiply_on_the_right(a, b);
    return a;
}

// The PL emission of the same spectrum (s polarization, reflection side) with the matrices and
// both partial products of the active layer rebuilt for every source.
void naive_reference(benchmark::State& state)
{
    emission_model model;
    auto made = model.spectrum<TPL_Spectrum_Simulation>(20);
    made->recalc();
    Tlayer_controller& stack = model.stack();
    const int32_t sources = made->sources;
    std::vector<float> y(points);
    for (auto _ : state) {
        stack.prepare_layer_list(true);
        stack.flip_simple_layer_stack();
        // A reference, not a copy: the dielectric functions read below are those of the wavenumber
        // prepared last.
        const std::vector<flattened_layer>& list = stack.simple_layer_list.layers;
        const auto n = int32_t(list.size());
        double bottom = 0;
        for (int32_t j = active + 1; j <= n - 2; ++j)
            bottom += list[size_t(j)].thickness;
        const double d = list[size_t(active)].thickness;
        for (int32_t i = 0; i < points; ++i) {
            const double wavenumber = made->wavenumber_from_point(i);
            // The angle must equal the out_angle given in spectrum(), and the sine below must
            // follow it.
            stack.prepare_wavenumber(float(wavenumber), 30.0f);
            const double k0 = 2 * std::numbers::pi * wavenumber;
            const double sine = std::sin(30.0 * std::numbers::pi / 180.0);
            double sum = 0;
            for (int32_t s = 0; s < sources; ++s) {
                std::vector<Tcomplex> q(list.size());
                for (size_t k = 0; k < list.size(); ++k)
                    q[k] = normal_wavevector_factor({list[k].re_epsilon, list[k].im_epsilon}, list[0].re_epsilon,
                                                    sine * sine);
                // Fresnel coefficients for s polarization in a row-major matrix. With q of 1 and
                // 1.5, t is 0.8 and r is -0.2, giving 1.25, -0.25, -0.25, 1.25.
                const auto interface = [&](int32_t from, int32_t to) {
                    const Tcomplex t = 2.0 * q[size_t(from)] / (q[size_t(from)] + q[size_t(to)]);
                    const Tcomplex r = (q[size_t(from)] - q[size_t(to)]) / (q[size_t(from)] + q[size_t(to)]);
                    return matrix{1.0 / t, r / t, r / t, 1.0 / t};
                };
                const auto propagation = [&](int32_t k) {
                    const Tcomplex phase = k0 * double(list[size_t(k)].thickness) * q[size_t(k)];
                    return matrix{std::exp(Tcomplex(0, -1) * phase), 0.0, 0.0, std::exp(Tcomplex(0, 1) * phase)};
                };
                // Runs from the active layer outwards to index 0: interface 3 to 2, layer 2,
                // interface 2 to 1, layer 1, interface 1 to 0. The active layer's own propagation
                // is in neither product; it enters through the exponentials below.
                matrix up{1.0, 0.0, 0.0, 1.0};
                for (int32_t k = active - 1; k > 0; --k)
                    up = product(product(up, interface(k + 1, k)), propagation(k));
                up = product(up, interface(1, 0));
                matrix down = interface(active, active + 1);
                for (int32_t k = active + 1; k < n - 1; ++k)
                    down = product(product(down, propagation(k)), interface(k, k + 1));
                // Transmission is one over the first element and reflection is the third over the
                // first, both seen from inside the active layer.
                const Tcomplex tau1 = 1.0 / up[0], rho1 = up[2] / up[0], rho2 = down[2] / down[0];
                // Measured from the boundary on the side of the higher indices. A source at a
                // quarter of d sends one wave directly over 0.75 d and another over 1.25 d, by way
                // of the reflection rho2. The denominator of f sums all further round trips
                // between the two boundaries.
                const double z = double(made->z_position_source(0, 1, s)) * d;
                const Tcomplex ikq = Tcomplex(0, k0) * q[size_t(active)];
                const Tcomplex p3 = std::exp(ikq * d);
                const Tcomplex f =
                    (std::exp(ikq * (d - z)) + std::exp(ikq * z) * rho2 * p3) * tau1 / (1.0 - rho1 * rho2 * p3 * p3);
                const double n_a = std::sqrt(Tcomplex(list[size_t(active)].re_epsilon, 0)).real();
                // Adds intensities, not amplitudes, so sources don't interfere with each other.
                // The divisor is the index times the cosine inside the layer: with n_a = 2 and a
                // sine of 0.5 it is 2 * sqrt(1 - 0.0625), about 1.94.
                sum += std::norm(f) * q[0].real() / (n_a * std::sqrt(1 - sine * sine / (n_a * n_a)));
            }
            y[size_t(i)] = float(sum);
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * points);
}
// Under this name a filter on "pl_" runs it together with pl_spectrum.
BENCHMARK(naive_reference)->Name("pl_naive_reference");

}  // namespace
