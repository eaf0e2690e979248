#pragma once

// The tiny instrument libraries the build makes for the tests (test_support/instrument_libraries),
// and settings that choose a layer's source for the life of a test.

#include <QString>

// The library file of that name, e.g. "tiny_tec5" or "tiny_tec5_lacking".
QString instrument_library_file(const QString& name);
// Writes a text file of that name into the folder, for a layer to be given as its library; its path.
QString write_file_that_is_no_library(const QString& folder, const QString& name);

// A library file opened by the test itself, so that it stays loaded, with its state, while a layer
// opens and refuses it; a file that does not load holds nothing.
class held_library {
public:
    explicit held_library(const QString& file);
    ~held_library();
    held_library(const held_library&) = delete;
    held_library& operator=(const held_library&) = delete;
    // The entry point of that name; null when the file lacks it or did not load.
    template <class function>
    function* control(const char* name) const
    {
        return reinterpret_cast<function*>(address_of(name));
    }
    // How often the tiny library's maker entry points were called; -1 when it does not count them.
    int32_t calls() const;

private:
    void* address_of(const char* name) const;
    void* handle_;
};

// Writes "instrument_libraries.ini" with one layer's line and makes the layers read it again; the
// file goes away with the object.
class instrument_library_setting {
public:
    instrument_library_setting(const QString& layer, const QString& value);
    ~instrument_library_setting();
    instrument_library_setting(const instrument_library_setting&) = delete;
    instrument_library_setting& operator=(const instrument_library_setting&) = delete;
};
