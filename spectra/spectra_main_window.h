#pragma once

// The engine main window as the spectra use it. The engine main window implements it and
// registers itself in the_spectra_main_window when it is created; tests register their own.

#include <QString>

#include <cstdint>

class generic_keldo_object;
class spectrometer_device;
class TSpectrum_simulation;

class spectra_main_window {
public:
    virtual ~spectra_main_window() = default;

    // Whether the object (a spectrum's owner) is one of the main window's own objects.
    virtual bool owns(const generic_keldo_object& object) const = 0;
    // The device's 1-based position in the main window's device list; 0 for none or a device
    // the list does not hold.
    virtual int32_t spectrometer_position(const spectrometer_device* device) const = 0;

    // The sample: its description and position.
    virtual QString sample_description() const = 0;
    virtual float sample_position_x() const = 0;
    virtual float sample_position_y() const = 0;
    virtual float sample_position_z() const = 0;
    // The folder of the automatic spectrum exports, created when missing.
    virtual QString path_for_automatic_spectrum_export() = 0;
    // The measurement series: the number of the current measurement, the measurements per
    // series, product and sample.
    virtual int32_t measurement_series_count() const = 0;
    virtual int32_t measurement_series_n() const = 0;
    virtual QString measurement_series_product() const = 0;
    virtual QString measurement_series_sample() const = 0;
    // The standard name of a spectrum object by its kind and angle of incidence.
    virtual QString default_name_of_spectrum_object(const TSpectrum_simulation& spectrum) const = 0;
};

// The main window while it exists, else null.
inline spectra_main_window* the_spectra_main_window = nullptr;

// The main window when the spectrum's owner is one of its objects, else null.
spectra_main_window* main_window_of(const TSpectrum_simulation& spectrum);
