/*
 * Carries the spec32 calls over to C function pointers taken from a library file. The constructor
 * looks the entry points up by name, and the methods then pass their arguments on, turning port
 * text into wchar_t and spans into a pointer with a length. Results come back unchanged, so error
 * codes are the library's own.
 */
#include "platform/eta/spec32_shared_library.h"

#include "platform/eta/wide_text.h"

spec32_shared_library::spec32_shared_library(const QString& file) : library_(file)
{
    // With no file loaded the pointers keep their null defaults; the object can then be asked for
    // library() but must not be called.
    if (!library_.loaded())
        return;
    library_.bind(close_, "eta_close");
    library_.bind(setcompression_, "eta_setcompression");
    library_.bind(get_no_pixels_, "eta_get_no_pixels");
    library_.bind(getwavelengths_, "eta_getwavelengths");
    library_.bind(init_, "eta_init");
    library_.bind(loadparameterseprom_, "eta_loadparameterseprom");
    library_.bind(measurement_, "eta_measurement");
    library_.bind(setstartpixel_, "eta_setstartpixel");
}

// Only a library with every entry point is ever used (spec32.cpp), so every pointer below is bound.

int16_t spec32_shared_library::init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag,
                                    uint32_t pixels, uint32_t integration_ms, uint32_t scans, uint32_t reserved)
{
    // The converted text needs a named variable: the pointer from c_str() is valid only while this
    // string lives, which here is until init_ has returned.
    const std::wstring wide_port = wide_text(port);
    return init_(detector, controller, wide_port.c_str(), flag, pixels, integration_ms, scans, reserved);
}

int32_t spec32_shared_library::get_no_pixels(uint32_t handle)
{
    return get_no_pixels_(handle);
}

int32_t spec32_shared_library::loadparameterseprom(uint32_t handle)
{
    return loadparameterseprom_(handle);
}

int32_t spec32_shared_library::setstartpixel(uint32_t handle, uint32_t pixel)
{
    return setstartpixel_(handle, pixel);
}

int32_t spec32_shared_library::setcompression(uint32_t handle, uint32_t compression)
{
    return setcompression_(handle, compression);
}

int32_t spec32_shared_library::getwavelengths(uint32_t handle, std::span<double> wavelengths)
{
    // The length counts doubles, not bytes.
    return getwavelengths_(handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t spec32_shared_library::measurement(uint32_t handle, std::span<double> data, uint32_t mode)
{
    // The length follows the data pointer, ahead of mode.
    return measurement_(handle, data.data(), uint32_t(data.size()), mode);
}

void spec32_shared_library::close(uint32_t handle)
{
    close_(handle);
}
