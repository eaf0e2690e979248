#pragma once

// The simulated JETI spectrometer: one device of its pixels over a wavelength range whose light
// measurement finishes integration time x averages after JETI_StartLightEx on the tick source
// (my_gettickcount), with counts from a spectrometer_simulator. Errors can be injected per call,
// exports left out, and every call is logged.

#include "platform/jeti/jeti_library.h"
#include "platform/spectrometer_simulator/simulated_calls.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QStringList>

#include <map>
#include <set>
#include <vector>

class jeti_simulator final : public jeti_library, public simulated_calls {
public:
    // Calls with a handle that was not opened.
    static constexpr int32_t invalid_handle = 3;
    // Reading before any measurement, or a grid that does not fit the buffer.
    static constexpr int32_t no_data = 5;
    static constexpr uint32_t handle_of_device = 0x4711;

    int32_t devices = 1;
    int32_t pixels = 1024;
    double first_nm = 190.0;
    double last_nm = 1010.0;
    spectrometer_simulator simulator;
    std::set<QString> missing_entry_points;
    bool open = false;
    int64_t scene_start_ms = 0;

    bool exports(const QString& entry_point) const override;
    int32_t GetNumSpectroEx(int32_t& count) override;
    int32_t OpenSpectroEx(uint32_t device_index, uint32_t& handle) override;
    int32_t CloseSpectroEx(uint32_t handle) override;
    int32_t StartLightEx(uint32_t handle, float integration_ms, uint16_t averages) override;
    int32_t SpectroStatusEx(uint32_t handle, int32_t& status) override;
    int32_t PixelCountEx(uint32_t handle, int32_t& count) override;
    int32_t LightPixEx(uint32_t handle, std::span<int32_t> counts) override;
    int32_t LightWaveEx(uint32_t handle, int32_t first, int32_t last, float step, std::span<float> values) override;

private:
    // Logs the call; an injected error, or invalid_handle for a handle that is not open (nonzero).
    int32_t enter(const QString& call, const QStringList& arguments, const uint32_t* handle);
    // The counts at these wavelengths, of the measurement started last.
    void measure(std::span<const double> wavelengths, std::span<double> counts);

    bool started_ = false;
    int64_t start_ms_ = 0;
    float integration_ms_ = 0.0f;
    uint16_t averages_ = 1;
};
