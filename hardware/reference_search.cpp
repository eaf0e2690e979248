#include "hardware/reference_search.h"

#include <cmath>

namespace {
namespace reference_search_unit {

struct side {
    float position = 0.0f;
    float function = 0.0f;
    bool found = false;
};

}  // namespace reference_search_unit
}  // namespace

bool reference_search_v2(const search_axis& axis)
{
    using reference_search_unit::side;
    const float t = axis.threshold;
    side too_low;
    side too_high;
    const auto close_enough = [&] { return std::fabs(axis.function_value() - t) < close_enough_distance; };
    // The reached point becomes the side its function value lies on.
    const auto take_point = [&](bool low) {
        side& s = low ? too_low : too_high;
        s = {axis.position(), axis.function_value(), true};
    };

    axis.update_status();
    axis.update_status();
    float step = axis.range / 3.0f;
    const bool below = axis.function_value() < t;
    if (!below)
        step = -step;
    take_point(below);
    if (close_enough())
        return true;

    int moves = 0;
    while (!(too_low.found && too_high.found)) {
        if (axis.lost())
            return false;
        const float target = axis.position() + step;
        if (moves >= max_search_moves || !axis.allow_next_move(target))
            break;
        axis.move_and_wait(target);
        ++moves;
        axis.wait_for_standstill();
        axis.update_status();
        const float f = axis.function_value();
        take_point(step > 0.0f ? f < t : !(f > t));
    }

    while (!close_enough()) {
        if (moves >= max_search_moves || axis.lost())
            return false;
        float guess;
        const float span = too_high.function - too_low.function;
        if (too_low.found && too_high.found && span != 0.0f)
            guess = too_low.position + (too_high.position - too_low.position) * (t - too_low.function) / span;
        else if (too_low.found && too_high.found)
            guess = (too_low.position + too_high.position) / 2.0f;
        else
            // One side only: halfway towards the next step that was not made.
            guess = axis.position() + step / 2.0f;
        if (axis.allow_next_move(guess))
            axis.move_and_wait(guess);
        ++moves;
        axis.wait_for_standstill();
        axis.update_status();
        take_point(axis.function_value() < t);
    }
    return true;
}
