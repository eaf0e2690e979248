#pragma once

// The device window for up to 16 Avantes spectrometers on USB reached through the older USB-only
// library (platform/as5216): the AvaSpec window logic with its own device records, a spectrum ring buffer per
// channel, a master channel kept in a field, and a simulation of five channels when no hardware
// answers. The Vis/NIR driver and the triple device each own one.

#include "acquire/avaspec_window.h"
#include "objects/exchange/poi_spectrum_ring_buffer.h"

#include <memory>

class generic_spectrometer;

// Channels the window simulates when "Open Communication" finds no hardware.
inline constexpr int32_t simulated_avs_channels = 5;
inline constexpr int32_t simulated_avs_points = 1024;

class Tavsmain_hv_5216_multi : public avaspec_window {
    Q_OBJECT

public:
    explicit Tavsmain_hv_5216_multi(QWidget* owner = nullptr);
    ~Tavsmain_hv_5216_multi() override;

    // The device records of every window of this class.
    static avaspec_device_records& device_records();

    QPushButton* master_channel_button;
    generic_spectrometer* my_boss = nullptr;
    std::array<std::unique_ptr<poi_spectrum_ring_buffer>, avaspec_max_devices> ring_buffer;
    std::array<int64_t, avaspec_max_devices> last_background_time_ms{};
    std::array<int32_t, avaspec_max_devices> line_speed{};
    std::array<int32_t, avaspec_max_devices> acquisition_distance{};
    std::array<int32_t, avaspec_max_devices> export_results{};
    // Index of the master channel.
    int32_t shutter_io = 2;
    int32_t shutter_off_value = 0;
    int32_t shutter_on_value = 1;
    // Chooses the simulated signal level.
    bool shutter_is_on = false;
    // 1 marks a channel in use.
    std::array<int32_t, avaspec_max_devices> channel_active{};
    bool hardware_present = false;
    int32_t duration_dark_measurement_ms = 0;

    void btnCommunicationClick() override;
    void btnActivateClick() override;
    // Without hardware: the simulated channels, and nothing else.
    void btnStartMeasurementClick() override;
    // Sets measurement_in_progress_flag and starts a run; the owner waits for the flag to clear
    // (a simulated run never clears it).
    void do_a_measurement();
    void set_number_of_channels(int32_t n);
    void master_channel_buttonClick();

protected:
    void scan_kept(int32_t device) override;

private:
    void prepare_ring_buffer(int32_t channel, float minimum, float maximum, int32_t points);
    void simulate_channels();
};
