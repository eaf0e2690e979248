#pragma once

// The positions of a set of wavenumbers on the grid of an equidistant spectrum, kept while neither
// the wavenumbers nor the grid change: the spectrum's values at those wavenumbers are then read as
// interpolate_on_grid reads them, bit for bit, without converting and dividing again at every point.

#include "objects/fields/equidistant_grid.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// True when both grids hold the same bits: the same grid point for point.
bool same_grid(const equidistant_grid& a, const equidistant_grid& b);

class wavenumber_positions {
public:
    // Fits the positions to the wavenumbers on a spectrum of the grid, unit and number of values.
    // The wavenumbers are known by their generation: the same generation means the same values, 0
    // means values that are never seen again. Computes only after a change.
    void update(std::span<const float> wavenumbers, uint64_t generation, const equidistant_grid& grid,
                spec_unit_type unit, size_t no_values);

    // interpolate_on_grid(values, grid, x_from_wavenumber_in_unit(unit, wavenumbers[i])) for the
    // values the last update was given.
    float value(std::span<const float> values, size_t i) const
    {
        if (points_ < 2)
            return points_ == 1 ? values[0] : 0.0f;
        return value_on_grid(values, positions_[i]);
    }

private:
    uint64_t generation_ = 0;
    equidistant_grid grid_;
    spec_unit_type unit_ = spec_unit_type::none;
    int32_t points_ = 0;
    std::vector<grid_position> positions_;
};
