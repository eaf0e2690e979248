// One evaluation of the 4-parameter fit of the one-layer model (bench/one_layer_model.h: air, a
// film of background 2.25, a harmonic oscillator and a Drude term, glass 1.52, R at normal incidence on 311
// points): the trial values sent, materials and spectra updated, the spectra list's deviation. Beside
// it the reference: the same R spectrum and mean square deviation by a hand-written kernel in
// structure-of-arrays form (dielectric function, Airy formula of one film, deviation), each loop
// over the points innermost so that the compiler vectorises it. The evaluation counts its heap
// allocations per pass.
#include "bench/allocation_counter.h"
#include "bench/bench_application.h"
#include "bench/one_layer_model.h"
#include "foundation/message_board.h"
#include "foundation/numerics/instruction_sets.h"
#include "foundation/numerics/vector_maths.h"
#include "objects/model_flags.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace one_layer;

// The hand-written kernel's arrays, allocated once.
struct reference_kernel {
    std::vector<double> nu, eps_re, eps_im, n_re, n_im, refl, measured;

    reference_kernel() : nu(points), eps_re(points), eps_im(points), n_re(points), n_im(points), refl(points)
    {
        for (int32_t i = 0; i < points; ++i)
            nu[size_t(i)] = 1e7 / (first_nm + (last_nm - first_nm) * i / (points - 1));
        reflectance(known);
        measured = refl;
    }

    void reflectance(const parameters& x)
    {
        run_with_instruction_set([&] {
            const size_t n = nu.size();
            const double w0_2 = x[1] * x[1], wp_2 = x[2] * x[2], gamma = x[3];
            const double drude_wp_2 = double(drude_plasma_frequency) * drude_plasma_frequency;
            for (size_t i = 0; i < n; ++i) {
                const double d_re = w0_2 - nu[i] * nu[i], d_im = -nu[i] * gamma;
                const double q = wp_2 / (d_re * d_re + d_im * d_im);
                // The Drude term: the same form without resonance.
                const double f_re = -nu[i] * nu[i], f_im = -nu[i] * drude_damping;
                const double r = drude_wp_2 / (f_re * f_re + f_im * f_im);
                eps_re[i] = 2.25 + q * d_re + r * f_re;
                eps_im[i] = -q * d_im - r * f_im;
            }
            // The root of eps with a non-negative imaginary part.
            for (size_t i = 0; i < n; ++i) {
                const double m = std::sqrt(eps_re[i] * eps_re[i] + eps_im[i] * eps_im[i]);
                const double re = std::sqrt(0.5 * (m + eps_re[i]));
                n_re[i] = re;
                n_im[i] = eps_im[i] / (2 * re);
            }
            const double substrate = 1.52;
            const double phase_per_wavenumber = 4 * std::numbers::pi * x[0] * 1e-7;
            for (size_t i = 0; i < n; ++i) {
                const double nr = n_re[i], ni = n_im[i];
                // r01 = (1 - n) / (1 + n), r12 = (n - ns) / (n + ns).
                const double a = 1 / ((1 + nr) * (1 + nr) + ni * ni);
                const double r01_re = (1 - nr * nr - ni * ni) * a, r01_im = -2 * ni * a;
                const double b = 1 / ((nr + substrate) * (nr + substrate) + ni * ni);
                const double r12_re = (nr * nr + ni * ni - substrate * substrate) * b, r12_im = 2 * ni * substrate * b;
                // e = exp(2 i delta), delta = 2 pi nu d n.
                double sine, cosine;
                vector_sincos(phase_per_wavenumber * nu[i] * nr, sine, cosine);
                const double decay = vector_exp(-phase_per_wavenumber * nu[i] * ni);
                const double e_re = decay * cosine, e_im = decay * sine;
                const double p_re = r12_re * e_re - r12_im * e_im, p_im = r12_re * e_im + r12_im * e_re;
                const double num_re = r01_re + p_re, num_im = r01_im + p_im;
                const double den_re = 1 + r01_re * p_re - r01_im * p_im, den_im = r01_re * p_im + r01_im * p_re;
                refl[i] = (num_re * num_re + num_im * num_im) / (den_re * den_re + den_im * den_im);
            }
        });
    }

    double deviation(const parameters& x)
    {
        reflectance(x);
        double sum = 0.0;
        for (size_t i = 0; i < refl.size(); ++i)
            sum += (refl[i] - measured[i]) * (refl[i] - measured[i]);
        return sum / double(refl.size());
    }
};

void fit_evaluation_one_film(benchmark::State& state)
{
    engine_model model;
    reference_kernel reference;
    for (size_t i = 0; i < model.spectrum->y_data.size(); ++i)
        if (std::fabs(model.spectrum->experiment->y_data[i] - reference.measured[i]) > 1e-4) {
            state.SkipWithError("the engine and the hand-written kernel disagree");
            return;
        }
    int64_t k = 0;
    const long before = heap_allocations();
    for (auto _ : state)
        benchmark::DoNotOptimize(model.lists.deviation(trial(k++)));
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(fit_evaluation_one_film)->Unit(benchmark::kMicrosecond);

void fit_evaluation_one_film_reference(benchmark::State& state)
{
    reference_kernel reference;
    int64_t k = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reference.deviation(trial(k++)));
    state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(fit_evaluation_one_film_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
