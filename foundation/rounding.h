#pragma once

#include <cmath>
#include <cstdint>

// Rounding of floating values to integers: to the nearest, ties to even (2.5 -> 2, 3.5 -> 4), as
// the processor rounds in its default mode.
inline int32_t round_to_int32(long double x)
{
    return static_cast<int32_t>(std::nearbyint(x));
}

inline int64_t round_to_int64(long double x)
{
    return static_cast<int64_t>(std::nearbyint(x));
}
