#pragma once

// The Avantes multi-spectrometer devices: two or three AvaSpec spectrometers measured at once
// through one multi-device window (Tavaspec_multi_form_hv). Each recording is a channel with its
// own channel window (Tavantes_slave); an acquisition takes one scan of every spectrometer,
// resamples it onto 2048 points from 300 to 1100 nm in the channel's raw spectrum, and script
// commands turn raw spectra into dark, background, emission, transmittance or reflectance.
// avantes_ethernet_triple is the three-channel member, avantes_ethernet_double the two-channel one;
// the other members differ in kind name, connection and what they report when nothing can be
// activated.

#include "acquire/avaspec_multi_form_hv_unit.h"
#include "acquire/channel_window_spectrometer.h"
#include "acquire/main_unit.h"

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// A channel window: the base window of the older drivers without a driver of its own.
class Tavantes_slave : public Tmain {
    Q_OBJECT

public:
    Tavantes_slave();
};

// What tells the members of the family apart at creation.
struct avantes_member {
    QString kind_name;
    // The "Connect" choice.
    int32_t port = avs_port_ethernet;
    // Shown when no listed spectrometer can be activated; empty: "Activate All" runs anyway.
    QString no_device_warning;
};

class avantes_multi_spectrometer : public channel_window_spectrometer {
public:
    ~avantes_multi_spectrometer() override;

    std::unique_ptr<Tavaspec_multi_form_hv> the_avantes_spectrometers;
    // Channel k is slaves[k - 1].
    std::vector<std::unique_ptr<Tavantes_slave>> slaves;
    int32_t time_out_check_ms = 100;
    int32_t time_out_check_repetitions = 30;
    // Per channel, copies of the settings grid taken when the device is stored.
    std::vector<float> integration_time;
    std::vector<int32_t> averaging;
    std::vector<int32_t> smooth_pixels;
    std::vector<QString> serial_number;

    int32_t channels() const { return int32_t(slaves.size()); }
    // The channel's window; null outside 1 to channels().
    Tavantes_slave* channel_window(int32_t channel) const override;
    using channel_window_spectrometer::channel_window;
    // The spectrometer (list position) whose scan a channel takes: the last one serves the
    // channels beyond the listed spectrometers; -1 with none listed.
    int32_t spectrometer_of(int32_t channel) const;

    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    bool accept_value(int32_t column, const QString& text) override;
    QString name_of_spectrum(int32_t recording) const override;
    bool acquire() override;
    // The channel's own spectrum, copied.
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    // The device's node with a node per channel that opens the channel's window.
    void create_treeview_item(QTreeWidgetItem* parent_node) override;
    QWidget* get_subobject() override;
    bool object_command(const QString& object, const QString& command) override;
    bool evaluate_request(const QString& request, float& number) override;
    void connect_to_spectrometer_hardware() override;
    void set_integration_time_using_strings(const QString& channel, const QString& number) override;
    void set_averaging_using_strings(const QString& channel, const QString& number) override;
    float get_integration_time_using_strings(const QString& channel) override;
    int32_t get_averaging_using_strings(const QString& channel) override;
    QVariant raw_data(int32_t channel) override;
    QVariant spectral_positions(int32_t channel) override;

    // One scan of every spectrometer resampled into the raw spectra; false (and the raw spectra as
    // they were) when the spectrometers did not answer in time.
    bool acquire_raw_data();
    // The same, each channel named announced, while the scan runs, with what it has in front of it
    // (a step of a fixed measurement sequence knows it); the others see what they see.
    bool acquire_raw_data(std::initializer_list<std::pair<int32_t, measured_scene>> in_front);
    // The stored integration times, averagings and smoothing pixels into the settings grid.
    void write_parameters_to_form();

    // ---- Channel evaluations ----
    void raw_to_dark(int32_t channel);
    void raw_to_background(int32_t channel);
    void raw_to_emission(int32_t channel);
    void raw_to_transmittance(int32_t channel);
    void raw_to_reflectance(int32_t channel);

protected:
    avantes_multi_spectrometer(int32_t number_of_channels, const avantes_member& member, QWidget* parent_window);

    bool is_double() const { return channels() == 2; }
    // The grid row the integration time and averaging of a channel live in.
    virtual int32_t settings_row(int32_t channel) const { return channel; }
    // The settings grid's cell text.
    QString grid_text(int32_t column, int32_t row) const;
    void set_grid_text(int32_t column, int32_t row, const QString& text);

private:
    void resample(int32_t channel);
    void take_settings_from_grid();
    void check_sequence();
    // The result of an evaluation: the window's spectrum over the raw range, y = f(i); refused
    // with one message (the spectrum as it was) when the dark or background does not cover the raw
    // spectrum or a denominator is 0.
    void evaluate(int32_t channel, int32_t kind);

    int32_t port_;
    QString no_device_warning_;
};

class avantes_ethernet_triple : public avantes_multi_spectrometer {
public:
    explicit avantes_ethernet_triple(QWidget* parent_window = nullptr);

protected:
    avantes_ethernet_triple(const avantes_member& member, QWidget* parent_window);
};

class avantes_avaspec_usb_triple : public avantes_ethernet_triple {
public:
    explicit avantes_avaspec_usb_triple(QWidget* parent_window = nullptr);
};

class avantes_ethernet_double : public avantes_multi_spectrometer {
public:
    explicit avantes_ethernet_double(QWidget* parent_window = nullptr);

protected:
    avantes_ethernet_double(const avantes_member& member, QWidget* parent_window);
};

// The spectrometers' scan kept by the device window, resampled onto n points from first to last
// nm: values below the first wavelength take the first value, values beyond the last are
// extrapolated from the last two points.
void resample_scan(const std::vector<double>& wavelengths, const std::vector<double>& values, int32_t count,
                   float first, float last, std::vector<float>& target);

// Gives the seven rows of the Avantes multi-spectrometer kinds their makers (at start-up).
void provide_avantes_multi_spectrometer_kinds();
