#pragma once

// The "omt USB (single)" device kind: a Tomt_main window as a device with one recording,
// initialized as the device is made.

#include "acquire/omt_main_unit.h"
#include "acquire/window_device.h"

#include <memory>

class omt_USB_single : public driver_window_device {
public:
    explicit omt_USB_single(QWidget* parent_window = nullptr);
    ~omt_USB_single() override;

    std::unique_ptr<Tomt_main> the_omt_spectrometer;

    Tmain& driver() const override;
    // The window's settings; it stays as ready as its last initialization left it.
    void load_config(QIODevice& stream) override;
    QString name_of_spectrum(int32_t recording) const override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
};

// Gives the kind its maker in the device list.
void provide_omt_kind();
