#pragma once

// The windows of the two input devices on the brick daemon: the temperature bricklet, and the RGB
// LED push button derived from it. A press of the button arrives on the connection's receiving
// thread and is handed to the GUI thread, where it runs the engine's script named after the window
// caption followed by ": button pressed". The button's "Ok" remembers its connection by the device
// name (rgb_button_connections.h), which a later load of the device takes up.

#include "hardware/shutter_control.h"

class QLabel;
class generic_spectrometer;

class Ttemperature_sensor_form : public Tshutter_control {
public:
    explicit Ttemperature_sensor_form(QWidget* parent = nullptr);

    QLabel* temperature_label;
    std::unique_ptr<bricklet_temperature> temperature_bricklet;
    // Degrees Celsius.
    float the_temperature = 0.0f;

    // The settings from the controls; the connection and the bricklet handle when missing.
    void initialize() override;
    // The bricklet's hundredths of a degree / 100; the label shows one decimal.
    void acquire();
};

class Tqarn_rgb_button_form : public Ttemperature_sensor_form {
public:
    explicit Tqarn_rgb_button_form(QWidget* parent = nullptr);
    ~Tqarn_rgb_button_form() override;

    std::unique_ptr<bricklet_rgb_led_button> my_button;
    // The button's own connection.
    std::unique_ptr<ip_connection> button_connection;
    // The device that owns the window.
    generic_spectrometer* my_boss = nullptr;

    // Host, UID and port only.
    void parameters_to_controls() override;
    void controls_to_parameters() override;
    // The connection and the button handle when missing; the state handler registered.
    void initialize() override;
    void red();
    void green();
    void blue();
    // "Set color": shows the colour as three numbers, then lights blue.
    void set_color_clicked();
    // On the receiving thread: hands the state to the GUI thread.
    void ButtonStateChangedCB(uint8_t state);
    // On the GUI thread: a press runs "<caption>: button pressed"; a release runs nothing.
    void button_state_changed(uint8_t state);
    void button_pressed_routine();
    void button_released_routine() {}
    // The connection "Ok" last remembered for the device name into the settings and the controls;
    // nothing changes when none was remembered.
    void take_remembered_connection(const QString& device_name);

protected:
    void ok_clicked() override;
};
