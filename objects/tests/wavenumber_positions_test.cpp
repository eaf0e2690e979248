#include "objects/fields/wavenumber_positions.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace wavenumber_positions_test {

constexpr float infinite = std::numeric_limits<float>::infinity();
constexpr float not_a_number = std::numeric_limits<float>::quiet_NaN();
constexpr float largest = std::numeric_limits<float>::max();
constexpr float smallest = std::numeric_limits<float>::denorm_min();

// A grid of 12 points at 0, 1, ... 11 1/cm.
const equidistant_grid grid_0_to_11{0.0f, 11.0f, 12};

// Wavenumbers on grid points, between them, below the grid and beyond it.
std::vector<float> wavenumbers_across_the_grid()
{
    std::vector<float> wavenumbers;
    for (float x = -2.0f; x <= 13.0f; x += 0.25f)
        wavenumbers.push_back(x);
    return wavenumbers;
}

}  // namespace wavenumber_positions_test

using namespace wavenumber_positions_test;

TEST(wavenumber_positions, reading_all_wavenumbers_gives_the_values_of_each_one_bit_for_bit)
{
    // Values around which a point's value plus 0 times the difference to the next one is not the
    // point's value: zeros of both signs, infinities, numbers that are none, and neighbours whose
    // difference overflows.
    const std::vector<float> value_rows[] = {
        {1.5f, -0.0f, 0.0f, -0.0f, 2.0f, infinite, -infinite, 3.0f, not_a_number, 4.0f, -2.5f, 7.0f},
        {largest, -largest, largest, 0.0f, -0.0f, smallest, -smallest, 1e-30f, -infinite, infinite, not_a_number, not_a_number},
        {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f},
    };
    const std::vector<float> wavenumbers = wavenumbers_across_the_grid();
    wavenumber_positions positions;
    positions.update(wavenumbers, 1, grid_0_to_11, spec_unit_type::wavenumber, 12);
    for (const std::vector<float>& values : value_rows) {
        std::vector<float> read(wavenumbers.size());
        positions.read(values, read);
        for (size_t i = 0; i < wavenumbers.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(positions.value(values, i)))
                << "at " << wavenumbers[i] << " of row " << &values - value_rows;
    }
    // One value everywhere, and none.
    positions.update(wavenumbers, 2, {0.0f, 11.0f, 1}, spec_unit_type::wavenumber, 12);
    std::vector<float> read(wavenumbers.size());
    positions.read(value_rows[2], read);
    EXPECT_EQ(read, std::vector<float>(wavenumbers.size(), 0.1f));
}

TEST(wavenumber_positions, wavenumbers_next_to_their_own_grid_points_are_read_as_anywhere_else)
{
    // One wavenumber for each grid point, on it, on a neighbour or between them (a spectrum on the
    // grid a material was computed on), from the first point, from the middle of the grid, and with
    // one far from its point among them; each on its own point or between, from the first point,
    // from the middle and running past the last point.
    const std::vector<float> own_points{0.0f, 2.0f, 1.0f, 3.25f, 5.0f, 4.0f, 6.0f, 7.0f, 7.75f, 9.0f, 11.0f, 10.0f};
    const std::vector<float> middle(own_points.begin() + 3, own_points.begin() + 9);
    const std::vector<float> one_far = [&] {
        std::vector<float> wavenumbers = own_points;
        wavenumbers[5] = 9.5f;
        return wavenumbers;
    }();
    const std::vector<float> on_points{0.0f, 1.0f, 2.0f, 3.25f, 4.0f, 5.0f, 6.0f, 7.0f, 7.75f, 9.0f, 10.0f, 11.0f};
    const std::vector<float> on_points_from_middle(on_points.begin() + 3, on_points.begin() + 9);
    const std::vector<float> past_the_last{5.0f, 6.0f, 7.0f, 8.0f, 9.0f, 10.0f, 11.0f, 12.0f};
    const std::vector<float> values{0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
    uint64_t generation = 0;
    for (const std::vector<float>* wavenumbers :
         {&own_points, &middle, &one_far, &on_points, &on_points_from_middle, &past_the_last}) {
        wavenumber_positions positions;
        positions.update(*wavenumbers, ++generation, grid_0_to_11, spec_unit_type::wavenumber, values.size());
        std::vector<float> read(wavenumbers->size());
        positions.read(values, read);
        for (size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(positions.value(values, i)))
                << "at " << (*wavenumbers)[i] << " of set " << generation;
        // A reading as cheap as a copy, offered at least where few or no wavenumbers lie between
        // grid points, gives the same; none is offered for values holding a zero.
        std::vector<float> cheap(read.size(), -1.0f);
        const bool offered = positions.read_if_cheap(values, cheap);
        EXPECT_TRUE(offered || (wavenumbers != &own_points && wavenumbers != &past_the_last)) << "set " << generation;
        EXPECT_EQ(cheap, offered ? read : std::vector<float>(read.size(), -1.0f)) << "set " << generation;
        std::vector<float> with_zero = values;
        with_zero[6] = 0.0f;
        std::vector<float> refused(read.size(), -1.0f);
        EXPECT_FALSE(positions.read_if_cheap(with_zero, refused)) << "set " << generation;
        EXPECT_EQ(refused, std::vector<float>(read.size(), -1.0f)) << "set " << generation;
    }
    // Most wavenumbers between grid points: reading costs more than a copy, none is offered.
    const std::vector<float> across = wavenumbers_across_the_grid();
    wavenumber_positions positions;
    positions.update(across, ++generation, grid_0_to_11, spec_unit_type::wavenumber, values.size());
    std::vector<float> refused(across.size(), -1.0f);
    EXPECT_FALSE(positions.read_if_cheap(values, refused));
    EXPECT_EQ(refused, std::vector<float>(across.size(), -1.0f));
}

// Many wavenumbers between grid points (more than one pass of them), values of every magnitude,
// neighbours far apart in size and of both signs, and values whose interpolation lands halfway
// between two singles: each read as value() reads it alone.
TEST(wavenumber_positions, wavenumbers_between_grid_points_are_read_as_each_one_alone)
{
    constexpr int32_t points = 200;
    const equidistant_grid grid{0.0f, float(points - 1), points};
    std::mt19937 random(17);
    std::uniform_real_distribution<float> fraction(0.0f, 1.0f);
    std::vector<float> wavenumbers;
    for (int32_t i = 0; i + 1 < points; ++i)
        wavenumbers.push_back(float(i) + (i % 3 == 0 ? 0.5f : fraction(random)));
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int> exponent(-140, 120);
    std::vector<float> any_size(points);
    for (float& value : any_size)
        value = std::ldexp(mantissa(random), exponent(random)) * (random() % 2 != 0 ? -1.0f : 1.0f);
    std::vector<float> near_one(points);
    for (float& value : near_one)
        value = mantissa(random);
    // Neighbours one unit in the last place apart: half way between them lies half way between singles.
    std::vector<float> halfway(points);
    for (size_t i = 0; i < halfway.size(); ++i)
        halfway[i] = i % 2 == 0 ? 1.5f : std::nextafter(1.5f, 2.0f);
    wavenumber_positions positions;
    positions.update(wavenumbers, 1, grid, spec_unit_type::wavenumber, points);
    for (const std::vector<float>* values : {&any_size, &near_one, &halfway}) {
        std::vector<float> read(wavenumbers.size());
        positions.read(*values, read);
        for (size_t i = 0; i < read.size(); ++i)
            ASSERT_EQ(std::bit_cast<uint32_t>(read[i]), std::bit_cast<uint32_t>(positions.value(*values, i)))
                << "at " << wavenumbers[i] << " of row " << (values == &any_size ? 0 : values == &near_one ? 1 : 2);
    }
}

TEST(wavenumber_positions, kept_readings_follow_every_change_of_values_and_positions)
{
    const std::vector<float> wavenumbers = wavenumbers_across_the_grid();
    std::vector<float> values{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    wavenumber_positions positions;
    kept_reading kept;
    const auto read_as_now = [&] {
        std::vector<float> expected(positions.size());
        positions.read(values, expected);
        const std::span<const float> got = kept.read(positions, values);
        return std::vector<float>(got.begin(), got.end()) == expected;
    };
    positions.update(wavenumbers, 1, grid_0_to_11, spec_unit_type::wavenumber, values.size());
    EXPECT_TRUE(read_as_now());
    EXPECT_TRUE(read_as_now()) << "kept";
    // Other positions (another spectrum's) of the same count of changes are read anew.
    wavenumber_positions others;
    others.update(wavenumbers, 1, {2.0f, 13.0f, 12}, spec_unit_type::wavenumber, values.size());
    std::vector<float> expected(wavenumbers.size());
    others.read(values, expected);
    const std::span<const float> got = kept.read(others, values);
    EXPECT_EQ(std::vector<float>(got.begin(), got.end()), expected);
    EXPECT_TRUE(read_as_now()) << "back to the first positions";
    values[3] = -4.0f;
    EXPECT_TRUE(read_as_now()) << "a value changed in place";
    positions.update(wavenumbers, 1, {1.0f, 12.0f, 12}, spec_unit_type::wavenumber, values.size());
    EXPECT_TRUE(read_as_now()) << "the grid_0_to_11 moved";
    positions.update(wavenumbers, 1, {1.0f, 12.0f, 12}, spec_unit_type::micron, values.size());
    EXPECT_TRUE(read_as_now()) << "the unit changed";
    // Wavenumbers on the grid's own points, read as the values lie, then off them again.
    const std::vector<float> on_points{2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f};
    positions.update(on_points, 2, grid_0_to_11, spec_unit_type::wavenumber, values.size());
    EXPECT_TRUE(read_as_now()) << "on the grid points";
    values[4] = 40.0f;
    EXPECT_TRUE(read_as_now()) << "a value on the grid points changed in place";
    positions.update(wavenumbers, 3, grid_0_to_11, spec_unit_type::wavenumber, values.size());
    EXPECT_TRUE(read_as_now()) << "off the grid points";
    values[4] = 5.0f;
    EXPECT_TRUE(read_as_now()) << "off the grid points, a value changed";
}
