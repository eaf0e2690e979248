#pragma once

// The input devices on the brick daemon: "QARN temperature sensor", read at every automation step
// and by request, and "QARN RGB button", whose presses run an engine script named after the
// device.

#include "hardware/qarn_device.h"
#include "hardware/temperature_sensor_form.h"

class qarn_temperature_sensor : public qarn_settings_device<Ttemperature_sensor_form> {
public:
    explicit qarn_temperature_sensor(QWidget* parent_window = nullptr);

    bool acquire() override;
    // "acquire" only.
    bool object_command(const QString& object, const QString& command) override;
    // "temperature": a fresh reading in degrees Celsius.
    bool evaluate_request(const QString& request, float& number) override;
};

// The button's host, UID and port are not part of its stream: "Ok" in its window remembers them by
// the device name in the user's folder, and loading takes them from there.
class qarn_RGB_button : public qarn_device {
public:
    explicit qarn_RGB_button(QWidget* parent_window = nullptr);
    ~qarn_RGB_button() override;

    std::unique_ptr<Tqarn_rgb_button_form> the_control;

    // The base block only.
    void store_config(QIODevice& stream) override;
    // The base block, then the window connects with the host, UID and port remembered for the
    // loaded name (or those it shows when none was remembered).
    void load_config(QIODevice& stream) override;
    void edit() override;
    // "red", "green", "blue".
    bool object_command(const QString& object, const QString& command) override;
    // The window's caption follows the name.
    void set_new_name(const QString& new_name) override;
};
