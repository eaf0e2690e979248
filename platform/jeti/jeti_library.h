#pragma once

// What answers the JETI_* calls once the JETI library is loaded: the library file or the simulator
// set for the layer "jeti" (instrument_libraries.h), or a library a test installs. Without any the
// library is missing. Every call returns an error number, 0 for success; handles are unsigned 32-bit.

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <span>

inline constexpr int32_t jeti_entry_point_count = 24;
// The most values JETI_LightWaveEx writes.
inline constexpr int32_t jeti_wave_buffer_size = 4096;

// The names of the library's exports, in binding order.
const std::array<const char*, jeti_entry_point_count>& jeti_entry_point_names();

class jeti_library {
public:
    virtual ~jeti_library() = default;
    // Whether the library exports the entry point of that name.
    virtual bool exports(const QString& entry_point) const = 0;
    virtual int32_t GetNumSpectroEx(int32_t& count) = 0;
    virtual int32_t OpenSpectroEx(uint32_t device_index, uint32_t& handle) = 0;
    virtual int32_t CloseSpectroEx(uint32_t handle) = 0;
    virtual int32_t StartLightEx(uint32_t handle, float integration_ms, uint16_t averages) = 0;
    // status 0: the measurement has finished.
    virtual int32_t SpectroStatusEx(uint32_t handle, int32_t& status) = 0;
    virtual int32_t PixelCountEx(uint32_t handle, int32_t& pixels) = 0;
    virtual int32_t LightPixEx(uint32_t handle, std::span<int32_t> counts) = 0;
    // The last measurement resampled from first_nm to last_nm in steps of step_nm.
    virtual int32_t LightWaveEx(uint32_t handle, int32_t first_nm, int32_t last_nm, float step_nm,
                                std::span<float> values) = 0;
};

// The library a load finds: the installed one, else the layer's choice (a file that does not load
// is reported with the loader's reason and counts as none).
jeti_library* jeti_library_found();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<jeti_library> install_jeti_library(std::unique_ptr<jeti_library> library);
