/*
 * Hands the ETASpec_ calls to functions looked up by name in a library file. Binding happens once
 * in the constructor, and each method is then a single call through its pointer. The methods adapt
 * the C++ types to plain C ones, namely text, spans and the pixel count reference, and return the
 * library's result as it is.
 */
#include "platform/eta/specdrv_shared_library.h"

#include "platform/eta/wide_text.h"

specdrv_shared_library::specdrv_shared_library(const QString& file) : library_(file)
{
    // Leaves the pointers null when the file could not be loaded, so the owner must check
    // library() before making calls.
    if (!library_.loaded())
        return;
    // Each name must go with the pointer of the matching signature; several signatures are alike,
    // such as those of ScanDevices and a status call apart from the return type, so a mix-up can
    // be easy to overlook.
    library_.bind(scan_devices_, "ETASpec_ScanDevices");
    library_.bind(get_num_devices_, "ETASpec_GetNumDevices");
    library_.bind(init_params2_, "ETASpec_InitParams2");
    library_.bind(load_parameters_eeprom_, "ETASpec_LoadParametersEEPROM");
    library_.bind(get_number_of_pixel_, "ETASpec_GetNumberOfPixel");
    library_.bind(get_wavelengths_, "ETASpec_GetWavelengths");
    library_.bind(set_integration_time_, "ETASpec_SetIntegrationTime");
    library_.bind(set_averaging_, "ETASpec_SetAveraging");
    library_.bind(measurement_, "ETASpec_Measurement");
    library_.bind(get_spectrum_, "ETASpec_GetSpectrum");
    library_.bind(close_, "ETASpec_Close");
}

// Only a library with every entry point is ever used (specdrv.cpp), so every pointer below is bound.

int16_t specdrv_shared_library::ScanDevices(int32_t port)
{
    return scan_devices_(port);
}

int16_t specdrv_shared_library::GetNumDevices()
{
    return get_num_devices_();
}

int16_t specdrv_shared_library::InitParams2(int32_t port, const char16_t* serial_number)
{
    // Held in a local so that the pointer passed on the next line stays valid throughout the call.
    const std::wstring serial = wide_text(serial_number);
    return init_params2_(port, serial.c_str());
}

int32_t specdrv_shared_library::LoadParametersEEPROM(int16_t handle)
{
    return load_parameters_eeprom_(handle);
}

int32_t specdrv_shared_library::GetNumberOfPixel(int16_t handle, int32_t& pixels)
{
    // The library writes the count directly into the caller's variable.
    return get_number_of_pixel_(handle, &pixels);
}

int32_t specdrv_shared_library::GetWavelengths(int16_t handle, std::span<double> wavelengths)
{
    // The size is given in elements and narrowed to the 32 bits the entry point takes.
    return get_wavelengths_(handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t specdrv_shared_library::SetIntegrationTime(int16_t handle, double milliseconds)
{
    return set_integration_time_(handle, milliseconds);
}

int32_t specdrv_shared_library::SetAveraging(int16_t handle, uint32_t scans)
{
    return set_averaging_(handle, scans);
}

int32_t specdrv_shared_library::Measurement(int16_t handle, int32_t mode)
{
    return measurement_(handle, mode);
}

int32_t specdrv_shared_library::GetSpectrum(int16_t handle, int32_t mode, std::span<double> data)
{
    // Here mode comes before the array, unlike in the spec32 measurement call.
    return get_spectrum_(handle, mode, data.data(), uint32_t(data.size()));
}

void specdrv_shared_library::Close(int16_t handle)
{
    close_(handle);
}
