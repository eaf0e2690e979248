#pragma once

// A device whose one recording is the spectrum of a window it owns (the file-based kinds): the
// window is shown to edit it, gives the recording and the values, and its caption follows the
// device's name.

#include "acquire/generic_spectrometer.h"

class Tgeneric_y_field;

class window_device : public generic_spectrometer {
public:
    using generic_spectrometer::generic_spectrometer;

    virtual Tgeneric_y_field& window() const = 0;

    void edit() override;
    // The window's range; its values for recording 1 (other recordings only size the array).
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    QWidget* get_subobject() override;
    void set_new_name(const QString& new_name) override;
};
