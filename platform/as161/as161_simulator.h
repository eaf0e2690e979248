#pragma once

// The simulated AS161 spectrometer: an EEPROM image (channel count, pixels, detector, serial number
// and per channel gain, offset, pixel range and wavelength coefficients) and a spectrometer_simulator
// per channel for its counts. Init answers a scripted sequence of results (or throws), every call
// can be made to fail once with a code, pixels can be forced into saturation (counts clipped to the
// ADC range are saturated too), and every call is logged. A scan is posted to the window at once
// unless held, so that a test can decide when it arrives.

#include "platform/as161/as161_library.h"
#include "platform/spectrometer_simulator/simulated_calls.h"
#include "platform/spectrometer_simulator/spectrometer_simulator.h"

#include <QPointer>
#include <QStringList>

#include <deque>
#include <map>
#include <set>
#include <vector>

struct simulated_as161_channel {
    float gain = 1.0f;
    float offset = 0.0f;
    uint16_t start_pixel = 0;
    uint16_t stop_pixel = 1023;
    as161::wavelength_coefficients coefficients{350.0f, 0.5f, 0.0f, 0.0f, 0.0f};
    // The range the scans deliver (AVS_SetPixelSelection).
    uint16_t selected_start = 0;
    uint16_t selected_stop = 1023;
    // Pixels that report saturation in every scan.
    std::set<uint16_t> saturated_pixels;
    spectrometer_simulator simulator;
    // The last scan over the selected range, and its saturation flags.
    std::vector<double> counts;
    std::vector<uint32_t> saturated;

    double wavelength(int32_t pixel) const;
};

struct as161_eeprom {
    uint16_t pixels = 1024;
    uint8_t detector_type = 1;
    QString detector_name = QStringLiteral("SONY ILX511");
    QString serial_number = QStringLiteral("9812345U1");
    QString dll_version = QStringLiteral("1.61");
    uint8_t channels = 1;
    std::array<simulated_as161_channel, as161::max_channels> channel;
};

class as161_simulator final : public as161_library, public simulated_calls {
public:
    as161_simulator();

    as161_eeprom eeprom;
    // The results of the coming Init calls, first first; then 0. thrown_inits: that many coming
    // calls throw instead.
    std::deque<int32_t> init_results;
    int32_t thrown_inits = 0;
    // The w_param of the next data-ready message (then 0).
    int32_t next_scan_result = 0;
    // Scans wait for deliver_scan instead of being posted at once.
    bool hold_scans = false;
    bool opened = false;
    int64_t scene_start_ms = 0;

    // Posts the held scan's message; false when none is held.
    bool deliver_scan();

    int32_t Init(int16_t port) override;
    int32_t Done() override;
    int32_t GetNumPixels(uint16_t& pixels) override;
    int32_t GetDetectorType(uint8_t& type, QString& name) override;
    int32_t GetSerialNumber(QString& serial) override;
    int32_t GetDLLVersion(QString& version) override;
    int32_t GetNumChannels(uint8_t& channels) override;
    int32_t SetNumChannels(uint8_t channels, const char* password) override;
    int32_t GetGain(uint8_t channel, float& gain) override;
    int32_t SetGain(uint8_t channel, float gain, const char* password) override;
    int32_t GetOffset(uint8_t channel, float& offset) override;
    int32_t SetOffset(uint8_t channel, float offset, const char* password) override;
    int32_t GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop) override;
    int32_t SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password) override;
    int32_t GetLambda(uint8_t channel, std::span<double> wavelengths) override;
    int32_t GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients) override;
    int32_t SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                      const char* password) override;
    int32_t SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop) override;
    int32_t SetDigOut(uint8_t port, uint8_t value) override;
    int32_t Measure(int32_t integration_ms, int32_t averages, QObject* window) override;
    int32_t GetScopeData(uint8_t channel, std::span<double> counts) override;
    int32_t GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags) override;

private:
    // Logs the call; the injected code for it, else 0.
    int32_t enter(const QString& call, const QStringList& arguments);
    // The channel when the device is open and has it, else null.
    simulated_as161_channel* channel_of(uint8_t channel);
    int32_t check_write(const char* password) const;
    // Logs the call, checks the password of a write, then runs body on the channel.
    template <class Body>
    int32_t on_channel(const QString& call, const QStringList& arguments, uint8_t channel, Body body,
                       bool writes = false, const char* password = nullptr)
    {
        if (const int32_t error = enter(call, arguments))
            return error;
        if (writes)
            if (const int32_t refused = check_write(password))
                return refused;
        simulated_as161_channel* c = channel_of(channel);
        return c ? body(*c) : as161::error_invalid_channel;
    }
    QPointer<QObject> held_receiver_;
    int32_t held_result_ = 0;
    bool scan_held_ = false;
};
