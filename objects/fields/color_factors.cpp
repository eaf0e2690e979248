#include "objects/fields/color_factors.h"

#include <algorithm>

color_factors* the_color_factors = nullptr;

int32_t color_factors::illuminant_count() const
{
    const size_t by_power = illuminant.size() / sample_points;
    const size_t by_white_points = std::min({xn.size(), yn.size(), zn.size()}) / observers;
    return static_cast<int32_t>(std::min(by_power, by_white_points));
}

bool color_factors::holds(int32_t illu_type, int32_t angle) const
{
    return illu_type >= 0 && illu_type < illuminant_count() && angle >= 0 && angle < observers;
}
