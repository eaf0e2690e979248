#pragma once

// A device whose one recording is the spectrum of a window it owns (the file-based kinds): the
// window is shown to edit it, gives the recording and the values, and its caption follows the
// device's name.

#include "acquire/generic_spectrometer.h"

class Tgeneric_y_field;
class Tmain;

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

// A device around an older driver window it owns: its recording "Reflectance" is the window's
// spectrum; acquiring, the dark and the reference spectrum are the window's sample, dark and
// background measurements, saving is its export; its stream is the base block followed by the
// window's settings, after whose reading the window is ready.
class driver_window_device : public window_device {
public:
    using window_device::window_device;

    virtual Tmain& driver() const = 0;

    Tgeneric_y_field& window() const override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void save_spectrum() override;
};
