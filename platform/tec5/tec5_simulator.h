#pragma once

// The simulated tec5 system: channels, each with its wavelength area, number of values, integration
// time, averaging and a spectrometer_simulator for its counts. Take_Spectra records one spectrum on
// every channel at once (the scene taken on the tick source, my_gettickcount); its result, the
// initialization results and the outcomes of the two setup dialogs are scripted, integration times
// outside the allowed band are refused, entry points can be left out, and every call is logged.

#include "platform/spectrometer_simulator/spectrometer_simulator.h"
#include "platform/tec5/tec5_library.h"

#include <QStringList>

#include <map>
#include <set>
#include <vector>

struct simulated_tec5_channel {
    double first_nm = 300.0;
    double last_nm = 1100.0;
    int32_t data_amount = 2048;
    double integration_ms = 10.0;
    int32_t averages = 1;
    spectrometer_simulator simulator;
    // The last recorded spectrum, data_amount values; empty before the first recording.
    std::vector<double> recorded;

    static simulated_tec5_channel make(double first_nm, double last_nm, int32_t data_amount);
    double wavelength(int32_t index) const;
};

class tec5_simulator final : public tec5_library {
public:
    // Refused integration times answer this error number.
    static constexpr int32_t integration_time_refused = 33;
    // Calls on a channel the system does not have, or before an initialization.
    static constexpr int32_t invalid_channel = 12;
    static constexpr int32_t not_initialized = 5;

    // The process's simulated system: three channels of 2048 values from 300 to 1100 nm.
    static std::unique_ptr<tec5_simulator> standard_system();

    std::vector<simulated_tec5_channel> channels;
    QStringList call_log;
    // Scripted results: the next Take_Spectra answers the first entry (then success), the
    // initializations answer initialize_result.
    std::vector<int32_t> take_spectra_results;
    int32_t initialize_result = 0;
    // The setup dialogs: the call's result and the outcome it reports (1: set up).
    int32_t options_setup_result = 0;
    int32_t options_setup_outcome = 1;
    int32_t meas_setup_result = 0;
    int32_t meas_setup_outcome = 1;
    // Integration times outside this band are refused.
    double minimum_integration_ms = 1.0;
    double maximum_integration_ms = 10000.0;
    // Entry points the library does not export.
    std::set<QString> missing_entry_points;
    bool initialized = false;
    int64_t scene_start_ms = 0;

    bool exports(const QString& entry_point) const override;
    int32_t Initialize_OE(int32_t mode, int32_t flag) override;
    int32_t InitializeEx_OE(const QString& ini_file, int32_t flag) override;
    int32_t Deinitialize_OE() override;
    int32_t Call_Options_SetupEx(int32_t& outcome) override;
    int32_t Call_Meas_SetupEx(int32_t which, int32_t& outcome) override;
    int32_t Take_Spectra(int32_t mode) override;
    int32_t Channel_GetWavelengthArea(int32_t channel, double& first_nm, double& last_nm) override;
    int32_t Channel_GetDataAmount(int32_t channel, int32_t& amount) override;
    int32_t Channel_GetSpectra(int32_t channel, int32_t kind, std::span<double> wavelengths, std::span<double> values,
                               int32_t& count) override;
    int32_t Set_Inttime(int32_t channel, double milliseconds) override;
    int32_t Set_AverageNumber(int32_t channel, int32_t scans) override;
    int32_t Get_Inttime(int32_t channel, double& milliseconds) override;
    int32_t Get_AverageNumber(int32_t channel, int32_t& scans) override;

private:
    void log(const QString& call, const QStringList& arguments);
    simulated_tec5_channel* channel_of(int32_t channel);
};
