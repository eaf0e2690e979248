#pragma once

// What the picture buttons ask of the engine main window: the pending view command, which the
// window runs right after the click, the automation timer with its clock, and paging through the
// view pages. The engine main window implements it; tests register a recorder.

#include <QString>

#include <cstdint>

class view_button_owner {
public:
    virtual ~view_button_owner() = default;
    // Replaces the pending view command.
    virtual void set_view_command(const QString& command) = 0;
    virtual void toggle_automation_timer() = 0;
    virtual bool automation_timer_is_on() const = 0;
    virtual void show_next_view() = 0;
    virtual void show_previous_view() = 0;
    // Milliseconds since the automation timer was started.
    virtual int32_t automation_clock() const = 0;
};
