#pragma once

#include "foundation/timing.h"

#include <memory>

// Lets waits and retries of a test run on a counter that only the waits move: instantly and by
// exactly the time waited.
class manual_ticks {
public:
    manual_ticks() : manual_ticks(std::make_unique<manual_tick_source>()) {}
    ~manual_ticks() { install_tick_source(std::move(previous_)); }
    manual_ticks(const manual_ticks&) = delete;
    manual_ticks& operator=(const manual_ticks&) = delete;

    // The counter, and the hook called after each wait moved it.
    manual_tick_source& source() const { return source_; }

private:
    explicit manual_ticks(std::unique_ptr<manual_tick_source> source)
        : source_(*source), previous_(install_tick_source(std::move(source)))
    {
    }

    manual_tick_source& source_;
    std::unique_ptr<tick_source> previous_;
};
