#pragma once

// One statistical specification of the product, for example: the average of a parameter over a
// pane, measured by one measuring head, must lie between two limits.

#include <QString>

#include <cstdint>

class statistics_target {
public:
    // Also the column name in the statistics-check table.
    QString target_name = QStringLiteral("---");
    QString vn = QStringLiteral("not specified");
    // A parameter name or "Quality_number".
    QString parameter_name;
    // "avg", "range" or "sigma".
    QString checked_quantity;
    float target_value = 0.0f;
    float tolerated_min = 0.0f;
    float tolerated_max = 0.0f;
    float display_min = 0.0f;
    float display_max = 0.0f;
    float display_tick_length = 0.0f;
    int32_t decimals = 0;
    bool parameter_critical_for_rejection = false;

    // tolerated_min < value < tolerated_max.
    bool good(float this_value) const;
};
