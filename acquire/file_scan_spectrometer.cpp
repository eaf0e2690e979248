#include "acquire/file_scan_spectrometer.h"

#include "acquire/file_import_raw_data.h"

file_scan_spectrometer::file_scan_spectrometer(QWidget* parent_window)
    : window_device(parent_window), the_spectrometer(std::make_unique<Tfile_import_raw_data_spectrometer>(parent_window))
{
    type_spec.assign(QStringLiteral("File scan"));
    no_spectra = 1;
    ellipsometry = false;
    the_spectrometer->setWindowTitle(name());
}

file_scan_spectrometer::~file_scan_spectrometer() = default;

void file_scan_spectrometer::store_config(QIODevice& stream)
{
    window_device::store_config(stream);
    the_spectrometer->store_config(stream);
}

void file_scan_spectrometer::load_config(QIODevice& stream)
{
    window_device::load_config(stream);
    the_spectrometer->load_config(stream);
}

Tgeneric_y_field& file_scan_spectrometer::window() const
{
    return *the_spectrometer;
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

