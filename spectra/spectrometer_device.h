#pragma once

// An acquisition device of the engine's device list as the spectra see it. The devices implement
// it; a spectrum only refers to one (it never owns it).

#include "foundation/spectral_unit.h"

#include <QString>

#include <cstdint>
#include <vector>

class spectrometer_device {
public:
    virtual ~spectrometer_device() = default;

    virtual QString name() const = 0;
    // The display name of one recording, counted from 1.
    virtual QString name_of_spectrum(int32_t recording) = 0;
    // Hands the data of one recording: the first and last x of an equidistant axis, the number of
    // points, the spectral unit and exactly that many values.
    virtual void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                                 std::vector<float>& data, int32_t recording) = 0;
};
