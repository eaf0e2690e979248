#pragma once

// Tgrbl_window: the GRBL dialogue the windows of the GRBL-driven motion devices share. Commands go
// out with CR LF and are logged in the reply log `reception`; "?" asks for a status report, read
// by the derived window's analyze_direct_response. Every wait handles events (Delay) and is
// bounded by wait_limit_ms: a reply that never comes, or an arrival that is never reported, logs
// "Time out occurred ...", sets error_code 2 and ends the operation.

#include "platform/serial/serial_port.h"

#include <QDialog>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class nv_spectrometer_list;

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

class Tgrbl_window : public QDialog {
    Q_OBJECT
public:
    explicit Tgrbl_window(QWidget* parent = nullptr);
    ~Tgrbl_window() override;

    // The reply log keeps at most this many lines; past it the oldest go until one less remain.
    static constexpr int32_t reply_log_lines = 10000;

    serial_port my_comport;
    QComboBox* port_list;
    QPlainTextEdit* reception;
    QLabel* status_label;
    QLabel* position_label;
    QPushButton* initialize_button;
    QPushButton* disconnect_button;

    int32_t comm_port_index = serial_port::default_entry_index;
    bool waiting_for_response = false;
    int32_t error_code = 0;
    QString last_response;
    float current_speed = 0.0f;
    float small_step_width = 0.0f;
    nv_spectrometer_list* my_spectrometer_list = nullptr;
    // The bound of the wait for the first reply byte and of the wait for arrival (ms).
    int32_t wait_limit_ms = 60000;
    // Reply texts a receive event has read and analysed; update_status ends on one as well.
    int64_t received_batches = 0;

    // Logs the text, sends it with CR LF, sets waiting_for_response.
    void send_command(const QString& text);
    // Sends "?", waits for the first reply byte (polls of 100 ms), reads what waits then and hands
    // it to analyze_direct_response. False after a time-out.
    virtual bool update_status();
    virtual void analyze_direct_response(const QString& text) = 0;
    // Returns at once without a command sent; otherwise waits the time (the flag stays on) and logs
    // the time-out line.
    void wait_for_response(int32_t timeout_ms);
    // Asks for a status report ("?": the controller's own way to tell positions) and shows the
    // position.
    void get_current_position();
    virtual void set_position_label() {}
    // Waits 200 ms, shows "Going ...", then reads status reports 200 ms apart until one says Idle.
    // False after the time bound.
    bool wait_for_arrival();
    // Opens the port of the selected entry at 115200 baud 8N1 (a serial_port_error reaches the
    // caller) and sets the controls to the port's state. Sends nothing.
    virtual void initialize();
    void disconnect();
    // Enables the controls of an open (closed) port.
    virtual void set_port_controls(bool open);
    // Appends one line to the reply log, keeping it within its bound.
    void add_reply_line(const QString& text);
    // Runs an action of a button: a port error is shown.
    template <class Action>
    void guarded(Action&& action);

protected:
    // The port list with its 21 entries, "Initialize", "Disconnect", "Set communiction parameters".
    QWidget* make_port_box();
    void show_port_error(const serial_port_error& error);
    // Logs "Time out occurred ..." and sets error_code 2.
    void time_out();
};

template <class Action>
void Tgrbl_window::guarded(Action&& action)
{
    try {
        action();
    } catch (const serial_port_error& error) {
        show_port_error(error);
    }
}

// The value of a position formula; none (with a message) when the text is no formula or beyond
// the single range.
std::optional<float> position_from_formula(const QString& text);
