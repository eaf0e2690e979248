#pragma once

// Tshutter_control: the window of the servo shutter on the brick daemon, and the base of every
// window of the QARN family on the daemon. It holds the connection settings (host, port, UID) and
// the servo settings, and declares the five operations each window of the family overrides.
// Derived windows reuse its controls, hide those they do not need and relabel the two large
// buttons.
//
// Errors of the connection (a daemon that cannot be reached, a UID that does not answer) are
// raised as tinkerforge_error from the window's operations; the devices and the buttons catch them
// at their entry points with run_guarded, which shows them naming host, port and UID, or, while a
// configuration loads, with run_loading, which collects them into the load's one message. The
// window's controls are disabled while an operation waits for its daemon.

#include "foundation/running_work.h"
#include "hardware/brick_load_report.h"
#include "platform/tinkerforge/ip_connection.h"
#include "platform/tinkerforge/tinkerforge_devices.h"

#include <QDialog>
#include <QIODevice>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class Tshutter_control : public QDialog {
public:
    explicit Tshutter_control(QWidget* parent = nullptr);
    ~Tshutter_control() override;

    QString host;
    QString uid;
    // Its low 16 bits are the port.
    uint32_t port = 0;
    uint8_t channel = 0;
    int32_t shutter_open_position = 0;
    int32_t shutter_closed_position = 0;
    uint32_t shutter_speed = 0;
    uint32_t shutter_acceleration = 0;
    uint32_t pulse_width = 0;
    uint32_t pulse_width_delta = 0;
    uint32_t output_voltage = 0;
    std::unique_ptr<ip_connection> ipcon;
    std::unique_ptr<brick_servo> servo;
    // The list item (device) the window works for: a wait of the window holds it too.
    const void* device = nullptr;

    // ---- The five operations of the family, in this order ----
    // Host and UID as they are, every number as a decimal integer.
    virtual void parameters_to_controls();
    // A number keeps its value when its edit does not hold a whole number.
    virtual void controls_to_parameters();
    virtual void open_shutter();
    virtual void close_shutter();
    // A new connection and servo handle, connected; then output voltage 5000 mV, degrees -10000
    // to 10000, pulse widths 1000 to 2000, period 19500, acceleration, velocity, the stored pulse
    // width range, and the output enabled.
    virtual void initialize();

    // The servo handle; raises tinkerforge_error before initialize made one.
    brick_servo& the_servo();
    // mA, as the brick reports them.
    float channel_current(uint8_t output);
    float overall_current();

    // Shows the error with the window's caption, host, port and UID.
    void report(const tinkerforge_error& error) const;
    // "(host h, port p, UID "u")".
    QString connection_text() const;
    // Announces a call of the window's that waits for its daemon, holding the window and its device.
    running_work daemon_call() const;

    // ---- Controls ----
    QLabel* heading;
    QPushButton* open_button;
    QPushButton* close_button;
    QLineEdit* host_edit;
    QLineEdit* uid_edit;
    QLineEdit* channel_edit;
    QLineEdit* port_edit;
    QLineEdit* open_position_edit;
    QLineEdit* closed_position_edit;
    QLineEdit* speed_edit;
    QLineEdit* acceleration_edit;
    QLineEdit* pulse_width_edit;
    QLineEdit* pulse_width_delta_edit;
    QLineEdit* output_voltage_edit;
    QPushButton* ok_button;
    QPushButton* cancel_button;

    // The label of a labelled edit.
    QLabel* label_of(QLineEdit* edit) const { return labels_.at(edit); }
    // Shows or hides an edit with its label.
    void show_edit(QLineEdit* edit, bool visible);
    // A further labelled edit below the others.
    QLineEdit* add_edit(const QString& label, const QString& text);
    // A further control below the others, over the whole width.
    void add_row(QWidget* control);

protected:
    // Runs the action of a button; an error is shown.
    template <class Action>
    void on_click(QPushButton* button, Action action);
    // Hides every edit but host, UID and port; the UID edit shows the default.
    void show_connection_edits_only(const QString& default_uid);
    // A large button with a new caption and without its action, for the derived window's own.
    static void rewire(QPushButton* button, const QString& caption);
    // "Ok": closes with the OK result, then controls_to_parameters (derived windows add to it).
    virtual void ok_clicked();
    // The connection to host:port and the handle of the device addressed by uid, made on first
    // use and made anew when host, port or UID changed; connected when it is not.
    template <class Handle>
    Handle& ensure_device(std::unique_ptr<ip_connection>& connection, std::unique_ptr<Handle>& handle);

private:
    QGridLayout* grid_;
    int rows_ = 0;
    std::map<QLineEdit*, QLabel*> labels_;
};

template <class Handle>
Handle& Tshutter_control::ensure_device(std::unique_ptr<ip_connection>& connection, std::unique_ptr<Handle>& handle)
{
    if (!connection || connection->host() != host || connection->port() != uint16_t(port)) {
        handle.reset();
        connection = std::make_unique<ip_connection>();
    }
    if (!handle || handle->uid_text() != uid)
        handle = std::make_unique<Handle>(uid, *connection);
    if (!connection->is_connected())
        connection->connect(host, uint16_t(port));
    return *handle;
}

// Runs the window's action with its controls disabled, so that the waits of the action, which keep
// the event loop running, take no click of the window, and announced as running work holding the
// window and its device, so that neither is freed or replaced meanwhile; a connection error goes to
// failed, and the result is false then.
class controls_disabled {
public:
    explicit controls_disabled(QWidget& window) : window_(window), was_enabled_(window.isEnabled())
    {
        window_.setEnabled(false);
    }
    ~controls_disabled() { window_.setEnabled(was_enabled_); }
    controls_disabled(const controls_disabled&) = delete;
    controls_disabled& operator=(const controls_disabled&) = delete;

private:
    QWidget& window_;
    bool was_enabled_;
};

template <class Action, class Failure>
bool run_disabled(Tshutter_control& window, Action&& action, Failure&& failed)
{
    try {
        const controls_disabled waiting(window);
        const running_work call = window.daemon_call();
        action();
        return true;
    } catch (const tinkerforge_error& error) {
        failed(error);
        return false;
    }
}

// Runs the window's action; a connection error is shown by the window and gives false.
template <class Action>
bool run_guarded(Tshutter_control& window, Action&& action)
{
    return run_disabled(window, std::forward<Action>(action),
                        [&window](const tinkerforge_error& error) { window.report(error); });
}

// Runs the action of the window of a device that a configuration load sets up: a connection error
// joins the load's report (brick_load_report.h), named after the device, and gives false.
template <class Action>
bool run_loading(Tshutter_control& window, const QString& device_name, Action&& action)
{
    open_brick_load_report();
    return run_disabled(window, std::forward<Action>(action), [&window, &device_name](const tinkerforge_error& error) {
        add_to_brick_load_report(device_name + QStringLiteral(": ") + error.text() + QStringLiteral(" ")
                                 + window.connection_text());
    });
}

template <class Action>
void Tshutter_control::on_click(QPushButton* button, Action action)
{
    QObject::connect(button, &QPushButton::clicked, this, [this, action] { run_guarded(*this, action); });
}

// The settings block that the servo shutter, the relays and the temperature sensor share: host
// and UID as stream strings, then port, channel, the two positions, speed and acceleration as
// 32-bit integers; above generation 4.16 the pulse width and its delta; with the output voltage,
// above 5.10 also that. Reading older files gives pulse width 1000, delta 10 and voltage 5000.
void store_servo_settings(Tshutter_control& window, QIODevice& stream, bool with_output_voltage);
void load_servo_settings(Tshutter_control& window, QIODevice& stream, bool with_output_voltage);
// Host, UID, port, channel and the four numbers the traverse and the servo share (no gates).
void store_connection_and_motion(const Tshutter_control& window, QIODevice& stream);
void load_connection_and_motion(Tshutter_control& window, QIODevice& stream);
