#pragma once

// The arithmetic of the point-by-point fits: the grid positions, the bounds of n, the start values
// and the values a grid test tries.

#include "foundation/spectral_unit.h"

#include <cstdint>

struct point_by_point_grid {
    float min;
    float max;
    // At least 2.
    int32_t np;

    float range() const { return max - min; }
    // Point i of 0 .. np - 1; the last one is max.
    float x(int32_t i) const { return i == np - 1 ? max : min + float(i) * range() / float(np - 1); }
    // The end of the short range the spectra are computed over at point i (3 points from x(i)).
    float x_end(int32_t i) const { return x(i) + range() / 100000.0f; }
};

struct parameter_bounds {
    double lower;
    double upper;
};

// n from 0.001 to 1.8 times the material's n at the point, at least up to 10 where that is below 1
// (or is no number).
inline parameter_bounds pointwise_n_bounds(float n_at_point)
{
    const double upper = 1.8 * double(n_at_point);
    return {0.001, upper >= 1.0 ? upper : 10.0};
}

inline constexpr parameter_bounds pointwise_k_bounds{0.0, 0.5};
inline constexpr double pointwise_k_start = 0.25;

// The middle of the n interval from 0.001.
inline double pointwise_n_start(const parameter_bounds& n) { return (0.001 + n.upper) / 2; }

// Point a of 1 .. count of the pointwise grid test: the interval in count + 2 parts, the upper
// two not tried.
inline double pointwise_grid_value(const parameter_bounds& b, int32_t a, int32_t count)
{
    return b.lower + (b.upper - b.lower) * double(a) / double(count + 2);
}

// The Kubelka-Munk start: a fifth of the sum of the limits.
inline double km_start(const parameter_bounds& b) { return (b.lower + b.upper) / 5; }

// Point a of 0 .. count - 1 of the Kubelka-Munk grid test, both limits included.
inline double km_grid_value(const parameter_bounds& b, int32_t a, int32_t count)
{
    return b.lower + (b.upper - b.lower) * double(a) / double(count - 1);
}

// The unbounded parameter the optimiser starts from. A start on a bound (the Kubelka-Munk grid
// tries both) would map to an infinite parameter, where the deviation no longer changes and the
// optimiser cannot move; it begins a twentieth of the interval inside instead. An interval without
// width has the one value the parameter 0 maps to.
inline double optimiser_parameter(double value, const parameter_bounds& b)
{
    if (b.upper == b.lower)
        return 0.0;
    const double inset = (b.upper - b.lower) / 20;
    const double start = value <= b.lower ? b.lower + inset : value >= b.upper ? b.upper - inset : value;
    return finite_to_inf(start, b.lower, b.upper);
}
