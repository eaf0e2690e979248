#pragma once

// The Minolta device kinds "Minolta CM-2600d" and "Minolta CM-2002". Creating one shows the port
// dialog (once, or twice for the CM-2002) and initializes the instrument; acquiring fills the
// window's raw spectrum, while the recording is the window's spectrum, which its measurement cycle
// ("R" button) forms from raw.

#include "acquire/minolta_main_unit.h"
#include "acquire/serial_line_device.h"

class minolta_spectrometer : public serial_line_device<Tminolta_main> {
public:
    explicit minolta_spectrometer(QWidget* parent_window = nullptr);

    bool acquire() override;

protected:
    template <class Make>
    minolta_spectrometer(QWidget* parent_window, const QString& kind, Make make_window)
        : serial_line_device(parent_window, kind, 1, make_window)
    {
        the_spectrometer->typ = measurement_kind::reflectance;
    }
};

class minolta_2_spectrometer : public minolta_spectrometer {
public:
    explicit minolta_2_spectrometer(QWidget* parent_window = nullptr);
};

// Gives both kinds their makers in the device list.
void provide_minolta_kinds();
