#pragma once

// The AVS_* calls of the older USB-only library (platform/as5216), which the AvaSpec library answers
// too, with the same records and messages: the calls the device windows' common logic makes. Handles
// are 32-bit; results are 0 for success unless a call says otherwise (avaspec.h).

#include "platform/avaspec/avaspec_types.h"

#include <cstdint>
#include <span>

class QObject;

class avs_calls {
public:
    virtual ~avs_calls() = default;
    virtual void Register(QObject* window) = 0;
    virtual int32_t Done() = 0;
    virtual int32_t Init(int32_t port) = 0;
    virtual int32_t GetNrOfDevices() = 0;
    virtual int32_t GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list) = 0;
    virtual int32_t Activate(const AvsIdentityType& identity) = 0;
    virtual int32_t Deactivate(int32_t handle) = 0;
    virtual int32_t SetSyncMode(int32_t handle, uint8_t enable) = 0;
    virtual int32_t SetPrescanMode(int32_t handle, bool prescan) = 0;
    virtual int32_t GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config) = 0;
    virtual int32_t PrepareMeasure(int32_t handle, const MeasConfigType& config) = 0;
    virtual int32_t Measure(int32_t handle, QObject* window, int16_t scans) = 0;
    virtual int32_t GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values) = 0;
    virtual int32_t GetLambda(int32_t handle, std::span<double> wavelengths) = 0;
    // The pixel count of the device, in 16 bits.
    virtual int32_t GetNumPixels(int32_t handle, uint16_t& pixels) = 0;
    virtual int32_t StopMeasure(int32_t handle) = 0;
};
