#include "acquire/avantes_usb2_vis_nir.h"

#include "acquire/device_kinds.h"

#include <QToolButton>

#include <algorithm>

avantes_usb2_vis_nir::avantes_usb2_vis_nir(QWidget* parent_window) : generic_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("Avantes USB2 Vis/NIR comb."));
    no_spectra = 1;
    ellipsometry = false;
    the_avantes_spectrometers = std::make_unique<Tavantes_main_usb2_vis_nir>(parent);
    the_avantes_spectrometers->setWindowTitle(object_name);
}

avantes_usb2_vis_nir::~avantes_usb2_vis_nir() = default;

void avantes_usb2_vis_nir::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    the_avantes_spectrometers->store_config(stream);
}

void avantes_usb2_vis_nir::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_avantes_spectrometers->setWindowTitle(object_name);
    the_avantes_spectrometers->load_config(stream);
    the_avantes_spectrometers->Initialize_spectrometer();
}

void avantes_usb2_vis_nir::edit()
{
    the_avantes_spectrometers->show();
    the_avantes_spectrometers->raise();
}

bool avantes_usb2_vis_nir::accept_value(int32_t column, const QString& text)
{
    if (!generic_spectrometer::accept_value(column, text))
        return false;
    the_avantes_spectrometers->setWindowTitle(object_name);
    return true;
}

QString avantes_usb2_vis_nir::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool avantes_usb2_vis_nir::acquire()
{
    Tavantes_main_usb2_vis_nir& window = *the_avantes_spectrometers;
    return window.delivers([&window] { window.Reflectance->click(); });
}

void avantes_usb2_vis_nir::save_spectrum()
{
    the_avantes_spectrometers->Export1Click();
}

void avantes_usb2_vis_nir::dark_spectrum()
{
    the_avantes_spectrometers->DarkSpectrum->click();
}

void avantes_usb2_vis_nir::reference_spectrum()
{
    the_avantes_spectrometers->Background->click();
}

void avantes_usb2_vis_nir::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                           spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    const Tavantes_main_usb2_vis_nir& window = *the_avantes_spectrometers;
    first_x = window.min;
    last_x = window.max;
    number_of_points = window.no_points;
    unit = window.spectral_unit;
    data.resize(size_t(std::max(window.no_points, 0)));
    if (recording == 1)
        std::copy_n(window.y_data.begin(), std::min(data.size(), window.y_data.size()), data.begin());
}

float avantes_usb2_vis_nir::get_value(float wavenumber)
{
    return the_avantes_spectrometers->interpol(wavenumber);
}

QWidget* avantes_usb2_vis_nir::get_subobject()
{
    return the_avantes_spectrometers.get();
}

void avantes_usb2_vis_nir::import_correction_spectrum(const QString& file_name, int32_t format, int32_t option,
                                                      float factor)
{
    the_avantes_spectrometers->import_correction_spectrum(file_name, format, option, factor);
}

void provide_avantes_usb2_vis_nir_kind()
{
    provide_device_kind(QStringLiteral("avantes_usb2_vis_nir"), [] { return std::make_unique<avantes_usb2_vis_nir>(); });
}
