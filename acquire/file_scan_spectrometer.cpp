#include "acquire/file_scan_spectrometer.h"

#include "acquire/file_import_raw_data.h"

file_scan_spectrometer::file_scan_spectrometer(QWidget* parent_window)
    : driver_window_device(parent_window),
      the_spectrometer(std::make_unique<Tfile_import_raw_data_spectrometer>(parent_window))
{
    type_spec.assign(QStringLiteral("File scan"));
    no_spectra = 1;
    ellipsometry = false;
    the_spectrometer->setWindowTitle(name());
}

file_scan_spectrometer::~file_scan_spectrometer() = default;

Tmain& file_scan_spectrometer::driver() const
{
    return *the_spectrometer;
}
