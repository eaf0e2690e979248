#include "acquire/keldo_main_window.h"

#include "acquire/spectrometer_list.h"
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

void Tkeldo_main_window::execute_script_by_name(const QString& name)
{
    views->execute_script_by_name(name);
}

void Tkeldo_main_window::opc_send_integer(const QString& device_name, const QString& tag, int32_t value)
{
    the_spectrometers().opc_send_integer(device_name, tag, value);
}

void Tkeldo_main_window::opc_send_boolean(const QString& device_name, const QString& tag, bool value)
{
    the_spectrometers().opc_send_boolean(device_name, tag, value);
}

void Tkeldo_main_window::acquire_spectra()
{
    refuse(QStringLiteral("Acquisition"));
}

void Tkeldo_main_window::acquire_dark_spectra()
{
    refuse(QStringLiteral("Acquisition of dark spectra"));
}

void Tkeldo_main_window::acquire_reference_spectra()
{
    refuse(QStringLiteral("Acquisition of reference spectra"));
}

void Tkeldo_main_window::process_automation_step()
{
    refuse(QStringLiteral("The automation timer"));
}
