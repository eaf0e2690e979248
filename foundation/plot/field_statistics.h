#pragma once

// Minimum, maximum, mean, spread and standard deviation of the first n values of an array, some
// with a parallel array of validity flags. Every routine gives 0 for n < 1 and raises
// std::out_of_range, before looking at any value, when n exceeds an array.
//
// Not-a-number values follow two fixed rules. Minimum: the running value m is replaced by v
// whenever v >= m is false, so a NaN replaces m and the next value replaces the NaN. Maximum: m is
// replaced only when v > m, so a NaN never enters after the start and a NaN start is never left.

#include <cstdint>
#include <span>
#include <vector>

// The start value 0 is a NaN: the message "problem", and 0 as start value.
float min_of_field(std::span<const float> values, int32_t n);
// As min_of_field; index is the position of the minimum (-1 for n < 1 and for a NaN start, which
// shows "problem  number is NAN!" instead).
float min_of_field_including_index(std::span<const float> values, int32_t n, int32_t& index);
float max_of_field(std::span<const float> values, int32_t n);
float max_of_field_including_index(std::span<const float> values, int32_t n, int32_t& index);
// Minimum and maximum of the first n values by the two rules, for automatic axis limits. These are
// found while painting, where no message box may open: a value 0 that is not finite writes one
// line to the message board instead, and both extremes start at 0.
struct field_extremes {
    float minimum;
    float maximum;
};
field_extremes extremes_for_scaling(std::span<const float> values, int32_t n);
// The sum accumulated in single precision, divided by n.
float average_of_field(std::span<const float> values, int32_t n);
// Maximum minus minimum, both starting at value 0.
float range_of_field(std::span<const float> values, int32_t n);

// Value 0 is the start whatever its flag; the further values take part only when flagged valid.
float min_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n);
float max_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n);
float range_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n);
// The mean of the flagged values (single-precision sum); 0 when none is flagged.
float average_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n);
// The sample standard deviation of the flagged values (sums in extended precision); 0 for fewer
// than two.
float stddev_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n);
