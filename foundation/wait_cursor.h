#pragma once

// Shows the hourglass (busy) mouse cursor for its lifetime and restores the previous cursor when it
// ends, also when an exception leaves the scope. Does nothing without a GUI application.
class wait_cursor {
public:
    wait_cursor();
    ~wait_cursor();
    wait_cursor(const wait_cursor&) = delete;
    wait_cursor& operator=(const wait_cursor&) = delete;

private:
    bool shown_;
};
