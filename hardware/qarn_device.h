#pragma once

// What the devices of the QARN family on the brick daemon share: each is a device of the
// acquisition framework that owns one controller window (derived from Tshutter_control), answers
// commands only under its own name, calls its one recording "Reflectance" and is edited in its
// window, shown modally.

#include "acquire/generic_spectrometer.h"
#include "hardware/shutter_control.h"

#include <memory>

class qarn_device : public generic_spectrometer {
public:
    // Named after its kind.
    qarn_device(const QString& kind, int32_t recordings, float generation, QWidget* parent_window);
    ~qarn_device() override;

    // 1 "Reflectance", others empty.
    QString name_of_spectrum(int32_t recording) const override;

protected:
    // Whether the object name, trimmed and in lower case, is the device's own.
    bool addressed(const QString& object) const;
    // Shows the window modally; true when it was closed with "Ok".
    bool edit_window(Tshutter_control& window);
    // Runs the action; a connection error is shown by the window and gives false.
    template <class Action>
    bool guarded(Tshutter_control& window, Action&& action)
    {
        return run_guarded(window, std::forward<Action>(action));
    }
};
