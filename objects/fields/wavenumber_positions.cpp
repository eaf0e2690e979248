#include "objects/fields/wavenumber_positions.h"

#include "foundation/numerics/instruction_sets.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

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
    ++changes_;
    generation_ = generation;
    grid_ = grid;
    unit_ = unit;
    points_ = points;
    positions_.resize(wavenumbers.size());
    between_.clear();
    between_index_.clear();
    between_fraction_.clear();
    following_ = false;
    if (points < 2)
        return;
    // The point the first wavenumber on a grid point lies on, less its index, and whether the
    // others on grid points lie as far from theirs.
    int64_t first = -1;
    bool following = true;
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        positions_[i] = position_on_grid(grid, points, x_from_wavenumber_in_unit(unit, wavenumbers[i]));
        if (!positions_[i].exact && positions_[i].fraction != 0.0f) {
            between_.push_back(i);
            between_index_.push_back(positions_[i].index);
            between_fraction_.push_back(positions_[i].fraction);
            continue;
        }
        const int64_t start = int64_t{positions_[i].index} - static_cast<int64_t>(i);
        if (first < 0)
            first = start;
        following = following && start == first;
    }
    following_ = following && first >= 0 && first + static_cast<int64_t>(wavenumbers.size()) <= points;
    first_point_ = following_ ? static_cast<size_t>(first) : 0;
}

namespace {

// Whether none of the values is zero, infinite, not a number or so large that the difference of
// two overflows. value_on_grid then gives a wavenumber on a grid point the point's value: it adds
// 0 times a finite difference to a value that is not zero.
bool plain_values(std::span<const float> values)
{
    uint32_t others = 0;
    run_with_instruction_set(
        [count = values.size(), &others](const float* __restrict values) {
            constexpr float largest = std::numeric_limits<float>::max() / 2;
            // Or-ed in a 32-bit mask, so that the test runs in vectors of singles.
            uint32_t found = 0;
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                found |= std::fabs(values[i]) <= largest && values[i] != 0.0f ? 0u : 1u;
            others = found;
        },
        values.data());
    return others == 0;
}

// The values of the points the positions name. Where each position lies next to its own point (the
// position i on point first + i, give or take one, as on a grid the wavenumbers were taken from),
// the value is chosen among three neighbouring rows of the values, read in vectors; positions
// elsewhere are read point by point.
void values_at_points(std::span<const float> values, std::span<const grid_position> positions, std::span<float> out)
{
    const size_t count = out.size();
    if (count == 0)
        return;
    const int32_t first = positions[0].index;
    // first + i - 1 >= 0 and first + i + 1 <= the last value.
    const auto begin = static_cast<size_t>(std::clamp<int64_t>(int64_t{1} - first, 0, static_cast<int64_t>(count)));
    const auto end = static_cast<size_t>(
        std::clamp<int64_t>(static_cast<int64_t>(values.size()) - 1 - first, static_cast<int64_t>(begin),
                            static_cast<int64_t>(count)));
    size_t elsewhere = 0;
    run_with_instruction_set(
        [begin, end, first, &elsewhere](const float* __restrict values, const grid_position* __restrict positions,
                                        float* __restrict out) {
            // In locals, so that the addresses are seen to step with i.
            const size_t from = begin;
            const size_t to = end;
            const int32_t own = first;
            size_t others = 0;
            // vectorised in avx2 avx512f
            for (size_t i = from; i < to; ++i) {
                const float* near = values + (static_cast<ptrdiff_t>(own) + static_cast<ptrdiff_t>(i) - 1);
                const int32_t offset = positions[i].index - (own + static_cast<int32_t>(i));
                const float before = near[0];
                const float at = near[1];
                const float after = near[2];
                out[i] = offset < 0 ? before : (offset == 0 ? at : after);
                others += (offset < -1) | (offset > 1) ? 1 : 0;
            }
            elsewhere = others;
        },
        values.data(), positions.data(), out.data());
    const auto point_by_point = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = values[static_cast<size_t>(positions[i].index)];
    };
    if (elsewhere != 0) {
        point_by_point(0, count);
        return;
    }
    point_by_point(0, begin);
    point_by_point(end, count);
}

// Values between two grid points per pass: as many as a pass keeps on the stack.
constexpr size_t between_pass = 64;

// value_on_grid at positions between two grid points (index, fraction), into out, for plain values;
// false when a value lies where the computation in doubles may round otherwise than value_on_grid's.
// value_on_grid rounds the difference of two singles and the sum of a single and the exact product
// of two singles, each in extended precision, to a single. Done in doubles instead, the difference
// rounds to the same single (a double holds more than twice the digits of a single, so rounding
// twice gives what rounding once would), and so does the sum unless the double lands on a point
// halfway between two singles or below the smallest normal single: only there can rounding the
// exact sum first to extended precision and then to a single differ from rounding the double.
bool values_between(std::span<const float> values, const int32_t* index, const float* fraction, size_t count,
                    float* out)
{
    size_t unsure = 0;
    run_with_instruction_set(
        [count, &unsure](const float* __restrict values, const int32_t* __restrict index,
                         const float* __restrict fraction, float* __restrict out) {
            // The bits of a double below those of a single, and those of a point halfway.
            constexpr uint64_t below_single = (uint64_t{1} << 29) - 1;
            constexpr uint64_t halfway = uint64_t{1} << 28;
            constexpr double smallest_normal = std::numeric_limits<float>::min();
            size_t found = 0;
            // vectorised in avx2 avx512f
            for (size_t k = 0; k < count; ++k) {
                const float low = values[index[k]];
                const float high = values[index[k] + 1];
                const auto difference = static_cast<float>(static_cast<double>(high) - low);
                const double sum = low + static_cast<double>(fraction[k]) * difference;
                out[k] = static_cast<float>(sum);
                // Or-ed without a branch, so that the test runs in vectors.
                const bool on_halfway = (std::bit_cast<uint64_t>(sum) & below_single) == halfway;
                const bool below_normal = std::fabs(sum) < smallest_normal;
                found += on_halfway | below_normal ? 1 : 0;
            }
            unsure = found;
        },
        values.data(), index, fraction, out);
    return unsure == 0;
}

}  // namespace

void wavenumber_positions::read(std::span<const float> values, std::span<float> out) const
{
    if (points_ < 2) {
        std::fill(out.begin(), out.end(), points_ == 1 ? values[0] : 0.0f);
        return;
    }
    if (!plain_values(values.first(static_cast<size_t>(points_)))) {
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = value(values, i);
        return;
    }
    read_plain(values, out);
}

bool wavenumber_positions::read_if_cheap(std::span<const float> values, std::span<float> out) const
{
    if (points_ < 2 || between_.size() * 4 > positions_.size()
        || !plain_values(values.first(static_cast<size_t>(points_))))
        return false;
    read_plain(values, out);
    return true;
}

void wavenumber_positions::read_plain(std::span<const float> values, std::span<float> out) const
{
    if (following_)
        std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(first_point_), out.size(), out.begin());
    else
        values_at_points(values, positions_, out);
    std::array<float, between_pass> read;
    for (size_t first = 0; first < between_.size(); first += between_pass) {
        const size_t count = std::min(between_pass, between_.size() - first);
        const std::span<const size_t> points = std::span(between_).subspan(first, count);
        if (values_between(values, between_index_.data() + first, between_fraction_.data() + first, count,
                           read.data())) {
            for (size_t k = 0; k < count; ++k)
                out[points[k]] = read[k];
        } else {
            for (const size_t i : points)
                out[i] = value_on_grid(values, positions_[i]);
        }
    }
}

std::span<const float> wavenumber_positions::run_of(std::span<const float> values) const
{
    if (!following_ || !between_.empty() || !plain_values(values.first(static_cast<size_t>(points_))))
        return {};
    return values.subspan(first_point_, positions_.size());
}

std::span<const float> kept_reading::read(const wavenumber_positions& positions, std::span<const float> values)
{
    // A run of the values themselves needs neither a reading nor a check that they changed.
    if (const std::span<const float> run = positions.run_of(values); !run.empty()) {
        positions_ = nullptr;
        ++readings_;
        return run;
    }
    const bool same = positions_ == &positions && changes_ == positions.changes() && values.size() == seen_.size()
                      && (values.empty() || std::memcmp(values.data(), seen_.data(), values.size_bytes()) == 0);
    if (!same) {
        read_.resize(positions.size());
        positions.read(values, read_);
        seen_.assign(values.begin(), values.end());
        positions_ = &positions;
        changes_ = positions.changes();
        ++readings_;
    }
    return read_;
}
