#pragma once

// What the devices on a serial motion controller share: each owns one controller window (created
// without owner), has no recordings, answers commands only under its own name, and hands its
// window the engine's device list.

#include "acquire/engine_main_window.h"
#include "acquire/generic_spectrometer.h"

#include <memory>

template <class Window>
class serial_motion_device : public generic_spectrometer {
public:
    serial_motion_device(const QString& kind, const QString& default_name, float generation, QWidget* parent_window)
        : generic_spectrometer(parent_window), window_(std::make_unique<Window>())
    {
        type_spec.assign(kind);
        object_name = default_name;
        no_spectra = 0;
        ellipsometry = false;
        required_object_generation = generation;
    }

    // With the engine main window as owner, the window gets its device list.
    void set_spectrometer_list(nv_spectrometer_list&)
    {
        if (the_boss)
            window_->my_spectrometer_list = &the_boss->the_spectrometers();
    }
    QString name_of_spectrum(int32_t) const override { return QString(); }
    QWidget* get_subobject() override { return window_.get(); }

protected:
    // Whether the object name, trimmed and in lower case, is the device's own.
    bool addressed(const QString& object) const { return object.trimmed().toLower() == name().trimmed().toLower(); }

    std::unique_ptr<Window> window_;
};
