#pragma once

// Sets an axis of a driver window's plot in one call.

#include "foundation/plot/xy_plotparameter_object.h"

#include <QString>

#include <cstdint>

inline void set_axis(axis_object& axis, const QString& text, const QString& unit, float minimum, float maximum,
                     float tick, int16_t decimals)
{
    axis.text = text;
    axis.unit_str = unit;
    axis.data_min = minimum;
    axis.data_max = maximum;
    axis.tick_length = tick;
    axis.decimals = decimals;
}
