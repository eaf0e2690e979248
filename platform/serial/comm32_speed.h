#pragma once

// Sets any baud rate on a terminal, also rates without a B constant (14400, 56000, 128000,
// 256000). Kept apart because the kernel's terminal header clashes with <termios.h>.

#include <cstdint>

// True when the device took the rate.
bool set_any_baud_rate(int handle, int32_t baud);
