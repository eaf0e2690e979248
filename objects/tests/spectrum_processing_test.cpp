// Processing of equidistant spectra: the repair of values that are not numbers, the smoothings,
// interval statistics, the peak search with its sorting and separation rules and the global peak
// arrays, weighted peak positions, the integral and the value operations.
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/spectrum_processing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace spectrum_processing_test {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Values on the grid x = 0, 1, ... without unit.
template <class spectrum>
void values_at_integers(spectrum& field, std::vector<float> values)
{
    const auto n = static_cast<int32_t>(values.size());
    field.set_range(0, static_cast<float>(n - 1), n, spec_unit_type::none);
    field.y_data = std::move(values);
}

class processing : public testing::Test {
protected:
    void TearDown() override { reset_global_peaks(); }

    Tgeneric_y_field form;
    nv_generic_y_field plain{QStringLiteral("Spectrum")};
};

TEST_F(processing, remove_nan_data_restores_an_ascending_grid_and_numbers)
{
    struct nan_case {
        float min, max;
        float expected_min, expected_max;
    };
    const nan_case cases[] = {
        {5, 5, 5, 6}, {3, nan, 3, 4}, {nan, 7, 0, 7}, {nan, nan, 0, 1}, {8, 2, 8, 9}, {1, 2, 1, 2},
    };
    for (const nan_case& c : cases) {
        plain.set_range(c.min, c.max, 3, spec_unit_type::nanometer);
        plain.y_data = {nan, 2, -nan};
        plain.remove_nan_data();
        EXPECT_EQ(plain.min, c.expected_min) << c.min << ' ' << c.max;
        EXPECT_EQ(plain.max, c.expected_max) << c.min << ' ' << c.max;
        EXPECT_EQ(plain.y_data, (std::vector<float>{0, 2, 0}));
    }
}

TEST_F(processing, three_point_smoothing_of_the_whole_spectrum)
{
    values_at_integers(form, {0, 3, 0});
    paint_mode = 3;
    form.three_point_smoothing(0);
    EXPECT_EQ(form.y_data, (std::vector<float>{0, 3, 0}));
    EXPECT_EQ(paint_mode, 3);  // no redraw
    form.three_point_smoothing(1);
    EXPECT_EQ(form.y_data, (std::vector<float>{1.5f, 1, 1.5f}));
    EXPECT_EQ(paint_mode, 10);
    // Two more passes: 1.25, 4/3, 1.25, then 31/24, 23/18, 31/24.
    form.three_point_smoothing(2);
    EXPECT_FLOAT_EQ(form.y_data[0], 31.0f / 24);
    EXPECT_FLOAT_EQ(form.y_data[1], 23.0f / 18);
    EXPECT_EQ(form.y_data[2], form.y_data[0]);

    values_at_integers(form, {0, 3});
    form.three_point_smoothing(5);
    EXPECT_EQ(form.y_data, (std::vector<float>{0, 3}));
    initialize_drawing_globals();
}

TEST_F(processing, data_smoothing_acts_inside_its_range_only)
{
    // On x = 0 ... 9 the index of a position x is x * 10 / 9 rounded up: 2 gives 3, 6 gives 7.
    values_at_integers(plain, {0, 0, 0, 9, 0, 9, 0, 9, 0, 0});
    plain.data_smoothing(2, 6, 1);
    EXPECT_EQ(plain.y_data, (std::vector<float>{0, 0, 0, 4.5f, 6, 3, 6, 4.5f, 0, 0}));

    // A range of two points changes nothing.
    values_at_integers(plain, {0, 0, 0, 9, 0, 9, 0, 9, 0, 0});
    plain.data_smoothing(2, 2.5f, 4);
    EXPECT_EQ(plain.y_data, (std::vector<float>{0, 0, 0, 9, 0, 9, 0, 9, 0, 0}));
    plain.data_smoothing(6, 2, 4);
    EXPECT_EQ(plain.y_data[3], 9.0f);

    // Positions beyond the grid are kept within it; a degenerate grid divides by nothing.
    plain.data_smoothing(-100, 100, 1);
    EXPECT_EQ(plain.y_data[0], 0.0f);
    EXPECT_EQ(plain.y_data[9], 0.0f);
    EXPECT_EQ(plain.y_data[3], 3.0f);
    plain.set_range(5, 5, 10, spec_unit_type::none);
    plain.data_smoothing(5, 6, 1);
    for (const float v : plain.y_data)
        EXPECT_FALSE(std::isnan(v));
}

TEST_F(processing, smoothing_index_counts_points_not_intervals)
{
    const equidistant_grid grid{0, 9, 10};
    EXPECT_EQ(smoothing_index(grid, 0), 0);
    EXPECT_EQ(smoothing_index(grid, 0.9f), 1);       // r = 1 exactly
    EXPECT_EQ(smoothing_index(grid, 0.90005f), 1);   // r lies less than 0.001 above 1
    EXPECT_EQ(smoothing_index(grid, 0.91f), 2);
    EXPECT_EQ(smoothing_index(grid, 9), 9);
    EXPECT_EQ(smoothing_index(grid, nan), 0);
}

TEST_F(processing, interval_extremes_and_their_positions)
{
    values_at_integers(form, {5, 4, 1, 6, 1, 3});
    EXPECT_EQ(form.minimum_of_interval(0.5f, 4.5f), 1.0f);
    EXPECT_EQ(form.maximum_of_interval(0.5f, 4.5f), 6.0f);
    // Ties keep the earlier candidate: the first of the two grid minima.
    EXPECT_EQ(form.minimum_of_interval_position(0.5f, 4.5f), 2.0f);
    EXPECT_EQ(form.maximum_of_interval_position(0.5f, 4.5f), 3.0f);
    // The interpolated ends compete: 4.5 lies half way between 1 and 3.
    EXPECT_EQ(form.maximum_of_interval(3.5f, 4.5f), 3.5f);
    EXPECT_EQ(form.maximum_of_interval_position(3.5f, 4.5f), 3.5f);
    EXPECT_EQ(form.minimum(), 1.0f);
    EXPECT_EQ(form.maximum(), 6.0f);
    EXPECT_EQ(form.minimum_position(), 2.0f);
    EXPECT_EQ(form.maximum_position(), 3.0f);

    // A spectrum falling from its lower end: the lower end itself.
    values_at_integers(form, {4, 3, 2, 1, 0});
    EXPECT_EQ(form.maximum_of_interval_position(0, 4), 0.0f);
    EXPECT_EQ(form.maximum_of_interval_position(1, 3), 1.0f);
    // The lower end wins over an equal grid value.
    values_at_integers(form, {2, 2, 2});
    EXPECT_EQ(form.minimum_of_interval_position(0.0f, 2.0f), 0.0f);
}

TEST_F(processing, interval_ends_in_energy_units_are_taken_a_little_beside_the_end)
{
    form.set_range(1, 3, 3, spec_unit_type::electronvolt);
    form.y_data = {0, 10, 20};
    // The end value at 2 eV is read at 2 * 8065 / 8065.452 eV.
    const float expected = 10.0f * (2.0f * 8065.0f / 8065.452f - 1.0f);
    EXPECT_NEAR(form.minimum_of_interval(2, 3), expected, 1e-3);
    EXPECT_LT(form.minimum_of_interval(2, 3), 10.0f);
}

TEST_F(processing, average_of_interval_divides_by_the_intervals)
{
    values_at_integers(form, {9, 1, 2, 3, 9});
    EXPECT_EQ(form.average_of_interval(0.6f, 3.4f), 3.0f);  // (1 + 2 + 3) / 2
    EXPECT_EQ(form.average_of_interval(1.6f, 2.4f), 0.0f);  // one grid point
    EXPECT_EQ(form.average_of_interval(2.2f, 2.4f), 0.0f);  // none
    // An empty spectrum has nothing to read.
    form.change_no_points(0);
    EXPECT_EQ(form.average_of_interval(0, 1), 0.0f);
    EXPECT_EQ(form.maximum_of_interval(0, 1), 0.0f);
}

struct peaks {
    int32_t count = -1;
    std::vector<float> position{99};
    std::vector<float> height{99};
};

TEST_F(processing, peaks_thinned_by_separation_and_threshold)
{
    struct peak_case {
        float threshold, separation;
        std::vector<float> positions, heights;
    };
    const peak_case cases[] = {
        {0, 0.5f, {1, 3}, {1, 2}},
        {0, 3, {3}, {2}},
        {1, 0.5f, {3}, {2}},  // 1 is not above 1
        {2, 0.5f, {}, {}},
    };
    values_at_integers(form, {0, 1, 0, 2, 0});
    values_at_integers(plain, {0, 1, 0, 2, 0});
    for (const peak_case& c : cases) {
        peaks f;
        form.get_peaks(0, 4, c.threshold, c.separation, f.count, f.position, f.height);
        EXPECT_EQ(f.count, static_cast<int32_t>(c.positions.size()));
        EXPECT_EQ(f.position, c.positions);
        EXPECT_EQ(f.height, c.heights);
        peaks p;
        plain.get_peaks(0, 4, c.threshold, c.separation, p.count, p.position, p.height, 0);
        EXPECT_EQ(p.position, c.positions);
        EXPECT_EQ(p.height, c.heights);
    }
    // The newer model's sort option 1 gives the highest first.
    peaks p;
    plain.get_peaks(0, 4, 0, 0.5f, p.count, p.position, p.height, 1);
    EXPECT_EQ(p.position, (std::vector<float>{3, 1}));
    EXPECT_EQ(p.height, (std::vector<float>{2, 1}));
}

TEST_F(processing, plateau_peaks_and_search_ranges)
{
    values_at_integers(form, {0, 5, 5, 0});
    peaks f;
    form.get_peaks(0, 3, 0, 0.5f, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{1, 2}));
    form.get_peaks(0, 3, 0, 1.5f, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{1}));

    // The search stops at the first point at or beyond its end and starts at the first at or
    // beyond its start; first and last point are never peaks.
    values_at_integers(form, {9, 1, 0, 2, 0, 3, 0, 9});
    form.get_peaks(0, 7, 0, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{3, 5}));
    form.get_peaks(2, 3, 0, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{3}));
    form.get_peaks(1.5f, 2.5f, 0, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{3}));
    form.get_peaks(6.5f, 9, 0, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.count, 0);

    // Two points hold no peak; NaN values are never peaks.
    values_at_integers(form, {0, 5});
    form.get_peaks(0, 1, -1, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.count, 0);
    EXPECT_TRUE(f.position.empty());
    values_at_integers(form, {0, nan, 0, 1, 0});
    form.get_peaks(0, 4, -1, 0, f.count, f.position, f.height);
    EXPECT_EQ(f.position, (std::vector<float>{3}));
}

TEST_F(processing, global_peaks_are_overwritten_by_the_next_search)
{
    values_at_integers(form, {0, 1, 0, 2, 0});
    form.get_global_peaks(0, 4, 0, 0.5f);
    EXPECT_EQ(global_peak_number_of, 2);
    EXPECT_EQ(global_peak_position, (std::vector<float>{1, 3}));
    values_at_integers(plain, {0, 4, 0, 0});
    plain.get_global_peaks(0, 3, 0, 0.5f, 1);
    EXPECT_EQ(global_peak_number_of, 1);
    EXPECT_EQ(global_peak_position, (std::vector<float>{1}));
    EXPECT_EQ(global_peak_height, (std::vector<float>{4}));
}

TEST_F(processing, averaged_peak_positions_weighted_over_a_symmetric_window)
{
    create_message_board();
    read_debug_info = true;
    values_at_integers(plain, {0, 1, 3, 2, 0, 0, 0, 5, 1});
    plain.get_global_peaks_averaged(0, 8, 0, 0.5f, 0, 1);
    read_debug_info = false;
    ASSERT_EQ(global_peak_number_of, 2);
    EXPECT_FLOAT_EQ(global_peak_position[0], 13.0f / 6);    // (1 * 1 + 2 * 3 + 3 * 2) / 6
    EXPECT_FLOAT_EQ(global_peak_position[1], 43.0f / 6);  // (6 * 0 + 7 * 5 + 8 * 1) / 6
    EXPECT_EQ(global_peak_height, (std::vector<float>{3, 5}));
    const QStringList lines = message_board->lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Before get_peaks")));
    EXPECT_TRUE(lines.contains(QStringLiteral("after get_peaks")));
    EXPECT_TRUE(lines.contains(QStringLiteral("after global_peak_position ...")));
    destroy_message_board();

    // The window stops at the first end it meets; weights summing to 0 leave the position.
    std::vector<float> positions{1, 7};
    average_peak_positions({0, 8, 9}, std::vector<float>{-1, 2, -1, 0, 0, 0, 0, 5, 1}, 3, positions);
    EXPECT_EQ(positions[0], 1.0f);
    EXPECT_FLOAT_EQ(positions[1], 43.0f / 6);
}

TEST_F(processing, integrated_area_over_a_wavenumber_interval)
{
    plain.set_range(1000, 3000, 201, spec_unit_type::wavenumber);
    std::fill(plain.y_data.begin(), plain.y_data.end(), 2.0f);
    EXPECT_NEAR(plain.integrated_area(1500, 2500), 2000.0f, 2.5f);
    for (int32_t i = 0; i < plain.no_points; ++i)
        plain.y_data[static_cast<size_t>(i)] = plain.xval(i);
    // The integral of x from 1000 to 2000.
    EXPECT_NEAR(plain.integrated_area(1000, 2000), 1.5e6f, 1.5e6f * 1e-4);

    // In nm the positions are still wavenumbers: 1 over 12500 ... 25000 1/cm.
    form.set_range(400, 800, 5, spec_unit_type::nanometer);
    std::fill(form.y_data.begin(), form.y_data.end(), 1.0f);
    EXPECT_NEAR(form.integrated_area(12500, 25000), 12500.0f, 8.0f);

    // Empty, reversed and vanishing intervals give 0 or a finite value, and always end.
    EXPECT_EQ(plain.integrated_area(2000, 2000), 0.0f);
    EXPECT_EQ(plain.integrated_area(2500, 1500), 0.0f);
    EXPECT_EQ(plain.integrated_area(nan, 1500), 0.0f);
    const float tiny = plain.integrated_area(2000, std::nextafter(2000.0f, 3000.0f));
    EXPECT_TRUE(std::isfinite(tiny));
    plain.change_no_points(0);
    EXPECT_EQ(plain.integrated_area(1500, 2500), 0.0f);
}

TEST_F(processing, value_operations)
{
    values_at_integers(plain, {1, nan, -2});
    plain.multiply_by(1);
    EXPECT_EQ(plain.y_data[0], 1.0f);
    EXPECT_TRUE(std::isnan(plain.y_data[1]));
    plain.multiply_by(nan);
    EXPECT_EQ(plain.y_data[2], -2.0f);
    plain.multiply_by(3);
    EXPECT_EQ(plain.y_data[2], -6.0f);
    plain.divide_by_100();
    EXPECT_EQ(plain.y_data[0], 0.03f);
    plain.set_minus_ten();
    EXPECT_EQ(plain.y_data, (std::vector<float>{-10, -10, -10}));
    plain.set_zero();
    EXPECT_EQ(plain.y_data, (std::vector<float>{0, 0, 0}));

    // The sum is accumulated in single precision from the first value up.
    values_at_integers(plain, {16777216.0f, 1, 1});
    EXPECT_EQ(plain.total_sum(), 16777216.0f);
    values_at_integers(plain, {1, 1, 16777216.0f});
    EXPECT_EQ(plain.total_sum(), 16777218.0f);
}

}  // namespace spectrum_processing_test
