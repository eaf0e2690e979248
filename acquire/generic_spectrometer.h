#pragma once

// The base of every acquisition device: spectrometers, file and virtual data sources, the script
// trigger and the hardware controllers. A device is a plain object owned by the engine's device
// list (nv_spectrometer_list), which makes it from its kind name, stores it with the engine
// configuration and finds it by its name. The engine reaches a device only through the virtual
// operations below, in this order; kinds override what they need and add their own operations
// behind them. The base class is itself a kind, the "Dummy spectrometer", which answers with fixed
// or random test values.

#include "objects/nv_generic_keldo_object.h"
#include "spectra/spectrometer_device.h"
#include "views/view_devices.h"

#include <QIODevice>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <vector>

class QWidget;
class engine_main_window;

// Kinds that open hardware connections while their configuration is read leave the hardware
// untouched while this is off. On when the program starts.
extern bool initizaliz_hardware_components_when_loading;

// The colours of a device's row in the device list.
inline constexpr color_ref device_colour_automation_on = 0x000000FF;
inline constexpr color_ref device_colour_automation_off = 0x00C0C0C0;

class generic_spectrometer : public nv_generic_keldo_object, public spectrometer_device, public view_device {
public:
    // Named "Dummy name", of kind "Dummy spectrometer", with two recordings; the_boss stays empty
    // until the list sets it.
    explicit generic_spectrometer(QWidget* parent_window = nullptr);
    // Takes the device's tree node (with its children) out of the tree.
    ~generic_spectrometer() override;

    // The engine main window owning the device's list; null when the list has another owner.
    engine_main_window* the_boss = nullptr;
    // The window kinds create their driver windows with.
    QWidget* parent = nullptr;
    int32_t no_spectra = 2;
    bool ellipsometry = false;
    // Numbered buffers that kinds fill with acquire_1 to acquire_9; buffer 0 carries no data of
    // its own.
    std::vector<std::vector<float>> spectrum_buffer;
    bool acquire_at_automation_steps = true;
    // my_gettickcount at the last stored calibration; not stored.
    int64_t ms_after_windows_start_at_last_calibration = 0;
    // A new calibration is due this many seconds after the last one; 0 or less: never.
    int32_t tolerated_number_of_seconds_after_calibration = 0;

    QString name() const override { return object_name; }

    // ---- The device operations, in this order ----
    // The base block of the device stream; kinds append their own block.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    virtual void edit();
    void view_edit() override;
    // An edited cell of the device's row: column 1 renames the device (true); others answer false.
    virtual bool accept_value(int32_t column, const QString& text);
    // 1 "First", 2 "Second", others empty.
    QString name_of_spectrum(int32_t recording) const override;
    int32_t recording_count() const override { return no_spectra; }
    // Records a new spectrum; false when the device was to deliver one and did not (it has said
    // why). A device without spectra of its own has nothing to miss and answers true.
    virtual bool acquire() { return true; }
    virtual void acquire_1();
    virtual void acquire_2();
    virtual void acquire_3();
    virtual void acquire_4();
    virtual void acquire_5();
    virtual void acquire_6();
    virtual void acquire_7();
    virtual void acquire_8();
    virtual void acquire_9();
    virtual void acquire_emission() {}
    virtual void acquire_spectrum_buffer(int32_t) {}
    virtual void set_spectrum_buffer_to_zero(int32_t) {}
    virtual void compute_integrating_sphere_transmittance() {}
    virtual void compute_integrating_sphere_reflectance() {}
    virtual void compute_integrating_sphere_reflectance_subtract_straylight() {}
    virtual void compute_1_9_2_9() {}
    virtual void compute_3_9_4_9() {}
    virtual void compute_5_9_6_9() {}
    virtual void compute_7_9_8_9() {}
    virtual void save_spectrum() {}
    void dark_spectrum() override {}
    void reference_spectrum() override {}
    // 200 points from 400 to 700 nm: recording 1 0.3 + 0.01 r, recording 2 0.5 + 0.1 r per point
    // (r uniform in [0, 1)); other recordings only size the array (kept values stay, new ones 0).
    void export_spectrum(float& first_x, float& last_x, int32_t& number_of_points, spec_unit_type& unit,
                         std::vector<float>& data, int32_t recording) override;
    // Only the virtual spectrometer measures a spectrum handed to it; a spectrum asks first and
    // hands it nothing otherwise.
    bool returns_given_spectrum() const override { return false; }
    void acquire_given_spectrum(float, float, int32_t, spec_unit_type, const std::vector<float>&) override {}
    virtual float get_value(float) { return 0.0f; }
    virtual float count_maximum() { return 1.0f; }
    virtual float count_minimum() { return 0.0f; }
    virtual float count_average() { return 0.5f; }
    // The device's node under the parent, with one child per recording.
    void create_treeview_item(QTreeWidgetItem* parent_node) override;
    virtual QWidget* get_subobject() { return nullptr; }
    virtual void import_correction_spectrum(const QString&, int32_t, int32_t, float) {}
    virtual void import_dark_spectrum(const QString&, int32_t, int32_t, float) {}
    virtual void import_background_spectrum(const QString&, int32_t, int32_t, float) {}
    virtual void export_correction_spectrum(const QString&, int32_t) {}
    virtual void export_dark_spectrum(const QString&, int32_t) {}
    virtual void export_background_spectrum(const QString&, int32_t) {}
    // The base command words, when the object name is the device's (letter case and surrounding
    // blanks aside); every matching word runs.
    bool object_command(const QString& object, const QString& command) override;
    // The first base request the request begins with (letter case aside) sets the number; false
    // and the number untouched when none does.
    virtual bool evaluate_request(const QString& request, float& number);
    virtual void debug_info();
    virtual int32_t milliseconds_for_data_acquisition() { return 0; }
    virtual void connect_to_spectrometer_hardware() {}
    // Renames the device and its tree node.
    virtual void set_new_name(const QString& new_name);
    virtual void adjust_data_acquisition_parameters(int32_t, int32_t, int32_t) {}
    virtual void set_integration_time_using_strings(const QString& channel, const QString& number);
    virtual void set_averaging_using_strings(const QString& channel, const QString& number);
    virtual float get_integration_time_using_strings(const QString&) { return 10.0f; }
    virtual int32_t get_averaging_using_strings(const QString&) { return 3; }
    virtual void set_tolerated_minimum_dark_average(const QString& channel, const QString& number);
    virtual void set_tolerated_maximum_dark_average(const QString& channel, const QString& number);
    virtual float get_tolerated_minimum_dark_average(const QString&) { return 0.03f; }
    virtual float get_tolerated_maximum_dark_average(const QString&) { return 23.45f; }
    virtual void set_tolerated_minimum_background_average(const QString& channel, const QString& number);
    virtual void set_tolerated_maximum_background_average(const QString& channel, const QString& number);
    virtual float get_tolerated_minimum_background_average(const QString&) { return 0.06f; }
    virtual float get_tolerated_maximum_background_average(const QString&) { return 21.45f; }
    virtual void set_check_range_minimum(const QString& channel, const QString& number);
    virtual void set_check_range_maximum(const QString& channel, const QString& number);
    virtual float get_check_range_minimum(const QString&) { return 420.0f; }
    virtual float get_check_range_maximum(const QString&) { return 820.0f; }
    virtual void set_overload_threshold(const QString& channel, const QString& number);
    virtual float get_overload_threshold(const QString&) { return 15000.0f; }
    virtual void acquire_dark_by_channel(int32_t channel);
    virtual void acquire_background_by_channel(int32_t channel);
    virtual void acquire_sample_by_channel(int32_t channel);
    virtual int32_t dark_signal_check(int32_t channel);
    virtual int32_t background_signal_check(int32_t channel);
    virtual int32_t raw_signal_check(int32_t channel);
    virtual void sample_logging_on(int32_t channel);
    virtual void sample_logging_off(int32_t channel);
    // A list of 100 single-precision zeros.
    virtual QVariant raw_data(int32_t channel);
    // A list of 100 singles, element i holding 300 + 10 i.
    virtual QVariant spectral_positions(int32_t channel);
    QString status() override { return QStringLiteral("---"); }
    virtual void store_position_dependent_reference(int32_t, float, float, float) {}
    virtual void load_position_dependent_reference(int32_t, float, float, float) {}
    virtual int32_t spectrum_accumulation_count() { return 0; }
    virtual void reset_spectrum_accumulation() {}
    virtual void accumulate_dark_spectrum() {}
    virtual void finalize_dark_spectrum_accumulation() {}
    virtual void accumulate_background_spectrum() {}
    virtual void finalize_background_spectrum_accumulation() {}
    virtual void accumulate_sample_spectrum() {}
    virtual void finalize_sample_spectrum_accumulation() {}

    // ---- Calibration clock ----
    void store_last_calibration_time();
    int32_t seconds_since_last_calibration() const;
    int32_t minutes_since_last_calibration() const;
    // Never negative.
    int32_t seconds_to_next_calibration() const;
    int32_t minutes_to_next_calibration() const;
    // False while the tolerated time is below 1 s; else whether more seconds than that passed.
    bool calibration_needed() const;
    // "Warning: Calibration needs to be re-done" when a calibration is due.
    void check_calibration_time() const;

    // Red while the device acquires at automation steps, silver otherwise.
    color_ref my_color_in_list() const;
    // The spectrum buffers 1 and up into the workbook sheet named like the device.
    void export_spectrum_buffer_data_to_workbook();

private:
    void show_channel_setting(const QString& what, const QString& channel, const QString& number);
    void read_name(QIODevice& stream);
    void read_spectrum_buffers(QIODevice& stream);
};

// A request word and the number a device answers to it.
struct device_request_word {
    const char16_t* word;
    std::function<float(generic_spectrometer&)> number;
};

// The first word the request begins with (letter case aside, trailing text allowed) sets the
// number; false and the number untouched when none does.
bool answer_request(generic_spectrometer& device, const std::vector<device_request_word>& words,
                    const QString& request, float& number);
