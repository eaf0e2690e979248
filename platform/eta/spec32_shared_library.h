#pragma once

// The spec32 calls answered by a maker's library file, each entry point looked up by the name the
// driver declares for it in spec32_entry_point_names() (no ordinals on this platform).

#include "platform/eta/spec32.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <array>
#include <cstddef>

// The library's entry points, in the order of spec32_entry_point_names().
enum class spec32_entry : size_t {
    close,
    setcompression,
    get_no_pixels,
    getwavelengths,
    init,
    loadparameterseprom,
    measurement,
    setstartpixel
};
inline constexpr size_t spec32_entry_point_count = 8;

const std::array<const char*, spec32_entry_point_count>& spec32_entry_point_names();

class spec32_shared_library final : public spec32_library {
public:
    explicit spec32_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    int16_t init(uint32_t detector, uint32_t controller, const char16_t* port, uint32_t flag, uint32_t pixels,
                 uint32_t integration_ms, uint32_t scans, uint32_t reserved) override;
    int32_t get_no_pixels(uint32_t handle) override;
    int32_t loadparameterseprom(uint32_t handle) override;
    int32_t setstartpixel(uint32_t handle, uint32_t pixel) override;
    int32_t setcompression(uint32_t handle, uint32_t compression) override;
    int32_t getwavelengths(uint32_t handle, std::span<double> wavelengths) override;
    int32_t measurement(uint32_t handle, std::span<double> data, uint32_t mode) override;
    void close(uint32_t handle) override;

private:
    template <typename function>
    function* entry(spec32_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<spec32_entry, spec32_entry_point_count> entry_points_;
};
