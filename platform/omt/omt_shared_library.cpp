#include "platform/omt/omt_shared_library.h"

const std::array<const char*, omt_entry_point_count>& omt_entry_point_names()
{
    static const std::array<const char*, omt_entry_point_count> names{
        "osp_SetIntTime", "osp_SetAverage",  "osp_GetPixels",      "osp_GetWlArray",
        "osp_Acquire",    "osp_GetStatus",   "osp_GetAcquisition", "osp_GetIntTime"};
    return names;
}

omt_shared_library::omt_shared_library(const QString& file)
    : library_(file), entry_points_(library_, omt_entry_point_names())
{
}

// Only a library with every entry point is ever used (omt.cpp), so every entry point below is bound.

int32_t omt_shared_library::SetIntTime(uint32_t device, uint32_t milliseconds)
{
    return entry<int32_t(uint32_t, uint32_t)>(omt_entry::SetIntTime)(device, milliseconds);
}

int32_t omt_shared_library::SetAverage(uint32_t device, uint32_t spectra)
{
    return entry<int32_t(uint32_t, uint32_t)>(omt_entry::SetAverage)(device, spectra);
}

int32_t omt_shared_library::GetPixels(uint32_t device, int32_t& pixels)
{
    return entry<int32_t(uint32_t, int32_t*)>(omt_entry::GetPixels)(device, &pixels);
}

int32_t omt_shared_library::GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels)
{
    return wavelengths.empty() ? osp_error_array_too_small
                               : entry<int32_t(uint32_t, double*, int32_t, int32_t*)>(omt_entry::GetWlArray)(
                                     device, wavelengths.data(), int32_t(wavelengths.size()) - 1, &pixels);
}

int32_t omt_shared_library::Acquire(uint32_t device, int32_t value)
{
    return entry<int32_t(uint32_t, int32_t)>(omt_entry::Acquire)(device, value);
}

int32_t omt_shared_library::GetStatus(uint32_t device, int32_t& status)
{
    return entry<int32_t(uint32_t, int32_t*)>(omt_entry::GetStatus)(device, &status);
}

int32_t omt_shared_library::GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels)
{
    return counts.empty() ? osp_error_array_too_small
                          : entry<int32_t(uint32_t, double*, int32_t, int32_t*)>(omt_entry::GetAcquisition)(
                                device, counts.data(), int32_t(counts.size()) - 1, &pixels);
}

int32_t omt_shared_library::GetIntTime(uint32_t device, float& milliseconds)
{
    return entry<int32_t(uint32_t, float*)>(omt_entry::GetIntTime)(device, &milliseconds);
}
