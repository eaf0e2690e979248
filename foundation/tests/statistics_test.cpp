/*
 * Checks minimum, maximum, range, average and standard deviation over the first values of an
 * array, with and without a flag for each value. The count is passed apart from the arrays: zero
 * or less gives 0, and a count beyond an array throws. Much of the file pins how NaN behaves,
 * since its result depends on where it stands. Some of those cases also report a message, which
 * the scripted dialogs collect in order.
 */
#include "foundation/plot/field_statistics.h"

#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

constexpr float statistics_nan = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(FieldStatistics, MinimumAndMaximumWithNotANumber)
{
    const std::vector<float> nan_inside{3, statistics_nan, 5};
    // The NaN takes the place of 3 as the running minimum and is then replaced by 5, so the
    // smaller value before it is lost. The maximum is not disturbed that way.
    EXPECT_EQ(min_of_field(nan_inside, 3), 5.0f);
    EXPECT_EQ(max_of_field(nan_inside, 3), 5.0f);
    int32_t index = 7;
    EXPECT_EQ(min_of_field_including_index(nan_inside, 3, index), 5.0f);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(max_of_field_including_index(nan_inside, 3, index), 5.0f);
    EXPECT_EQ(index, 2);
    // A NaN at the end stays the minimum.
    EXPECT_TRUE(std::isnan(min_of_field(nan_inside, 2)));
    EXPECT_EQ(max_of_field(nan_inside, 2), 3.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // With a NaN in front the minimum is 0 at index -1 and a message is shown, while the maximum
    // stays NaN because no value compares greater.
    const std::vector<float> nan_first{statistics_nan, 2, 1};
    EXPECT_EQ(min_of_field(nan_first, 3), 0.0f);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"problem"});
    EXPECT_TRUE(std::isnan(max_of_field(nan_first, 3)));
    EXPECT_EQ(min_of_field_including_index(nan_first, 3, index), 0.0f);
    EXPECT_EQ(index, -1);
    // Messages add up over the calls; the maximum in between contributed none.
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"problem", "problem  number is NAN!"}));
    EXPECT_TRUE(std::isnan(max_of_field_including_index(nan_first, 3, index)));
    EXPECT_EQ(index, 0);
    // A later value below 0 is still found, here -1 at index 2.
    const std::vector<float> nan_then_negative{statistics_nan, 2, -1};
    EXPECT_EQ(min_of_field_including_index(nan_then_negative, 3, index), -1.0f);
    EXPECT_EQ(index, 2);
}

TEST(FieldStatistics, PlainValues)
{
    const std::vector<float> values{4, -2, 7, -2, 7, 1};
    int32_t index = 0;
    EXPECT_EQ(min_of_field_including_index(values, 6, index), -2.0f);
    EXPECT_EQ(index, 1);  // the first of equal minima
    EXPECT_EQ(max_of_field_including_index(values, 6, index), 7.0f);
    // The first of equal maxima as well: 7 stands at 2 and at 4.
    EXPECT_EQ(index, 2);
    EXPECT_EQ(min_of_field(values, 1), 4.0f);
    EXPECT_EQ(range_of_field(values, 6), 9.0f);
    // The sum is 15 over six values; with a count of 2 only 4 and -2 are averaged.
    EXPECT_EQ(average_of_field(values, 6), 2.5f);
    EXPECT_EQ(average_of_field(values, 2), 1.0f);

    // The sum runs in single precision: 1 + 2^-24 rounds back to 1 each time.
    const std::vector<float> rounding{1, 5.9604645e-8f, 5.9604645e-8f, 5.9604645e-8f};
    // A sum kept in wider precision would give slightly more than 0.25 and fail here.
    EXPECT_EQ(average_of_field(rounding, 4), 0.25f);
}

TEST(FieldStatistics, NothingToLookAt)
{
    const std::vector<float> empty;
    const std::vector<bool> no_flags;
    int32_t index = 5;
    EXPECT_EQ(min_of_field_including_index(empty, 0, index), 0.0f);
    EXPECT_EQ(index, -1);
    // Set again so that the -1 is seen to come from the next call.
    index = 5;
    EXPECT_EQ(max_of_field_including_index(empty, -3, index), 0.0f);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(min_of_field(empty, 0), 0.0f);
    EXPECT_EQ(max_of_field(empty, 0), 0.0f);
    EXPECT_EQ(average_of_field(empty, 0), 0.0f);
    EXPECT_EQ(range_of_field(empty, 0), 0.0f);
    EXPECT_EQ(min_of_valid_field_values(empty, no_flags, 0), 0.0f);
    EXPECT_EQ(max_of_valid_field_values(empty, no_flags, 0), 0.0f);
    EXPECT_EQ(average_of_valid_field_values(empty, no_flags, 0), 0.0f);
    EXPECT_EQ(stddev_of_valid_field_values(empty, no_flags, 0), 0.0f);
    EXPECT_EQ(range_of_valid_field_values(empty, no_flags, 0), 0.0f);
}

TEST(FieldStatistics, CountBeyondTheArrayRaises)
{
    const std::vector<float> values{1, 2, 3};
    // One flag fewer than there are values: a count of 3 fits the values but not the flags and
    // must throw, while 2 fits both.
    const std::vector<bool> flags{true, true};
    int32_t index = 0;
    EXPECT_THROW(min_of_field(values, 4), std::out_of_range);
    EXPECT_THROW(min_of_field_including_index(values, 4, index), std::out_of_range);
    EXPECT_THROW(max_of_field(values, 4), std::out_of_range);
    EXPECT_THROW(average_of_field(values, 4), std::out_of_range);
    EXPECT_THROW(range_of_field(values, 4), std::out_of_range);
    EXPECT_THROW(average_of_valid_field_values(values, flags, 3), std::out_of_range);
    EXPECT_THROW(stddev_of_valid_field_values(values, flags, 3), std::out_of_range);
    EXPECT_THROW(min_of_valid_field_values(values, flags, 3), std::out_of_range);
    EXPECT_NO_THROW(range_of_valid_field_values(values, flags, 2));
}

TEST(FieldStatistics, ValidValuesOnly)
{
    const std::vector<float> values{-7, 2, 3, 100};
    const std::vector<bool> flags{false, true, true, false};
    // Value 0 starts the search whatever its flag.
    EXPECT_EQ(min_of_valid_field_values(values, flags, 4), -7.0f);
    // Both searches start at -7 although its flag is false, which makes the range 3 - (-7) = 10.
    // The value 100 is skipped. The average below uses flagged values only, (2 + 3) / 2.
    EXPECT_EQ(max_of_valid_field_values(values, flags, 4), 3.0f);
    EXPECT_EQ(range_of_valid_field_values(values, flags, 4), 10.0f);
    EXPECT_EQ(average_of_valid_field_values(values, flags, 4), 2.5f);
    // The squared deviations are divided by the count less one: (0.25 + 0.25) / 1.
    EXPECT_FLOAT_EQ(stddev_of_valid_field_values(values, flags, 4), std::sqrt(0.5f));

    const std::vector<bool> none(4, false);
    EXPECT_EQ(average_of_valid_field_values(values, none, 4), 0.0f);
    EXPECT_EQ(stddev_of_valid_field_values(values, none, 4), 0.0f);
    EXPECT_EQ(range_of_valid_field_values(values, none, 4), 0.0f);

    const std::vector<float> four{1, 2, 3, 4};
    const std::vector<bool> all(4, true);
    // The squared deviations from 2.5 add up to 5, and sqrt(5 / 3) is the expected value.
    EXPECT_NEAR(stddev_of_valid_field_values(four, all, 4), 1.2909944, 1e-6);
    // A single flagged value has a deviation of 0; the divisor of count less one would be zero.
    const std::vector<bool> one_flag{false, false, true, false};
    EXPECT_EQ(stddev_of_valid_field_values(four, one_flag, 4), 0.0f);

    // Many equal values: rounding leaves the extended sums a little below a zero spread, which
    // counts as zero, not as the root of a negative number.
    const std::vector<float> equal(200000, 0.1f);
    const std::vector<bool> equal_flags(equal.size(), true);
    EXPECT_EQ(stddev_of_valid_field_values(equal, equal_flags, static_cast<int32_t>(equal.size())), 0.0f);

    const std::vector<float> with_nan{1, statistics_nan, 3};
    const std::vector<bool> nan_flags{true, false, true};
    // The NaN is flagged out and must not reach the sums: 1 and 3 alone give sqrt(2).
    EXPECT_EQ(stddev_of_valid_field_values(with_nan, nan_flags, 3), static_cast<float>(std::sqrt(2.0)));
    EXPECT_EQ(max_of_valid_field_values(with_nan, nan_flags, 3), 3.0f);
}
