#pragma once

// What the devices of the QARN family on the brick daemon share: each is a device of the
// acquisition framework that owns one controller window (derived from Tshutter_control), answers
// commands only under its own name, calls its one recording "Reflectance" and is edited in its
// window, shown modally.

#include "acquire/generic_spectrometer.h"
#include "hardware/shutter_control.h"

#include <QIODevice>

#include <memory>

class qarn_device : public generic_spectrometer {
public:
    // Named after its kind.
    qarn_device(const QString& kind, int32_t recordings, float generation, QWidget* parent_window);
    ~qarn_device() override;

    // 1 "Reflectance", others empty.
    QString name_of_spectrum(int32_t recording) const override;

protected:
    // The device's window, told the device it works for.
    template <class Window>
    std::unique_ptr<Window> window_of_this_device(QWidget* parent_window)
    {
        auto window = std::make_unique<Window>(parent_window);
        window->device = static_cast<const generic_keldo_object*>(this);
        return window;
    }
    // Whether the object name, trimmed and in lower case, is the device's own.
    bool addressed(const QString& object) const;
    // Shows the window modally; true when it was closed with "Ok".
    bool edit_window(Tshutter_control& window);
};

// A device of the family whose window keeps the servo settings block in the device's stream
// (the servo shutter, the relays, the temperature sensor): stored after the base block, read back
// into the controls, after which the window initializes its hardware, as after "Ok" in edit.
template <class Window>
class qarn_settings_device : public qarn_device {
public:
    qarn_settings_device(const QString& kind, float generation, bool with_output_voltage, QWidget* parent_window)
        : qarn_device(kind, 1, generation, parent_window),
          the_control(window_of_this_device<Window>(parent_window)),
          with_output_voltage_(with_output_voltage)
    {
    }

    std::unique_ptr<Window> the_control;

    void store_config(QIODevice& stream) override
    {
        generic_spectrometer::store_config(stream);
        store_servo_settings(*the_control, stream, with_output_voltage_);
    }
    void load_config(QIODevice& stream) override
    {
        generic_spectrometer::load_config(stream);
        load_servo_settings(*the_control, stream, with_output_voltage_);
        the_control->parameters_to_controls();
        run_loading(*the_control, name(), [this] { the_control->initialize(); });
    }
    void edit() override
    {
        if (!edit_window(*the_control))
            return;
        the_control->controls_to_parameters();
        run([this] { the_control->initialize(); });
    }

protected:
    // Runs an action of the window; a connection error is shown and gives false.
    template <class Action>
    bool run(Action&& action)
    {
        return run_guarded(*the_control, std::forward<Action>(action));
    }

private:
    bool with_output_voltage_;
};
