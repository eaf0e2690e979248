#include "objects/fields/equidistant_grid.h"

#include <cmath>

namespace {

// The index position of x, kept within the grid before it is made an integer (so that no huge or
// infinite position overflows the conversion).
template <class to_integer>
int32_t index_on_grid(const equidistant_grid& grid, float x, to_integer make_integer)
{
    if (grid.no_points < 2)
        return 0;
    const long double r = (static_cast<long double>(x) - grid.min) * (grid.no_points - 1) /
                          (static_cast<long double>(grid.max) - grid.min);
    if (std::isnan(r) || r <= 0)
        return 0;
    if (r >= grid.no_points - 1)
        return grid.no_points - 1;
    return make_integer(r);
}

}  // namespace

int32_t equidistant_grid::closest_point(float x) const
{
    return index_on_grid(*this, x, [](long double r) { return static_cast<int32_t>(std::nearbyint(r)); });
}

int32_t equidistant_grid::closest_point_below(float x) const
{
    return index_on_grid(*this, x, [](long double r) { return static_cast<int32_t>(r); });
}
