#include "acquire/file_scan_spectrometer.h"

#include "acquire/file_import_raw_data.h"
#include "acquire/file_import_spectrometer.h"

file_scan_spectrometer::file_scan_spectrometer(QWidget* parent_window)
    : generic_spectrometer(parent_window), the_spectrometer(std::make_unique<Tfile_import_raw_data_spectrometer>(parent_window))
{
    type_spec.assign(QStringLiteral("File scan"));
    no_spectra = 1;
    ellipsometry = false;
    the_spectrometer->setWindowTitle(name());
}

file_scan_spectrometer::~file_scan_spectrometer() = default;

void file_scan_spectrometer::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    the_spectrometer->store_config(stream);
}

void file_scan_spectrometer::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    the_spectrometer->load_config(stream);
}

void file_scan_spectrometer::edit()
{
    the_spectrometer->show();
}

QString file_scan_spectrometer::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

void file_scan_spectrometer::acquire()
{
    the_spectrometer->ReflectanceClick();
}

void file_scan_spectrometer::dark_spectrum()
{
    the_spectrometer->DarkSpectrumClick();
}

void file_scan_spectrometer::reference_spectrum()
{
    the_spectrometer->BackgroundClick();
}

void file_scan_spectrometer::save_spectrum()
{
    the_spectrometer->Export1Click();
}

void file_scan_spectrometer::export_spectrum(float& first_x, float& last_x, int32_t& number_of_points,
                                             spec_unit_type& unit, std::vector<float>& data, int32_t recording)
{
    export_window_spectrum(*the_spectrometer, first_x, last_x, number_of_points, unit, data, recording);
}

float file_scan_spectrometer::get_value(float wavenumber)
{
    return the_spectrometer->interpol(wavenumber);
}

QWidget* file_scan_spectrometer::get_subobject()
{
    return the_spectrometer.get();
}

void file_scan_spectrometer::set_new_name(const QString& new_name)
{
    generic_spectrometer::set_new_name(new_name);
    the_spectrometer->setWindowTitle(new_name);
}
