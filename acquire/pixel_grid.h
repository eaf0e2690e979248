#pragma once

// Resampling detector pixels at uneven wavelengths onto an even grid from the first to the last
// pixel: the grid table gives every inner grid point its fractional pixel position once, after
// which a read costs one pass over the pixels and allocates nothing.

#include <cstdint>
#include <span>

// positions[j] for j = 1 .. n - 2 over the first n pixel wavelengths (ascending): the whole part is
// the pixel below the grid point, the fraction the way to the next pixel. The end points need no
// entry (they are the first and last pixel).
void compute_pixel_positions(std::span<const double> wavelengths, int32_t n, std::span<float> positions);

// The value of grid point j (0 .. n - 1) from the first n pixel values.
inline double value_at_grid_point(std::span<const double> values, std::span<const float> positions, int32_t n,
                                  int32_t j)
{
    if (j <= 0 || j >= n - 1)
        return values[size_t(j <= 0 ? 0 : n - 1)];
    const float position = positions[size_t(j)];
    const int32_t k = position < 0.0f ? 0 : position > float(n - 2) ? n - 2 : int32_t(position);
    const double f = double(position) - k;
    return (1.0 - f) * values[size_t(k)] + f * values[size_t(k + 1)];
}
