#include "acquire/eta_devices.h"

#include "acquire/device_kinds.h"
#include "acquire/eta_2005_unit.h"

eta_spectrometer::eta_spectrometer(QWidget* parent_window) : driver_window_device(parent_window)
{
    type_spec.assign(QStringLiteral("Eta-Optik reflectance"));
    no_spectra = 1;
    ellipsometry = false;
    the_eta_spectrometer = std::make_unique<Teta_main>(parent);
    set_new_name(QStringLiteral("Dummy name"));
}

eta_spectrometer::~eta_spectrometer() = default;

Tmain& eta_spectrometer::driver() const
{
    return *the_eta_spectrometer;
}

void eta_spectrometer::load_config(QIODevice& stream)
{
    window_device::load_config(stream);
    the_eta_spectrometer->load_config(stream);
}

eta_2005_spectrometer::eta_2005_spectrometer(QWidget* parent_window) : eta_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Eta-Optik 2005"));
    the_eta_spectrometer = std::make_unique<Teta_2005>(parent);
    the_eta_spectrometer->setWindowTitle(object_name);
}

QString eta_2005_spectrometer::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Corrected spectrum") : QString();
}

eta_spectrometer_t::eta_spectrometer_t(QWidget* parent_window) : eta_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Eta-Optik transmittance"));
}

bool eta_spectrometer_t::acquire()
{
    Teta_main& window = *the_eta_spectrometer;
    return window.delivers([&window] { window.TransmittanceClick(); });
}

QString eta_spectrometer_t::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Transmittance") : QString();
}

void provide_eta_kinds()
{
    provide_device_kind(QStringLiteral("eta_spectrometer"), [] { return std::make_unique<eta_spectrometer>(); });
    provide_device_kind(QStringLiteral("eta_2005_spectrometer"),
                        [] { return std::make_unique<eta_2005_spectrometer>(); });
    provide_device_kind(QStringLiteral("eta_spectrometer_t"), [] { return std::make_unique<eta_spectrometer_t>(); });
}
