// Recomputing a Kramers-Kronig material of 2048 points whose three Tauc-Lorentz terms give only
// an imaginary part, beside two references over the same terms and grid: a principal-value
// Kramers-Kronig sum over all point pairs, and an ordinary model plus the two FFTs of 4096 points
// the transformation takes.
#include "foundation/numerics/fft.h"
#include "materials/interband_terms.h"
#include "materials/kkr_df.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <numbers>
#include <vector>

namespace {

constexpr int32_t points = 2048;

// Three Tauc-Lorentz terms at 15000, 30000 and 45000 1/cm on the material's default grid.
template <class Model>
void add_three_tauc_lorentz(Model& model)
{
    nv_susceptibility_controller& terms = *model.suscept_list;
    const float positions[] = {15000.0f, 30000.0f, 45000.0f};
    for (float position : positions) {
        terms.grid_row = 0;
        terms.new_item(QStringLiteral("Tauc-Lorentz model"));
        auto* term = dynamic_cast<tauc_lorentz*>(terms.term(terms.count() - 1));
        term->omega_0 = position;
        term->gap = position - 5000.0f;
        term->omega_tau = 3000.0f;
        term->strength = 100.0f;
    }
    model.set_range(0.0f, 250000.0f, points, spec_unit_type::wavenumber);
}

void kkr_recalc_3_tauc_lorentz_2048_points(benchmark::State& state)
{
    nv_KKR_df model(QStringLiteral("bench"));
    add_three_tauc_lorentz(model);
    for (auto _ : state) {
        model.recalc();
        benchmark::DoNotOptimize(model.real_data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

// The reference the transformation replaces: the principal-value sum
// eps'(nu_i) = 2/pi sum over j != i of nu_j eps''(nu_j) dnu / (nu_j^2 - nu_i^2).
void naive_principal_value_sum_2048_points(benchmark::State& state)
{
    nv_KKR_df model(QStringLiteral("bench"));
    add_three_tauc_lorentz(model);
    std::vector<double> nu(points), imag(points), real(points);
    for (int32_t i = 0; i < points; ++i) {
        nu[size_t(i)] = model.wavenumber_from_point(i);
        imag[size_t(i)] = model.imag_data[size_t(i)];
    }
    const double step = nu[1] - nu[0];
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(points); ++i) {
            double sum = 0;
            for (size_t j = 0; j < size_t(points); ++j)
                if (j != i)
                    sum += nu[j] * imag[j] / (nu[j] * nu[j] - nu[i] * nu[i]);
            real[i] = 2 / std::numbers::pi * sum * step;
        }
        benchmark::DoNotOptimize(real.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

// What the transformation may cost at most: the ordinary model with the same terms and the two
// FFTs of 2N points.
void ordinary_model_and_two_ffts_4096_points(benchmark::State& state)
{
    nv_df_model model(QStringLiteral("bench"));
    add_three_tauc_lorentz(model);
    std::vector<float> re(2 * points), im(2 * points);
    int32_t error = 0;
    for (auto _ : state) {
        model.recalc();
        std::copy(model.imag_data.begin(), model.imag_data.end(), im.begin());
        FastFT(2 * points, re, im, false, error);
        FastFT(2 * points, re, im, true, error);
        benchmark::DoNotOptimize(re.data());
        benchmark::DoNotOptimize(model.real_data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

}  // namespace

BENCHMARK(kkr_recalc_3_tauc_lorentz_2048_points);
BENCHMARK(naive_principal_value_sum_2048_points);
BENCHMARK(ordinary_model_and_two_ffts_4096_points);
