#pragma once

// Tserial_controller_window: a controller window on one serial port: the port list of 21 entries
// with "Initialize", "Disconnect" and "Set communiction parameters", the reply log `reception`
// (at most 10000 lines), commands sent with CR LF, and the wait for a response. A port whose
// device goes away is shown as lost: the status names the port and the reason, the position
// reads "---" and the controls go to the closed state; no wait goes on on it.

#include "platform/serial/serial_port.h"

#include <QDialog>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class nv_spectrometer_list;

class Tserial_controller_window : public QDialog {
    Q_OBJECT
public:
    // The port is set to the baud rate, 8N1, no flow control.
    Tserial_controller_window(int32_t baud, QWidget* parent);
    ~Tserial_controller_window() override;

    // The reply log keeps at most this many lines; past it the oldest go until one less remain.
    static constexpr int32_t reply_log_lines = 10000;

    serial_port my_comport;
    QComboBox* port_list;
    QPlainTextEdit* reception;
    QLabel* status_label;
    QLabel* position_label;
    QPushButton* initialize_button;
    QPushButton* disconnect_button;
    QLabel* home_label;
    QLabel* reference_label;
    QLabel* dark_label;

    int32_t comm_port_index = serial_port::default_entry_index;
    bool waiting_for_response = false;
    int32_t error_code = 0;
    QString last_response;
    nv_spectrometer_list* my_spectrometer_list = nullptr;

    // Logs the text, sends it with CR LF, sets waiting_for_response.
    void send_command(const QString& text);
    // Returns at once when no response is awaited; otherwise waits until it came, the time has
    // passed (then logs "Time out occurred ...") or the port is gone.
    void wait_for_response(int32_t timeout_ms);
    // Opens the port of the selected entry (a serial_port_error reaches the caller) and sets the
    // controls to the port's state. Sends nothing.
    virtual void initialize();
    void disconnect();
    // Enables the controls of an open (closed) port: the port-bound ones while it is open, the
    // port list and "Initialize" while it is closed.
    virtual void set_port_controls(bool open);
    // Appends one line to the reply log, keeping it within its bound.
    void add_reply_line(const QString& text);
    // Runs an action of a button: a port error is shown.
    template <class Action>
    void guarded(Action&& action);

protected:
    QWidget* make_port_box();
    // A button whose click runs the action; a port-bound one is enabled only while the port is open.
    template <class Action>
    QPushButton* add_button(const QString& caption, Action action, bool port_bound = true);
    // "Go home", "Go to reference mirror" and "Go to dark position" in three rows from the row on,
    // each with its label beside it.
    void add_fixed_positions(QGridLayout& layout, int row, const std::function<void()>& home,
                             const std::function<void()>& reference, const std::function<void()>& dark);
    // "Ok" and "Cancel" side by side from the cell on.
    void add_ok_cancel(QGridLayout& layout, int row, int column);

    std::vector<QWidget*> port_bound_controls;
    void show_port_error(const serial_port_error& error);
    // The port's device went away: the window shows it and goes to the closed state.
    virtual void port_lost(const QString& reason);
};

template <class Action>
void Tserial_controller_window::guarded(Action&& action)
{
    try {
        action();
    } catch (const serial_port_error& error) {
        show_port_error(error);
    }
}

template <class Action>
QPushButton* Tserial_controller_window::add_button(const QString& caption, Action action, bool port_bound)
{
    auto* button = new QPushButton(caption, this);
    connect(button, &QPushButton::clicked, this, action);
    if (port_bound)
        port_bound_controls.push_back(button);
    return button;
}

// Reads a number edit into the field; a text that is no number is shown and leaves it.
void number_from_edit(const QLineEdit& edit, float& field);

// Asks in the input box "Set user origin" (the value with two decimals in the width as default)
// until the answer is a number, which becomes the value; false on Cancel.
bool ask_user_origin(const QString& prompt, float& value, uint8_t width);

// The stored index of a port entry; the entry selected at start when it lies outside the list.
int32_t checked_port_index(int32_t index);
