#pragma once

// The engine main window completed by the device layer: the same window, whose device list is the
// real one and which answers the devices' questions (engine_main_window). The engine program
// creates this class; the engine itself knows only TKELDO_98_main.

#include "acquire/engine_main_window.h"
#include "engine/keldo_98_main.h"

class generic_spectrometer;
class nv_spectrometer_list;

class Tkeldo_main_window final : public TKELDO_98_main, public engine_main_window {
    Q_OBJECT

public:
    explicit Tkeldo_main_window(QWidget* owner = nullptr);
    ~Tkeldo_main_window() override;

    generic_keldo_object& window_object() override { return *this; }
    nv_spectrometer_list& the_spectrometers() override;
    long double value_from_name(const QString& text) override { return TKELDO_98_main::value_from_name(text); }
    void execute_script_by_name(const QString& name) override { TKELDO_98_main::execute_script_by_name(name); }
    void update_data() override { TKELDO_98_main::update_data(); }
    void update_plot() override { TKELDO_98_main::update_plot(); }
    void opc_send_integer(const QString& device_name, const QString& tag, int32_t value) override;
    void opc_send_boolean(const QString& device_name, const QString& tag, bool value) override;
    bool device_calibration_needed(const QString& device_name) override;
    void angle_dependent_reference(bool store, const QString& device_name, int32_t channel, float x,
                                   float y) override;
    float traverse_position(const QString& device_name) override;
    float table_position_x(const QString& device_name) override;
    float table_position_y(const QString& device_name) override;
    void Donotactivatehardwarecomponentswhenloading1Click() override;
    void Activatehardwarecomponentswhenloading1Click() override;
    // Every device set to acquire records, then the spectra take their recordings, are saved,
    // recomputed, drawn and fitted as the settings say; false, without taking anything, when a
    // device delivered no new spectrum or a global fit runs, and false, unfitted, when a save
    // said it failed.
    bool acquire_new_spectra() override;
    // The engine's and the device layer's acquisition are one.
    void acquire_spectra() override { TKELDO_98_main::acquire_spectra(); }
    // The batch fit acquires through the devices as well; false, after saying why, while a fit
    // runs, when no device acquires or when one delivered no new spectrum.
    bool batch_acquire_spectra() override;
    void acquire_dark_spectra() override;
    void acquire_reference_spectra() override;
    void process_automation_step() override { TKELDO_98_main::process_automation_step(); }
    void execute_device_triggers() override;
    QList<script_of_configuration> trigger_scripts() override;
    // The custom acquisition's first step: a running measurement of an Avantes Ethernet two-channel
    // device first in the list is stopped.
    bool bulk_analysis_stop_running_measurement() override;

protected:
    std::unique_ptr<nv_generic_list> make_device_list() override;

private:
    // Unless a global fit runs: the operation on every device, whatever its acquisition flag, under
    // the hourglass (restored also when a device fails).
    void on_every_device(void (generic_spectrometer::*operation)());
};
