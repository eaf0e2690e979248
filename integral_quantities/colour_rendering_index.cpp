/*
 * Carries the light through the samples to the index in single precision. compute reads the
 * spectrum at the light points, evaluate turns these factors into the working arrays, and
 * index_against compares the arrays with fixed coordinates. The arrays are members shared by these
 * steps, so evaluate must have returned true before coordinates or index_against is used. Sample k
 * of a result stands at entry k + 1 of the arrays, because entry 0 belongs to the light itself.
 */
#include "integral_quantities/colour_rendering_index.h"

#include "objects/fields/generic_y_field.h"

#include <cmath>

namespace {
namespace colour_rendering_index_unit {

constexpr int32_t light_points = color_factors::light_points;

// x^p as e^(p ln x).
float power(float x, float p)
{
    // For x = 0 the logarithm is minus infinity and a positive p gives 0; a negative x gives NaN.
    return std::exp(p * std::log(x));
}

}  // namespace colour_rendering_index_unit
}  // namespace

r_a::r_a()
{
    type_spec.assign(QStringLiteral("Color rendering index"));
}

bool r_a::evaluate(const color_factors& tables, std::span<const float> factors)
{
    using namespace colour_rendering_index_unit;
    // The sums are members and still hold the last evaluation, so they start again from 0.
    x.fill(0);
    y.fill(0);
    z.fill(0);
    for (int32_t j = 0; j < light_points; ++j) {
        // The illuminant and x, y, z tables are read at every second entry: light point 40 takes
        // entry 80. The factors and beta_at go by the light point itself.
        const auto i = static_cast<size_t>(2 * j);
        const float tau = factors[static_cast<size_t>(j)] * tables.illuminant_at(1, 2 * j);
        const float xb = tau * tables.x[i];
        const float yb = tau * tables.y[i];
        const float zb = tau * tables.z[i];
        x[0] += xb;
        y[0] += yb;
        z[0] += zb;
        for (int32_t k = 1; k < entries; ++k) {
            const float beta = tables.beta_at(k, j);
            x[static_cast<size_t>(k)] += xb * beta;
            y[static_cast<size_t>(k)] += yb * beta;
            z[static_cast<size_t>(k)] += zb * beta;
        }
    }
    // The lightness of the samples below divides by y[0].
    if (y[0] == 0)
        return false;
    for (size_t k = 0; k < entries; ++k) {
        const float denominator = x[k] + 15 * y[k] + 3 * z[k];
        if (denominator == 0)
            return false;
        // For x = y = z the denominator is 19 parts, so u = 4/19 = 0.2105 and v = 6/19 = 0.3158.
        // Then c = (76 - 4 - 60) / 6 = 2.
        u[k] = 4 * x[k] / denominator;
        v[k] = 6 * y[k] / denominator;
        if (v[k] == 0)
            return false;
        c[k] = (4 - u[k] - 10 * v[k]) / v[k];
        d[k] = (1.708f * v[k] + 0.404f - 1.48f * u[k]) / v[k];
    }
    if (c[0] == 0 || d[0] == 0)
        return false;
    for (size_t k = 1; k < entries; ++k) {
        // A sample of the light's own chromaticity has both ratios 1: adapted is 17.6811, u' =
        // 3.4978 / 17.6811 = 0.1978 and v' = 5.52 / 17.6811 = 0.3122. These are the values
        // subtracted below, so its U* and V* come out near 0.
        const float adapted = 16.518f + 3.2267f * c[k] / c[0] - 2.0636f * d[k] / d[0];
        if (adapted == 0)
            return false;
        u_prime[k] = (10.872f + 0.8802f * c[k] / c[0] - 8.2544f * d[k] / d[0]) / adapted;
        v_prime[k] = 5.52f / adapted;
        // A sample with 30 % of the light's Y gets 25 x 3.107 - 17 = 60.7.
        big_w[k] = 25 * power(100 * y[k] / y[0], 1.0f / 3) - 17;
        big_u[k] = 13 * big_w[k] * (u_prime[k] - 0.1978f);
        big_v[k] = 13 * big_w[k] * (v_prime[k] - 0.3122f);
    }
    return true;
}

r_a::references r_a::coordinates() const
{
    references result;
    for (size_t k = 0; k < result.size(); ++k)
        result[k] = {big_u[k + 1], big_v[k + 1], big_w[k + 1]};
    return result;
}

float r_a::index_against(const references& reference) const
{
    float sum = 0.0f;
    for (size_t k = 0; k < reference.size(); ++k) {
        const float du = big_u[k + 1] - reference[k].u;
        const float dv = big_v[k + 1] - reference[k].v;
        const float dw = big_w[k + 1] - reference[k].w;
        // A distance of 5 gives 100 - 23 = 77. Nothing is cut off at 0: a distance of 30 adds -38
        // to the sum.
        sum += 100 - 4.6f * std::sqrt(du * du + dv * dv + dw * dw);
    }
    return sum / 8;
}

const r_a::references& r_a::reference()
{
    static const references under_d65{{{31.94352722f, 8.409745216f, 60.48844528f},
                                        {15.21598244f, 23.79101372f, 59.73307037f},
                                        {-8.225852013f, 36.32929611f, 61.0796051f},
                                        {-33.24279022f, 18.64572144f, 60.24731827f},
                                        {-26.76174736f, -6.599323273f, 61.38145828f},
                                        {-18.70149231f, -28.77596283f, 60.5177269f},
                                        {9.852310181f, -26.55160713f, 60.14030457f},
                                        {28.87475967f, -16.19239235f, 61.84199524f}}};
    return under_d65;
}

void r_a::compute()
{
    using namespace colour_rendering_index_unit;
    const Tgeneric_y_field* data = begin_computation();
    if (!data || !require_table(weighting_table::cmf_2deg) || !require_table(weighting_table::illuminants) ||
        !require_table(weighting_table::test_colour_samples) || !the_color_factors->holds(1, 0))
        return;
    const color_factors& tables = *the_color_factors;
    std::array<float, light_points> factors;
    // Interpolating at the table's wavenumbers makes the result independent of the spectrum having
    // points exactly there.
    for (size_t j = 0; j < factors.size(); ++j)
        factors[j] = data->interpol(tables.t_wavenumber[j]);
    if (!evaluate(tables, factors))
        return;
    // Written only after evaluate has succeeded, so a failure keeps the former value.
    thevalue = index_against(reference());
    valid_result = true;
}
