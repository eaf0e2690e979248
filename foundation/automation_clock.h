#pragma once

#include <cstdint>

// The milliseconds since the automation timer was started, counted in intervals: the engine's
// automation timer advances it, animated drawings read it.
inline int32_t automation_time = 0;
