#pragma once

// The engine main window as the acquisition devices and their list use it. The engine main window
// implements it and registers itself in the_engine_main_window when it is created; tests register
// a stand-in of their own.

#include <QString>

#include <cstdint>

class generic_keldo_object;
class nv_spectrometer_list;

class engine_main_window {
public:
    virtual ~engine_main_window() = default;

    // The main window as an object: the owner of its device list. A device's owner is the engine
    // main window exactly when it is this object.
    virtual generic_keldo_object& window_object() = 0;
    // The engine's one device list ("Spectrometer list").
    virtual nv_spectrometer_list& the_spectrometers() = 0;

    // ---- What devices ask of the engine ----
    // The value of a number, a constant formula, a master or fit parameter, or an object(argument)
    // term; 0 when none of these answers.
    virtual long double value_from_name(const QString& text) = 0;
    // Runs every script element of that name (letter case aside) held in the engine's views.
    virtual void execute_script_by_name(const QString& name) = 0;
    // Recompute the model, redraw it.
    virtual void update_data() = 0;
    virtual void update_plot() = 0;
    // Passed to the device list's operations of the same names.
    virtual void opc_send_integer(const QString& device_name, const QString& tag, int32_t value) = 0;
    virtual void opc_send_boolean(const QString& device_name, const QString& tag, bool value) = 0;

    // ---- How the engine drives its devices ----
    // Unless a global fit runs: acquire on every device whose automation flag is on, in list
    // order; every spectrum fetches its assigned recording; save_spectrum on the same devices when
    // saving of acquired spectra is on; then recomputation and drawing.
    virtual void acquire_spectra() = 0;
    // Unless a global fit runs: dark_spectrum (reference_spectrum) on every device of the list.
    virtual void acquire_dark_spectra() = 0;
    virtual void acquire_reference_spectra() = 0;
    // One automation step, ending with the device list's execute_triggers.
    virtual void process_automation_step() = 0;
};

// The engine main window while it exists, else null.
inline engine_main_window* the_engine_main_window = nullptr;
