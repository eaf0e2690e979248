#pragma once

#include "foundation/timing.h"

#include <memory>

// Lets waits and retries of a test run on a counter that only the waits move: instantly and by
// exactly the time waited.
class manual_ticks {
public:
    manual_ticks() : previous_(install_tick_source(std::make_unique<manual_tick_source>())) {}
    ~manual_ticks() { install_tick_source(std::move(previous_)); }
    manual_ticks(const manual_ticks&) = delete;
    manual_ticks& operator=(const manual_ticks&) = delete;

private:
    std::unique_ptr<tick_source> previous_;
};
