#pragma once

// The ETASpec_* calls answered by a maker's library file, each entry point looked up by its name in
// specdrv_entry_point_names().

#include "platform/eta/specdrv.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <array>
#include <cstddef>

// The library's entry points, in the order of specdrv_entry_point_names().
enum class specdrv_entry : size_t {
    ScanDevices,
    GetNumDevices,
    InitParams2,
    LoadParametersEEPROM,
    GetNumberOfPixel,
    GetWavelengths,
    SetIntegrationTime,
    SetAveraging,
    Measurement,
    GetSpectrum,
    Close
};
inline constexpr size_t specdrv_entry_point_count = 11;

const std::array<const char*, specdrv_entry_point_count>& specdrv_entry_point_names();

class specdrv_shared_library final : public specdrv_library {
public:
    explicit specdrv_shared_library(const QString& file);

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
    template <typename function>
    function* entry(specdrv_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<specdrv_entry, specdrv_entry_point_count> entry_points_;
};
