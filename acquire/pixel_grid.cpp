/*
 * Turns uneven pixel wavelengths into fractional pixel positions on an even grid, in one pass
 * because both ascend.
 */
#include "acquire/pixel_grid.h"

#include <algorithm>

void compute_pixel_positions(std::span<const double> wavelengths, int32_t n, std::span<float> positions)
{
    if (n < 2 || wavelengths.size() < size_t(n) || positions.size() < size_t(n))
        return;
    const double first = wavelengths[0];
    const double span = wavelengths[size_t(n - 1)] - first;
    int32_t i = 0;
    for (int32_t j = 1; j <= n - 2; ++j) {
        const double target = first + span * j / (n - 1);
        // For 400, 410, 430 the middle target is 415; i stops at 2 and the position is 1 + 5 / 20
        // = 1.25.
        while (i < n - 1 && wavelengths[size_t(i)] < target)
            ++i;
        const int32_t below = std::max(i - 1, 0);
        const double width = wavelengths[size_t(i)] - wavelengths[size_t(below)];
        const double fraction = width > 0.0 ? (target - wavelengths[size_t(below)]) / width : 0.0;
        positions[size_t(j)] = float(below + std::clamp(fraction, 0.0, 1.0));
    }
}
