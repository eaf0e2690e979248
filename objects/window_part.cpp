#include "objects/window_part.h"

#include <utility>

void window_build_steps::add(std::function<void()> step)
{
    if (started_)
        step();
    else
        steps_.push_back(std::move(step));
}

void window_build_steps::run()
{
    if (started_)
        return;
    started_ = true;
    // Steps added from here on run as they are added.
    const std::vector<std::function<void()>> steps = std::move(steps_);
    for (const std::function<void()>& step : steps)
        step();
}
