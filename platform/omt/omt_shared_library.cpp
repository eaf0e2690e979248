/*
 * Passes each omt_library call to the function pointer bound from the library file. The
 * constructor binds the pointers once, and the methods then call them without a null check, so the
 * object must be checked through library() before its first use. References become pointers and
 * spans become a data pointer with the highest index.
 */
#include "platform/omt/omt_shared_library.h"

omt_shared_library::omt_shared_library(const QString& file) : library_(file)
{
    // Without a loaded file there is nothing to bind, and the pointers stay null.
    if (!library_.loaded())
        return;
    library_.bind(set_int_time_, "osp_SetIntTime");
    library_.bind(set_average_, "osp_SetAverage");
    library_.bind(get_pixels_, "osp_GetPixels");
    library_.bind(get_wl_array_, "osp_GetWlArray");
    library_.bind(acquire_, "osp_Acquire");
    library_.bind(get_status_, "osp_GetStatus");
    library_.bind(get_acquisition_, "osp_GetAcquisition");
    library_.bind(get_int_time_, "osp_GetIntTime");
}

// Only a library with every entry point is ever used (omt.cpp), so every pointer below is bound.

int32_t omt_shared_library::SetIntTime(uint32_t device, uint32_t milliseconds)
{
    return set_int_time_(device, milliseconds);
}

int32_t omt_shared_library::SetAverage(uint32_t device, uint32_t spectra)
{
    return set_average_(device, spectra);
}

int32_t omt_shared_library::GetPixels(uint32_t device, int32_t& pixels)
{
    return get_pixels_(device, &pixels);
}

int32_t omt_shared_library::GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels)
{
    // The entry point takes the highest index, so 1024 elements pass 1023. An empty span would
    // pass -1 and is refused here instead.
    return wavelengths.empty() ? osp_error_array_too_small
                               : get_wl_array_(device, wavelengths.data(), int32_t(wavelengths.size()) - 1, &pixels);
}

int32_t omt_shared_library::Acquire(uint32_t device, int32_t value)
{
    return acquire_(device, value);
}

int32_t omt_shared_library::GetStatus(uint32_t device, int32_t& status)
{
    return get_status_(device, &status);
}

int32_t omt_shared_library::GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels)
{
    return counts.empty() ? osp_error_array_too_small
                          : get_acquisition_(device, counts.data(), int32_t(counts.size()) - 1, &pixels);
}

int32_t omt_shared_library::GetIntTime(uint32_t device, float& milliseconds)
{
    return get_int_time_(device, &milliseconds);
}
