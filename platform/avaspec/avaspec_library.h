#pragma once

// What answers the AVS_* calls: the library file set for the layer "avaspec"
// (instrument_libraries.h), the simulator or, without either, a library that finds no device. The
// setting decides unless a library was installed.

#include "platform/avaspec/avaspec.h"

#include <memory>

class avaspec_library {
public:
    virtual ~avaspec_library() = default;
    virtual void Register(QObject* window) = 0;
    virtual int32_t Done() = 0;
    virtual int32_t Init(int32_t port) = 0;
    virtual int32_t GetNrOfDevices() = 0;
    virtual int32_t GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list) = 0;
    virtual int32_t GetIpConfig(int32_t handle, avs_ip_config& settings) = 0;
    virtual int32_t Activate(const AvsIdentityType& identity) = 0;
    virtual int32_t Deactivate(int32_t handle) = 0;
    virtual int32_t UseHighResAdc(int32_t handle, bool enable) = 0;
    virtual int32_t SetSyncMode(int32_t handle, uint8_t enable) = 0;
    virtual int32_t SetPrescanMode(int32_t handle, bool prescan) = 0;
    virtual int32_t GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config) = 0;
    virtual int32_t SetParameter(int32_t handle, const DeviceConfigType& config) = 0;
    virtual int32_t PrepareMeasure(int32_t handle, const MeasConfigType& config) = 0;
    virtual int32_t Measure(int32_t handle, QObject* window, int16_t scans) = 0;
    virtual int32_t GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values) = 0;
    virtual int32_t GetLambda(int32_t handle, std::span<double> wavelengths) = 0;
    virtual int32_t StopMeasure(int32_t handle) = 0;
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
