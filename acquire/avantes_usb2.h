#pragma once

// The "Avantes USB2" device: one AvaSpec spectrometer behind its driver window
// (Tavantes_main_usb2), to which every operation is forwarded.

#include "acquire/avantes_main_usb2_unit.h"
#include "acquire/channel_window_spectrometer.h"

#include <memory>

class avantes_usb2 : public channel_window_spectrometer {
public:
    explicit avantes_usb2(QWidget* parent_window = nullptr);
    ~avantes_usb2() override;

    std::unique_ptr<Tavantes_main_usb2> the_avantes_spectrometer;

    // Every channel number names the one window.
    Tmain* channel_window(int32_t channel) const override;
    using channel_window_spectrometer::channel_window;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    void acquire_emission() override;
    void acquire_spectrum_buffer(int32_t i) override;
    // Point k: B2[k] B3[k] / B1[k] / B4[k] of the spectrum buffers; zeros with fewer than five
    // buffers. Buffers shorter than the spectrum, or B1 or B4 zero at a point, refuse the whole
    // computation with one message and leave the spectrum as it was.
    void compute_integrating_sphere_transmittance() override;
    // The same times the correction spectrum.
    void compute_integrating_sphere_reflectance() override;
    void save_spectrum() override;
    void dark_spectrum() override;
    void reference_spectrum() override;
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    float get_value(float wavenumber) override;
    float count_maximum() override;
    float count_minimum() override;
    float count_average() override;
    QWidget* get_subobject() override;
    void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor) override;
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
    void debug_info() override;
    void adjust_data_acquisition_parameters(int32_t channel, int32_t wanted_maximum, int32_t measuring_time_ms) override;
    void set_integration_time_using_strings(const QString& channel, const QString& number) override;
    void set_averaging_using_strings(const QString& channel, const QString& number) override;
    float get_integration_time_using_strings(const QString& channel) override;
    int32_t get_averaging_using_strings(const QString& channel) override;
    int32_t raw_signal_check(int32_t channel) override;
    QString status() override;
    void store_position_dependent_reference(int32_t channel, float x, float y, float z) override;
    void load_position_dependent_reference(int32_t channel, float x, float y, float z) override;

    // The device's own operations (the base ones of these names keep their behaviour): the raw
    // spectrum's values and x positions as single-precision lists; the channel is ignored.
    virtual QVariant raw_data(int32_t channel) const;
    virtual QVariant spectral_positions(int32_t channel) const;

protected:
    // A setting that does not convert keeps the old value.
    bool window_setting(const QString& number, float& value) const override;

private:
    // The integration time or averaging from a name or formula, when the channel is an integer.
    void set_acquisition_setting(const QString& channel, const QString& number, int32_t Tavantes_main_usb2::*field);
};

// Gives the "Avantes USB2" row of the device kinds its maker (at start-up).
void provide_avantes_usb2_kind();
