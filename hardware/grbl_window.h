#pragma once

// Tgrbl_window: the GRBL dialogue the windows of the GRBL-driven motion devices share. Commands go
// out with CR LF and are logged in the reply log `reception`; "?" asks for a status report, read
// by the derived window's analyze_direct_response. Every wait handles events (Delay) and is
// bounded by wait_limit_ms: a reply that never comes, or an arrival that is never reported, logs
// "Time out occurred ...", sets error_code 2 and ends the operation.

#include "hardware/serial_controller_window.h"

#include <QString>

#include <cstdint>
#include <optional>

// What a status report says: the machine state (characters 2 to 5 "Idle", 2 to 4 "Run"), the
// comma-separated coordinates after the position key up to the next field, and the speed text
// (the first comma-separated item after "FS:" up to the end).
struct grbl_report {
    enum class state { other, idle, run };
    state machine = state::other;
    std::optional<QString> coordinates;
    std::optional<QString> speed_text;
};
grbl_report read_grbl_report(const QString& text, const QString& position_key);

class Tgrbl_window : public Tserial_controller_window {
    Q_OBJECT
public:
    explicit Tgrbl_window(QWidget* parent = nullptr);

    float current_speed = 0.0f;
    float small_step_width = 0.0f;
    // The bound of the wait for the first reply byte and of the wait for arrival (ms).
    int32_t wait_limit_ms = 60000;
    // Reply texts a receive event has read and analysed; update_status ends on one as well.
    int64_t received_batches = 0;

    // Sends "?", waits for the first reply byte (polls of 100 ms), reads what waits then and hands
    // it to analyze_direct_response. False after a time-out, and at once (error_code 2) when the
    // port is closed or goes away.
    virtual bool update_status();
    virtual void analyze_direct_response(const QString& text) = 0;
    // Asks for a status report ("?": the controller's own way to tell positions) and shows the
    // position; "Position: ---" when none came.
    void get_current_position();
    virtual void set_position_label() {}
    // Waits 200 ms, shows "Going ...", then reads status reports 200 ms apart until one says Idle.
    // False after the time bound.
    bool wait_for_arrival();

protected:
    // Logs "Time out occurred ..." and sets error_code 2.
    void time_out();
};

// The value of a position formula; none (with a message) when the text is no formula or beyond
// the single range.
std::optional<float> position_from_formula(const QString& text);
