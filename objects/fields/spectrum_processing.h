#pragma once

// Operations on the values of an equidistant spectrum: the repair of values that are not numbers,
// three-point smoothing, the grid points of an x interval, the peak search with its sorting and
// separation rules, weighted peak positions, the integral over a wavenumber interval and whole
// spectrum value operations. Plain C++ over the grid and its values; the value fields wrap them.

#include "objects/fields/equidistant_grid.h"

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

// ---- Process-wide results of the global peak search (a second search overwrites the first) ----

extern int32_t global_peak_number_of;
// Positions in the spectrum's unit and heights, parallel.
extern std::vector<float> global_peak_position;
extern std::vector<float> global_peak_height;

// Empties the global peak results.
void reset_global_peaks();

// ---- Repair and smoothing ----

// A NaN min or max becomes 0; a max not above min becomes min + 1; every NaN value becomes 0.
void remove_nan_values(float& min, float& max, std::span<float> values);

// Repetitions passes over values[first ... last]: the ends become the mean of themselves and their
// inner neighbour, the inner points the mean of three; values outside the range never enter.
// Nothing happens unless first + 1 < last lies within the values.
void smooth_range(std::span<float> values, int32_t first, int32_t last, int32_t repetitions);

// The index data_smoothing takes for a position: r = (x - min) * no_points / (max - min) (the number
// of points, not of intervals), truncated, plus 1 when more than 0.001 was cut off, kept within
// the grid.
int32_t smoothing_index(const equidistant_grid& grid, float x);

// ---- Intervals ----

// The grid points inside [interval_min, interval_max] (positions in the grid's unit): from the
// point closest to interval_min (the next one when it lies below) to the point closest to
// interval_max (the previous one when it lies above). last < first when none lies inside.
struct grid_interval {
    int32_t first = 0;
    int32_t last = 0;
};
grid_interval grid_points_inside(const equidistant_grid& grid, float interval_min, float interval_max);

// ---- Peaks ----

struct peak_search {
    float search_min = 0;
    float search_max = 0;
    // Peaks must lie strictly above it.
    float threshold = 0;
    // Each peak removes the lower peaks closer to it than this.
    float separation = 0;
};

// Which order the peaks come out in.
enum class peak_order { by_position, by_height };

// The local maxima of the values (at least as high as both neighbours, above the threshold) from
// the first grid point at or beyond search_min to the first at or beyond search_max, never the
// first or the last point; highest first with ties in position order, thinned by the separation
// rule, then in the order asked for. count, position and height are replaced.
void find_peaks(const equidistant_grid& grid, std::span<const float> values, const peak_search& search,
                peak_order order, int32_t& count, std::vector<float>& position, std::vector<float>& height);

// Replaces each position by the mean of the positions around its closest grid point, weighted by
// the values, over a symmetric window of up to pixels_averaged points a side that stops at the
// first end of the grid. A position whose weights sum to 0 stays.
void average_peak_positions(const equidistant_grid& grid, std::span<const float> values, int32_t pixels_averaged,
                            std::span<float> positions);

// ---- Integral ----

// The midpoint sum of value_at (wavenumber) over [x_min, x_max] in steps of a tenth of the grid's
// mean step, kept between 1/10000 and 1/100 of the interval (singles throughout). 0 for an empty or
// reversed interval; the sum stops where the position no longer grows in single precision.
template <class value_at>
float integrated_area_of(value_at&& interpol, const equidistant_grid& grid, float x_min, float x_max)
{
    if (!(x_max > x_min))
        return 0.0f;
    const long double width = static_cast<long double>(x_max) - x_min;
    float sampling = static_cast<float>((static_cast<long double>(grid.max) - grid.min) / grid.no_points / 10);
    const float smallest = static_cast<float>(width / 10000);
    const float largest = static_cast<float>(width / 100);
    if (sampling < smallest)
        sampling = smallest;
    if (sampling > largest)
        sampling = largest;
    if (!(sampling > 0))
        return 0.0f;
    float x = x_min + sampling / 2;
    float sum = 0.0f;
    do {
        sum += interpol(x);
        const float next = x + sampling;
        if (!(next > x))
            break;
        x = next;
    } while (x <= x_max);
    return sum * sampling;
}

// ---- Value operations ----

// Every value times the factor; nothing for a factor of 1 or NaN.
void multiply_values(std::span<float> values, float factor);
// The sum accumulated in single precision from the first value up.
float total_sum_of(std::span<const float> values);
