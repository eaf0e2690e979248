/*
 * Works on the values of an evenly spaced spectrum: it repairs and smooths them, turns positions
 * into grid indices, finds peaks and refines their positions. The three globals are only defined
 * and emptied here; find_peaks writes to whatever count and vectors its caller passes. Smoothing
 * and position averaging form their sums in long double and round to single once per result, so
 * another type would change the last digits.
 */
#include "objects/fields/spectrum_processing.h"

#include <algorithm>
#include <numeric>

int32_t global_peak_number_of = 0;
std::vector<float> global_peak_position;
std::vector<float> global_peak_height;

void reset_global_peaks()
{
    global_peak_number_of = 0;
    global_peak_position.clear();
    global_peak_height.clear();
}

void remove_nan_values(float& min, float& max, std::span<float> values)
{
    if (std::isnan(min))
        min = 0;
    if (std::isnan(max))
        max = 0;
    // Comes after both NaN repairs, since it compares the repaired limits: a NaN min with max = -3
    // gives 0 and 1.
    if (!(max > min))
        max = min + 1;
    for (float& v : values)
        if (std::isnan(v))
            v = 0;
}

void smooth_range(std::span<float> values, int32_t first, int32_t last, int32_t repetitions)
{
    if (first < 0 || last >= static_cast<int32_t>(values.size()) || first + 1 >= last)
        return;
    // Each pass writes to this copy, so a point is averaged from its neighbours' values before the
    // pass. One pass turns 0, 3, 0 into 1.5, 1, 1.5.
    std::vector<float> t(static_cast<size_t>(last - first + 1));
    for (int32_t pass = 0; pass < repetitions; ++pass) {
        t.front() = static_cast<float>((static_cast<long double>(values[first]) + values[first + 1]) / 2);
        t.back() = static_cast<float>((static_cast<long double>(values[last]) + values[last - 1]) / 2);
        for (int32_t j = first + 1; j < last; ++j)
            t[j - first] =
                static_cast<float>((static_cast<long double>(values[j - 1]) + values[j] + values[j + 1]) / 3);
        std::copy(t.begin(), t.end(), values.begin() + first);
    }
}

int32_t smoothing_index(const equidistant_grid& grid, float x)
{
    // With min 0, max 10 and 11 points, x = 5 gives 5.5 and so index 6. A grid of zero width gives
    // NaN or an infinity, which the next two tests catch before the cast to an integer.
    const float r = static_cast<float>((static_cast<long double>(x) - grid.min) * grid.no_points /
                                       (static_cast<long double>(grid.max) - grid.min));
    if (std::isnan(r) || r <= 0)
        return 0;
    if (r >= static_cast<float>(grid.no_points))
        return std::max(grid.no_points - 1, 0);
    int32_t i = static_cast<int32_t>(r);
    if (r - static_cast<float>(i) > 0.001f)
        ++i;
    return std::clamp(i, 0, std::max(grid.no_points - 1, 0));
}

grid_interval grid_points_inside(const equidistant_grid& grid, float interval_min, float interval_max)
{
    // The closest point can lie just outside the interval, hence the single step inwards at either
    // end. With grid points at whole numbers, 2.2 to 2.4 gives first = 3 and last = 2, which means
    // empty.
    grid_interval inside{grid.closest_point(interval_min), grid.closest_point(interval_max)};
    if (grid.x(inside.first) < interval_min)
        ++inside.first;
    if (grid.x(inside.last) > interval_max)
        --inside.last;
    return inside;
}

namespace {

struct peak {
    float position;
    float height;
};

}  // namespace

void find_peaks(const equidistant_grid& grid, std::span<const float> values, const peak_search& search,
                peak_order order, int32_t& count, std::vector<float>& position, std::vector<float>& height)
{
    count = 0;
    position.clear();
    height.clear();
    const int32_t n = std::min(grid.no_points, static_cast<int32_t>(values.size()));
    if (n <= 2)
        return;

    // Stays within 1 ... n - 2 so that both neighbours exist.
    int32_t this_point = 1;
    while (this_point < n - 2 && grid.x(this_point) < search.search_min)
        ++this_point;
    if (grid.x(this_point) < search.search_min)
        return;

    std::vector<peak> found;
    const auto check = [&] {
        const float hl = values[this_point - 1];
        const float h0 = values[this_point];
        const float hr = values[this_point + 1];
        // Equality counts, so a flat top such as 1, 3, 3, 1 yields two peaks; only the separation
        // rule can merge them.
        if (h0 >= hl && h0 >= hr && h0 > search.threshold)
            found.push_back({grid.x(this_point), h0});
    };
    check();
    // Tests the current point before stepping, so the first point at or beyond search_max is still
    // checked.
    while (this_point < n - 2 && grid.x(this_point) < search.search_max) {
        ++this_point;
        check();
    }

    // Highest first; equal heights keep their order, which is by position.
    std::stable_sort(found.begin(), found.end(), [](const peak& a, const peak& b) { return a.height > b.height; });
    // Needs the order by height. A removed peak removes no others: with separation 5 and falling
    // heights at 0, 4 and 8, the peak at 4 goes but the one at 8 stays.
    for (size_t row = 0; row + 1 < found.size(); ++row) {
        const float current = found[row].position;
        found.erase(std::remove_if(found.begin() + static_cast<std::ptrdiff_t>(row) + 1, found.end(),
                                   [&](const peak& p) { return std::abs(p.position - current) < search.separation; }),
                    found.end());
    }
    if (order == peak_order::by_position)
        std::stable_sort(found.begin(), found.end(),
                         [](const peak& a, const peak& b) { return a.position < b.position; });

    count = static_cast<int32_t>(found.size());
    for (const peak& p : found) {
        position.push_back(p.position);
        height.push_back(p.height);
    }
}

void average_peak_positions(const equidistant_grid& grid, std::span<const float> values, int32_t pixels_averaged,
                            std::span<float> positions)
{
    const int32_t n = std::min(grid.no_points, static_cast<int32_t>(values.size()));
    if (n < 1)
        return;
    for (float& p : positions) {
        // The values may be shorter than the grid, so the centre is limited to the last value.
        const int32_t center = std::min(grid.closest_point(p), n - 1);
        long double sum_y = values[center];
        long double sum_x = static_cast<long double>(grid.x(center)) * values[center];
        for (int32_t delta = 1; center + delta <= n - 1 && center - delta >= 0 && delta <= pixels_averaged; ++delta) {
            sum_y += static_cast<long double>(values[center + delta]) + values[center - delta];
            sum_x += static_cast<long double>(grid.x(center + delta)) * values[center + delta] +
                     static_cast<long double>(grid.x(center - delta)) * values[center - delta];
        }
        // Values 1, 2, 3 at 9, 10, 11 give 62 / 6, about 10.33.
        if (sum_y != 0)
            p = static_cast<float>(sum_x / sum_y);
    }
}

void multiply_values(std::span<float> values, float factor)
{
    if (factor == 1.0f || std::isnan(factor))
        return;
    for (float& v : values)
        v *= factor;
}

float total_sum_of(std::span<const float> values)
{
    // The 0.0f sets the type of the running sum; an integer 0 would cut off the fraction at every
    // step.
    return std::accumulate(values.begin(), values.end(), 0.0f);
}
