/*
 * Tests a value against exclusive limits, so NaN fails too.
 */
#include "coating_line/statistics_target.h"

bool statistics_target::good(float this_value) const
{
    return tolerated_min < this_value && this_value < tolerated_max;
}
