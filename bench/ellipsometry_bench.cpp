// The computation of an ellipsometry spectrum of 500 points on a 3-layer stack, at one angle and
// over a 5-angle distribution, for the types tan Psi / cos Delta, Psi / Delta and pseudo n / k,
// beside a naive reference: rp/rs from the textbook 2x2 characteristic matrices in
// std::complex<double>, point by point, turned into the same quantities.
#include "bench/allocation_counter.h"
#include "bench/alternating_stack_model.h"
#include "spectra/ellipsometry.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

namespace {

// Times the program's ellipsometry spectrum against a point-by-point matrix calculation with the
// same angles, weights and output types. Both benchmarks build an ellipsometry_model, and the
// reference takes its wavenumbers from that model's spectrum, so the two share one grid. The
// program's side switches the type and fills the angle distribution before its loop, while the
// reference picks its angle list and converts the averaged ratio itself. Each reports heap
// allocations per pass and points per second.
constexpr int32_t points = 500;
constexpr float angle = 65.0f;
constexpr std::array<float, 5> distribution_angles{63, 64, 65, 66, 67};

using complex = std::complex<double>;

// The spectrum holds raw pointers to the stacks in the base, which is destroyed after it. The
// model must stay where it was built: a moved one would leave those pointers aimed at the old
// object.
struct ellipsometry_model : bench_models::alternating_stack_model {
    std::unique_ptr<TEllipsometry> spectrum;

    ellipsometry_model() : alternating_stack_model(3)
    {
        spectrum = std::make_unique<TEllipsometry>();
        spectrum->layer_stacks = &stacks;
        spectrum->layer_stack = &stack();
        spectrum->set_range(300.0f, 1200.0f, points, spec_unit_type::nanometer);
        spectrum->incidence_angle = angle;
        // Called last, once the stack, range and angle are set.
        spectrum->parameters_to_controls();
    }
};

// The amplitude reflection of air over the three films and glass of the model, top-down.
complex amplitude_reflection(double wavenumber, double theta_degrees, int polarization)
{
    constexpr std::array<double, 3> index{2.35, 1.46, 2.35};
    // Thicknesses are in centimetres to match wavenumbers in 1/cm: 67e-7 is 67 nm. At 600 nm and
    // normal incidence the first film's phase is 2 pi * 2.35 * 67 / 600, about 1.65.
    constexpr std::array<double, 3> thickness{67e-7, 74e-7, 81e-7};
    // Snell's law keeps this value the same in every layer; since air has index 1, it is just the
    // sine of the incidence angle.
    const double tangential = std::sin(theta_degrees * std::numbers::pi / 180);
    // Polarization 0 is s, with admittance n cos(theta); any other value is p, with n /
    // cos(theta). Here eta stands for n cos(theta) and may be complex.
    const auto admittance = [&](complex n) {
        const complex eta = std::sqrt(n * n - tangential * tangential);
        return polarization == 0 ? eta : n * n / eta;
    };
    const complex y0 = admittance(1.0);
    complex m11 = 1.0, m12 = 0.0, m21 = 0.0, m22 = 1.0;
    for (size_t j = 0; j < index.size(); ++j) {
        // The middle film carries a slight absorption of 1e-4, the other two none.
        const complex n{index[j], j == 1 ? 1e-4 : 0.0};
        const complex eta = std::sqrt(n * n - tangential * tangential);
        const complex y = admittance(n);
        const complex delta = 2 * std::numbers::pi * wavenumber * thickness[j] * eta;
        const complex c = std::cos(delta);
        const complex s = complex(0, 1) * std::sin(delta);
        // Multiplies the next film's matrix on from the right, which keeps the top-down order. All
        // four products are formed before m11 to m22 change, since each needs the old values.
        const complex a11 = m11 * c + m12 * s * y;
        const complex a12 = m11 * s / y + m12 * c;
        const complex a21 = m21 * c + m22 * s * y;
        const complex a22 = m21 * s / y + m22 * c;
        m11 = a11, m12 = a12, m21 = a21, m22 = a22;
    }
    const complex ys = admittance(1.52);
    const complex b = m11 + m12 * ys;
    const complex c = m21 + m22 * ys;
    // With no films and normal incidence, b = 1 and c = 1.52, giving (1 - 1.52) / (1 + 1.52),
    // about -0.206, the familiar air-to-glass value.
    return (y0 * b - c) / (y0 * b + c);
}

// Arguments: type, angles of the distribution (0 for one angle).
void reference_ellipsometry(benchmark::State& state)
{
    ellipsometry_model model;
    const auto type = uint8_t(state.range(0));
    std::vector<float> wavenumbers(points);
    for (int32_t i = 0; i < points; ++i)
        wavenumbers[size_t(i)] = model.spectrum->wavenumber_from_point(i);
    const std::vector<float> one{angle};
    const std::vector<float> spread(distribution_angles.begin(), distribution_angles.end());
    // The second argument acts as a switch: 0 takes the single 65 degrees, anything else all five
    // angles with weight 0.2 each.
    const std::vector<float>& angles = state.range(1) ? spread : one;
    const float weight = 1.0f / float(angles.size());
    std::vector<float> first(points), second(points);
    const long before = heap_allocations();
    for (auto _ : state) {
        for (size_t i = 0; i < size_t(points); ++i) {
            double t = 0, c = 0, s = 0;
            for (const float theta : angles) {
                const complex rho = amplitude_reflection(wavenumbers[i], theta, 1) /
                                    amplitude_reflection(wavenumbers[i], theta, 0);
                // Cosine and sine of the phase are averaged instead of the phase itself, which
                // jumps at a full turn: 359 and 1 degrees would average to 180, while their
                // cosines and sines rightly give about 0.
                t += weight * std::abs(rho);
                c += weight * std::cos(std::arg(rho));
                s += weight * std::sin(std::arg(rho));
            }
            if (type == psi_delta) {
                first[i] = float(std::atan(t) * 180 / std::numbers::pi);
                // The clamp keeps acos defined if rounding pushes the average past 1. As acos
                // covers only 0 to 180 degrees, the sign of s picks the half: c = 0.5 with s < 0
                // gives 300, not 60.
                const double delta = std::acos(std::clamp(c, -1.0, 1.0)) * 180 / std::numbers::pi;
                second[i] = float(s < 0 ? 360 - delta : delta);
            } else if (type == pseudo_n_k) {
                const double phi = angle * std::numbers::pi / 180;
                // Rebuilt from the averages. When the angles' phases differ, (c, s) is shorter
                // than 1, so the magnitude of rho falls below t.
                const complex rho = t * complex(c, s);
                const complex q = (1.0 - rho) / (1.0 + rho);
                // Inverts the ratio for a bare surface at the central angle, also for a
                // distribution. For rho = 0, q is 1 and n becomes tan(65 degrees), about 2.14, the
                // Brewster condition.
                const complex n = std::sqrt(std::sin(phi) * std::sin(phi) *
                                            (1.0 + std::tan(phi) * std::tan(phi) * q * q));
                first[i] = float(n.real());
                second[i] = float(std::abs(n.imag()));
            } else {
                first[i] = float(t);
                second[i] = float(c);
            }
        }
        benchmark::DoNotOptimize(first.data());
        benchmark::DoNotOptimize(second.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * points);
}

void ellipsometry_recalc(benchmark::State& state)
{
    ellipsometry_model model;
    TEllipsometry& spectrum = *model.spectrum;
    spectrum.spectrum_type = uint8_t(state.range(0));
    if (state.range(1)) {
        for (size_t j = 0; j < distribution_angles.size(); ++j) {
            spectrum.angle_distribution->new_item(QString());
            // Positions count from 1 here, hence j + 1. The weight 0.2 equals the reference's 1 /
            // 5.
            spectrum.angle_distribution->set_angle(int32_t(j + 1), distribution_angles[j]);
            spectrum.angle_distribution->set_weight(int32_t(j + 1), 0.2f);
        }
    }
    // One pass runs ahead of the count, so buffers first sized by it don't show up as allocations
    // per pass.
    spectrum.recalc();
    const long before = heap_allocations();
    for (auto _ : state) {
        spectrum.recalc();
        benchmark::DoNotOptimize(spectrum.y_data.data());
        benchmark::DoNotOptimize(spectrum.delta_sim.data());
    }
    state.counters["allocations"] =
        benchmark::Counter(static_cast<double>(heap_allocations() - before), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * points);
}

// Three types times two angle settings make six runs, listed alike for both benchmarks so that
// they pair up.
BENCHMARK(reference_ellipsometry)->ArgsProduct({{tan_psi_cos_delta, psi_delta, pseudo_n_k}, {0, 1}});
BENCHMARK(ellipsometry_recalc)->ArgsProduct({{tan_psi_cos_delta, psi_delta, pseudo_n_k}, {0, 1}});

}  // namespace
