// A tiny tec5 system of one channel, 400 to 800 nm in 401 values: every recording gives the counts
// 1000 + 10 x (value index) + the number of recordings before it. Built without
// SDPROC32_Get_AverageNumber when LEAVE_OUT_ENTRY_POINT is defined, without SDPROC32_ShowConfiguration
// (which no window calls) when LEAVE_OUT_UNCALLED_ENTRY_POINT is. tiny_library_calls counts the
// calls of the entry points the layer calls.

#include <cstdint>
#include <cwchar>

namespace {

// Plays an instrument's driver through C entry points over a few file-wide variables, so a caller
// can initialise, record and read back without hardware. Initialising sets the flag a recording
// needs; a recording fills the counts, and the spectra call copies them out afterwards, so reading
// before the first recording gives zeros. The calls that check the channel accept 1 and answer 3
// otherwise. The state lasts as long as the library stays loaded.
constexpr int32_t values = 401;
bool initialized = false;
// Deinitialising does not reset this, so the counts keep rising across sessions of one loaded
// library.
int32_t recordings = 0;
double counts[values];
double inttime_ms = 10.0;
int32_t calls = 0;

}  // namespace

// The exported function takes no parameters and leaves the call counter alone. Since C linkage
// keeps parameters out of the symbol's name, a lookup by name still finds it.
#define TOVRA_UNCALLED(name) \
    extern "C" int32_t name() { return 0; }

extern "C" {

int32_t tiny_library_calls()
{
    return calls;
}

int32_t SDPROC32_Initialize_OE(int32_t, int32_t)
{
    ++calls;
    initialized = true;
    return 0;
}
int32_t SDPROC32_InitializeEx_OE(const wchar_t* ini_file, int32_t)
{
    ++calls;
    // A null or empty path returns 1 and also clears a flag set by an earlier call; the file
    // itself is not opened.
    initialized = ini_file && std::wcslen(ini_file) > 0;
    return initialized ? 0 : 1;
}
int32_t SDPROC32_Deinitialize_OE()
{
    ++calls;
    initialized = false;
    return 0;
}
int32_t SDPROC32_Call_Options_SetupEx(int32_t* outcome)
{
    ++calls;
    *outcome = 1;
    return 0;
}
int32_t SDPROC32_Call_Meas_SetupEx(int32_t, int32_t* outcome)
{
    ++calls;
    *outcome = 1;
    return 0;
}
int32_t SDPROC32_Take_Spectra(int32_t)
{
    ++calls;
    // A refused recording returns before the count of recordings moves, so it does not shift later
    // values.
    if (!initialized)
        return -1;
    // The number rises only after the loop: in the third recording it is 2, so index 5 holds 1000
    // + 50 + 2 = 1052.
    for (int32_t i = 0; i < values; ++i)
        counts[i] = 1000.0 + 10.0 * i + recordings;
    ++recordings;
    return 0;
}
int32_t SDPROC32_Channel_GetWavelengthArea(int32_t channel, double* first_nm, double* last_nm)
{
    ++calls;
    if (channel != 1)
        return 3;
    *first_nm = 400.0;
    *last_nm = 800.0;
    return 0;
}
int32_t SDPROC32_Channel_GetDataAmount(int32_t channel, int32_t* amount)
{
    // The amount is written for a wrong channel too, as 0 beside the return value 3.
    ++calls;
    *amount = channel == 1 ? values : 0;
    return channel == 1 ? 0 : 3;
}
int32_t SDPROC32_Channel_GetSpectra(int32_t channel, int32_t, double* wavelengths, double* data, int32_t* count)
{
    ++calls;
    if (channel != 1)
        return 3;
    // The count comes in as the room in the caller's arrays and goes out as the number of values
    // copied: 500 becomes 401, while 100 stays and gives the first 100. Zero or less copies
    // nothing and comes back unchanged.
    if (*count > values)
        *count = values;
    for (int32_t i = 0; i < *count; ++i) {
        // One nanometre per index, so index 400 lies at 800 nm, the end of the reported wavelength
        // area.
        wavelengths[i] = 400.0 + i;
        data[i] = counts[i];
    }
    return 0;
}
int32_t SDPROC32_Set_Inttime(int32_t, double* ms)
{
    ++calls;
    // Kept for the getter only; the counts do not depend on it.
    inttime_ms = *ms;
    return 0;
}
// The number given is dropped, so the getter goes on answering 1.
int32_t SDPROC32_Set_AverageNumber(int32_t, int32_t*)
{
    ++calls;
    return 0;
}
int32_t SDPROC32_Get_Inttime(int32_t, double* ms)
{
    ++calls;
    *ms = inttime_ms;
    return 0;
}
#ifndef LEAVE_OUT_ENTRY_POINT
int32_t SDPROC32_Get_AverageNumber(int32_t, int32_t* scans)
{
    ++calls;
    *scans = 1;
    return 0;
}
#endif

}  // extern "C"

TOVRA_UNCALLED(SDPROC32_HandleErrorEx)
TOVRA_UNCALLED(SDPROC32_GetError)
TOVRA_UNCALLED(SDPROC32_GetErrorSeverity)
TOVRA_UNCALLED(SDPROC32_Take_DarkCurrent)
TOVRA_UNCALLED(SDPROC32_Take_Reference)
TOVRA_UNCALLED(SDPROC32_CalibrateEx)
TOVRA_UNCALLED(SDPROC32_SetInputSource)
TOVRA_UNCALLED(SDPROC32_IsDigitalOutputAvailable)
TOVRA_UNCALLED(SDPROC32_IsDigitalInputAvailable)
TOVRA_UNCALLED(SDPROC32_Set_DigitalOutput)
TOVRA_UNCALLED(SDPROC32_Get_DigitalInput)
TOVRA_UNCALLED(SDPROC32_Set_BurstNumber)
TOVRA_UNCALLED(SDPROC32_Set_FlashMode)
TOVRA_UNCALLED(SDPROC32_Get_BurstNumber)
TOVRA_UNCALLED(SDPROC32_Get_CurrentIntensity)
TOVRA_UNCALLED(SDPROC32_GetCyclePeriod)
TOVRA_UNCALLED(SDPROC32_GetCycleCount)
TOVRA_UNCALLED(SDPROC32_GetSpecCountPerCycle)
TOVRA_UNCALLED(SDPROC32_Set_NumberOfScans)
TOVRA_UNCALLED(SDPROC32_IsLSStatusOK)
TOVRA_UNCALLED(SDPROC32_LS_Power)
TOVRA_UNCALLED(SDPROC32_LS_SetFlashCounter)
TOVRA_UNCALLED(SDPROC32_EnableLog)
TOVRA_UNCALLED(SDPROC32_IsLogOpen)
TOVRA_UNCALLED(SDPROC32_ShowLog)
TOVRA_UNCALLED(SDPROC32_IsLogViewerVisible)
TOVRA_UNCALLED(SDPROC32_AddLogEntry)
TOVRA_UNCALLED(SDPROC32_Get_ChannelCnt)
TOVRA_UNCALLED(SDPROC32_IsReferenceChannelAvailable)
TOVRA_UNCALLED(SDPROC32_GetReferenceChannelNumber)
TOVRA_UNCALLED(SDPROC32_GetSampleChannelNumber)
TOVRA_UNCALLED(SDPROC32_Channel_GetName)
TOVRA_UNCALLED(SDPROC32_Channel_GetChannelType)
TOVRA_UNCALLED(SDPROC32_Channel_GetSpectraCount)
TOVRA_UNCALLED(SDPROC32_Channel_GetInttime)
TOVRA_UNCALLED(SDPROC32_Channel_GetAverage)
TOVRA_UNCALLED(SDPROC32_Channel_GetTimeDate)
TOVRA_UNCALLED(SDPROC32_Channel_GetRawData)
TOVRA_UNCALLED(SDPROC32_Channel_GetRawWavelengthTable)
TOVRA_UNCALLED(SDPROC32_Channel_GetRawDataAmount)
TOVRA_UNCALLED(SDPROC32_Channel_GetRawDataIntensityLimits)
TOVRA_UNCALLED(SDPROC32_Channel_GetDarkCurrent)
TOVRA_UNCALLED(SDPROC32_Channel_GetAbsorbance)
TOVRA_UNCALLED(SDPROC32_Channel_GetTransmittance)
TOVRA_UNCALLED(SDPROC32_Channel_GetSpectrumType)
TOVRA_UNCALLED(SDPROC32_Channel_GetStoredReferenceDataAmount)
TOVRA_UNCALLED(SDPROC32_Channel_GetStoredReference)
TOVRA_UNCALLED(SDPROC32_Channel_GetOEIndex)
TOVRA_UNCALLED(SDPROC32_Channel_CalcAbsTrans)
TOVRA_UNCALLED(SDPROC32_Channel_Take_Reference)
TOVRA_UNCALLED(SDPROC32_Channel_DeleteDarkcurrent)
TOVRA_UNCALLED(SDPROC32_Channel_SetRefPanelCalibrationFile)
TOVRA_UNCALLED(SDPROC32_Channel_SetGenericCorrectionFile)
TOVRA_UNCALLED(SDPROC32_SetAppName)
TOVRA_UNCALLED(SDPROC32_GetBkgndServiceStatus)
TOVRA_UNCALLED(SDPROC32_DetermineMaxInttimeEx)
TOVRA_UNCALLED(SDPROC32_Call_SystemSetup)
#ifndef LEAVE_OUT_UNCALLED_ENTRY_POINT
TOVRA_UNCALLED(SDPROC32_ShowConfiguration)
#endif
