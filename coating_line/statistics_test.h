#pragma once

// The product's statistical specifications. Every query by name is answered by the first
// specification of that name (letter case counts).

#include "coating_line/statistics_target.h"

#include <QString>

#include <cstdint>
#include <vector>

class statistics_test {
public:
    std::vector<statistics_target> target_checks;
    int32_t no_target_checks = 0;

    // Drops every specification and holds new_length fresh ones.
    void set_new_length(int32_t new_length);
    // false when no specification has the name.
    bool good(const QString& this_target_name, float this_value) const;
    bool critical_parameter(const QString& this_target_name) const;
    // -1 when there is none.
    int32_t target_index(const QString& this_target_name) const;
    // 8 when there is none.
    int32_t get_decimals(const QString& this_target_name) const;
};
