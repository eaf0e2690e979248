#pragma once

// The AVS_* calls answered by a maker's library file. A window handle the library posts its messages
// to is passed as our callback and the window: the callback posts each message as an avaspec_message
// to the window, from whatever thread the library calls it.

#include "platform/avaspec/avaspec_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

extern "C" {
// What the library calls for every message to a window (message 1025, 1027 or 537).
using avs_message_callback = void (*)(void* window, int32_t message, int32_t w_param, int64_t l_param);
}

class avaspec_shared_library final : public avaspec_library {
public:
    explicit avaspec_shared_library(const QString& file);

    const maker_library& library() const { return library_; }

    void Register(QObject* window) override;
    int32_t Done() override;
    int32_t Init(int32_t port) override;
    int32_t GetNrOfDevices() override;
    int32_t GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list) override;
    int32_t GetIpConfig(int32_t handle, avs_ip_config& settings) override;
    int32_t Activate(const AvsIdentityType& identity) override;
    int32_t Deactivate(int32_t handle) override;
    int32_t UseHighResAdc(int32_t handle, bool enable) override;
    int32_t SetSyncMode(int32_t handle, uint8_t enable) override;
    int32_t SetPrescanMode(int32_t handle, bool prescan) override;
    int32_t GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config) override;
    int32_t SetParameter(int32_t handle, const DeviceConfigType& config) override;
    int32_t PrepareMeasure(int32_t handle, const MeasConfigType& config) override;
    int32_t Measure(int32_t handle, QObject* window, int16_t scans) override;
    int32_t GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values) override;
    int32_t GetLambda(int32_t handle, std::span<double> wavelengths) override;
    int32_t StopMeasure(int32_t handle) override;
    int32_t SetAnalogOut(int32_t handle, uint8_t port, float volts) override;
    int32_t GetAnalogIn(int32_t handle, uint8_t id, float& volts) override;
    int32_t SetDigOut(int32_t handle, uint8_t port, uint8_t value) override;
    int32_t SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent) override;
    int32_t GetDigIn(int32_t handle, uint8_t port, uint8_t& value) override;

private:
    maker_library library_;
    int32_t (*register_)(avs_message_callback, void*) = nullptr;
    int32_t (*done_)() = nullptr;
    int32_t (*init_)(int32_t) = nullptr;
    int32_t (*get_nr_of_devices_)() = nullptr;
    int32_t (*get_list_)(int32_t, uint32_t*, AvsIdentityType*) = nullptr;
    int32_t (*get_ip_config_)(int32_t, avs_ip_config*) = nullptr;
    int32_t (*activate_)(const AvsIdentityType*) = nullptr;
    int32_t (*deactivate_)(int32_t) = nullptr;
    int32_t (*use_high_res_adc_)(int32_t, uint8_t) = nullptr;
    int32_t (*set_sync_mode_)(int32_t, uint8_t) = nullptr;
    int32_t (*set_prescan_mode_)(int32_t, uint8_t) = nullptr;
    int32_t (*get_parameter_)(int32_t, uint32_t, uint32_t*, DeviceConfigType*) = nullptr;
    int32_t (*set_parameter_)(int32_t, const DeviceConfigType*) = nullptr;
    int32_t (*prepare_measure_)(int32_t, const MeasConfigType*) = nullptr;
    int32_t (*measure_)(int32_t, avs_message_callback, void*, int16_t) = nullptr;
    int32_t (*get_scope_data_)(int32_t, uint32_t*, double*, uint32_t) = nullptr;
    int32_t (*get_lambda_)(int32_t, double*, uint32_t) = nullptr;
    int32_t (*stop_measure_)(int32_t) = nullptr;
    int32_t (*set_analog_out_)(int32_t, uint8_t, float) = nullptr;
    int32_t (*get_analog_in_)(int32_t, uint8_t, float*) = nullptr;
    int32_t (*set_dig_out_)(int32_t, uint8_t, uint8_t) = nullptr;
    int32_t (*set_pwm_out_)(int32_t, uint8_t, uint32_t, uint8_t) = nullptr;
    int32_t (*get_dig_in_)(int32_t, uint8_t, uint8_t*) = nullptr;
};
