#include "acquire/keldo_main_window.h"

#include "acquire/avantes_multi_spectrometer.h"
#include "acquire/device_roles.h"
#include "acquire/generic_spectrometer.h"
#include "acquire/spectrometer_list.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/views_list.h"

Tkeldo_main_window::Tkeldo_main_window(QWidget* owner) : TKELDO_98_main(owner)
{
    the_engine_main_window = this;
}

Tkeldo_main_window::~Tkeldo_main_window()
{
    if (the_engine_main_window == this)
        the_engine_main_window = nullptr;
}

std::unique_ptr<nv_generic_list> Tkeldo_main_window::make_device_list()
{
    return std::make_unique<nv_spectrometer_list>(QStringLiteral("Spectrometer list"));
}

nv_spectrometer_list& Tkeldo_main_window::the_spectrometers()
{
    return static_cast<nv_spectrometer_list&>(*the_spectrometers_list);
}

bool Tkeldo_main_window::device_calibration_needed(const QString& device_name)
{
    return the_spectrometers().calibration_needed(device_name);
}

void Tkeldo_main_window::angle_dependent_reference(bool store, const QString& device_name, int32_t channel, float x,
                                                   float y)
{
    if (store)
        the_spectrometers().store_angle_dependent_reference(device_name, channel, x, y, 0.0f);
    else
        the_spectrometers().load_angle_dependent_reference(device_name, channel, x, y, 0.0f);
}

float Tkeldo_main_window::traverse_position(const QString& device_name)
{
    return the_spectrometers().traverse_position(device_name);
}

float Tkeldo_main_window::table_position_x(const QString& device_name)
{
    return the_spectrometers().table_position_x(device_name);
}

float Tkeldo_main_window::table_position_y(const QString& device_name)
{
    return the_spectrometers().table_position_y(device_name);
}

void Tkeldo_main_window::Donotactivatehardwarecomponentswhenloading1Click()
{
    initizaliz_hardware_components_when_loading = false;
}

void Tkeldo_main_window::Activatehardwarecomponentswhenloading1Click()
{
    initizaliz_hardware_components_when_loading = true;
}

void Tkeldo_main_window::opc_send_integer(const QString& device_name, const QString& tag, int32_t value)
{
    the_spectrometers().opc_send_integer(device_name, tag, value);
}

void Tkeldo_main_window::opc_send_boolean(const QString& device_name, const QString& tag, bool value)
{
    the_spectrometers().opc_send_boolean(device_name, tag, value);
}

bool Tkeldo_main_window::batch_acquire_spectra()
{
    if (global_fitting) {
        show_message(QStringLiteral("Spectra cannot be acquired while a fit runs: stop the fit first."));
        return false;
    }
    nv_spectrometer_list& devices = the_spectrometers();
    bool any_acquires = false;
    for (int32_t i = 0; i < devices.count(); ++i)
        if (generic_spectrometer* device = devices.device(i); device && device->acquire_at_automation_steps)
            any_acquires = true;
    if (!any_acquires) {
        show_message(QStringLiteral("Error: No acquisition device is set to acquire spectra!"));
        return false;
    }
    return acquire_new_spectra();
}

bool Tkeldo_main_window::acquire_new_spectra()
{
    if (global_fitting)
        return false;
    nv_spectrometer_list& devices = the_spectrometers();
    bool delivered = true;
    for (int32_t i = 0; i < devices.count(); ++i)
        if (generic_spectrometer* device = devices.device(i); device && device->acquire_at_automation_steps)
            delivered = device->acquire() && delivered;
    // A device without a new spectrum (it has said why) still holds the previous one, which must
    // be neither taken, saved nor fitted as new.
    if (!delivered) {
        update_plot();
        return false;
    }
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        if (TSpectrum_simulation* spectrum = the_spectra->spectrum(i))
            spectrum->get_acquired_spectrum();
    // A save that failed has said so: these spectra are then neither fitted nor counted as taken.
    const uint64_t said_before = message_boxes_shown();
    if (save_acquired_spectra)
        for (int32_t i = 0; i < devices.count(); ++i)
            if (generic_spectrometer* device = devices.device(i); device && device->acquire_at_automation_steps)
                device->save_spectrum();
    const bool saved = message_boxes_shown() == said_before;
    update_data();
    update_plot();
    if (!saved)
        return false;
    if (start_fit_after_acquire)
        global_start();
    return true;
}

void Tkeldo_main_window::on_every_device(void (generic_spectrometer::*operation)())
{
    if (global_fitting)
        return;
    const wait_cursor hourglass;
    nv_spectrometer_list& devices = the_spectrometers();
    for (int32_t i = 0; i < devices.count(); ++i)
        if (generic_spectrometer* device = devices.device(i))
            (device->*operation)();
}

void Tkeldo_main_window::acquire_dark_spectra()
{
    on_every_device(&generic_spectrometer::dark_spectrum);
}

void Tkeldo_main_window::acquire_reference_spectra()
{
    on_every_device(&generic_spectrometer::reference_spectrum);
}

void Tkeldo_main_window::execute_device_triggers()
{
    the_spectrometers().execute_triggers();
}

QList<script_of_configuration> Tkeldo_main_window::trigger_scripts()
{
    QList<script_of_configuration> scripts;
    nv_spectrometer_list& devices = the_spectrometers();
    for (int32_t i = 0; i < devices.count(); ++i)
        if (const auto* trigger = dynamic_cast<const trigger_device*>(devices.item(i)))
            for (const QString& name : trigger->script_names())
                scripts.append({QStringLiteral("the script \"") + name + QStringLiteral("\" of the trigger device \"") +
                                    devices.item(i)->name() + u'"',
                                views->script_lines(name)});
    return scripts;
}

bool Tkeldo_main_window::bulk_analysis_stop_running_measurement()
{
    auto* first = dynamic_cast<avantes_ethernet_double*>(the_spectrometers().device(0));
    if (!first || !first->the_avantes_spectrometers->measurement_in_progress_flag)
        return false;
    first->the_avantes_spectrometers->btnStopMeasurementClick();
    return true;
}
