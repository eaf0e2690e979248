#pragma once

// The window logic shared by the AvaSpec device windows: up to 16 spectrometers reached through
// our AvaSpec library (platform/avaspec) over USB, Ethernet or both. It lists and activates the
// devices, edits their measurement settings in a grid, runs single, counted or endless
// measurements (free running or synchronised to a master), receives every finished scan as a
// library message, draws it and keeps the last scan of each device. For a coating line it adds
// three search modes: training of the glass-gap signal, search for the next gap and for the next
// pane. Each window class keeps its own process-wide device records and hands them to this base.

#include "platform/avaspec/avaspec.h"
#include "platform/avaspec/avs_calls.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QValueAxis;

inline constexpr int32_t avaspec_max_devices = 16;

struct avaspec_device_record {
    AvsIdentityType avsID;
    int32_t avsDeviceHandle = avs_no_device;
    DeviceConfigType config;
    MeasConfigType PrepareMeasParam;
    int32_t NrMeas = 0;
    uint32_t PreviousTimeStamp = 0;
    int32_t m_Failures = 0;
    // The wavelength of every pixel, read once when the device data are read.
    std::vector<double> lambda;
};

struct avaspec_device_records {
    std::array<avaspec_device_record, avaspec_max_devices> m_Device;
    int32_t m_NrOfDevices = 0;
    int64_t m_StartTicks = 0;
    int32_t m_TotalFailures = 0;
};

// Operation modes; the driver also writes gap_not_found and pane_not_found.
namespace avaspec_mode {
inline constexpr int32_t measuring = 0;
inline constexpr int32_t training = 1;
inline constexpr int32_t gap_search = 2;
inline constexpr int32_t sample_search = 3;
inline constexpr int32_t gap_not_found = 4;
inline constexpr int32_t pane_not_found = 5;
}  // namespace avaspec_mode

// Grid columns.
namespace avaspec_column {
inline constexpr int serial = 0;
inline constexpr int detector = 1;
inline constexpr int total_pixels = 2;
inline constexpr int start_pixel = 3;
inline constexpr int stop_pixel = 4;
inline constexpr int integration_time = 5;
inline constexpr int averages = 6;
inline constexpr int smoothing_pixels = 7;
}  // namespace avaspec_column

class avaspec_window : public QWidget {
    Q_OBJECT

public:
    // library: the library the window's calls go to; the AvaSpec-only ones (IP address,
    // high-resolution converter) always go to the AvaSpec library.
    avaspec_window(avaspec_device_records& records, avs_calls& (*library)(), QWidget* owner);
    // The AvaSpec library, for the windows that work through it.
    static avs_calls& avaspec_calls();
    ~avaspec_window() override;

    avaspec_device_records& records;
    // The list item (device) the window measures for: a wait of the window holds it too.
    const void* device = nullptr;

    bool measurement_in_progress_flag = false;
    int32_t no_channels = 0;
    std::array<std::vector<double>, avaspec_max_devices> my_wavelengths;
    std::array<std::vector<double>, avaspec_max_devices> my_spectral_data;
    std::array<int32_t, avaspec_max_devices> my_np{};
    int32_t operation_mode = avaspec_mode::measuring;
    int32_t max_scans_before_timeout = -1;
    int32_t sample_count = 0;
    float max_intensity = 0.0f;
    float max_intensity_gap_search = 0.0f;
    float sample_intensity = 0.0f;
    float allowed_avg_signal_deviation = 0.01f;
    int64_t start_time_in_ms = 0;
    bool scan_timeout = false;

    // ---- Controls ----
    QTableWidget* device_grid;
    QRadioButton* connect_usb;
    QRadioButton* connect_ethernet;
    QRadioButton* connect_both;
    QPushButton* btnCommunication;
    QPushButton* btnActivate;
    // The auxiliary windows for the spectrometer of the selected device row.
    QPushButton* btnEEprom;
    QPushButton* btnAnalogIO;
    QPushButton* btnDigitalIO;
    QTableWidget* settings_grid;
    QCheckBox* chkSynchronize;
    QComboBox* master_list;
    QLineEdit* edtNrOfScans;
    QPushButton* btnStartMeasurement;
    QPushButton* btnStopMeasurement;
    QCheckBox* chkPrescan;
    QPushButton* btnTraining;
    QPushButton* btnFindGap;
    QPushButton* btnFindSample;
    QLabel* result_label;
    QLabel* elapsed_time;
    QLineEdit* edtUpdateEvery;
    QTableWidget* timing_grid;
    QCheckBox* chkDisableGraphics;
    QChartView* chart_view;
    std::array<QLineSeries*, avaspec_max_devices> series{};
    std::array<QLabel*, 3> status_panels{};

    // ---- Operations ----
    virtual void btnCommunicationClick();
    virtual void btnActivateClick();
    void UpdateList();
    void GetDeviceData();
    virtual void btnStartMeasurementClick();
    void btnStopMeasurementClick();
    // Starts a run of that many scans (-1: endless) with the grid's settings.
    void start_run(int32_t scans);
    void chkSynchronizeClick();
    void chkPrescanClick();
    // One run with the current settings, waiting until it has ended; false when the spectrometers
    // did not deliver within integration x averages x scans and a margin ("No response from
    // spectrometer hardware!" in the error list) or the run was stopped. A "Nr Of Scans" that is not
    // positive runs one scan and stays as it is.
    bool do_a_measurement();
    bool do_the_training(int32_t number_of_training_scans);
    bool find_next_gap(int32_t number_of_timeout_scans, float signal_threshold);
    bool find_next_sample(int32_t number_of_timeout_scans, float signal_threshold);

    // ---- Library messages ----
    void AVSDataIsHere(int32_t w_param, int64_t l_param);
    void HandleDeviceReset(int32_t w_param);
    void OnDeviceChange(int32_t w_param, int64_t l_param);

    // The port of the "Connect" choice.
    int32_t connect_port() const;
    // The mean of a scan over the middle half of the first device's prepared pixel range, summed
    // in single precision.
    float signal_average(const double* values) const;
    // "Nr Of Scans" as a number (-1: endless).
    int32_t number_of_scans() const;
    static QString detector_name(uint8_t sensor_type);
    static QString status_text(uint8_t status);

protected:
    // Where a sibling window on this logic behaves otherwise; the defaults are the multichannel
    // window's.
    struct window_manner {
        // Message-board lines for every started device and every received scan.
        bool announces_runs = true;
        // "Stop Measurement" clears measurement_in_progress_flag (else the waiting caller does).
        bool stop_ends_wait = true;
        // Scans are kept in every mode, not only while measuring; the scan that ended a search
        // leaves the search's result in place.
        bool keeps_every_scan = false;
        // Failed data messages are counted in the third status panel.
        bool counts_failed_scans = false;
        // Library errors go to the error collector with their type and classification.
        bool collects_errors = false;
        // Timing cells in fixed notation with 2 decimals.
        bool fixed_timing = false;
        // The "Training", "Find gap" and "Find sample" buttons and the result label.
        bool offers_searches = true;
        // The older USB-only library: no "Connect" choice, no IP column, its own status texts,
        // detector names for sensor types 1 to 10 only, no high-resolution converter, counts from 0
        // to 40000, no auxiliary windows, and a "call measure" box before the master starts a
        // synchronised run.
        bool usb_only_library = false;
    };
    window_manner manner;
    // Applies the manner's visible parts; a sibling calls it after setting the manner.
    void apply_manner();
    // Shows a library error (into the error collector first when the manner says so).
    void report_error(const QString& text, int32_t type, int32_t classification);
    // Starts a search or training of mode with limit scans.
    bool start_search(int32_t mode, int32_t limit);
    void write_grid_headers();
    // AVS_StopMeasure for every opened device, errors shown.
    void stop_open_devices();
    QString device_status_text(uint8_t status) const;
    // Called after a device's scan has been kept.
    virtual void scan_kept(int32_t /*device*/) {}

    bool event(QEvent* e) override;

private:
    void build_window();
    bool row_is_in_use(int row) const;
    // Shows the auxiliary window for the device of the selected row (the first without a
    // selection), which becomes m_DeviceHandle; refused unless that device is activated.
    void open_auxiliary_window(QWidget* (*window)());
    void update_start_buttons();
    void store_values(int32_t device, const double* values);
    void store_wavelengths(int32_t device);
    void store_scan(int32_t device, const double* values);
    void training_step(float average);
    void gap_search_step(const double* values, float average);
    void sample_search_step(const double* values, float average);
    // Keeps the scan as the first device's with its wavelengths, and stops the run.
    void end_search_with(const double* values);
    void write_timing_row(int32_t device, uint32_t difference);
    void draw_scan(int32_t device, const double* values);
    bool run_is_complete() const;
    // Waits in steps of step_ms while the run is on; false when it ran past its time.
    bool wait_for_run(int32_t step_ms, int64_t bound_ms);
    int64_t run_time_bound(int32_t scans) const;

    avs_calls& library() const { return library_(); }

    avs_calls& (*const library_)();
    std::vector<double> scope_;
    // Between the start of a run and its end; scans arriving outside a run are dropped.
    bool run_active_ = false;
    // "Nr Of Scans" and "Update table below every" as the run started.
    int32_t run_scans_ = 0;
    int32_t run_update_every_ = 1;
};
