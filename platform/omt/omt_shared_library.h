#pragma once

// The osp_* calls answered by a maker's library file, each entry point looked up by its name in
// omt_entry_point_names().

#include "platform/omt/omt.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <array>
#include <cstddef>

// The library's entry points, in the order of omt_entry_point_names().
enum class omt_entry : size_t {
    SetIntTime,
    SetAverage,
    GetPixels,
    GetWlArray,
    Acquire,
    GetStatus,
    GetAcquisition,
    GetIntTime
};
inline constexpr size_t omt_entry_point_count = 8;

const std::array<const char*, omt_entry_point_count>& omt_entry_point_names();

class omt_shared_library final : public omt_library {
public:
    explicit omt_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    int32_t SetIntTime(uint32_t device, uint32_t milliseconds) override;
    int32_t SetAverage(uint32_t device, uint32_t spectra) override;
    int32_t GetPixels(uint32_t device, int32_t& pixels) override;
    int32_t GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels) override;
    int32_t Acquire(uint32_t device, int32_t value) override;
    int32_t GetStatus(uint32_t device, int32_t& status) override;
    int32_t GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels) override;
    int32_t GetIntTime(uint32_t device, float& milliseconds) override;

private:
    template <typename function>
    function* entry(omt_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<omt_entry, omt_entry_point_count> entry_points_;
};
