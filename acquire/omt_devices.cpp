/*
 * Wraps a Tomt_main window as a device with one recording and hands settings and correction
 * imports on to it. The constructor makes the window before it initializes the hardware, so
 * driver() has a window to return from then on.
 */
#include "acquire/omt_devices.h"

#include "acquire/device_kinds.h"

omt_USB_single::omt_USB_single(QWidget* parent_window) : driver_window_device(parent_window)
{
    type_spec.assign(QStringLiteral("omt USB (single)"));
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 3.48f;
    the_omt_spectrometer = std::make_unique<Tomt_main>(parent);
    set_new_name(QStringLiteral("Dummy name"));
    the_omt_spectrometer->hardware_initialization();
}

omt_USB_single::~omt_USB_single() = default;

Tmain& omt_USB_single::driver() const
{
    return *the_omt_spectrometer;
}

void omt_USB_single::load_config(QIODevice& stream)
{
    // The base part stands first in the stream, so the window can read its own part only after it.
    window_device::load_config(stream);
    the_omt_spectrometer->load_config(stream);
}

QString omt_USB_single::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Channel 1") : QString();
}

void omt_USB_single::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option,
                                                float factor)
{
    the_omt_spectrometer->import_correction_spectrum(file_name, format, option, factor);
}

void provide_omt_kind()
{
    provide_device_kind(QStringLiteral("omt_USB_single"), [] { return std::make_unique<omt_USB_single>(); });
}
