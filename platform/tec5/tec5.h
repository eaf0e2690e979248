#pragma once

// Our tec5 spectrometer library: loading it, the table of its 71 entry points and the calls the tec5
// windows and devices make, by the entry points' names, answered by the process's tec5_library
// (tec5_library.h). Channels count from 1; integration times are milliseconds; results are 0 for
// success unless a call says otherwise.
//
// A call whose entry point is not bound (the library is not loaded, or it lacks that entry point)
// reaches nothing and answers tec5_not_bound; callers that report to the user test tec5_bound
// first.

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

inline constexpr int32_t tec5_entry_point_count = 71;
// The answer of a call that reached no library.
inline constexpr int32_t tec5_not_bound = -1000000;
// Take_Spectra: a warning and an error; any other value is success.
inline constexpr int32_t tec5_take_spectra_warning = 2;
inline constexpr int32_t tec5_take_spectra_error = -1;
// The most values a channel's spectrum can hold for the windows.
inline constexpr int32_t tec5_max_data_amount = 4096;

// The entry points, in the order of tec5_entry_point_names().
enum class tec5_entry : size_t {
    Initialize_OE, InitializeEx_OE, Deinitialize_OE, HandleErrorEx, GetError, GetErrorSeverity,
    Call_Options_SetupEx, Call_Meas_SetupEx, Take_Spectra, Take_DarkCurrent, Take_Reference, CalibrateEx,
    SetInputSource, IsDigitalOutputAvailable, IsDigitalInputAvailable, Set_DigitalOutput, Get_DigitalInput,
    Set_Inttime, Set_AverageNumber, Set_BurstNumber, Set_FlashMode, Get_AverageNumber, Get_Inttime,
    Get_BurstNumber, Get_CurrentIntensity, GetCyclePeriod, GetCycleCount, GetSpecCountPerCycle,
    Set_NumberOfScans, IsLSStatusOK, LS_Power, LS_SetFlashCounter, EnableLog, IsLogOpen, ShowLog,
    IsLogViewerVisible, AddLogEntry, Get_ChannelCnt, IsReferenceChannelAvailable, GetReferenceChannelNumber,
    GetSampleChannelNumber, Channel_GetName, Channel_GetChannelType, Channel_GetSpectraCount,
    Channel_GetInttime, Channel_GetAverage, Channel_GetTimeDate, Channel_GetDataAmount,
    Channel_GetWavelengthArea, Channel_GetSpectra, Channel_GetRawData, Channel_GetRawWavelengthTable,
    Channel_GetRawDataAmount, Channel_GetRawDataIntensityLimits, Channel_GetDarkCurrent, Channel_GetAbsorbance,
    Channel_GetTransmittance, Channel_GetSpectrumType, Channel_GetStoredReferenceDataAmount,
    Channel_GetStoredReference, Channel_GetOEIndex, Channel_CalcAbsTrans, Channel_Take_Reference,
    Channel_DeleteDarkcurrent, Channel_SetRefPanelCalibrationFile, Channel_SetGenericCorrectionFile, SetAppName,
    GetBkgndServiceStatus, DetermineMaxInttimeEx, Call_SystemSetup, ShowConfiguration
};
static_assert(size_t(tec5_entry::ShowConfiguration) + 1 == size_t(tec5_entry_point_count));

// The names of the entry points, in binding order.
const std::array<const char*, tec5_entry_point_count>& tec5_entry_point_names();
// The address bound for an entry point by the last load, 0 when it is not bound.
uintptr_t tec5_entry_point_address(const QString& name);
bool tec5_bound(const QString& name);
// Whether every named entry point is bound.
bool tec5_bound(std::initializer_list<const char*> names);
// How often the library was loaded (it is never unloaded).
int32_t tec5_load_count();
// Forgets the binding (tests).
void reset_tec5_binding();

// Binds the entry points the chosen library has (the file set for the layer "tec5" in
// instrument_libraries.h, or the simulator); a file lacking some names them in a message, and a file
// lacking one that the calls below reach is refused with its one message (maker_library::refusal)
// and false, before any call into it. Without a library, or when its file does not load: the
// message "Loading of tec5 DLL failed! ..." with the handle and, as the error code, the loader's
// reason and where another library is chosen, and false.
bool load_tec5_library();

// Initializes the loaded library by the process's mode (the default value "Tec5 initialization
// mode"): 0 and 1 SDPROC32_Initialize_OE (mode, 1), 2 SDPROC32_InitializeEx_OE with the default
// ini file, 3 with the configuration's own ini file; any other mode calls nothing. A refusal shows
// "Error initialzing tec5 hardware. Please check equipment!". True when the system is ready.
bool tec5_initialize_by_mode();

// The message of a call that the tec5 windows cannot make while the library is not bound.
QString tec5_not_available_message();

int32_t SDPROC32_Initialize_OE(int32_t mode, int32_t flag);
int32_t SDPROC32_InitializeEx_OE(const QString& ini_file, int32_t flag);
int32_t SDPROC32_Deinitialize_OE();
// outcome 1: the system is set up.
int32_t SDPROC32_Call_Options_SetupEx(int32_t& outcome);
int32_t SDPROC32_Call_Meas_SetupEx(int32_t which, int32_t& outcome);
// Records one spectrum on every channel.
int32_t SDPROC32_Take_Spectra(int32_t mode);
int32_t SDPROC32_Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm);
int32_t SDPROC32_Channel_GetDataAmount(int32_t channel, int32_t& amount);
// The last recorded spectrum of the channel; count holds the arrays' length on entry and the values
// written on return.
int32_t SDPROC32_Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                    std::span<double> values, int32_t& count);
int32_t SDPROC32_Set_Inttime(int32_t channel, double milliseconds);
int32_t SDPROC32_Set_AverageNumber(int32_t channel, int32_t scans);
int32_t SDPROC32_Get_Inttime(int32_t channel, double& milliseconds);
int32_t SDPROC32_Get_AverageNumber(int32_t channel, int32_t& scans);
