#pragma once

// The engine main window as the spectra use it. The engine main window implements it and
// registers itself in the_spectra_main_window when it is created; tests register their own.

#include <cstdint>

class generic_keldo_object;
class spectrometer_device;

class spectra_main_window {
public:
    virtual ~spectra_main_window() = default;

    // Whether the object (a spectrum's owner) is one of the main window's own objects.
    virtual bool owns(const generic_keldo_object& object) const = 0;
    // The device's 1-based position in the main window's device list; 0 for none or a device
    // the list does not hold.
    virtual int32_t spectrometer_position(const spectrometer_device* device) const = 0;
};

// The main window while it exists, else null.
inline spectra_main_window* the_spectra_main_window = nullptr;
