#pragma once

// Tmain: the window every older spectrometer driver derives from. It is itself a spectrum window
// that shows the last result (reflectance, transmittance, emission or raw counts) and keeps four
// auxiliary spectra around it: dark, background, correction factor and the raw detector signal.
// One measurement cycle (record_data) fetches a raw spectrum from the driver (raw_spectrum) or,
// while the spectrometer is not ready, simulates one, and evaluates it by the measurement kind
// (typ). Around the cycle: continuous recording on a timer with automatic export, the stability
// check with learning of dark and background (main_unit_stability.cpp), HDR measurement over
// several dynamic ranges (main_unit_hdr.cpp), signal checks, signal logs and the correction
// settings (main_unit_signal_checks.cpp), and one settings stream (main_unit_stream.cpp).
//
// A driver replaces raw_spectrum (fill raw, set min_signal and max_signal) and whichever further
// virtual operations it needs; the virtual operations below keep their order.

#include "objects/exchange/poi_spectrum_ring_buffer.h"
#include "objects/fields/generic_y_field.h"
#include "platform/spectrometer_simulator/measured_scene.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;

// Measurement kinds of the older driver windows.
namespace measurement_kind {
inline constexpr int32_t reflectance = 1;
inline constexpr int32_t transmittance = 2;
inline constexpr int32_t emission = 3;
inline constexpr int32_t dark = 4;
inline constexpr int32_t background = 5;
inline constexpr int32_t raw = 6;
// 100 + r, 200 + r and 300 + r: HDR dark, reference and sample of dynamic range r (1 to 99).
inline constexpr int32_t hdr_dark = 100;
inline constexpr int32_t hdr_reference = 200;
inline constexpr int32_t hdr_sample = 300;
}  // namespace measurement_kind

// What a recording of the measurement kind has in front of the probe: the closed shutter for a
// dark, the reference standard for a background, the sample otherwise.
measured_scene scene_of_measurement_kind(int32_t kind);

// Classifications of the stability check.
namespace stability_class {
inline constexpr int32_t instable = -1;
inline constexpr int32_t sample = 0;
inline constexpr int32_t background = 1;
inline constexpr int32_t dark = 2;
}  // namespace stability_class

class Tmain : public Tgeneric_y_field {
    Q_OBJECT

public:
    // The driver window of drivers that need a process-wide handle to it; they set it at creation.
    static inline Tmain* main = nullptr;

    explicit Tmain(QWidget* owner = nullptr);
    ~Tmain() override;
    Tmain(const Tmain&) = delete;
    Tmain& operator=(const Tmain&) = delete;

    // ---- Spectra ----
    std::unique_ptr<Tgeneric_y_field> dark;
    std::unique_ptr<Tgeneric_y_field> ref;
    std::unique_ptr<Tgeneric_y_field> corr;
    std::unique_ptr<Tgeneric_y_field> raw;
    std::vector<float> accumulated_spectral_data;

    // ---- Cycle state ----
    bool busy = false;
    bool data_ready = false;
    // Runs a recording command of the window; true when it delivered new data.
    bool delivers(const std::function<void()>& recording);
    bool OK = false;
    int32_t typ = measurement_kind::reflectance;
    int32_t spectrum_accumulation_counter = 0;
    int32_t type_of_error = 0;
    int32_t file_count = 1;

    // ---- Device ----
    float dev_min = 400.0f;
    float dev_max = 900.0f;
    int32_t dev_nop = 512;
    spec_unit_type dev_spec = spec_unit_type::nanometer;
    bool spectrometer_ready = false;
    bool dark_ok = false;
    bool signal_ok = false;
    bool background_ok = false;
    QString import_wavelengths_file;
    // The raw counts and the result for automation clients, dev_nop values each.
    std::vector<float> ole_raw_data;
    std::vector<float> ole_spectral_points;
    int32_t min_signal = 0;
    int32_t max_signal = 0;
    int32_t dark_min = 0;
    int32_t dark_max = 0;
    int32_t background_min = 0;
    int32_t background_max = 0;
    int32_t signal_min = 0;
    int32_t signal_max = 0;
    int32_t time_out_check_ms = 100;
    int32_t time_out_check_repetitions = 50;

    // ---- Signal checks (main_unit_signal_checks.cpp) ----
    float overload_threshold = 0.0f;
    float check_range_minimum = 0.0f;
    float check_range_maximum = 0.0f;
    float tolerated_dark_average_minimum = 0.0f;
    float tolerated_dark_average_maximum = 0.0f;
    float tolerated_background_average_minimum = 0.0f;
    float tolerated_background_average_maximum = 0.0f;
    bool log_dark_signal = false;
    bool log_background_signal = false;
    bool log_sample_signal = false;
    float average_dark_signal = 0.0f;
    float average_background_signal = 0.0f;
    float average_sample_signal = 0.0f;

    // ---- Stability check (main_unit_stability.cpp) ----
    bool stability_check = false;
    bool learning = false;
    bool learning_first_round = false;
    float stability_check_difference = 0.0f;
    int32_t stability_check_classification = stability_class::sample;
    std::unique_ptr<poi_spectrum_ring_buffer> ring_buffer;

    // ---- HDR (main_unit_hdr.cpp) ----
    int32_t hdr_no_dynamic_ranges = 0;
    int32_t hdr_max_counts = 0;
    // Per dynamic range the truncated raw counts of its last measurement of that kind.
    std::vector<std::vector<int32_t>> hdr_dark;
    std::vector<std::vector<int32_t>> hdr_reference;
    std::vector<std::vector<int32_t>> hdr_sample;
    std::vector<int32_t> hdr_integration_time;
    std::vector<int32_t> hdr_averaging;

    // ---- Corrections (main_unit_signal_checks.cpp) ----
    bool apply_nonlinearity_correction = false;
    bool dynamic_dark_correction = false;
    float nonlinearity_coefficient_1 = 0.0f;
    float nonlinearity_coefficient_2 = 0.0f;
    float nonlinearity_coefficient_3 = 0.0f;
    int32_t dark_signal_correction_center_point = 0;
    int32_t dark_signal_correction_range = 0;
    float dark_signal_factor = 1.0f;
    int32_t glass_gap_training_scans = 0;
    int32_t glass_gap_max_reference_scans = 0;
    int32_t glass_gap_max_sample_scans = 0;
    float glass_gap_avg_signal_threshold = 0.0f;
    float straylight_min = 0.0f;
    float straylight_max = 0.0f;
    float straylight_factor = 0.0f;

    // ---- Components ----
    QToolButton* Reflectance;
    QToolButton* Transmittance;
    QToolButton* Emission;
    QToolButton* DarkSpectrum;
    QToolButton* Background;
    QToolButton* timer_led;
    QToolButton* conf_button;
    QToolButton* scan_button;
    QToolButton* learn_button;
    QLabel* last_filename;
    QLabel* dark_ok_label;
    QLabel* background_ok_label;
    QLabel* signal_ok_label;
    QLabel* stability_check_label;
    QTimer* Timer2;
    QMenu* Show1;
    QMenu* Timer1;
    QAction* timer_reflectance;
    QAction* timer_transmittance;
    QAction* timer_emission;
    QAction* export_to_file;
    QAction* increment_filename;
    QMenu* Test1;
    QMenu* Options1;
    QAction* log_dark_item;
    QAction* log_background_item;
    QAction* log_sample_item;
    QAction* dynamic_dark_item;
    QAction* nonlinearity_item;
    QAction* stability_active_item;

    // ---- Virtual operations, in this order ----
    virtual void DarkSpectrum1Click();
    virtual void ReferenceSpectrum1Click();
    virtual void CorrectionSpectrum1Click();
    virtual void Parameters1Click();
    virtual void RawSpectrum1Click();
    // "Error! Type: " and type_of_error.
    virtual void show_error();
    virtual void get_OK();
    virtual void DarkSpectrumClick();
    virtual void EmissionClick();
    virtual void ReflectanceClick();
    virtual void TransmittanceClick();
    virtual void BackgroundClick();
    // Empties the ring buffer when the stability check is on, starts Timer2 and restarts the export
    // counter at 1.
    virtual void start_continuous_recording();
    virtual void stop_continuous_recording();
    // The spectrum window's export, then last_filename names the file.
    virtual void Export1Click();
    // One step of continuous recording: the kind checked in the Timer menu. A step that showed a
    // message ends continuous recording (and a scan or learning run), so that a fault is told once.
    virtual void Timer2Timer();
    // "No parameters to edit!", then the spectrometer counts as ready.
    virtual void edit_parameters();
    // One measurement cycle; a simulated one while the spectrometer is not ready. A cycle running
    // already (a driver waiting for its hardware handles events) makes a second call do nothing.
    virtual void record_data();
    // The automatic export of continuous recording.
    virtual void export_data();
    // raw over the device range with 100 + 10000 r counts, r uniform in [0, 1).
    virtual void raw_spectrum();
    // A driver's start of a measurement: raw_spectrum with the window busy, and true. A call while
    // busy (through the message pump of a running measurement) instead fills the spectrum with the
    // neutral value of the measurement kind (ones for a background, zeros else) and answers false.
    bool start_raw_spectrum();
    virtual float single_wavelength(int32_t kind, float wavelength, bool update);
    // The overload, dark and background checks after a cycle, with the raw extremes.
    virtual void check_signal(float a, float b);
    // The spectrum window's import into corr (dark, ref), then times the factor.
    virtual void import_correction_spectrum(const QString& file_name, int32_t format, int32_t option, float factor);
    virtual void import_dark_spectrum(const QString& file_name, int32_t format, int32_t option, float factor);
    virtual void import_background_spectrum(const QString& file_name, int32_t format, int32_t option, float factor);
    // The writer of the export format (numbered as the export dialog's filters).
    virtual void export_correction_spectrum(const QString& file_name, int32_t format);
    virtual void export_dark_spectrum(const QString& file_name, int32_t format);
    virtual void export_background_spectrum(const QString& file_name, int32_t format);
    virtual void set_integration_time(int32_t milliseconds);
    virtual void set_averaging(int32_t scans);
    // Weight of a reference count in the HDR average.
    virtual float hdr_weight(int32_t counts);
    virtual void acquire_dark();
    virtual void acquire_background();
    virtual void acquire_sample();

    // ---- Evaluation ----
    // raw evaluated by typ with the dark factor of compute_dark_signal_factor.
    void take_raw_data();
    void copy_raw_data_to_y_data();
    // (raw - dark) / (background - dark) point by point; 0 where background and dark are equal.
    void copy_spectrum_to_y_data();
    // After a driver set dev_min, dev_max, dev_nop and dev_spec: spectrum, dark and raw zero, ref
    // one over that range, all four scaled and the automation arrays sized.
    void initialize_subobjects();
    // The device range becomes the window's: minimum, maximum, number of points and unit.
    void take_window_range_as_device_range();
    // Largest, smallest and average value of raw; 0 while it is empty.
    float raw_maximum() const;
    float raw_minimum() const;
    float raw_average() const;
    // y_data becomes the integrating-sphere ratio b2 * b3 / b1 / b4 of the spectrum buffers, times corr when
    // asked; zeros with fewer than five buffers, and refused with a message while buffers 1 to 4 do not cover
    // every point or buffer 1 or 4 holds a zero.
    void compute_integrating_sphere_ratio(const std::vector<std::vector<float>>& buffers, bool with_correction);
    void add_to_accumulated_spectral_data(const Tgeneric_y_field& field);
    void copy_accumulated_spectral_data_to_object(std::vector<float>& target) const;
    void set_accumulated_spectral_data_to_zero();

    // ---- Continuous recording ----
    // The Timer menu's "Interval": asked until the answer is a whole number.
    void set_timer_interval();
    void timer_ledClick();
    // The file the next automatic export writes: the export dialog's, with the five-digit counter
    // before the extension when "Increment filename" is checked.
    QString automatic_export_file_name() const;

    // ---- Stability check and learning ----
    void initialize_ring_buffer();
    void do_stability_check_on_new_raw_data(bool& stable);
    void start_scan();
    void stop_scan();
    void start_learn();
    void stop_learn();
    void start_external_scan();
    void start_external_learn();
    void scan_buttonClick();
    void learn_buttonClick();
    void toggle_stability_check();
    void update_stability_check_settings();
    static QString stability_check_status(int32_t classification);
    // The ring buffer's dialogs; the buffer is set up again for the device range after a change.
    void buffer_size_dialog();
    void tolerated_deviation_dialog();
    void floating_background_dialog();

    // ---- HDR ----
    void hdr_default_values();
    void hdr_adjust_arrays();
    void hdr_dark_measurement(int32_t range);
    void hdr_reference_measurement(int32_t range);
    void hdr_sample_measurement(int32_t range);
    void hdr_dark_all();
    void hdr_reference_all();
    void hdr_sample_all();
    void compute_hdr_spectrum();
    // The "HDR parameters" dialog; Cancel keeps the settings.
    void edit_hdr_parameters();

    // ---- Signal checks, logs, corrections ----
    // The average of a spectrum over the check range; the value at the position for a range of
    // zero width.
    float check_range_average(const Tgeneric_y_field& spectrum) const;
    int32_t dark_signal_check();
    int32_t background_signal_check();
    bool raw_signal_check();
    void sample_logging_on();
    void sample_logging_off();
    void compute_dark_signal_factor();
    void subtract_straylight_from_raw_signal();
    void show_straylight_correction();
    // The defaults of a new window, also given to files older than the blocks that store them.
    void signal_check_set_default_values();
    void straylight_set_default_values();
    void nonlinearity_coefficients_set_default_values();
    void dynamic_dark_correction_set_default_values();
    void glass_gap_set_default_values();
    // The log file of a switch: caption + " dark signal.txt" and so on, in the per-user folder.
    QString dark_log_file() const;
    QString background_log_file() const;
    QString sample_log_file() const;
    // The Options menu's input boxes.
    void edit_overload_threshold();
    // The boxes of the check range and the tolerated bands, in the menu's order.
    enum class check_setting { range_minimum, range_maximum, dark_minimum, dark_maximum, background_minimum,
                               background_maximum };
    void edit_check_setting(check_setting setting);
    void edit_nonlinearity_coefficient(int32_t number);
    void edit_dark_correction_center_point();
    void edit_dark_correction_range();
    void edit_glass_gap_training_scans();
    void edit_glass_gap_max_reference_scans();
    void edit_glass_gap_max_sample_scans();
    void edit_glass_gap_threshold();
    void edit_straylight_correction();
    void toggle_nonlinearity_correction();
    void toggle_dynamic_dark_correction();
    void toggle_log_dark_signal();
    void toggle_log_background_signal();
    void toggle_log_sample_signal();

    // ---- Settings stream ----
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

private:
    void build_window();
    void build_show_and_timer_menus();
    void build_options_menu();
    void build_stability_menu(QMenu& options);
    // The measurement of a kind, then the y axis named (unit as given).
    void measure_and_name_axis(int32_t kind, const QString& axis_text, const QString& unit);
    // The cycle of a spectrometer that is not ready.
    void simulated_cycle();
    // raw_spectrum while the simulated instruments are told what the measurement kind puts in front
    // of the probe (platform/spectrometer_simulator/measured_scene.h).
    void measure_raw_spectrum();
    void evaluate_against_background(bool with_correction);
    // The average of raw over the check range into the kind's field, and its log line.
    void note_check_range_average();
    void store_hdr_counts();
    // The scanning and learning decisions on a stable spectrum (raw already averaged): dark when it
    // matches the saved dark (and the dynamic dark correction is off), else background when it
    // matches the saved background, else sample.
    void classify_learned_spectrum();
    void classify_stable_spectrum(bool dark_matches, bool background_matches);
    void save_ring_buffer_dark();
    void update_reference_from_ring_buffer();
    void set_scan_learn_state(bool scanning, bool learn);
    // Stops continuous recording: through "Stop" of a running scan or learning run, so that the
    // buttons read "Scan" and "Learn" again.
    void end_continuous_recording();
    void follow_loaded_switches();
};
