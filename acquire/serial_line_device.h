#pragma once

// The device around the window of a serial-line spectrometer (MiniScan, Minolta): the device owns
// the window, whose caption follows the device's name; its one recording, "Acquired spectrum", is
// the window's spectrum, saving is the window's export, and its stream is the base block followed
// by the window's.

#include "acquire/window_device.h"
#include "objects/fields/generic_y_field.h"

#include <QString>

#include <memory>
#include <utility>

template <class Window>
class serial_line_device : public window_device {
public:
    std::unique_ptr<Window> the_spectrometer;

    Tgeneric_y_field& window() const override { return *the_spectrometer; }
    void store_config(QIODevice& stream) override
    {
        window_device::store_config(stream);
        the_spectrometer->store_config(stream);
    }
    void load_config(QIODevice& stream) override
    {
        window_device::load_config(stream);
        the_spectrometer->load_config(stream);
    }
    QString name_of_spectrum(int32_t recording) const override
    {
        return recording == 1 ? QStringLiteral("Acquired spectrum") : QString();
    }
    void save_spectrum() override { the_spectrometer->Export1Click(); }

protected:
    // The window is made after the device's base, with the device's parent window as its owner.
    template <class Make>
    serial_line_device(QWidget* parent_window, const QString& kind, int32_t recordings, Make make_window)
        : window_device(parent_window)
    {
        type_spec.assign(kind);
        no_spectra = recordings;
        ellipsometry = false;
        the_spectrometer = make_window(parent);
        set_new_name(QStringLiteral("Dummy name"));
    }
};
