/*
 * Chooses one tec5_library for the process, binds a table of entry points from it and forwards the
 * SDPROC32 calls to it. The choice is made once, on first need, from the hardware settings, unless
 * a library was installed beforehand. A successful load then sets the bound pointer and the
 * address table, and only from then on do calls reach the library. All of this sits in one static
 * binding, so the order is install if wanted, load, initialize, then measure. A call without its
 * entry point answers tec5_not_bound and leaves its output arguments as they were.
 */
#include "platform/tec5/tec5.h"

#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/user_dialogs.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"
#include "platform/tec5/tec5_library.h"
#include "platform/tec5/tec5_shared_library.h"
#include "platform/tec5/tec5_simulator.h"

#include <algorithm>

namespace {
namespace tec5_unit {

// The handle of a load that found no library.
constexpr uintptr_t no_module = 0;
// Where the bound library's entry points lie, one slot apart.
constexpr uintptr_t module_base = 0x10000000;
// The calls do not jump to these addresses: bound_for only tests them against 0, and the call
// itself goes through the library object.
constexpr uintptr_t entry_point_spacing = 0x10;

// Holds two stages apart. The installed library, the chosen flag and the two messages record which
// library was picked; the bound pointer, the addresses and the count record what loading made of
// it. reset_tec5_binding clears the second stage only.
struct binding {
    std::unique_ptr<tec5_library> installed;
    // True once the settings have been consulted, even when they gave no library; true with
    // installed null therefore means a choice that failed.
    bool chosen = false;
    // Why the chosen library file did not load, and where another is chosen; when no file is chosen,
    // that none is.
    QString load_error;
    // The message naming the chosen file and the entry points it lacks, when it lacks one that is
    // called, and where another is chosen.
    QString refusal;
    // The library bound by the last successful load; null before one.
    tec5_library* bound = nullptr;
    // Indexed by tec5_entry, with 0 for an entry point the library does not have.
    std::array<uintptr_t, tec5_entry_point_count> addresses{};
    int32_t loads = 0;
};

binding& state()
{
    // Created on first use, so it is ready even when called while other static objects are being
    // built.
    static binding b;
    return b;
}

tec5_library* bound_for(tec5_entry which)
{
    const binding& b = state();
    // Both tests are needed: a library can be bound and still lack this one entry point.
    return b.bound && b.addresses[size_t(which)] != 0 ? b.bound : nullptr;
}

}  // namespace tec5_unit
}  // namespace

const std::array<const char*, tec5_entry_point_count>& tec5_entry_point_names()
{
    // The order has to match tec5_entry. Loading fills the addresses by position in this list and
    // bound_for reads them by enum value, so two swapped names would make a call depend on the
    // wrong entry point. A name too few would still compile and leave a null pointer at the end.
    static const std::array<const char*, tec5_entry_point_count> names{
        "SDPROC32_Initialize_OE", "SDPROC32_InitializeEx_OE", "SDPROC32_Deinitialize_OE", "SDPROC32_HandleErrorEx",
        "SDPROC32_GetError", "SDPROC32_GetErrorSeverity", "SDPROC32_Call_Options_SetupEx",
        "SDPROC32_Call_Meas_SetupEx", "SDPROC32_Take_Spectra", "SDPROC32_Take_DarkCurrent", "SDPROC32_Take_Reference",
        "SDPROC32_CalibrateEx", "SDPROC32_SetInputSource", "SDPROC32_IsDigitalOutputAvailable",
        "SDPROC32_IsDigitalInputAvailable", "SDPROC32_Set_DigitalOutput", "SDPROC32_Get_DigitalInput",
        "SDPROC32_Set_Inttime", "SDPROC32_Set_AverageNumber", "SDPROC32_Set_BurstNumber", "SDPROC32_Set_FlashMode",
        "SDPROC32_Get_AverageNumber", "SDPROC32_Get_Inttime", "SDPROC32_Get_BurstNumber",
        "SDPROC32_Get_CurrentIntensity", "SDPROC32_GetCyclePeriod", "SDPROC32_GetCycleCount",
        "SDPROC32_GetSpecCountPerCycle", "SDPROC32_Set_NumberOfScans", "SDPROC32_IsLSStatusOK", "SDPROC32_LS_Power",
        "SDPROC32_LS_SetFlashCounter", "SDPROC32_EnableLog", "SDPROC32_IsLogOpen", "SDPROC32_ShowLog",
        "SDPROC32_IsLogViewerVisible", "SDPROC32_AddLogEntry", "SDPROC32_Get_ChannelCnt",
        "SDPROC32_IsReferenceChannelAvailable", "SDPROC32_GetReferenceChannelNumber",
        "SDPROC32_GetSampleChannelNumber", "SDPROC32_Channel_GetName", "SDPROC32_Channel_GetChannelType",
        "SDPROC32_Channel_GetSpectraCount", "SDPROC32_Channel_GetInttime", "SDPROC32_Channel_GetAverage",
        "SDPROC32_Channel_GetTimeDate", "SDPROC32_Channel_GetDataAmount", "SDPROC32_Channel_GetWavelengthArea",
        "SDPROC32_Channel_GetSpectra", "SDPROC32_Channel_GetRawData", "SDPROC32_Channel_GetRawWavelengthTable",
        "SDPROC32_Channel_GetRawDataAmount", "SDPROC32_Channel_GetRawDataIntensityLimits",
        "SDPROC32_Channel_GetDarkCurrent", "SDPROC32_Channel_GetAbsorbance", "SDPROC32_Channel_GetTransmittance",
        "SDPROC32_Channel_GetSpectrumType", "SDPROC32_Channel_GetStoredReferenceDataAmount",
        "SDPROC32_Channel_GetStoredReference", "SDPROC32_Channel_GetOEIndex", "SDPROC32_Channel_CalcAbsTrans",
        "SDPROC32_Channel_Take_Reference", "SDPROC32_Channel_DeleteDarkcurrent",
        "SDPROC32_Channel_SetRefPanelCalibrationFile", "SDPROC32_Channel_SetGenericCorrectionFile",
        "SDPROC32_SetAppName", "SDPROC32_GetBkgndServiceStatus", "SDPROC32_DetermineMaxInttimeEx",
        "SDPROC32_Call_SystemSetup", "SDPROC32_ShowConfiguration"};
    return names;
}

uintptr_t tec5_entry_point_address(const QString& name)
{
    const auto& names = tec5_entry_point_names();
    // The comparison is case-sensitive and takes the full name with its prefix. An unknown name
    // gives 0, just like a known one that is not bound.
    const auto found = std::find_if(names.begin(), names.end(), [&name](const char* n) { return name == QLatin1String(n); });
    return found == names.end() ? 0 : tec5_unit::state().addresses[size_t(found - names.begin())];
}

bool tec5_bound(const QString& name)
{
    return tec5_unit::state().bound && tec5_entry_point_address(name) != 0;
}

bool tec5_bound(std::initializer_list<const char*> names)
{
    // An empty list gives true, even when no library is loaded.
    return std::all_of(names.begin(), names.end(), [](const char* name) { return tec5_bound(QLatin1String(name)); });
}

int32_t tec5_load_count()
{
    return tec5_unit::state().loads;
}

void reset_tec5_binding()
{
    // The installed library and the outcome of the choice stay, so the next load binds the same
    // library without reading the settings again.
    tec5_unit::binding& b = tec5_unit::state();
    b.bound = nullptr;
    b.addresses.fill(0);
    b.loads = 0;
}

tec5_library* tec5()
{
    tec5_unit::binding& b = tec5_unit::state();
    // A library put in by install_tec5_library skips the choice, and so does an earlier choice
    // that failed.
    if (!b.installed && !b.chosen) {
        // Set before the outcome is known, so a failed choice is not repeated on each call and its
        // message stays for later loads.
        b.chosen = true;
        const instrument_source source = instrument_source_of(QStringLiteral("tec5"));
        if (source.kind == instrument_source_kind::simulator) {
            b.installed = tec5_simulator::standard_system();
        } else if (source.kind == instrument_source_kind::library) {
            // Only the last branch below moves the library into the binding. In the other two it
            // is destroyed at the end of this block, so the message is taken from it first and no
            // call can reach a refused file.
            auto library = std::make_unique<tec5_shared_library>(source.file);
            if (!library->loaded())
                b.load_error = library->library().load_error() + u'\n' + another_library_hint();
            else if (library->lacks_a_called_entry_point())
                b.refusal = library->library().refusal(QStringLiteral("tec5"));
            else
                b.installed = std::move(library);
        } else {
            b.load_error = QStringLiteral("no tec5 library is set in the hardware settings");
        }
    }
    return b.installed.get();
}

std::unique_ptr<tec5_library> install_tec5_library(std::unique_ptr<tec5_library> library)
{
    tec5_unit::binding& b = tec5_unit::state();
    // Has to come before the swap: the bound pointer refers to the library that is about to be
    // handed to the caller, who may destroy it.
    reset_tec5_binding();
    // Passing null clears the flag, so the next call of tec5 chooses from the settings again.
    b.chosen = library != nullptr;
    b.load_error.clear();
    b.refusal.clear();
    // Afterwards the parameter holds the library installed before, or null, and returning it gives
    // the caller ownership, for example to put it back later.
    std::swap(b.installed, library);
    return library;
}

bool load_tec5_library()
{
    using namespace tec5_unit;
    tec5_library* library = tec5();
    // A file that loaded but lacks a needed entry point has its own complete message, so it is
    // handled before the general failure.
    if (!library && !state().refusal.isEmpty()) {
        show_message(state().refusal);
        return false;
    }
    if (!library) {
        // With no module the handle line reads "Handle: 0"; the error code line carries the text
        // kept by tec5 instead of a number.
        show_message(QStringLiteral("Loading of tec5 DLL failed! No measurement with tec5 hardware possible ...") +
                     QStringLiteral("\n\rHandle: ") + QString::number(qulonglong(no_module)) +
                     QStringLiteral("\n\rError code: ") + state().load_error);
        return false;
    }
    binding& b = state();
    // Reached only with a usable library, so failed attempts are not counted; loading the same
    // library again counts once more.
    ++b.loads;
    b.bound = library;
    const auto& names = tec5_entry_point_names();
    // Slots start at 1, so the first entry point gets 0x10000010 and the last, the 71st,
    // 0x10000470. An entry point the library lacks keeps its place in the table with 0, and the
    // others do not move up.
    for (size_t i = 0; i < names.size(); ++i)
        b.addresses[i] = library->exports(QLatin1String(names[i])) ? module_base + (i + 1) * entry_point_spacing : 0;
    // Applies to a library from a file only; the simulator is passed over. Missing entry points
    // are reported here, yet the load still counts as a success.
    if (const auto* file = dynamic_cast<const tec5_shared_library*>(library))
        file->library().report_missing();
    return true;
}

bool tec5_initialize_by_mode()
{
    int32_t result = 0;
    switch (tec5_default_initialize_mode) {
    // Modes 0 and 1 share one call, which receives the mode itself as its first argument.
    case 0:
    case 1:
        result = SDPROC32_Initialize_OE(tec5_default_initialize_mode, 1);
        break;
    case 2:
        result = SDPROC32_InitializeEx_OE(tec5_default_ini_file, 1);
        break;
    case 3:
        result = SDPROC32_InitializeEx_OE(tec5_specific_ini_file, 1);
        break;
    default:
        // An unknown mode ends without a message, unlike a failed initialization.
        return false;
    }
    // The answer tec5_not_bound is not 0 either, so calling this before a successful load shows
    // the same message.
    if (result != 0)
        show_message(QStringLiteral("Error initialzing tec5 hardware. Please check equipment!"));
    return result == 0;
}

QString tec5_not_available_message()
{
    return QStringLiteral("The tec5 library is not available: no measurement with tec5 hardware possible.");
}

int32_t SDPROC32_Initialize_OE(int32_t mode, int32_t flag)
{
    // The forwarding calls share this pattern: look up the own entry point, then call the method
    // of the same name. The enum value and the method have to agree, because bound_for checks that
    // one slot only.
    auto* l = tec5_unit::bound_for(tec5_entry::Initialize_OE);
    return l ? l->Initialize_OE(mode, flag) : tec5_not_bound;
}

int32_t SDPROC32_InitializeEx_OE(const QString& ini_file, int32_t flag)
{
    auto* l = tec5_unit::bound_for(tec5_entry::InitializeEx_OE);
    return l ? l->InitializeEx_OE(ini_file, flag) : tec5_not_bound;
}

int32_t SDPROC32_Deinitialize_OE()
{
    // The binding is left in place, so later calls still go to the library.
    auto* l = tec5_unit::bound_for(tec5_entry::Deinitialize_OE);
    return l ? l->Deinitialize_OE() : tec5_not_bound;
}

int32_t SDPROC32_Call_Options_SetupEx(int32_t& outcome)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Call_Options_SetupEx);
    return l ? l->Call_Options_SetupEx(outcome) : tec5_not_bound;
}

int32_t SDPROC32_Call_Meas_SetupEx(int32_t which, int32_t& outcome)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Call_Meas_SetupEx);
    return l ? l->Call_Meas_SetupEx(which, outcome) : tec5_not_bound;
}

int32_t SDPROC32_Take_Spectra(int32_t mode)
{
    // Without a library the answer is -1000000, which equals neither the warning 2 nor the error
    // -1. A caller that compares with just those two would take it for success, so it has to test
    // tec5_bound first.
    auto* l = tec5_unit::bound_for(tec5_entry::Take_Spectra);
    return l ? l->Take_Spectra(mode) : tec5_not_bound;
}

int32_t SDPROC32_Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Channel_GetWavelengthArea);
    return l ? l->Channel_GetWavelengthArea(channel, first_nm, last_nm) : tec5_not_bound;
}

int32_t SDPROC32_Channel_GetDataAmount(int32_t channel, int32_t& amount)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Channel_GetDataAmount);
    return l ? l->Channel_GetDataAmount(channel, amount) : tec5_not_bound;
}

int32_t SDPROC32_Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                    std::span<double> values, int32_t& count)
{
    // When nothing is bound, count still holds the length of the arrays given on entry, not 0, so
    // the result has to be checked before count is used as the number of values.
    auto* l = tec5_unit::bound_for(tec5_entry::Channel_GetSpectra);
    return l ? l->Channel_GetSpectra(channel, kind, wavelengths, values, count) : tec5_not_bound;
}

int32_t SDPROC32_Set_Inttime(int32_t channel, double milliseconds)
{
    // A time set while nothing is bound is not kept for a later load; it has to be set again
    // afterwards.
    auto* l = tec5_unit::bound_for(tec5_entry::Set_Inttime);
    return l ? l->Set_Inttime(channel, milliseconds) : tec5_not_bound;
}

int32_t SDPROC32_Set_AverageNumber(int32_t channel, int32_t scans)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Set_AverageNumber);
    return l ? l->Set_AverageNumber(channel, scans) : tec5_not_bound;
}

int32_t SDPROC32_Get_Inttime(int32_t channel, double& milliseconds)
{
    // On tec5_not_bound the variable keeps what the caller put in, which could be mistaken for a
    // time read from the hardware.
    auto* l = tec5_unit::bound_for(tec5_entry::Get_Inttime);
    return l ? l->Get_Inttime(channel, milliseconds) : tec5_not_bound;
}

int32_t SDPROC32_Get_AverageNumber(int32_t channel, int32_t& scans)
{
    auto* l = tec5_unit::bound_for(tec5_entry::Get_AverageNumber);
    return l ? l->Get_AverageNumber(channel, scans) : tec5_not_bound;
}
