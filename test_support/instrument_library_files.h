#pragma once

// The tiny instrument libraries the build makes for the tests (test_support/instrument_libraries),
// and settings that choose a layer's source for the life of a test.

#include <QString>

// The library file of that name, e.g. "tiny_tec5" or "tiny_tec5_lacking".
QString instrument_library_file(const QString& name);

// Writes "instrument_libraries.ini" with one layer's line and makes the layers read it again; the
// file goes away with the object.
class instrument_library_setting {
public:
    instrument_library_setting(const QString& layer, const QString& value);
    ~instrument_library_setting();
    instrument_library_setting(const instrument_library_setting&) = delete;
    instrument_library_setting& operator=(const instrument_library_setting&) = delete;
};
