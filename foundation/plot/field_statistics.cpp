/*
 * Scans the first n values of an array anew on every call and keeps no state between calls. The
 * two small predicates at the top hold the not-a-number rules, so the scans for extremes share
 * them and differ in how value 0 is treated, whether a position is reported and whether a flag is
 * tested. The order of the opening steps matters: n < 1 is answered first, then the lengths are
 * checked, and only then is value 0 read, which an empty array does not have.
 */
#include "foundation/plot/field_statistics.h"

#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"

#include <cmath>
#include <stdexcept>

namespace {

void require_length(size_t length, int32_t n)
{
    // Callers have already returned for n < 1; a negative n would become a huge size_t here and
    // throw.
    if (static_cast<size_t>(n) > length)
        throw std::out_of_range("value array shorter than the count of values asked for");
}

void require_lengths(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    require_length(values.size(), n);
    require_length(valid.size(), n);
}

bool replaces_minimum(float v, float m)
{
    // Written as a negation because every comparison with a NaN is false. The values 4, NaN, 7
    // take m from 4 to NaN and then to 7; v < m would have ended with 4.
    return !(v >= m);
}

bool replaces_maximum(float v, float m)
{
    // False with a NaN on either side: 4, NaN, 7 gives 7, while NaN, 4, 7 stays NaN.
    return v > m;
}

}  // namespace

float min_of_field(std::span<const float> values, int32_t n)
{
    if (n < 1)
        return 0;
    require_length(values.size(), n);
    float m = values[0];
    if (std::isnan(m)) {
        show_message(QStringLiteral("problem"));
        // The 0 competes like a real value: NaN, 5, 8 gives 0, and NaN, -2 gives -2.
        m = 0;
    }
    for (int32_t i = 1; i < n; ++i)
        if (replaces_minimum(values[i], m))
            m = values[i];
    return m;
}

float min_of_field_including_index(std::span<const float> values, int32_t n, int32_t& index)
{
    index = -1;
    if (n < 1)
        return 0;
    require_length(values.size(), n);
    float m = values[0];
    index = 0;
    if (std::isnan(m)) {
        show_message(QStringLiteral("problem  number is NAN!"));
        m = 0;
        // No position holds the substituted 0, so -1 stays unless a later value lies below 0: NaN,
        // 5 leaves -1, NaN, -2 gives 1.
        index = -1;
    }
    for (int32_t i = 1; i < n; ++i) {
        // An equal value does not replace m, so index is the first position of a repeated minimum.
        if (replaces_minimum(values[i], m)) {
            m = values[i];
            index = i;
        }
    }
    return m;
}

float max_of_field(std::span<const float> values, int32_t n)
{
    int32_t index = 0;
    return max_of_field_including_index(values, n, index);
}

float max_of_field_including_index(std::span<const float> values, int32_t n, int32_t& index)
{
    index = -1;
    if (n < 1)
        return 0;
    require_length(values.size(), n);
    float m = values[0];
    index = 0;
    for (int32_t i = 1; i < n; ++i) {
        if (replaces_maximum(values[i], m)) {
            m = values[i];
            index = i;
        }
    }
    return m;
}

field_extremes extremes_for_scaling(std::span<const float> values, int32_t n)
{
    if (n < 1)
        return {0, 0};
    require_length(values.size(), n);
    float start = values[0];
    // Infinities are caught here as well as NaN, since an infinite start could never be left by
    // one of the two extremes. Later values are subject to the two replacement rules alone.
    if (!std::isfinite(start)) {
        message_board_message(QStringLiteral("Automatic scaling: the first value is not a finite number; 0 taken "
                                             "in its place"));
        start = 0;
    }
    field_extremes extremes{start, start};
    for (int32_t i = 1; i < n; ++i) {
        if (replaces_minimum(values[i], extremes.minimum))
            extremes.minimum = values[i];
        if (replaces_maximum(values[i], extremes.maximum))
            extremes.maximum = values[i];
    }
    return extremes;
}

float average_of_field(std::span<const float> values, int32_t n)
{
    if (n < 1)
        return 0;
    require_length(values.size(), n);
    float sum = 0;
    for (int32_t i = 0; i < n; ++i)
        sum += values[i];
    return sum / static_cast<float>(n);
}

float range_of_field(std::span<const float> values, int32_t n)
{
    if (n < 1)
        return 0;
    require_length(values.size(), n);
    float minimum = values[0];
    float maximum = values[0];
    for (int32_t i = 0; i < n; ++i) {
        if (replaces_maximum(values[i], maximum))
            maximum = values[i];
        if (replaces_minimum(values[i], minimum))
            minimum = values[i];
    }
    // A NaN in value 0 is never left by the maximum, so the difference is then NaN too.
    return maximum - minimum;
}

float min_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    if (n < 1)
        return 0;
    require_lengths(values, valid, n);
    // The values 2, 9, 5 with only the last two flagged give 2, because the start needs no flag.
    float m = values[0];
    for (int32_t i = 1; i < n; ++i)
        if (valid[i] && replaces_minimum(values[i], m))
            m = values[i];
    return m;
}

float max_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    if (n < 1)
        return 0;
    require_lengths(values, valid, n);
    float m = values[0];
    for (int32_t i = 1; i < n; ++i)
        if (valid[i] && replaces_maximum(values[i], m))
            m = values[i];
    return m;
}

float range_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    if (n < 1)
        return 0;
    require_lengths(values, valid, n);
    float minimum = values[0];
    float maximum = values[0];
    for (int32_t i = 0; i < n; ++i) {
        if (!valid[i])
            continue;
        if (replaces_maximum(values[i], maximum))
            maximum = values[i];
        if (replaces_minimum(values[i], minimum))
            minimum = values[i];
    }
    return maximum - minimum;
}

float average_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    if (n < 1)
        return 0;
    require_lengths(values, valid, n);
    float sum = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        // Value 0 has no special part here: without its flag it is left out like the others.
        if (valid[i]) {
            sum += values[i];
            ++count;
        }
    }
    return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

// One pass gathers the count, the sum and the sum of squares, from which the variance follows
// without a second pass for the mean. For 2, 4, 6 the sums are 12 and 56, so the variance is (56 -
// 144 / 3) / 2 = 4 and the result 2.
float stddev_of_valid_field_values(std::span<const float> values, const std::vector<bool>& valid, int32_t n)
{
    if (n < 1)
        return 0;
    require_lengths(values, valid, n);
    // The variance is a small difference of two large sums, so it needs more digits than the float
    // values have.
    long double sum = 0;
    long double sum_of_squares = 0;
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (valid[i]) {
            const long double v = values[i];
            sum += v;
            sum_of_squares += v * v;
            ++count;
        }
    }
    // A single value would make the divisor count - 1 zero.
    if (count < 2)
        return 0;
    // Rounding can leave the difference of the sums a little below zero for equal values.
    long double spread = (sum_of_squares - sum * sum / count) / (count - 1);
    // The square root of a negative number would be NaN.
    if (spread < 0)
        spread = 0;
    return static_cast<float>(std::sqrt(spread));
}
