/*
 * Chooses the target of one quantity and gathers its statistics in a single pass without storing
 * the values. The average and deviation fields serve as running sums until finalize_statistics
 * converts them in place, so the order is reset, add, finalize, and then reset again before the
 * next value is added.
 */
#include "coating_line/a_parameter.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"

#include <cmath>

float a_parameter::target_value() const
{
    // The switch is not a field of the class, so it acts on all parameters at once.
    return use_temporary_target_values ? temporary_target_value : permanent_target_value;
}

void a_parameter::reset_statistics()
{
    statistics_no_values = 0;
    statistics_minimum = 0.0f;
    statistics_maximum = 0.0f;
    statistics_average = 0.0f;
    statistics_stddev = 0.0f;
}

void a_parameter::add_statistics_value(float value)
{
    ++statistics_no_values;
    // The first value sets both extremes; compared with the 0 left by a reset, positive values
    // would never raise the minimum.
    if (statistics_no_values == 1) {
        statistics_minimum = value;
        statistics_maximum = value;
    } else {
        if (value < statistics_minimum)
            statistics_minimum = value;
        if (value > statistics_maximum)
            statistics_maximum = value;
    }
    statistics_average += value;
    statistics_stddev += value * value;
}

bool a_parameter::finalize_statistics()
{
    // After a single value the average field equals that value but the deviation field still holds
    // its square, so callers need this result.
    if (statistics_no_values < 2)
        return false;
    const double n = statistics_no_values;
    const double sum = statistics_average;
    const double sum_of_squares = statistics_stddev;
    // Values 1, 2, 3 give the sums 6 and 14, hence sqrt((14 - 36 / 3) / 2) = 1 and the mean 2. The
    // absolute value keeps a difference rounded slightly below zero from giving NaN.
    statistics_stddev = float(std::sqrt(std::fabs(sum_of_squares - sum * sum / n) / (n - 1.0)));
    statistics_average = float(sum / n);
    return true;
}

void a_parameter::copy_to(a_parameter& parameter_copy) const
{
    // Copies field by field, so a field added to the class must be added here too.
    parameter_copy.name = name;
    parameter_copy.permanent_target_value = permanent_target_value;
    parameter_copy.temporary_target_value = temporary_target_value;
    parameter_copy.optical_value = optical_value;
    parameter_copy.production_value = production_value;
    parameter_copy.tolerated_max = tolerated_max;
    parameter_copy.tolerated_min = tolerated_min;
    parameter_copy.statistics_minimum = statistics_minimum;
    parameter_copy.statistics_maximum = statistics_maximum;
    parameter_copy.statistics_average = statistics_average;
    parameter_copy.statistics_stddev = statistics_stddev;
    parameter_copy.statistics_no_values = statistics_no_values;
    parameter_copy.decimals = decimals;
    parameter_copy.value_assigned = value_assigned;
    parameter_copy.value_measured = value_measured;
    parameter_copy.temporary_target_set1_vn = temporary_target_set1_vn;
    parameter_copy.temporary_target_set2_vn = temporary_target_set2_vn;
    parameter_copy.temporary_target_set3_vn = temporary_target_set3_vn;
}

void a_parameter::update_decimals()
{
    decimals = get_decimals_from_parameter_name(name);
}
