// The field distribution and the local absorption of a 20-layer stack, 200 depths at 50 spectral
// positions, beside a naive reference that rebuilds the partial product T(j) from the interface
// and propagation matrices at every depth. Items are depth points.
#include "bench/alternating_stack_model.h"
#include "spectra/field_transfer_matrices.h"
#include "spectra/local_absorption.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Times two depth distributions of the program over one layer stack and, for the field, a slow
// calculation from first principles. A template benchmark builds either distribution from
// field_model and repeats its recalc. The reference prepares and flips the same stack on each
// pass, derives wavevector factors at each spectral position, and multiplies the matrices anew for
// each depth. All of them count depths times positions as items, so their rates compare directly.
constexpr int32_t depths = 200;
constexpr int32_t positions = 50;
constexpr int32_t layers = 20;

// The alternating stack; the depth grid from 0.2 micron inside the glass to 0.2 micron above the
// stack (2.6 micron thick).
struct field_model : bench_models::alternating_stack_model {
    field_model() : alternating_stack_model(layers) {}

    // The result points into this model's stacks, so the model must outlive it; callers get this
    // by declaring the model first.
    template <class Distribution>
    std::unique_ptr<Distribution> distribution()
    {
        auto made = std::make_unique<Distribution>();
        made->layer_stacks = &stacks;
        made->use_layer_stack(stack());
        made->spec_min = 400.0f;
        made->spec_max = 900.0f;
        made->spec_points = positions;
        made->min = -0.2f;
        made->max = 2.8f;
        made->no_points = depths;
        // Comes after every field is set, as the last step before the object is handed out.
        made->parameters_to_controls();
        return made;
    }
};

template <class Distribution>
void distribution_recalc(benchmark::State& state)
{
    field_model model;
    auto made = model.distribution<Distribution>();
    for (auto _ : state) {
        made->recalc();
        // Using the count marks the object as observed, so the recomputation isn't removed.
        benchmark::DoNotOptimize(made->count());
    }
    state.SetItemsProcessed(state.iterations() * depths * positions);
}
BENCHMARK(distribution_recalc<TElectric_field_distribution>)->Name("field_distribution");
BENCHMARK(distribution_recalc<TLocal_absorption>)->Name("local_absorption");

using matrix = field_matrix;

// Entries run row by row: 0 and 1 form the upper row, 2 and 3 the lower. The order of the factors
// matters.
matrix product(const matrix& a, const matrix& b)
{
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3]};
}

// The same series with T(j) multiplied out at every depth from its interface and propagation
// matrices.
void naive_reference(benchmark::State& state)
{
    field_model model;
    Tlayer_controller& stack = model.stack();
    std::vector<float> y(depths);
    std::vector<Tcomplex> q;
    for (auto _ : state) {
        stack.prepare_layer_list(true);
        stack.flip_simple_layer_stack();
        const std::vector<flattened_layer>& list = stack.simple_layer_list.layers;
        const auto n = int32_t(list.size());
        for (int32_t c = 0; c < positions; ++c) {
            const double wavenumber = convert_to_wn(400.0 + 500.0 * c / (positions - 1), 1);
            // Must precede the loop over q, which reads each layer's epsilon for this wavenumber.
            stack.prepare_wavenumber(float(wavenumber), 0.0f);
            const double k0 = 2 * std::numbers::pi * wavenumber;
            q.resize(list.size());
            for (size_t k = 0; k < list.size(); ++k)
                q[k] = normal_wavevector_factor({list[k].re_epsilon, list[k].im_epsilon}, list[0].re_epsilon, 0.0);
            // Links the waves on both sides of the boundary between layers k and k + 1, using the
            // normal-incidence coefficients t and r.
            const auto interface = [&](int32_t k) {
                const Tcomplex t = 2.0 * q[size_t(k)] / (q[size_t(k)] + q[size_t(k) + 1]);
                const Tcomplex r = (q[size_t(k)] - q[size_t(k) + 1]) / (q[size_t(k)] + q[size_t(k) + 1]);
                return matrix{1.0 / t, r / t, r / t, 1.0 / t};
            };
            // Works from the last boundary up to layer j, putting each new matrix on the left. For
            // j = n - 1 the loop doesn't run and the identity remains: beneath the stack there is
            // just the transmitted wave.
            const auto partial = [&](int32_t j) {
                matrix m{1.0, 0.0, 0.0, 1.0};
                for (int32_t k = n - 2; k >= j; --k) {
                    // The last medium has no thickness to cross, so the first step, k = n - 2,
                    // gets no propagation factors.
                    if (k + 1 < n - 1) {
                        const Tcomplex phase = k0 * double(list[size_t(k) + 1].thickness) * q[size_t(k) + 1];
                        const Tcomplex f = std::exp(Tcomplex(0, -1) * phase);
                        const Tcomplex b = std::exp(Tcomplex(0, 1) * phase);
                        m = {f * m[0], f * m[1], b * m[2], b * m[3]};
                    }
                    m = product(interface(k), m);
                }
                return m;
            };
            // Entry 0 of the full product is the incident amplitude per unit transmitted one, so
            // its inverse is the transmission of the whole stack.
            const Tcomplex t = 1.0 / partial(0)[0];
            for (int32_t i = 0; i < depths; ++i) {
                // Converts micron to centimetres, to suit k0 in 1/cm. Index 0 gives -0.2 micron
                // and index 199 gives 2.8.
                const double z = (-0.2 + 3.0 * i / (depths - 1)) / 1e4;
                int32_t j = n - 1;
                double below = 0;
                if (z > 0) {
                    j = 0;
                    double height = 0;
                    // Climbs from the lowest film. With films of 0.1 and 0.2 micron and z = 0.25,
                    // the first leaves below = 0.1 and the second stops the loop at 0.3. A point
                    // on a boundary counts to the layer beneath; above the stack, j stays 0 and
                    // below is the full height.
                    for (int32_t k = n - 2; k >= 1; --k) {
                        height += list[size_t(k)].thickness;
                        if (height >= z) {
                            j = k;
                            break;
                        }
                        below = height;
                    }
                }
                const matrix m = partial(j);
                // The phase counts from the layer's lower edge, where partial(j) gives the
                // amplitudes. In the last medium z is negative, so it runs downwards from the
                // boundary.
                const Tcomplex phase = k0 * (z - below) * q[size_t(j)];
                // Downward and upward waves are added before taking the magnitude, which keeps
                // their interference.
                y[size_t(i)] = float(std::abs(std::exp(Tcomplex(0, -1) * phase) * m[0] * t +
                                              std::exp(Tcomplex(0, 1) * phase) * m[2] * t));
            }
            benchmark::DoNotOptimize(y.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * depths * positions);
}
BENCHMARK(naive_reference)->Name("field_naive_reference");

}  // namespace
