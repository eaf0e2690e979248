// How far the simulated spectrum lies from the measured one: the point deviation, the interval
// amplitude deviation, the model errors and the checks against the experimental error limits.

#include "spectra/spectrum_simulation.h"

#include "foundation/numerics/instruction_sets.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace {
namespace spectrum_deviation_unit {

// The sum of term(i) over [0, n), each term a single, added in doubles: into eight partial sums
// (term i into sum i % 8) that are added pairwise at the end. The order is the same in every
// instruction set, and the additions of successive terms do not wait on each other: the loop runs
// in vectors when the term does.
template <class Term>
double sum_of_terms(size_t n, Term term)
{
    constexpr size_t lanes = 8;
    std::array<double, lanes> sums{};
    const size_t whole = n - n % lanes;
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < whole; i += lanes)
        for (size_t k = 0; k < lanes; ++k)
            sums[k] += static_cast<double>(term(i + k));
    for (size_t i = whole; i < n; ++i)
        sums[i - whole] += static_cast<double>(term(i));
    return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

}  // namespace spectrum_deviation_unit
}  // namespace

void TSpectrum_simulation::compute_point_deviation()
{
    const auto n = size_t(std::max(std::min(no_points, int32_t(y_data.size())), 0));
    difference_data.resize(size_t(std::max(no_points, 0)), 0.0f);
    const bool weighted = weight_func != nullptr;
    const bool penalised = penalty_shape_flag;
    // The points of the last computation, when there was one on this grid; otherwise the grid's
    // points now, whose positions are not kept.
    const bool computed_points = wavenumbers_.size() == n;
    std::vector<float> grid_points;
    if (!computed_points) {
        grid_points.resize(n);
        for (size_t i = 0; i < n; ++i)
            grid_points[i] = wavenumber_from_point(int32_t(i));
    }
    measured_positions_.update(computed_points ? std::span<const float>(wavenumbers_) : grid_points,
                               computed_points ? wavenumbers_generation_ : 0, experiment->grid(),
                               experiment->spectral_unit, experiment->y_data.size());
    const std::span<const float> measured = measured_on_points_.read(measured_positions_, experiment->y_data);
    const std::span<const float> simulated = y_data;
    const std::span<float> differences = difference_data;
    using spectrum_deviation_unit::sum_of_terms;
    double sum = 0.0;
    if (!weighted && !penalised) {
        // The differences written in the pass that sums their squares.
        run_with_instruction_set(
            [n, &sum](const float* __restrict s, const float* __restrict m, float* __restrict d) {
                sum = sum_of_terms(n, [s, m, d](size_t i) {
                    const float difference = s[i] - m[i];
                    d[i] = difference;
                    return difference * difference;
                });
            },
            simulated.data(), measured.data(), differences.data());
    } else {
        // vectorised in basic
        for (size_t i = 0; i < n; ++i)
            differences[i] = simulated[i] - measured[i];
        sum = sum_of_terms(n, [&](size_t i) {
            const float difference = differences[i];
            const float s = simulated[i];
            const float x = xval(int32_t(i));
            const float w =
                weighted ? static_cast<float>(FunktionsBerechnung(weight_func.get(), x, s, 0, 0, 0)) : 1.0f;
            if (!penalised)
                return w * (difference * difference);
            const auto p = static_cast<float>(FunktionsBerechnung(penalty_shape_func.get(), x, s, difference, 0, 0));
            return weighted ? w * p : p;
        });
    }
    fit_deviation = n > 0 ? static_cast<float>(sum / static_cast<double>(n)) : 0.0f;
}

float TSpectrum_simulation::interval_amplitude_deviation() const
{
    // Extremes that stay beyond these were never set.
    constexpr float unset = 1e30f;
    constexpr float set_below = 9e29f;
    struct extremes {
        float simulated_min = unset, simulated_max = -unset, measured_min = unset, measured_max = -unset;
        bool complete() const
        {
            return simulated_min < set_below && measured_min < set_below && simulated_max > -set_below &&
                   measured_max > -set_below;
        }
    };
    const int32_t n = std::min(no_points, int32_t(y_data.size()));
    float start = min;
    float sum = 0.0f;
    extremes current;
    for (int32_t i = 0; i < n; ++i) {
        if (xval(i) - start > interval_amplitude_base_length) {
            if (current.complete()) {
                const float low = current.measured_min - current.simulated_min;
                const float high = current.measured_max - current.simulated_max;
                sum += low * low + high * high;
            }
            current = extremes{};
            start += interval_amplitude_base_length;
        }
        const float s = yval(i);
        const float m = experiment->interpol(wavenumber_from_x(xval(i)));
        current.simulated_min = std::min(current.simulated_min, s);
        current.simulated_max = std::max(current.simulated_max, s);
        current.measured_min = std::min(current.measured_min, m);
        current.measured_max = std::max(current.measured_max, m);
    }
    return sum;
}

void TSpectrum_simulation::set_model_errors()
{
    const auto difference_at = [this](float x) {
        const float wn = wavenumber_from_x(x);
        return interpol(wn) - experiment->interpol(wn);
    };
    const float at_min = difference_at(min);
    const float at_max = difference_at(max);
    model_error_min = std::min(at_min, at_max);
    model_error_max = std::max(at_min, at_max);
    const int32_t n = std::min(no_points, int32_t(difference_data.size()));
    for (int32_t i = 0; i < n; ++i) {
        const float x = xval(i);
        if (x < min || x > max)
            continue;
        model_error_min = std::min(model_error_min, difference_data[size_t(i)]);
        model_error_max = std::max(model_error_max, difference_data[size_t(i)]);
    }
}

float TSpectrum_simulation::limit_violation(float upper_widening, float lower_widening)
{
    const int32_t n = std::min(no_points, int32_t(y_data.size()));
    float result = 0.0f;
    for (int32_t i = 0; i < n; ++i) {
        const float wn = wavenumber_from_point(i);
        const float difference = y_data[size_t(i)] - experiment->interpol(wn);
        if (difference > experimental_error_upper_limit->interpol(wn) + upper_widening)
            result = 1.0f;
        else if (difference < experimental_error_lower_limit->interpol(wn) + lower_widening)
            result = 2.0f;
    }
    return result;
}

float TSpectrum_simulation::violation_of_experimental_limits()
{
    return limit_violation(0.0f, 0.0f);
}

float TSpectrum_simulation::violation_of_confidence_limits()
{
    return limit_violation(model_error_max, model_error_min);
}
