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
};

// The point limits of the readers.
inline constexpr int32_t resampling_limit = 10000;
inline constexpr int32_t large_resampling_limit = 100000;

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
