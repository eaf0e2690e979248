#pragma once

// What answers the SDPROC32_* calls once the library is loaded: the simulator, or a library a test
// installs. Without either (the process's instrument choice is not the simulator) the library
// cannot be loaded.

#include "platform/tec5/tec5.h"

#include <memory>

class tec5_library {
public:
    virtual ~tec5_library() = default;
    // Whether the library exports the entry point of that name.
    virtual bool exports(const QString& entry_point) const = 0;
    virtual int32_t Initialize_OE(int32_t mode, int32_t flag) = 0;
    virtual int32_t InitializeEx_OE(const QString& ini_file, int32_t flag) = 0;
    virtual int32_t Deinitialize_OE() = 0;
    virtual int32_t Call_Options_SetupEx(int32_t& outcome) = 0;
    virtual int32_t Call_Meas_SetupEx(int32_t which, int32_t& outcome) = 0;
    virtual int32_t Take_Spectra(int32_t mode) = 0;
    virtual int32_t Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm) = 0;
    virtual int32_t Channel_GetDataAmount(int32_t channel, int32_t& amount) = 0;
    virtual int32_t Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths,
                                       std::span<double> values, int32_t& count) = 0;
    virtual int32_t Set_Inttime(int32_t channel, double milliseconds) = 0;
    virtual int32_t Set_AverageNumber(int32_t channel, int32_t scans) = 0;
    virtual int32_t Get_Inttime(int32_t channel, double& milliseconds) = 0;
    virtual int32_t Get_AverageNumber(int32_t channel, int32_t& scans) = 0;
};

// The library the next load binds: the installed one, else the simulator when the process chose
// it, else none.
tec5_library* tec5();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice. The binding is forgotten: the next load binds the new library.
std::unique_ptr<tec5_library> install_tec5_library(std::unique_ptr<tec5_library> library);
