#pragma once

// The simulated OMT spectrometer: one device of its pixels at the given wavelengths, whose
// acquisition finishes integration time x averages after osp_Acquire on the tick source
// (my_gettickcount) and whose counts come from a spectrometer_simulator, or are fixed by the test.
// Errors can be injected per call; every call is logged.

#include "platform/omt/omt.h"
#include "platform/spectrometer_simulator/simulated_calls.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class omt_simulator final : public omt_library, public simulated_calls {
public:
    // A device of that many pixels evenly spread from first to last nm.
    omt_simulator(int32_t pixels = 1024, double first_nm = 350.0, double last_nm = 1050.0);

    uint32_t device = 0;
    std::vector<double> wavelengths;
    // When not empty, the counts of every acquisition (one per pixel) instead of the simulator's.
    std::vector<double> fixed_counts;
    spectrometer_simulator simulator;
    uint32_t integration_ms = 10;
    uint32_t averages = 1;
    // Integration times below this are raised to it with osp_error_time_adjusted.
    uint32_t minimum_integration_ms = 3;

    int32_t SetIntTime(uint32_t device, uint32_t milliseconds) override;
    int32_t SetAverage(uint32_t device, uint32_t spectra) override;
    int32_t GetPixels(uint32_t device, int32_t& pixels) override;
    int32_t GetWlArray(uint32_t device, std::span<double> wavelengths, int32_t& pixels) override;
    int32_t Acquire(uint32_t device, int32_t value) override;
    int32_t GetStatus(uint32_t device, int32_t& status) override;
    int32_t GetAcquisition(uint32_t device, std::span<double> counts, int32_t& pixels) override;
    int32_t GetIntTime(uint32_t device, float& milliseconds) override;

private:
    // Logs the call; an injected error or osp_error_no_device for another device (nonzero).
    int32_t enter(const QString& call, uint32_t called_device, const QString& arguments);

    bool acquiring_ = false;
    int64_t acquire_start_ms_ = 0;
    std::vector<double> acquired_;
    int64_t scene_start_ms_ = 0;
};
