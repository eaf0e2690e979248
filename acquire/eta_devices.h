#pragma once

// The Eta-Optik device kinds: "Eta-Optik reflectance" and "Eta-Optik transmittance" on the older
// library, a Teta_main window as a device whose acquisition is the window's reflectance or
// transmittance measurement, and "Eta-Optik 2005" on the newer one.

#include "acquire/eta_main_unit.h"
#include "acquire/window_device.h"

#include <memory>

class eta_spectrometer : public driver_window_device {
public:
    explicit eta_spectrometer(QWidget* parent_window = nullptr);
    ~eta_spectrometer() override;

    std::unique_ptr<Teta_main> the_eta_spectrometer;

    Tmain& driver() const override;
    // The window's settings; the next measurement initializes the device.
    void load_config(QIODevice& stream) override;
};

// "Eta-Optik 2005": the window on the newer library.
class eta_2005_spectrometer : public eta_spectrometer {
public:
    explicit eta_2005_spectrometer(QWidget* parent_window = nullptr);

    QString name_of_spectrum(int32_t recording) const override;
};

class eta_spectrometer_t : public eta_spectrometer {
public:
    explicit eta_spectrometer_t(QWidget* parent_window = nullptr);

    bool acquire() override;
    QString name_of_spectrum(int32_t recording) const override;
};

// Gives the three kinds their makers in the device list.
void provide_eta_kinds();
