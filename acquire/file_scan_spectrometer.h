#pragma once

// "File scan": a device around the raw-data file import window, which takes each raw spectrum
// from a hand-over folder and evaluates it as the older driver windows do.

#include "acquire/window_device.h"

#include <memory>

class Tfile_import_raw_data_spectrometer;

class file_scan_spectrometer : public driver_window_device {
public:
    explicit file_scan_spectrometer(QWidget* parent_window = nullptr);
    ~file_scan_spectrometer() override;

    std::unique_ptr<Tfile_import_raw_data_spectrometer> the_spectrometer;

    Tmain& driver() const override;
};
