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

    // The number of wavenumbers the last update was given.
    size_t size() const { return positions_.size(); }
    // value(values, i) at every position into out, which is as long as the wavenumbers.
    void read(std::span<const float> values, std::span<float> out) const;

    // read(values, out) when it costs about what copying a kept reading does: the values plain (no
    // zero, infinity, NaN or overflowing difference) and at most one position in four between
    // grid points. False, writing nothing, otherwise.
    bool read_if_cheap(std::span<const float> values, std::span<float> out) const;

    // The values at every position as they lie in values, when each position is the grid point
    // first + i (the wavenumbers taken from the grid from some point on) and read() would copy them;
    // empty otherwise.
    std::span<const float> run_of(std::span<const float> values) const;

    // Counts the computations of the positions: the same count, the same positions.
    uint64_t changes() const { return changes_; }

private:
    // read() of plain values.
    void read_plain(std::span<const float> values, std::span<float> out) const;

    uint64_t changes_ = 0;
    uint64_t generation_ = 0;
    equidistant_grid grid_;
    spec_unit_type unit_ = spec_unit_type::none;
    int32_t points_ = 0;
    std::vector<grid_position> positions_;
    // The wavenumbers that lie between two grid points, with the index and fraction of their positions.
    std::vector<size_t> between_;
    std::vector<int32_t> between_index_;
    std::vector<float> between_fraction_;
    // Whether every wavenumber on a grid point lies on the point first_point_ + i (wavenumbers
    // taken from the grid, from that point on): the values then read as one run.
    bool following_ = false;
    size_t first_point_ = 0;
};

// Values read at the positions of one wavenumber_positions, kept while its positions stay and the
// values read from hold the same bits: data that do not change between computations (measured
// spectra, materials no fit parameter reaches) are interpolated once.
class kept_reading {
public:
    // positions.read(values) as it was kept or read anew, or the run of values itself that it would
    // copy (positions.run_of): valid while neither the values nor this reading change.
    std::span<const float> read(const wavenumber_positions& positions, std::span<const float> values);

    // Counts the calls of read() whose values may differ from the call's before (read anew, or a
    // run of the values given): the same count, the same values bit for bit.
    uint64_t changes() const { return readings_; }

private:
    const wavenumber_positions* positions_ = nullptr;
    uint64_t changes_ = 0;
    uint64_t readings_ = 0;
    std::vector<float> seen_;
    std::vector<float> read_;
};
