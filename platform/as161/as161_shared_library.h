#pragma once

// The AS161 calls answered by a maker's library file, each entry point looked up by its name in
// as161_entry_point_names(). Texts come back in buffers of ours; the window a scan is announced to is
// passed as our callback and the window: the callback posts the message to the window, from whatever
// thread the library calls it.

#include "platform/as161/as161_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <array>
#include <cstddef>

// The library's entry points, in the order of as161_entry_point_names().
enum class as161_entry : size_t {
    Init,
    Done,
    GetNumPixels,
    GetDetectorType,
    GetSerialNumber,
    GetDLLVersion,
    GetNumChannels,
    SetNumChannels,
    GetGain,
    SetGain,
    GetOffset,
    SetOffset,
    GetStartStopPixel,
    SetStartStopPixel,
    GetLambda,
    GetWLCoef,
    SetWLCoef,
    SetPixelSelection,
    SetDigOut,
    Measure,
    GetScopeData,
    GetSaturatedPixels,
};
inline constexpr size_t as161_entry_point_count = 22;

const std::array<const char*, as161_entry_point_count>& as161_entry_point_names();

extern "C" {
using as161_message_callback = void (*)(void* window, int32_t message, int32_t w_param);
}

class as161_shared_library final : public as161_library {
public:
    explicit as161_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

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
    // A text the library writes into a buffer of ours.
    static int32_t read_text(int32_t (*call)(char*, uint32_t), QString& text);

    template <typename function>
    function* entry(as161_entry which) const
    {
        return entry_points_.get<function>(which);
    }

    maker_library library_;
    bound_entry_points<as161_entry, as161_entry_point_count> entry_points_;
};
