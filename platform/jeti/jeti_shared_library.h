#pragma once

// The JETI_* calls answered by a maker's library file, each by the entry point of its name. A call
// whose entry point the file lacks answers jeti_error_not_exported; the driver never makes one,
// since a library lacking any of the 24 exports counts as not loaded.

#include "platform/jeti/jeti_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

inline constexpr int32_t jeti_error_not_exported = -1000;

class jeti_shared_library final : public jeti_library {
public:
    explicit jeti_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    bool exports(const QString& entry_point) const override;
    int32_t GetNumSpectroEx(int32_t& count) override;
    int32_t OpenSpectroEx(uint32_t device_index, uint32_t& handle) override;
    int32_t CloseSpectroEx(uint32_t handle) override;
    int32_t StartLightEx(uint32_t handle, float integration_ms, uint16_t averages) override;
    int32_t SpectroStatusEx(uint32_t handle, int32_t& status) override;
    int32_t PixelCountEx(uint32_t handle, int32_t& pixels) override;
    int32_t LightPixEx(uint32_t handle, std::span<int32_t> counts) override;
    int32_t LightWaveEx(uint32_t handle, int32_t first_nm, int32_t last_nm, float step_nm,
                        std::span<float> values) override;

private:
    maker_library library_;
    int32_t (*get_num_spectro_ex_)(int32_t*) = nullptr;
    int32_t (*open_spectro_ex_)(uint32_t, uint32_t*) = nullptr;
    int32_t (*close_spectro_ex_)(uint32_t) = nullptr;
    int32_t (*start_light_ex_)(uint32_t, float, uint16_t) = nullptr;
    int32_t (*spectro_status_ex_)(uint32_t, int32_t*) = nullptr;
    int32_t (*pixel_count_ex_)(uint32_t, int32_t*) = nullptr;
    int32_t (*light_pix_ex_)(uint32_t, int32_t*, int32_t) = nullptr;
    int32_t (*light_wave_ex_)(uint32_t, int32_t, int32_t, float, float*) = nullptr;
};
