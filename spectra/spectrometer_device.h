#pragma once

// An acquisition device of the engine's device list as the spectra see it. The devices implement
// it; a spectrum only refers to one (it never owns it).

#include "foundation/spectral_unit.h"

#include <QString>

#include <cstdint>
#include <vector>

// The format of a device recording dragged from the device list's window (the device's position
// in the list and the recording number, "position,recording"). The windows that take such drops
// accept drags of this format; the device list decides what a drop does.
inline constexpr const char* device_recording_drag_format = "application/x-keldo-device-recording";

class generic_keldo_object;

class spectrometer_device {
public:
    virtual ~spectrometer_device() = default;

    virtual QString name() const = 0;
    // The name of one of its recordings.
    virtual QString name_of_spectrum(int32_t index) const = 0;
    // How many recordings it keeps; they are numbered from 1.
    virtual int32_t recording_count() const = 0;
    // What a field view shows when the device is dropped on it; null when the device has nothing
    // to show there.
    virtual generic_keldo_object* default_field() { return nullptr; }
    // One of its recordings as an equidistant spectrum: range, number of points, unit and values.
    virtual void export_spectrum(float& minimum, float& maximum, int32_t& points, spec_unit_type& unit,
                                 std::vector<float>& values, int32_t index) = 0;
    // Whether it is the device that returns a spectrum handed to it (its virtual spectrometer's
    // sample spectrum) when it acquires.
    virtual bool returns_given_spectrum() const = 0;
    // Gives that device its sample spectrum, then acquires; the other devices ignore it.
    virtual void acquire_given_spectrum(float minimum, float maximum, int32_t points, spec_unit_type unit,
                                        const std::vector<float>& values) = 0;
};
