#include "objects/fields/wavenumber_positions.h"

#include <algorithm>
#include <bit>

bool same_grid(const equidistant_grid& a, const equidistant_grid& b)
{
    return std::bit_cast<uint32_t>(a.min) == std::bit_cast<uint32_t>(b.min) &&
           std::bit_cast<uint32_t>(a.max) == std::bit_cast<uint32_t>(b.max) && a.no_points == b.no_points;
}

void wavenumber_positions::update(std::span<const float> wavenumbers, uint64_t generation,
                                  const equidistant_grid& grid, spec_unit_type unit, size_t no_values)
{
    const int32_t points = std::min(grid.no_points, static_cast<int32_t>(std::min<size_t>(no_values, INT32_MAX)));
    if (generation != 0 && generation == generation_ && same_grid(grid, grid_) && unit == unit_ && points == points_ &&
        positions_.size() == wavenumbers.size())
        return;
    generation_ = generation;
    grid_ = grid;
    unit_ = unit;
    points_ = points;
    positions_.resize(wavenumbers.size());
    if (points < 2)
        return;
    for (size_t i = 0; i < wavenumbers.size(); ++i)
        positions_[i] = position_on_grid(grid, points, x_from_wavenumber_in_unit(unit, wavenumbers[i]));
}
