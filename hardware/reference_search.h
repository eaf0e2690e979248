#pragma once

// The colour-sensor reference search of one axis. The position function f of the axis (red / blue
// of its colour sensor) crosses the threshold T at the origin; the search steps by a third of the
// range until it has a point on each side, then moves to the interpolated crossing until f is
// within 0.02 of T. Where interpolation cannot work (equal function values, or a side never
// reached because a move was refused) it halves the interval instead. It gives up after
// max_moves moves.

#include <functional>

struct search_axis {
    // Reads a status report (position and speed); false when none came.
    std::function<bool()> update_status;
    // The stored position of the axis and its position function.
    std::function<float()> position;
    std::function<float()> function_value;
    // Whether the operator allows the move to the position.
    std::function<bool(float)> allow_next_move;
    // Sends the axis to the position and waits for arrival.
    std::function<void(float)> move_and_wait;
    // Waits until the controller reports speed zero.
    std::function<void()> wait_for_standstill;
    // Whether the controller can no longer be reached (its port went away); the search then fails.
    std::function<bool()> lost = [] { return false; };
    float threshold = 0.0f;
    float range = 0.0f;
};

inline constexpr float close_enough_distance = 0.02f;
inline constexpr int max_search_moves = 40;

// True when the axis stands where f is close enough to T.
bool reference_search_v2(const search_axis& axis);
