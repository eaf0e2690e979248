#pragma once

// "File scan": a device around the raw-data file import window, which takes each raw spectrum
// from a hand-over folder and evaluates it as the older driver windows do.

#include "acquire/window_device.h"

#include <memory>

class Tfile_import_raw_data_spectrometer;

class file_scan_spectrometer : public window_device {
public:
    explicit file_scan_spectrometer(QWidget* parent_window = nullptr);
    ~file_scan_spectrometer() override;

    std::unique_ptr<Tfile_import_raw_data_spectrometer> the_spectrometer;

    // The base block, then the window's stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    Tgeneric_y_field& window() const override;
    QString name_of_spectrum(int32_t recording) const override;
    // The window's sample, dark and background measurements.
    void acquire() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void save_spectrum() override;
};
