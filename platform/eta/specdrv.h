#pragma once

// Our layer for the newer Eta-Optik library "specdrv": the ETASpec_ calls by their names, answered
// by an installed library, or the library file or simulator set for the layer "specdrv"
// (instrument_libraries.h). Without one no device is
// identified (handle 0) and the other calls answer specdrv_not_loaded.

#include <cstdint>
#include <memory>
#include <span>

inline constexpr int32_t specdrv_not_loaded = -1;

class specdrv_library {
public:
    virtual ~specdrv_library() = default;
    virtual int16_t ScanDevices(int32_t port) = 0;
    virtual int16_t GetNumDevices() = 0;
    // The handle, 1 or more on success.
    virtual int16_t InitParams2(int32_t port, const char16_t* serial_number) = 0;
    virtual int32_t LoadParametersEEPROM(int16_t handle) = 0;
    virtual int32_t GetNumberOfPixel(int16_t handle, int32_t& pixels) = 0;
    virtual int32_t GetWavelengths(int16_t handle, std::span<double> wavelengths) = 0;
    virtual int32_t SetIntegrationTime(int16_t handle, double milliseconds) = 0;
    virtual int32_t SetAveraging(int16_t handle, uint32_t scans) = 0;
    virtual int32_t Measurement(int16_t handle, int32_t mode) = 0;
    virtual int32_t GetSpectrum(int16_t handle, int32_t mode, std::span<double> data) = 0;
    virtual void Close(int16_t handle) = 0;
};

std::unique_ptr<specdrv_library> install_specdrv_library(std::unique_ptr<specdrv_library> library);

int16_t ETASpec_ScanDevices(int32_t port);
int16_t ETASpec_GetNumDevices();
int16_t ETASpec_InitParams2(int32_t port, const char16_t* serial_number);
int32_t ETASpec_LoadParametersEEPROM(int16_t handle);
int32_t ETASpec_GetNumberOfPixel(int16_t handle, int32_t& pixels);
int32_t ETASpec_GetWavelengths(int16_t handle, std::span<double> wavelengths);
int32_t ETASpec_SetIntegrationTime(int16_t handle, double milliseconds);
int32_t ETASpec_SetAveraging(int16_t handle, uint32_t scans);
int32_t ETASpec_Measurement(int16_t handle, int32_t mode);
int32_t ETASpec_GetSpectrum(int16_t handle, int32_t mode, std::span<double> data);
void ETASpec_Close(int16_t handle);
