/*
 * Runs the windows of the temperature bricklet and the RGB button over the shared connection
 * settings. Each device action first calls initialize, which copies the edits into the settings
 * and lets ensure_device reuse or remake the connection and handle. The edits therefore win over
 * the fields, and code that sets the fields must refresh the edits as well. Button states travel
 * the other way, from the receiving thread through a queued call to the GUI thread, where a press
 * runs a script.
 */
#include "hardware/temperature_sensor_form.h"

#include "acquire/engine_main_window.h"
#include "acquire/generic_spectrometer.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "hardware/rgb_button_connections.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace {
namespace temperature_sensor_form_unit {

constexpr float hundredths = 100.0f;

}  // namespace temperature_sensor_form_unit
}  // namespace

Ttemperature_sensor_form::Ttemperature_sensor_form(QWidget* parent) : Tshutter_control(parent)
{
    using namespace temperature_sensor_form_unit;
    setWindowTitle(QStringLiteral("Temperature sensor"));
    heading->setText(QStringLiteral("QARN temperature sensor"));
    show_connection_edits_only(QStringLiteral("zhG"));
    // Drops the base window's action first; otherwise a click would also run that one.
    rewire(open_button, QStringLiteral("Show temperature"));
    on_click(open_button, [this] { acquire(); });
    close_button->hide();
    temperature_label = new QLabel(QStringLiteral("32.4"), this);
    add_row(temperature_label);
}

void Ttemperature_sensor_form::initialize()
{
    controls_to_parameters();
    // Reuses the handle while host, port and UID are unchanged. The handle belongs to this class
    // and ipcon to the base, so the handle is destroyed before the connection it uses.
    ensure_device(ipcon, temperature_bricklet);
}

void Ttemperature_sensor_form::acquire()
{
    initialize();
    // A reading of 2350 becomes 23.5. If the connection or the read raises an error, the last
    // temperature and the label stay as they were.
    the_temperature = float(temperature_bricklet->get_temperature()) / temperature_sensor_form_unit::hundredths;
    temperature_label->setText(single_to_string(the_temperature, 0, 1));
}

Tqarn_rgb_button_form::Tqarn_rgb_button_form(QWidget* parent) : Ttemperature_sensor_form(parent)
{
    using namespace temperature_sensor_form_unit;
    heading->setText(QStringLiteral("QARN remote RGB button"));
    uid_edit->setText(QStringLiteral("Dsp"));
    // Removes the "Show temperature" action that the base constructor connected, so that a click
    // only runs set_color_clicked.
    rewire(open_button, QStringLiteral("Set color"));
    on_click(open_button, [this] { set_color_clicked(); });
}

Tqarn_rgb_button_form::~Tqarn_rgb_button_form()
{
    // The handle goes before the connection it was made on. Left to the members' reverse order of
    // declaration, the connection would go first.
    my_button.reset();
    button_connection.reset();
}

void Tqarn_rgb_button_form::parameters_to_controls()
{
    host_edit->setText(host);
    uid_edit->setText(uid);
    port_edit->setText(QString::number(port));
}

void Tqarn_rgb_button_form::controls_to_parameters()
{
    host = host_edit->text();
    uid = uid_edit->text();
    int32_t value = int32_t(port);
    // Text that is no whole number leaves the port as it was.
    if (integer_from_string(port_edit->text(), value))
        port = uint32_t(value);
}

void Tqarn_rgb_button_form::initialize()
{
    controls_to_parameters();
    const bricklet_rgb_led_button* before = my_button.get();
    bricklet_rgb_led_button& button = ensure_device(button_connection, my_button);
    if (&button != before)
        button.on_button_state_changed([this](uint8_t state) { ButtonStateChangedCB(state); });
}

void Tqarn_rgb_button_form::red()
{
    // Ensures that my_button exists and is connected with the settings now in the edits; green and
    // blue rely on the same step.
    initialize();
    my_button->set_color(255, 0, 0);
}

void Tqarn_rgb_button_form::green()
{
    initialize();
    my_button->set_color(0, 255, 0);
}

void Tqarn_rgb_button_form::blue()
{
    initialize();
    my_button->set_color(0, 0, 255);
}

void Tqarn_rgb_button_form::set_color_clicked()
{
    initialize();
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    // If the read fails, the error leaves here, so neither the message nor the change to blue
    // follows.
    my_button->get_color(r, g, b);
    show_message(QStringLiteral("%1\n\r%2\n\r%3").arg(r).arg(g).arg(b));
    blue();
}

void Tqarn_rgb_button_form::ButtonStateChangedCB(uint8_t state)
{
    // Queued on this window, so the work runs in the window's own thread, and Qt drops the call if
    // the window is destroyed first. The state is captured by value because the callback has
    // returned by then.
    QMetaObject::invokeMethod(this, [this, state] { button_state_changed(state); }, Qt::QueuedConnection);
}

void Tqarn_rgb_button_form::button_state_changed(uint8_t state)
{
    if (state == bricklet_rgb_led_button::button_pressed)
        button_pressed_routine();
    else if (state == bricklet_rgb_led_button::button_released)
        button_released_routine();
}

void Tqarn_rgb_button_form::button_pressed_routine()
{
    // A press does nothing unless the window has a device of this type that belongs to an engine.
    // With the caption "Start" the script is "Start: button pressed".
    if (my_boss && my_boss->type_spec.text() == u"QARN RGB button" && my_boss->the_boss)
        my_boss->the_boss->execute_script_by_name(windowTitle() + QStringLiteral(": button pressed"));
}

void Tqarn_rgb_button_form::ok_clicked()
{
    Ttemperature_sensor_form::ok_clicked();
    // Follows the base call, which has read the edits into host, uid and port, and precedes
    // initialize, so the settings are remembered even when the connection fails.
    if (my_boss)
        remember_rgb_button_connection(my_boss->name(), {host, uid, port});
    initialize();
}

void Tqarn_rgb_button_form::take_remembered_connection(const QString& device_name)
{
    const std::optional<rgb_button_connection> remembered = remembered_rgb_button_connection(device_name);
    if (!remembered)
        return;
    host = remembered->host;
    uid = remembered->uid;
    port = remembered->port;
    // Needed because the next initialize reads the edits back and would otherwise overwrite the
    // remembered settings with the old texts.
    parameters_to_controls();
}
