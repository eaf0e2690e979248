#pragma once

// The numerical core of the equidistant spectra: the grid of no_points positions from min to max
// in the field's spectral unit, the conversion of wavenumbers into that unit, and the linear
// interpolation that every optical computation and fit reads spectra through. Plain C++ on
// contiguous values, without allocation: this is the hot path.
//
// Intermediate results are computed in extended precision and rounded to single where the
// stored numbers are singles, so that results come out bit for bit.

#include "foundation/spectral_unit.h"

#include <cstdint>
#include <span>

// A wavenumber w (1/cm) as position in the unit, rounded to single: nm 1e7 / w, eV w / 8065.452,
// micron 1e4 / w, THz w * 0.02997925, otherwise w. The way back is wavenumber_from_spectral_position
// (foundation/spectral_unit.h), with the constants 8065 and 0.02998: a round trip through eV or THz
// does not come back exactly.
inline float x_from_wavenumber_in_unit(spec_unit_type unit, float wavenumber)
{
    const long double w = wavenumber;
    switch (unit) {
    case spec_unit_type::nanometer: return static_cast<float>(1e7L / w);
    case spec_unit_type::electronvolt: return static_cast<float>(w / 8065.452L);
    case spec_unit_type::micron: return static_cast<float>(1e4L / w);
    case spec_unit_type::terahertz: return static_cast<float>(w * 0.02997925L);
    default: return wavenumber;
    }
}

// The grid: point i lies at min + (max - min) / (no_points - 1) * i. max normally lies above min;
// every routine also takes a grid that runs backwards. No routine divides by zero: a grid of one
// point or with max = min yields first points and first values instead of infinities.
struct equidistant_grid {
    float min = 0;
    float max = 0;
    int32_t no_points = 0;

    // Position of point i (no range check); min for a grid of fewer than two points.
    float x(int32_t i) const
    {
        if (no_points < 2)
            return min;
        return static_cast<float>(min + (static_cast<long double>(max) - min) / (no_points - 1) * i);
    }

    // (x - min) * (no_points - 1) / (max - min) rounded to the nearest point (ties to even) and
    // kept within 0 ... no_points - 1; 0 where the position gives no index (max = min at x = min,
    // a position that is not a number).
    int32_t closest_point(float x) const;
    // The same truncated toward zero instead of rounded.
    int32_t closest_point_below(float x) const;
};

// Where a position falls on a grid of n >= 2 values: the value at index alone (exact), or index
// and the fraction of the way to index + 1.
struct grid_position {
    int32_t index = 0;
    float fraction = 0;
    bool exact = true;
};

// real_index = (x_user - min) / (max - min) * (n - 1), rounded to single, and its part before the
// point is the index. A position below the first point by less than one step extrapolates along
// the first interval; positions further below take the first value, positions at or beyond the
// last point the last value, and a position that gives no index (max = min at x_user = min, a
// position or a limit that is not a number) the first value.
inline grid_position position_on_grid(const equidistant_grid& grid, int32_t n, float x_user)
{
    const float real_index = static_cast<float>((static_cast<long double>(x_user) - grid.min) /
                                                (static_cast<long double>(grid.max) - grid.min) * (n - 1));
    // Also true for a real_index that is not a number.
    if (!(real_index > -1.0f))
        return {0, 0, true};
    if (real_index >= static_cast<float>(n - 1))
        return {n - 1, 0, true};
    const auto index = static_cast<int32_t>(real_index);
    return {index, real_index - static_cast<float>(index), false};
}

inline float value_on_grid(std::span<const float> values, grid_position p)
{
    if (p.exact)
        return values[static_cast<size_t>(p.index)];
    const float y_low = values[static_cast<size_t>(p.index)];
    const float difference = static_cast<float>(static_cast<long double>(values[static_cast<size_t>(p.index) + 1]) - y_low);
    return static_cast<float>(y_low + static_cast<long double>(p.fraction) * difference);
}

// The value at the position x_user (in the grid's unit) of the values on the grid
// (position_on_grid); values holds at least grid.no_points entries (fewer are taken as the number
// of points). One point gives its value everywhere, no points give 0.
inline float interpolate_on_grid(std::span<const float> values, const equidistant_grid& grid, float x_user)
{
    const int32_t n = grid.no_points < static_cast<int32_t>(values.size()) ? grid.no_points
                                                                            : static_cast<int32_t>(values.size());
    if (n < 2)
        return n == 1 ? values[0] : 0.0f;
    return value_on_grid(values, position_on_grid(grid, n, x_user));
}

// interpolate_on_grid of two arrays at one position, with one search when both hold the same
// number of points.
inline void interpolate_pair_on_grid(std::span<const float> first, std::span<const float> second,
                                     const equidistant_grid& grid, float x_user, float& first_value,
                                     float& second_value)
{
    const int32_t n = grid.no_points < static_cast<int32_t>(first.size()) ? grid.no_points
                                                                           : static_cast<int32_t>(first.size());
    if (first.size() != second.size() || n < 2) {
        first_value = interpolate_on_grid(first, grid, x_user);
        second_value = interpolate_on_grid(second, grid, x_user);
        return;
    }
    const grid_position p = position_on_grid(grid, n, x_user);
    first_value = value_on_grid(first, p);
    second_value = value_on_grid(second, p);
}
