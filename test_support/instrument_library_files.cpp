/*
 * Builds the paths of test libraries, switches layers to them through the settings file, and opens
 * a library directly to look up its functions. Setting objects share one file, so the end of one
 * removes it for any other still alive.
 */
#include "test_support/instrument_library_files.h"

#include "platform/spectrometer_simulator/instrument_libraries.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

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

QString write_file_that_is_no_library(const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    QFile text(path);
    if (text.open(QIODevice::WriteOnly))
        text.write("not a library\n");
    return path;
}

// RTLD_NOW makes unresolved symbols fail the opening here, leaving a null handle.
held_library::held_library(const QString& file)
    : handle_(dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL))
{
}

held_library::~held_library()
{
    if (handle_)
        dlclose(handle_);
}

void* held_library::address_of(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

int32_t held_library::calls() const
{
    // dlopen gives the already loaded copy for the same file, so this count includes calls made
    // through a layer's own handle.
    auto* count = control<int32_t()>("tiny_library_calls");
    return count ? count() : -1;
}
