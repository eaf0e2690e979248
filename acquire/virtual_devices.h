#pragma once

// Devices that build their recording from other sources than a spectrometer of their own, each
// around an older driver window it owns: "Virtual array spectrometer" simulates a spectrometer in
// the virtual R/T window; "Get simulated spectrum" is the same device fed by the engine spectrum
// that uses it with that spectrum's simulation; "Double spectrometer" joins two devices of the
// list in the double-spectrometer window.

#include "acquire/window_device.h"

#include <memory>

class Tdouble_spectrometer;
class Tvirtual_r_t;

class virtual_array_spectrometer : public driver_window_device {
public:
    explicit virtual_array_spectrometer(QWidget* parent_window = nullptr);
    ~virtual_array_spectrometer() override;

    std::unique_ptr<Tvirtual_r_t> the_virtual_spectrometer;

    Tmain& driver() const override;
    // Replaces the base requests: the dark, background and raw averages, the raw maximum and
    // minimum, the accumulation counter and the calibration clock; longer words are tried first.
    bool evaluate_request(const QString& request, float& number) override;

    // ---- Accumulation in the window's store ----
    int32_t spectrum_accumulation_count() override;
    void reset_spectrum_accumulation() override;
    void accumulate_dark_spectrum() override;
    void finalize_dark_spectrum_accumulation() override;
    void accumulate_background_spectrum() override;
    void finalize_background_spectrum_accumulation() override;
    void accumulate_sample_spectrum() override;
    void finalize_sample_spectrum_accumulation() override;

protected:
    // Sets the kind; the name is the kind's.
    virtual_array_spectrometer(QWidget* parent_window, const QString& kind);

private:
    // Adds the values to the store, which first takes their length (zeroed) when it differs.
    void accumulate(const Tgeneric_y_field& field);
};

// The device a spectrum hands its simulation to: the simulation becomes the window's sample
// spectrum, and the device measures it.
class get_simulated_spectrum : public virtual_array_spectrometer {
public:
    explicit get_simulated_spectrum(QWidget* parent_window = nullptr);

    bool returns_given_spectrum() const override { return true; }
    // The spectrum's axis and values into the sample spectrum, then acquire.
    void acquire_given_spectrum(float minimum, float maximum, int32_t points, spec_unit_type unit,
                                const std::vector<float>& values) override;
};

class two_spectrometer_array : public driver_window_device {
public:
    explicit two_spectrometer_array(QWidget* parent_window = nullptr);
    ~two_spectrometer_array() override;

    std::unique_ptr<Tdouble_spectrometer> tandem;

    Tmain& driver() const override;
    // Dark (reference) spectrum of the lower device, then of the upper one, each while assigned.
    void dark_spectrum() override;
    void reference_spectrum() override;
    // The joined spectrum is not offered as a value: 0.
    float get_value(float) override { return 0.0f; }

private:
    // The operation on the lower device, then on the upper one, each while assigned.
    void on_both(void (generic_spectrometer::*operation)());
};
