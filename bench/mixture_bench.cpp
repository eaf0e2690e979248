// Recomputing a Bruggeman mixture of two model materials on 1000 points, the components already
// computed (as at every fit iteration that changes only the fraction), beside a plain loop that
// evaluates the same closed form with std::complex<double> on two arrays of the components' eps.
#include "bench/bench_application.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/mixing_models.h"
#include "materials/oscillator_terms.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <vector>

namespace {

constexpr int32_t points = 1000;

// A model with one Kim oscillator at the position, on the common grid.
nv_df_model& add_model(Tdf_list& list, const QString& name, float position)
{
    list.new_item(QStringLiteral("Dielectric function model"));
    auto& model = dynamic_cast<nv_df_model&>(*list.item(list.count() - 1));
    rename_object(model, name);
    model.set_range(400.0f, 4000.0f, points, spec_unit_type::wavenumber);
    model.add_kim_oscillator(QString(), position, 800.0f, 60.0f, 0.1f);
    return model;
}

struct bruggeman_fixture {
    Tdf_list list;
    nv_brugge_df* mixture = nullptr;

    bruggeman_fixture()
    {
        add_model(list, QStringLiteral("Host"), 1100.0f);
        add_model(list, QStringLiteral("Inclusions"), 2500.0f);
        list.generate_effective_medium(2, QStringLiteral("Host"), QStringLiteral("Inclusions"), 0.3f,
                                       QStringLiteral("Mix"));
        mixture = dynamic_cast<nv_brugge_df*>(list.item(list.count() - 1));
        mixture->set_range(400.0f, 4000.0f, points, spec_unit_type::wavenumber);
    }
};

void bruggeman_recalc_1000_points(benchmark::State& state)
{
    bench_application();
    bruggeman_fixture fixture;
    for (auto _ : state) {
        fixture.mixture->recalc();
        benchmark::DoNotOptimize(fixture.mixture->real_data.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

std::complex<double> upper_root(std::complex<double> z)
{
    const std::complex<double> s = std::sqrt(z);
    return s.imag() < 0 ? -s : s;
}

// The closed form eps = eps_m (t - 3 f + 1 + 3 sqrt(t - alpha) sqrt(t - beta)) / (4 t) over the
// components' values, stored as singles.
void naive_bruggeman_loop_1000_points(benchmark::State& state)
{
    bench_application();
    bruggeman_fixture fixture;
    std::vector<std::complex<double>> host(points), inclusions(points);
    std::vector<std::complex<float>> result(points);
    const auto* h = dynamic_cast<nv_df_model*>(fixture.list.item(1));
    const auto* p = dynamic_cast<nv_df_model*>(fixture.list.item(2));
    for (size_t i = 0; i < size_t(points); ++i) {
        host[i] = {h->real_data[i], h->imag_data[i]};
        inclusions[i] = {p->real_data[i], p->imag_data[i]};
    }
    const double f = 0.3;
    const double a = std::sqrt(8 * f * (1 - f));
    const double alpha = (1 + f - a) / 3, beta = (1 + f + a) / 3;
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(points); ++i) {
            const std::complex<double> t = host[i] / (host[i] - inclusions[i]);
            const std::complex<double> q = t - 3 * f + 1.0 + 3.0 * upper_root(t - alpha) * upper_root(t - beta);
            result[i] = std::complex<float>(host[i] * q / (4.0 * t));
        }
        benchmark::DoNotOptimize(result.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * points);
}

}  // namespace

BENCHMARK(bruggeman_recalc_1000_points);
BENCHMARK(naive_bruggeman_loop_1000_points);
