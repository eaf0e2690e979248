#pragma once

// What answers the as161 calls: the library file or the simulator set for the layer "as161"
// (instrument_libraries.h) or, without either, a library that finds no device. The setting decides
// unless a library was installed.

#include "platform/as161/as161.h"

#include <memory>

class as161_library {
public:
    virtual ~as161_library() = default;
    virtual int32_t Init(int16_t port) = 0;
    virtual int32_t Done() = 0;
    virtual int32_t GetNumPixels(uint16_t& pixels) = 0;
    virtual int32_t GetDetectorType(uint8_t& type, QString& name) = 0;
    virtual int32_t GetSerialNumber(QString& serial) = 0;
    virtual int32_t GetDLLVersion(QString& version) = 0;
    virtual int32_t GetNumChannels(uint8_t& channels) = 0;
    virtual int32_t SetNumChannels(uint8_t channels, const char* password) = 0;
    virtual int32_t GetGain(uint8_t channel, float& gain) = 0;
    virtual int32_t SetGain(uint8_t channel, float gain, const char* password) = 0;
    virtual int32_t GetOffset(uint8_t channel, float& offset) = 0;
    virtual int32_t SetOffset(uint8_t channel, float offset, const char* password) = 0;
    virtual int32_t GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop) = 0;
    virtual int32_t SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password) = 0;
    virtual int32_t GetLambda(uint8_t channel, std::span<double> wavelengths) = 0;
    virtual int32_t GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients) = 0;
    virtual int32_t SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                              const char* password) = 0;
    virtual int32_t SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop) = 0;
    virtual int32_t SetDigOut(uint8_t port, uint8_t value) = 0;
    virtual int32_t Measure(int32_t integration_ms, int32_t averages, QObject* window) = 0;
    virtual int32_t GetScopeData(uint8_t channel, std::span<double> counts) = 0;
    virtual int32_t GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags) = 0;
};

// The library that answers the calls now.
as161_library& as161_dll();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<as161_library> install_as161_library(std::unique_ptr<as161_library> library);
