// eps of a Bergman representation at one spectral point with a density of 20 knots, as every fit
// iteration computes it at every point: the closed-form integrals of calc_effeps beside Simpson's
// rule over 20001 nodes of the same density (spline and correction bump).
#include "bench/bench_application.h"
#include "materials/bergman_df.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <memory>

namespace {

constexpr int knots = 20;

struct bergman_fixture {
    nv_dielectric_function matrix{QStringLiteral("Matrix")};
    nv_dielectric_function particle{QStringLiteral("Particle")};
    std::unique_ptr<Tbergman_df> material = std::make_unique<Tbergman_df>();
    Tspec_dens& d = *material->spectral;

    bergman_fixture()
    {
        // Both components assigned, as in every computation of the material.
        material->para_bergman->matrix_df = &matrix;
        material->para_bergman->particle_df = &particle;
        material->para_bergman->matrix = true;
        material->para_bergman->particle = true;
        material->para_bergman->volume_fraction = 0.3f;
        material->para_bergman->percolation = 0.05f;
        const tfullcircle first = d.point_list.front();
        const tfullcircle last = d.point_list.back();
        d.point_list.clear();
        for (int i = 0; i < knots; ++i) {
            tfullcircle knot = first;
            knot.x = first.x + (last.x - first.x) * static_cast<float>(i) / (knots - 1);
            knot.y = d.screen_value_from_y(0.2f + 0.1f * static_cast<float>((i * 7) % 5));
            d.point_list.push_back(knot);
        }
        d.recalc();
    }
};

void bergman_calc_effeps_20_knots(benchmark::State& state)
{
    bench_application();
    bergman_fixture fixture;
    float t_re = 0.3f;
    for (auto _ : state) {
        float re = 0, im = 0;
        fixture.d.calc_effeps(2.25f, 0.0f, t_re, 0.1f, re, im);
        benchmark::DoNotOptimize(re);
        benchmark::DoNotOptimize(im);
    }
}
BENCHMARK(bergman_calc_effeps_20_knots);

void bergman_simpson_20001_nodes(benchmark::State& state)
{
    bench_application();
    bergman_fixture fixture;
    const std::complex<double> t(0.3, 0.1);
    for (auto _ : state) {
        constexpr int intervals = 20000;
        const double step = 1.0 / intervals;
        std::complex<double> sum = fixture.d.density_at(0) / t + fixture.d.density_at(1) / (t - 1.0);
        for (int i = 1; i < intervals; ++i)
            sum += (i % 2 ? 4.0 : 2.0) * fixture.d.density_at(i * step) / (t - i * step);
        const std::complex<double> g = 0.05 / t + sum * step / 3.0;
        const std::complex<double> eps = 2.25 * (1.0 - 0.3 * g);
        benchmark::DoNotOptimize(eps);
    }
}
BENCHMARK(bergman_simpson_20001_nodes);

}  // namespace
