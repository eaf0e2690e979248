#include "platform/eta/specdrv_shared_library.h"

#include "platform/eta/wide_text.h"

const std::array<const char*, specdrv_entry_point_count>& specdrv_entry_point_names()
{
    static const std::array<const char*, specdrv_entry_point_count> names{
        "ETASpec_ScanDevices",    "ETASpec_GetNumDevices",      "ETASpec_InitParams2",  "ETASpec_LoadParametersEEPROM",
        "ETASpec_GetNumberOfPixel", "ETASpec_GetWavelengths",   "ETASpec_SetIntegrationTime", "ETASpec_SetAveraging",
        "ETASpec_Measurement",    "ETASpec_GetSpectrum",        "ETASpec_Close"};
    return names;
}

specdrv_shared_library::specdrv_shared_library(const QString& file)
    : library_(file), entry_points_(library_, specdrv_entry_point_names())
{
}

// Only a library with every entry point is ever used (specdrv.cpp), so every entry point below is bound.

int16_t specdrv_shared_library::ScanDevices(int32_t port)
{
    return entry<int16_t(int32_t)>(specdrv_entry::ScanDevices)(port);
}

int16_t specdrv_shared_library::GetNumDevices()
{
    return entry<int16_t()>(specdrv_entry::GetNumDevices)();
}

int16_t specdrv_shared_library::InitParams2(int32_t port, const char16_t* serial_number)
{
    const std::wstring serial = wide_text(serial_number);
    return entry<int16_t(int32_t, const wchar_t*)>(specdrv_entry::InitParams2)(port, serial.c_str());
}

int32_t specdrv_shared_library::LoadParametersEEPROM(int16_t handle)
{
    return entry<int32_t(int16_t)>(specdrv_entry::LoadParametersEEPROM)(handle);
}

int32_t specdrv_shared_library::GetNumberOfPixel(int16_t handle, int32_t& pixels)
{
    return entry<int32_t(int16_t, int32_t*)>(specdrv_entry::GetNumberOfPixel)(handle, &pixels);
}

int32_t specdrv_shared_library::GetWavelengths(int16_t handle, std::span<double> wavelengths)
{
    return entry<int32_t(int16_t, double*, uint32_t)>(specdrv_entry::GetWavelengths)(
        handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t specdrv_shared_library::SetIntegrationTime(int16_t handle, double milliseconds)
{
    return entry<int32_t(int16_t, double)>(specdrv_entry::SetIntegrationTime)(handle, milliseconds);
}

int32_t specdrv_shared_library::SetAveraging(int16_t handle, uint32_t scans)
{
    return entry<int32_t(int16_t, uint32_t)>(specdrv_entry::SetAveraging)(handle, scans);
}

int32_t specdrv_shared_library::Measurement(int16_t handle, int32_t mode)
{
    return entry<int32_t(int16_t, int32_t)>(specdrv_entry::Measurement)(handle, mode);
}

int32_t specdrv_shared_library::GetSpectrum(int16_t handle, int32_t mode, std::span<double> data)
{
    return entry<int32_t(int16_t, int32_t, double*, uint32_t)>(specdrv_entry::GetSpectrum)(
        handle, mode, data.data(), uint32_t(data.size()));
}

void specdrv_shared_library::Close(int16_t handle)
{
    entry<void(int16_t)>(specdrv_entry::Close)(handle);
}
