/*
 * Declares the specdrv_library that is backed by a file: it owns the file and holds a typed
 * pointer for each entry point. The constructor fills the pointers, library() lets the chooser
 * judge the outcome, and the overrides call through them.
 */
#pragma once

// The ETASpec_* calls answered by a maker's library file, each by the entry point of its name.

#include "platform/eta/specdrv.h"
#include "platform/spectrometer_simulator/maker_library.h"

class specdrv_shared_library final : public specdrv_library {
public:
    explicit specdrv_shared_library(const QString& file);

    // Read-only access for the check made before installation; ownership stays with this object.
    const maker_library& library() const { return library_; }

    int16_t ScanDevices(int32_t port) override;
    int16_t GetNumDevices() override;
    int16_t InitParams2(int32_t port, const char16_t* serial_number) override;
    int32_t LoadParametersEEPROM(int16_t handle) override;
    int32_t GetNumberOfPixel(int16_t handle, int32_t& pixels) override;
    int32_t GetWavelengths(int16_t handle, std::span<double> wavelengths) override;
    int32_t SetIntegrationTime(int16_t handle, double milliseconds) override;
    int32_t SetAveraging(int16_t handle, uint32_t scans) override;
    int32_t Measurement(int16_t handle, int32_t mode) override;
    int32_t GetSpectrum(int16_t handle, int32_t mode, std::span<double> data) override;
    void Close(int16_t handle) override;

private:
    // First member, so it is ready before the pointers are set and outlives them on destruction.
    maker_library library_;
    // Null until bound. The types form the calling contract with the file, so a changed parameter
    // here needs the same change in the library's function.
    int16_t (*scan_devices_)(int32_t) = nullptr;
    int16_t (*get_num_devices_)() = nullptr;
    int16_t (*init_params2_)(int32_t, const wchar_t*) = nullptr;
    int32_t (*load_parameters_eeprom_)(int16_t) = nullptr;
    // The count comes back through a pointer, as the return value is the status.
    int32_t (*get_number_of_pixel_)(int16_t, int32_t*) = nullptr;
    int32_t (*get_wavelengths_)(int16_t, double*, uint32_t) = nullptr;
    int32_t (*set_integration_time_)(int16_t, double) = nullptr;
    int32_t (*set_averaging_)(int16_t, uint32_t) = nullptr;
    int32_t (*measurement_)(int16_t, int32_t) = nullptr;
    // The uint32_t is the capacity of the double array before it.
    int32_t (*get_spectrum_)(int16_t, int32_t, double*, uint32_t) = nullptr;
    void (*close_)(int16_t) = nullptr;
};
