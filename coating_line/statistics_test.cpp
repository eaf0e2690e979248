/*
 * Resolves each name query through target_index and turns its -1 into that query's own fallback.
 */
#include "coating_line/statistics_test.h"

#include <algorithm>

void statistics_test::set_new_length(int32_t new_length)
{
    // Cleared first because resize alone would keep the old specifications in place.
    target_checks.clear();
    // A negative length becomes 0 here; cast directly, it would be huge.
    target_checks.resize(size_t(std::max(new_length, 0)));
    no_target_checks = int32_t(target_checks.size());
}

int32_t statistics_test::target_index(const QString& this_target_name) const
{
    for (size_t i = 0; i < target_checks.size(); ++i)
        if (target_checks[i].target_name == this_target_name)
            return int32_t(i);
    return -1;
}

bool statistics_test::good(const QString& this_target_name, float this_value) const
{
    const int32_t index = target_index(this_target_name);
    // The index is tested first, so -1 is never used as a subscript.
    return index >= 0 && target_checks[size_t(index)].good(this_value);
}

bool statistics_test::critical_parameter(const QString& this_target_name) const
{
    const int32_t index = target_index(this_target_name);
    return index >= 0 && target_checks[size_t(index)].parameter_critical_for_rejection;
}

int32_t statistics_test::get_decimals(const QString& this_target_name) const
{
    const int32_t index = target_index(this_target_name);
    return index >= 0 ? target_checks[size_t(index)].decimals : 8;
}
