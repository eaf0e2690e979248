#pragma once

// The device window through which the Avantes multi-spectrometer devices drive two or three
// AvaSpec spectrometers: the AvaSpec window logic with its own device records, without the search
// buttons, its library errors in the error collector, and a measurement that returns at once so
// that the device bounds the wait itself.

#include "acquire/avaspec_window.h"
#include "objects/exchange/poi_spectrum_ring_buffer.h"

#include <QStringList>

#include <memory>

class Tavaspec_multi_form_hv : public avaspec_window {
    Q_OBJECT

public:
    explicit Tavaspec_multi_form_hv(QWidget* owner = nullptr);
    ~Tavaspec_multi_form_hv() override;

    // The device records of every window of this class.
    static avaspec_device_records& device_records();

    // Per channel: the ring buffer handle_ring_buffer_data feeds (none until its user sets one up),
    // the tick of the last background, the line speed (distance units per minute) and the distance
    // behind the glass edge at which the sample is taken.
    std::array<std::unique_ptr<poi_spectrum_ring_buffer>, avaspec_max_devices> ring_buffer;
    std::array<int64_t, avaspec_max_devices> last_background_time_ms{};
    std::array<int32_t, avaspec_max_devices> line_speed{};
    std::array<int32_t, avaspec_max_devices> acquisition_distance{};
    std::array<int32_t, avaspec_max_devices> channel_active{};
    float continuous_scan_threshold = 0.0f;
    QStringList data_logger;

    // Sets measurement_in_progress_flag and starts a run with the current settings; the caller
    // waits for the flag to clear.
    void do_a_measurement();
    // The search entry points: n scans at most, not waiting.
    void training(int32_t n);
    void find_gap(int32_t n);
    void find_sample(int32_t n);
    // One scan in gap-search mode at 150 ms on the first spectrometer.
    void careful_measurement();
    void start_continuous_scan();
    void test_routine();
    void disable_graph();
    void enable_graph();
    // Feeds the kept scan of every active channel into its ring buffer and classifies it.
    void handle_ring_buffer_data();

private:
    void start_entry_point(int32_t mode, int32_t n);
    void classify_ring_buffer(int32_t channel, poi_spectrum_ring_buffer& buffer);
};
