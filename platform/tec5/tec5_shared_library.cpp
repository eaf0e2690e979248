#include "platform/tec5/tec5_shared_library.h"

#include <algorithm>
#include <iterator>
#include <string>

tec5_shared_library::tec5_shared_library(const QString& file)
    : library_(file), entry_points_(library_, tec5_entry_point_names())
{
}

bool tec5_shared_library::lacks_a_called_entry_point() const
{
    static constexpr tec5_entry called[]{
        tec5_entry::Initialize_OE,         tec5_entry::InitializeEx_OE,           tec5_entry::Deinitialize_OE,
        tec5_entry::Call_Options_SetupEx,  tec5_entry::Call_Meas_SetupEx,         tec5_entry::Take_Spectra,
        tec5_entry::Channel_GetDataAmount, tec5_entry::Channel_GetWavelengthArea, tec5_entry::Channel_GetSpectra,
        tec5_entry::Set_Inttime,           tec5_entry::Set_AverageNumber,         tec5_entry::Get_Inttime,
        tec5_entry::Get_AverageNumber};
    return std::any_of(std::begin(called), std::end(called),
                       [this](tec5_entry which) { return entry_points_.get<void()>(which) == nullptr; });
}

bool tec5_shared_library::exports(const QString& entry_point) const
{
    return library_.entry_point(entry_point.toLatin1().constData()) != nullptr;
}

int32_t tec5_shared_library::Initialize_OE(int32_t mode, int32_t flag)
{
    return call<int32_t(int32_t, int32_t)>(tec5_entry::Initialize_OE, mode, flag);
}

int32_t tec5_shared_library::InitializeEx_OE(const QString& ini_file, int32_t flag)
{
    const std::wstring wide = ini_file.toStdWString();
    return call<int32_t(const wchar_t*, int32_t)>(tec5_entry::InitializeEx_OE, wide.c_str(), flag);
}

int32_t tec5_shared_library::Deinitialize_OE()
{
    return call<int32_t()>(tec5_entry::Deinitialize_OE);
}

int32_t tec5_shared_library::Call_Options_SetupEx(int32_t& outcome)
{
    return call<int32_t(int32_t*)>(tec5_entry::Call_Options_SetupEx, &outcome);
}

int32_t tec5_shared_library::Call_Meas_SetupEx(int32_t which, int32_t& outcome)
{
    return call<int32_t(int32_t, int32_t*)>(tec5_entry::Call_Meas_SetupEx, which, &outcome);
}

int32_t tec5_shared_library::Take_Spectra(int32_t mode)
{
    return call<int32_t(int32_t)>(tec5_entry::Take_Spectra, mode);
}

int32_t tec5_shared_library::Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm)
{
    return call<int32_t(int32_t, double*, double*)>(tec5_entry::Channel_GetWavelengthArea, channel, &first_nm,
                                                    &last_nm);
}

int32_t tec5_shared_library::Channel_GetDataAmount(int32_t channel, int32_t& amount)
{
    return call<int32_t(int32_t, int32_t*)>(tec5_entry::Channel_GetDataAmount, channel, &amount);
}

int32_t tec5_shared_library::Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                                std::span<double> values, int32_t& count)
{
    using get_spectra = int32_t(int32_t, int32_t, double*, double*, int32_t*);
    if (!entry_points_.get<get_spectra>(tec5_entry::Channel_GetSpectra))
        return tec5_not_bound;
    count = std::min(count, int32_t(std::min(wavelengths.size(), values.size())));
    return call<get_spectra>(tec5_entry::Channel_GetSpectra, channel, kind, wavelengths.data(), values.data(), &count);
}

int32_t tec5_shared_library::Set_Inttime(int32_t channel, double milliseconds)
{
    return call<int32_t(int32_t, double*)>(tec5_entry::Set_Inttime, channel, &milliseconds);
}

int32_t tec5_shared_library::Set_AverageNumber(int32_t channel, int32_t scans)
{
    return call<int32_t(int32_t, int32_t*)>(tec5_entry::Set_AverageNumber, channel, &scans);
}

int32_t tec5_shared_library::Get_Inttime(int32_t channel, double& milliseconds)
{
    return call<int32_t(int32_t, double*)>(tec5_entry::Get_Inttime, channel, &milliseconds);
}

int32_t tec5_shared_library::Get_AverageNumber(int32_t channel, int32_t& scans)
{
    return call<int32_t(int32_t, int32_t*)>(tec5_entry::Get_AverageNumber, channel, &scans);
}
