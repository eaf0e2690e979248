#include "test_support/instrument_library_files.h"

#include "platform/spectrometer_simulator/instrument_libraries.h"

#include <QFile>

QString instrument_library_file(const QString& name)
{
    return QStringLiteral(TOVRA_INSTRUMENT_LIBRARY_DIRECTORY "/") + name + QStringLiteral(".so");
}

instrument_library_setting::instrument_library_setting(const QString& layer, const QString& value)
{
    write_instrument_libraries({{layer, value}});
    reset_instrument_sources();
}

instrument_library_setting::~instrument_library_setting()
{
    QFile::remove(instrument_libraries_file());
    reset_instrument_sources();
}
