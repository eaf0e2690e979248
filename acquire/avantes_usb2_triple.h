#pragma once

// The "Avantes USB2 triple" device: three Avantes spectrometers on USB recorded at once through
// one AS5216 device window, each channel with a plain driver window of its own (Tavantes_slave)
// that keeps its raw, dark, background and correction spectra. Scripts turn a channel's raw
// spectrum into a dark, background, emission, transmittance or reflectance spectrum by command.

#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/avsmain_hv_usb2_multi.h"

#include <array>
#include <memory>

class avantes_USB2_triple : public channel_window_spectrometer {
public:
    explicit avantes_USB2_triple(QWidget* parent_window = nullptr);
    ~avantes_USB2_triple() override;

    std::unique_ptr<Tavsmain_hv_5216_multi> the_avantes_spectrometers;
    std::unique_ptr<Tavantes_slave> slave_1;
    std::unique_ptr<Tavantes_slave> slave_2;
    std::unique_ptr<Tavantes_slave> slave_3;
    int32_t time_out_check_ms = 100;
    int32_t time_out_check_repetitions = 30;
    float integration_time_1 = 0.0f;
    float integration_time_2 = 0.0f;
    float integration_time_3 = 0.0f;
    int32_t averaging_1 = 0;
    int32_t averaging_2 = 0;
    int32_t averaging_3 = 0;
    int32_t smooth_pixels_1 = 0;
    int32_t smooth_pixels_2 = 0;
    int32_t smooth_pixels_3 = 0;
    QString serial_number_1;
    QString serial_number_2;
    QString serial_number_3;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    // A copy of the channel window's spectrum.
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    void create_treeview_item(QTreeWidgetItem* parent_node) override;
    QWidget* get_subobject() override;
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
    void set_integration_time_using_strings(const QString& channel, const QString& number) override;
    void set_averaging_using_strings(const QString& channel, const QString& number) override;
    float get_integration_time_using_strings(const QString& channel) override;
    int32_t get_averaging_using_strings(const QString& channel) override;
    QVariant raw_data(int32_t channel) override;
    QVariant spectral_positions(int32_t channel) override;

    // The channel window 1 to 3; null for other numbers.
    Tavantes_slave* channel_window(int32_t channel) const override;
    using channel_window_spectrometer::channel_window;
    // A channel's raw spectrum turned into its dark, background, emission, transmittance or
    // reflectance spectrum.
    void dark_from_raw(int32_t channel);
    void background_from_raw(int32_t channel);
    void emission_from_raw(int32_t channel);
    void transmittance_from_raw(int32_t channel);
    void reflectance_from_raw(int32_t channel);

private:
    void set_grid_cell(const QString& channel, int column, const QString& text);
    QString grid_cell(const QString& channel, int column) const;
    void take_scans();
    // (R - D) / (B - D), times C with the correction; refused with a message where B equals D
    // or the spectra differ in length.
    void ratio_from_raw(int32_t channel, bool with_correction);
};

// Gives the "Avantes USB2 triple" row of the device kinds its maker (at start-up).
void provide_avantes_usb2_triple_kind();
