#include "platform/tec5/tec5_shared_library.h"

#include <algorithm>
#include <string>

tec5_shared_library::tec5_shared_library(const QString& file) : library_(file)
{
    if (!library_.loaded())
        return;
    for (const char* name : tec5_entry_point_names())
        library_.require(name);
    initialize_oe_ = library_.entry_point_as<int32_t(int32_t, int32_t)>("SDPROC32_Initialize_OE");
    initialize_ex_oe_ = library_.entry_point_as<int32_t(const wchar_t*, int32_t)>("SDPROC32_InitializeEx_OE");
    deinitialize_oe_ = library_.entry_point_as<int32_t()>("SDPROC32_Deinitialize_OE");
    call_options_setup_ex_ = library_.entry_point_as<int32_t(int32_t*)>("SDPROC32_Call_Options_SetupEx");
    call_meas_setup_ex_ = library_.entry_point_as<int32_t(int32_t, int32_t*)>("SDPROC32_Call_Meas_SetupEx");
    take_spectra_ = library_.entry_point_as<int32_t(int32_t)>("SDPROC32_Take_Spectra");
    channel_get_wavelength_area_ =
        library_.entry_point_as<int32_t(int32_t, double*, double*)>("SDPROC32_Channel_GetWavelengthArea");
    channel_get_data_amount_ = library_.entry_point_as<int32_t(int32_t, int32_t*)>("SDPROC32_Channel_GetDataAmount");
    channel_get_spectra_ =
        library_.entry_point_as<int32_t(int32_t, int32_t, double*, double*, int32_t*)>("SDPROC32_Channel_GetSpectra");
    set_inttime_ = library_.entry_point_as<int32_t(int32_t, double*)>("SDPROC32_Set_Inttime");
    set_average_number_ = library_.entry_point_as<int32_t(int32_t, int32_t*)>("SDPROC32_Set_AverageNumber");
    get_inttime_ = library_.entry_point_as<int32_t(int32_t, double*)>("SDPROC32_Get_Inttime");
    get_average_number_ = library_.entry_point_as<int32_t(int32_t, int32_t*)>("SDPROC32_Get_AverageNumber");
}

bool tec5_shared_library::exports(const QString& entry_point) const
{
    return library_.entry_point(entry_point.toLatin1().constData()) != nullptr;
}

int32_t tec5_shared_library::Initialize_OE(int32_t mode, int32_t flag)
{
    return initialize_oe_ ? initialize_oe_(mode, flag) : tec5_not_bound;
}

int32_t tec5_shared_library::InitializeEx_OE(const QString& ini_file, int32_t flag)
{
    const std::wstring wide = ini_file.toStdWString();
    return initialize_ex_oe_ ? initialize_ex_oe_(wide.c_str(), flag) : tec5_not_bound;
}

int32_t tec5_shared_library::Deinitialize_OE()
{
    return deinitialize_oe_ ? deinitialize_oe_() : tec5_not_bound;
}

int32_t tec5_shared_library::Call_Options_SetupEx(int32_t& outcome)
{
    return call_options_setup_ex_ ? call_options_setup_ex_(&outcome) : tec5_not_bound;
}

int32_t tec5_shared_library::Call_Meas_SetupEx(int32_t which, int32_t& outcome)
{
    return call_meas_setup_ex_ ? call_meas_setup_ex_(which, &outcome) : tec5_not_bound;
}

int32_t tec5_shared_library::Take_Spectra(int32_t mode)
{
    return take_spectra_ ? take_spectra_(mode) : tec5_not_bound;
}

int32_t tec5_shared_library::Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm)
{
    return channel_get_wavelength_area_ ? channel_get_wavelength_area_(channel, &first_nm, &last_nm) : tec5_not_bound;
}

int32_t tec5_shared_library::Channel_GetDataAmount(int32_t channel, int32_t& amount)
{
    return channel_get_data_amount_ ? channel_get_data_amount_(channel, &amount) : tec5_not_bound;
}

int32_t tec5_shared_library::Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                                std::span<double> values, int32_t& count)
{
    if (!channel_get_spectra_)
        return tec5_not_bound;
    count = std::min(count, int32_t(std::min(wavelengths.size(), values.size())));
    return channel_get_spectra_(channel, kind, wavelengths.data(), values.data(), &count);
}

int32_t tec5_shared_library::Set_Inttime(int32_t channel, double milliseconds)
{
    return set_inttime_ ? set_inttime_(channel, &milliseconds) : tec5_not_bound;
}

int32_t tec5_shared_library::Set_AverageNumber(int32_t channel, int32_t scans)
{
    return set_average_number_ ? set_average_number_(channel, &scans) : tec5_not_bound;
}

int32_t tec5_shared_library::Get_Inttime(int32_t channel, double& milliseconds)
{
    return get_inttime_ ? get_inttime_(channel, &milliseconds) : tec5_not_bound;
}

int32_t tec5_shared_library::Get_AverageNumber(int32_t channel, int32_t& scans)
{
    return get_average_number_ ? get_average_number_(channel, &scans) : tec5_not_bound;
}
