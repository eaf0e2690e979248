/*
 * Answers each call at once from constants and keeps no state, so the calls may come in any order.
 * Looking for devices succeeds with a count of zero, while calls that need a handle fail, so a
 * caller ends up with an empty list rather than an error at start.
 */
#pragma once

// The library of a computer without AvaSpec spectrometers: it finds none and refuses the rest. It
// stands in for the AvaSpec library and for the older USB library alike.

#include "platform/avaspec/avaspec_library.h"

class no_avaspec_devices final : public avaspec_library {
public:
    void Register(QObject*) override {}
    int32_t Done() override { return 0; }
    // The result is a device count, so 0 means that nothing was found, not that a device is ready.
    int32_t Init(int32_t) override { return 0; }
    int32_t GetNrOfDevices() override { return 0; }
    int32_t GetList(int32_t, uint32_t& required_size, std::span<AvsIdentityType>) override
    {
        // Set even though nothing is listed, because a caller sizes its list from this value in a
        // second call.
        required_size = 0;
        return 0;
    }
    int32_t GetIpConfig(int32_t, avs_ip_config&) override { return avs_error_invalid_device_id; }
    // Activate reports failure with avs_no_device, not with a negative code as the handle calls
    // do.
    int32_t Activate(const AvsIdentityType&) override { return avs_no_device; }
    int32_t Deactivate(int32_t) override { return avs_error_invalid_device_id; }
    int32_t UseHighResAdc(int32_t, bool) override { return avs_error_invalid_device_id; }
    int32_t SetSyncMode(int32_t, uint8_t) override { return avs_error_invalid_device_id; }
    int32_t SetPrescanMode(int32_t, bool) override { return avs_error_invalid_device_id; }
    // The output arguments stay untouched here and in the other refused calls, so a caller must
    // check the result before it uses them.
    int32_t GetParameter(int32_t, uint32_t, uint32_t&, DeviceConfigType&) override { return avs_error_invalid_device_id; }
    int32_t SetParameter(int32_t, const DeviceConfigType&) override { return avs_error_invalid_device_id; }
    int32_t PrepareMeasure(int32_t, const MeasConfigType&) override { return avs_error_invalid_device_id; }
    int32_t Measure(int32_t, QObject*, int16_t) override { return avs_error_invalid_device_id; }
    int32_t GetScopeData(int32_t, uint32_t&, std::span<double>) override { return avs_error_invalid_device_id; }
    int32_t GetLambda(int32_t, std::span<double>) override { return avs_error_invalid_device_id; }
    int32_t StopMeasure(int32_t) override { return avs_error_invalid_device_id; }
    int32_t SetAnalogOut(int32_t, uint8_t, float) override { return avs_error_invalid_device_id; }
    // Refuses with the invalid parameter code, unlike its neighbours, so a caller must not test
    // for the invalid device code alone.
    int32_t GetAnalogIn(int32_t, uint8_t, float&) override { return avs_error_invalid_parameter; }
    int32_t SetDigOut(int32_t, uint8_t, uint8_t) override { return avs_error_invalid_device_id; }
    int32_t SetPwmOut(int32_t, uint8_t, uint32_t, uint8_t) override { return avs_error_invalid_device_id; }
    int32_t GetDigIn(int32_t, uint8_t, uint8_t&) override { return avs_error_invalid_device_id; }
};
