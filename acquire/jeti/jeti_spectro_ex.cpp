#include "acquire/jeti/jeti_spectro_ex.h"

#include "acquire/device_kinds.h"
#include "platform/jeti/jeti_library.h"

#include <algorithm>
#include <span>

bool DLLLoaded = false;

namespace {

// The library of the last load, looked up at each call: one installed since (a test installs its
// own) is never reached through a pointer to the library it replaced.
jeti_library* bound()
{
    return DLLLoaded ? jeti_library_found() : nullptr;
}

}  // namespace

// Binds the library chosen now, which may differ from the last load's after the settings changed.
void LoadDLL()
{
    jeti_library* library = jeti_library_found();
    const auto& names = jeti_entry_point_names();
    DLLLoaded = library && std::all_of(names.begin(), names.end(),
                                       [library](const char* name) { return library->exports(QLatin1String(name)); });
}

void NewExit()
{
    DLLLoaded = false;
}

void provide_jeti_library()
{
    LoadDLL();
    jeti_library_loaded = [] { return DLLLoaded; };
}

int32_t JETI_GetNumSpectroEx(int32_t& count)
{
    return bound() ? bound()->GetNumSpectroEx(count) : jeti_not_loaded;
}

int32_t JETI_OpenSpectroEx(uint32_t device_index, uint32_t& handle)
{
    return bound() ? bound()->OpenSpectroEx(device_index, handle) : jeti_not_loaded;
}

int32_t JETI_CloseSpectroEx(uint32_t handle)
{
    return bound() ? bound()->CloseSpectroEx(handle) : jeti_not_loaded;
}

int32_t JETI_StartLightEx(uint32_t handle, float integration_ms, uint16_t averages)
{
    return bound() ? bound()->StartLightEx(handle, integration_ms, averages) : jeti_not_loaded;
}

int32_t JETI_SpectroStatusEx(uint32_t handle, int32_t& status)
{
    return bound() ? bound()->SpectroStatusEx(handle, status) : jeti_not_loaded;
}

int32_t JETI_PixelCountEx(uint32_t handle, int32_t& pixels)
{
    return bound() ? bound()->PixelCountEx(handle, pixels) : jeti_not_loaded;
}

int32_t JETI_LightPixEx(uint32_t handle, int32_t* counts, int32_t highest_index)
{
    if (!bound())
        return jeti_not_loaded;
    return bound()->LightPixEx(handle, counts && highest_index >= 0
                                           ? std::span<int32_t>(counts, size_t(highest_index) + 1)
                                           : std::span<int32_t>());
}

int32_t JETI_LightWaveEx(uint32_t handle, int32_t first_nm, int32_t last_nm, float step_nm, float* values)
{
    if (!bound())
        return jeti_not_loaded;
    return bound()->LightWaveEx(handle, first_nm, last_nm, step_nm,
                                values ? std::span<float>(values, jeti_wave_buffer_size) : std::span<float>());
}
