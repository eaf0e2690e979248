#pragma once

// The "Jeti spectrometer" device kind: a Tjeti_main window as a device, with script commands for
// the integration time, the averaging, external learning and scanning, requests for the counts,
// integrating-sphere ratios and the adjustment of the acquisition parameters to a wanted maximum.

#include "acquire/jeti_main_unit.h"
#include "acquire/window_device.h"

#include <memory>

class jeti_spectrometer : public driver_window_device {
public:
    explicit jeti_spectrometer(QWidget* parent_window = nullptr);
    ~jeti_spectrometer() override;

    std::unique_ptr<Tjeti_main> the_jeti_spectrometer;

    Tmain& driver() const override;
    // The window's settings; it stays as ready as opening the device left it.
    void load_config(QIODevice& stream) override;
    // With the stability check on, one cycle, after which a stable sample is evaluated against
    // dark and background; off, the window's sample measurement.
    bool acquire() override;
    void acquire_emission() override;
    void acquire_spectrum_buffer(int32_t k) override;
    // B2 x B3 / B1 / B4 of spectrum buffers 0 to 4 (zero with fewer buffers); refused with a message
    // when a buffer is shorter than the spectrum or a denominator is 0.
    void compute_integrating_sphere_transmittance() override;
    void compute_integrating_sphere_reflectance() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
    float count_maximum() override;
    float count_minimum() override;
    float count_average() override;
    QString status() override;
    void store_position_dependent_reference(int32_t channel, float x, float y, float z) override;
    void load_position_dependent_reference(int32_t channel, float x, float y, float z) override;
    // Scales the integration time to the wanted maximum and fits the averages into the time;
    // without counts, or when the time would become 0, the settings stay.
    void adjust_data_acquisition_parameters(int32_t channel, int32_t wanted_maximum, int32_t measuring_time_ms) override;
    void debug_info() override;
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
};

// Loads the JETI library and gives the kind its maker in the device list.
void provide_jeti_kind();
