#pragma once

// One named quantity of a deposition device or measuring head: its targets, tolerances, display
// decimals and the statistics collected for the current pane.

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class a_parameter {
public:
    QString name;
    float permanent_target_value = 1.0f;
    float temporary_target_value = 1.0f;
    float optical_value = 0.0f;
    float production_value = 0.0f;
    float tolerated_max = 1.5f;
    float tolerated_min = 0.5f;
    float statistics_minimum = 0.0f;
    float statistics_maximum = 0.0f;
    // While collecting the sum of the values, after finalize_statistics their mean.
    float statistics_average = 0.0f;
    // While collecting the sum of the squared values, after finalize_statistics the standard deviation.
    float statistics_stddev = 0.0f;
    int32_t statistics_no_values = 0;
    int32_t decimals = 8;
    bool value_assigned = false;
    bool value_measured = false;
    QString temporary_target_set1_vn;
    QString temporary_target_set2_vn;
    QString temporary_target_set3_vn;

    // The temporary target while use_temporary_target_values is set, else the permanent one.
    float target_value() const;
    void reset_statistics();
    // One value of the pane: widens minimum and maximum, adds it to the sum and its square to the
    // sum of squares.
    void add_statistics_value(float value);
    // With n >= 2 values: the sums become mean and standard deviation sqrt(|Q - S S / n| / (n - 1));
    // false and nothing changed with fewer. A second call without reset divides again.
    bool finalize_statistics();
    // Name, the numeric fields from permanent_target_value to decimals, both flags and the three
    // set texts.
    void copy_to(a_parameter& parameter_copy) const;
    void update_decimals();
};

using parameter_list = std::vector<std::unique_ptr<a_parameter>>;
