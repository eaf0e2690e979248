#pragma once

// x-y pairs in any spacing put onto an equidistant grid: the readers of pair files take their
// values this way. Plain C++ over the pairs, free of Qt apart from the one message.

#include <cstdint>
#include <vector>

// How the pairs are put in order before the grid is made.
enum class pair_ordering {
    // Pairs whose first x lies above their last x are reversed; nothing else moves.
    reversal,
    // Reversed as above, then sorted by x as passes of neighbour exchanges sort them: pairs of equal
    // x keep their order, and a pair whose x is not a number stays where it is, with no pair passing
    // it.
    reversal_and_sorting,
    // Only the exchange passes.
    sorting,
};

// The point limits of the readers.
inline constexpr int32_t resampling_limit = 10000;
inline constexpr int32_t large_resampling_limit = 100000;

// Puts the pairs in order (see pair_ordering).
void order_pairs(std::vector<float>& x, std::vector<float>& y, pair_ordering ordering);
// The order of the first n pairs that order_pairs makes: place i takes the pair order[i].
std::vector<size_t> pair_order(const std::vector<float>& x, size_t n, pair_ordering ordering);
// The first order.size() values put into that order.
void apply_pair_order(std::vector<float>& values, const std::vector<size_t>& order);

// The number of grid points the pairs in their current order ask for: trunc((last x - first x) / d)
// + 1 with d the smallest step between neighbours (starting from last x - first x), at most
// point_limit; 0 when there is no positive step.
int32_t grid_points_of_pairs(const std::vector<float>& x, int32_t point_limit);

// The values of the ordered pairs on points grid points from grid_min to grid_max: point 0 takes
// the first pair's y, every further point is interpolated linearly between the pairs around it,
// found by an index that only moves forward (extended precision, stored as single); between two
// pairs of the same x the left one's y is taken. A single pair gives its y everywhere.
std::vector<float> pairs_on_grid(const std::vector<float>& x, const std::vector<float>& y, float grid_min,
                                 float grid_max, int32_t points);

// The values of the pairs (x[i], y[i]) on the grid from grid_min to grid_max, which the caller
// has set to the smallest and the largest x of the pairs.
//
// After the ordering, the smallest step d between neighbours (starting from last x - first x)
// gives trunc((last x - first x) / d) + 1 grid points, at most point_limit. Without a positive
// step the message "Problem with xy-import: data interval is zero!" is shown and the grid gets
// as many points as there are pairs. Grid point 0 takes the first pair's y; every further point
// is interpolated linearly between the pairs around it, found by an index that only moves forward
// (extended precision, stored as single). Between two pairs of the same x the left one's y is
// taken. The pairs are left in their new order. Fewer than two pairs are returned as they are.
std::vector<float> resample_xy_pairs(std::vector<float>& x, std::vector<float>& y, float grid_min, float grid_max,
                                     pair_ordering ordering, int32_t point_limit);

// Puts the pairs in order as resample_xy_pairs does.
void order_pairs(std::vector<float>& x, std::vector<float>& y, pair_ordering ordering);

// The values of the ordered pairs on a grid of the given number of points from grid_min to
// grid_max, interpolated as resample_xy_pairs does. x and y hold at least two pairs.
std::vector<float> pairs_on_grid(const std::vector<float>& x, const std::vector<float>& y, float grid_min,
                                 float grid_max, int32_t points);
