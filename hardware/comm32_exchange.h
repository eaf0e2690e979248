#pragma once

// The exchange of the binary controller windows with their serial port: the port opened with a
// message when it does not open, a command sent only after everything written before it has left
// the port, and a reply awaited by polling the input queue.

#include "platform/serial/comm32.h"

#include <QString>

#include <cstdint>

// Opens the port entry; when it does not open, a message names the entry and either how to give it
// a device or why its device did not open, and the result is false.
bool comm32_open_entry(TComm32& port, const QString& entry);

// How long a command waits for the output queue to drain.
inline constexpr int32_t comm32_drain_limit_ms = 2000;

// Waits until the output queue is empty; when it is not within comm32_drain_limit_ms both queues
// are purged, a message names the window and the command, and the result is false.
bool comm32_output_drained(TComm32& port, const QString& window_caption);

// Polls the input queue every poll_ms until at least count bytes wait or limit_ms have passed;
// true when they wait. A closed or lost port ends the wait at once.
bool comm32_wait_for_input(TComm32& port, int32_t count, int32_t limit_ms, int32_t poll_ms);
