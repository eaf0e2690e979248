#pragma once

// What answers the AVS_* calls: the library file set for the layer "avaspec"
// (instrument_libraries.h), the simulator or, without either, a library that finds no device. The
// setting decides unless a library was installed. Beyond the older USB library's calls (avs_calls.h):
// the IP address, the high-resolution converter, writing the device data and the analog and digital
// ports.

#include "platform/avaspec/avaspec.h"
#include "platform/avaspec/avs_calls.h"

#include <memory>

class avaspec_library : public avs_calls {
public:
    // The AvaSpec library has no call of its own for it: the count is read from the device data.
    int32_t GetNumPixels(int32_t handle, uint16_t& pixels) override;
    virtual int32_t GetIpConfig(int32_t handle, avs_ip_config& settings) = 0;
    virtual int32_t UseHighResAdc(int32_t handle, bool enable) = 0;
    virtual int32_t SetParameter(int32_t handle, const DeviceConfigType& config) = 0;
    virtual int32_t SetAnalogOut(int32_t handle, uint8_t port, float volts) = 0;
    virtual int32_t GetAnalogIn(int32_t handle, uint8_t id, float& volts) = 0;
    virtual int32_t SetDigOut(int32_t handle, uint8_t port, uint8_t value) = 0;
    virtual int32_t SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent) = 0;
    virtual int32_t GetDigIn(int32_t handle, uint8_t port, uint8_t& value) = 0;
};

// The library that answers the calls now.
avaspec_library& avaspec();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<avaspec_library> install_avaspec_library(std::unique_ptr<avaspec_library> library);
