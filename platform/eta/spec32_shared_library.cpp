#include "platform/eta/spec32_shared_library.h"

#include "platform/eta/wide_text.h"

const std::array<const char*, spec32_entry_point_count>& spec32_entry_point_names()
{
    static const std::array<const char*, spec32_entry_point_count> names{
        "eta_close", "eta_setcompression",      "eta_get_no_pixels", "eta_getwavelengths",
        "eta_init",  "eta_loadparameterseprom", "eta_measurement",   "eta_setstartpixel"};
    return names;
}

spec32_shared_library::spec32_shared_library(const QString& file)
    : library_(file), entry_points_(library_, spec32_entry_point_names())
{
}

// Only a library with every entry point is ever used (spec32.cpp), so every entry point below is bound.

int16_t spec32_shared_library::init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag,
                                    uint32_t pixels, uint32_t integration_ms, uint32_t scans, uint32_t reserved)
{
    const std::wstring wide_port = wide_text(port);
    using init_call = int16_t(uint32_t, uint32_t, const wchar_t*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t);
    return entry<init_call>(spec32_entry::init)(
        detector, controller, wide_port.c_str(), flag, pixels, integration_ms, scans,
                                     reserved);
}

int32_t spec32_shared_library::get_no_pixels(uint32_t handle)
{
    return entry<int32_t(uint32_t)>(spec32_entry::get_no_pixels)(handle);
}

int32_t spec32_shared_library::loadparameterseprom(uint32_t handle)
{
    return entry<int32_t(uint32_t)>(spec32_entry::loadparameterseprom)(handle);
}

int32_t spec32_shared_library::setstartpixel(uint32_t handle, uint32_t pixel)
{
    return entry<int32_t(uint32_t, uint32_t)>(spec32_entry::setstartpixel)(handle, pixel);
}

int32_t spec32_shared_library::setcompression(uint32_t handle, uint32_t compression)
{
    return entry<int32_t(uint32_t, uint32_t)>(spec32_entry::setcompression)(handle, compression);
}

int32_t spec32_shared_library::getwavelengths(uint32_t handle, std::span<double> wavelengths)
{
    return entry<int32_t(uint32_t, double*, uint32_t)>(spec32_entry::getwavelengths)(
        handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t spec32_shared_library::measurement(uint32_t handle, std::span<double> data, uint32_t mode)
{
    return entry<int32_t(uint32_t, double*, uint32_t, uint32_t)>(spec32_entry::measurement)(
        handle, data.data(), uint32_t(data.size()), mode);
}

void spec32_shared_library::close(uint32_t handle)
{
    entry<void(uint32_t)>(spec32_entry::close)(handle);
}
