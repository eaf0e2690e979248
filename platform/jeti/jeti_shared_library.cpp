/*
 * Forwards each JETI call to a function pointer looked up in the loaded file. The constructor
 * binds the pointers once, and the calls afterwards only test their pointer and pass the arguments
 * on, turning references and spans into the raw pointers the file expects. A pointer that stayed
 * null makes its call answer jeti_error_not_exported and leaves the output arguments untouched.
 */
#include "platform/jeti/jeti_shared_library.h"

jeti_shared_library::jeti_shared_library(const QString& file) : library_(file)
{
    // Without a loaded file all pointers keep their null defaults, so the object can still be
    // called.
    if (!library_.loaded())
        return;
    // Requires all 24 names although only eight are bound below, so a file that lacks an export
    // this class does not call is still found incomplete.
    for (const char* name : jeti_entry_point_names())
        library_.require(name);
    // The compiler cannot check these signatures against the file; each must agree with its member
    // pointer and with the function the library really exports.
    get_num_spectro_ex_ = library_.entry_point_as<int32_t(int32_t*)>("JETI_GetNumSpectroEx");
    open_spectro_ex_ = library_.entry_point_as<int32_t(uint32_t, uint32_t*)>("JETI_OpenSpectroEx");
    close_spectro_ex_ = library_.entry_point_as<int32_t(uint32_t)>("JETI_CloseSpectroEx");
    start_light_ex_ = library_.entry_point_as<int32_t(uint32_t, float, uint16_t)>("JETI_StartLightEx");
    spectro_status_ex_ = library_.entry_point_as<int32_t(uint32_t, int32_t*)>("JETI_SpectroStatusEx");
    pixel_count_ex_ = library_.entry_point_as<int32_t(uint32_t, int32_t*)>("JETI_PixelCountEx");
    light_pix_ex_ = library_.entry_point_as<int32_t(uint32_t, int32_t*, int32_t)>("JETI_LightPixEx");
    light_wave_ex_ = library_.entry_point_as<int32_t(uint32_t, int32_t, int32_t, float, float*)>("JETI_LightWaveEx");
}

// Looks the name up in the file itself, so it also answers for exports that have no pointer here.
bool jeti_shared_library::exports(const QString& entry_point) const
{
    return library_.entry_point(entry_point.toLatin1().constData()) != nullptr;
}

int32_t jeti_shared_library::GetNumSpectroEx(int32_t& count)
{
    return get_num_spectro_ex_ ? get_num_spectro_ex_(&count) : jeti_error_not_exported;
}

int32_t jeti_shared_library::OpenSpectroEx(uint32_t device_index, uint32_t& handle)
{
    return open_spectro_ex_ ? open_spectro_ex_(device_index, &handle) : jeti_error_not_exported;
}

int32_t jeti_shared_library::CloseSpectroEx(uint32_t handle)
{
    return close_spectro_ex_ ? close_spectro_ex_(handle) : jeti_error_not_exported;
}

int32_t jeti_shared_library::StartLightEx(uint32_t handle, float integration_ms, uint16_t averages)
{
    return start_light_ex_ ? start_light_ex_(handle, integration_ms, averages) : jeti_error_not_exported;
}

int32_t jeti_shared_library::SpectroStatusEx(uint32_t handle, int32_t& status)
{
    return spectro_status_ex_ ? spectro_status_ex_(handle, &status) : jeti_error_not_exported;
}

int32_t jeti_shared_library::PixelCountEx(uint32_t handle, int32_t& pixels)
{
    return pixel_count_ex_ ? pixel_count_ex_(handle, &pixels) : jeti_error_not_exported;
}

int32_t jeti_shared_library::LightPixEx(uint32_t handle, std::span<int32_t> counts)
{
    if (!light_pix_ex_)
        return jeti_error_not_exported;
    // Passes the index of the last element instead of the count: a span of 1024 values gives 1023.
    return light_pix_ex_(handle, counts.data(), int32_t(counts.size()) - 1);
}

// The file's function receives no buffer length, so the size has to be checked before the call. A
// grid from 380 to 780 nm in steps of 5 needs 81 values, yet a span below 4096 is refused with the
// same error as a lacking export.
int32_t jeti_shared_library::LightWaveEx(uint32_t handle, int32_t first_nm, int32_t last_nm, float step_nm,
                                         std::span<float> values)
{
    if (!light_wave_ex_)
        return jeti_error_not_exported;
    // The library writes up to jeti_wave_buffer_size values, whatever the grid asks.
    if (values.size() < size_t(jeti_wave_buffer_size))
        return jeti_error_not_exported;
    return light_wave_ex_(handle, first_nm, last_nm, step_nm, values.data());
}
