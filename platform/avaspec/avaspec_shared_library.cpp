#include "platform/avaspec/avaspec_shared_library.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

extern "C" void post_to_window(void* window, int32_t message, int32_t w_param, int64_t l_param)
{
    if (window)
        QCoreApplication::postEvent(static_cast<QObject*>(window), new avaspec_message(message, w_param, l_param));
}

}  // namespace

avaspec_shared_library::avaspec_shared_library(const QString& file) : library_(file)
{
    if (!library_.loaded())
        return;
    library_.bind(register_, "AVS_Register");
    library_.bind(done_, "AVS_Done");
    library_.bind(init_, "AVS_Init");
    library_.bind(get_nr_of_devices_, "AVS_GetNrOfDevices");
    library_.bind(get_list_, "AVS_GetList");
    library_.bind(get_ip_config_, "AVS_GetIpConfig");
    library_.bind(activate_, "AVS_Activate");
    library_.bind(deactivate_, "AVS_Deactivate");
    library_.bind(use_high_res_adc_, "AVS_UseHighResAdc");
    library_.bind(set_sync_mode_, "AVS_SetSyncMode");
    library_.bind(set_prescan_mode_, "AVS_SetPrescanMode");
    library_.bind(get_parameter_, "AVS_GetParameter");
    library_.bind(set_parameter_, "AVS_SetParameter");
    library_.bind(prepare_measure_, "AVS_PrepareMeasure");
    library_.bind(measure_, "AVS_Measure");
    library_.bind(get_scope_data_, "AVS_GetScopeData");
    library_.bind(get_lambda_, "AVS_GetLambda");
    library_.bind(stop_measure_, "AVS_StopMeasure");
    library_.bind(set_analog_out_, "AVS_SetAnalogOut");
    library_.bind(get_analog_in_, "AVS_GetAnalogIn");
    library_.bind(set_dig_out_, "AVS_SetDigOut");
    library_.bind(set_pwm_out_, "AVS_SetPwmOut");
    library_.bind(get_dig_in_, "AVS_GetDigIn");
}

// Only a usable library is ever installed (avaspec.cpp), so every pointer below is bound.

void avaspec_shared_library::Register(QObject* window)
{
    register_(post_to_window, window);
}

int32_t avaspec_shared_library::Done() { return done_(); }
int32_t avaspec_shared_library::Init(int32_t port) { return init_(port); }
int32_t avaspec_shared_library::GetNrOfDevices() { return get_nr_of_devices_(); }

int32_t avaspec_shared_library::GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list)
{
    // The library writes as many identities as list_size bytes hold: never more than the span has.
    const int32_t room = int32_t(list.size()) * avs_identity_size;
    return get_list_(std::min(list_size, room), &required_size, list.data());
}

int32_t avaspec_shared_library::GetIpConfig(int32_t handle, avs_ip_config& settings)
{
    return get_ip_config_(handle, &settings);
}

int32_t avaspec_shared_library::Activate(const AvsIdentityType& identity) { return activate_(&identity); }
int32_t avaspec_shared_library::Deactivate(int32_t handle) { return deactivate_(handle); }

int32_t avaspec_shared_library::UseHighResAdc(int32_t handle, bool enable)
{
    return use_high_res_adc_(handle, enable ? 1 : 0);
}

int32_t avaspec_shared_library::SetSyncMode(int32_t handle, uint8_t enable) { return set_sync_mode_(handle, enable); }

int32_t avaspec_shared_library::SetPrescanMode(int32_t handle, bool prescan)
{
    return set_prescan_mode_(handle, prescan ? 1 : 0);
}

int32_t avaspec_shared_library::GetParameter(int32_t handle, uint32_t size, uint32_t& required_size,
                                             DeviceConfigType& config)
{
    return get_parameter_(handle, std::min<uint32_t>(size, sizeof(DeviceConfigType)), &required_size, &config);
}

int32_t avaspec_shared_library::SetParameter(int32_t handle, const DeviceConfigType& config)
{
    return set_parameter_(handle, &config);
}

int32_t avaspec_shared_library::PrepareMeasure(int32_t handle, const MeasConfigType& config)
{
    return prepare_measure_(handle, &config);
}

int32_t avaspec_shared_library::Measure(int32_t handle, QObject* window, int16_t scans)
{
    return measure_(handle, post_to_window, window, scans);
}

int32_t avaspec_shared_library::GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values)
{
    return get_scope_data_(handle, &time_label, values.data(), uint32_t(values.size()));
}

int32_t avaspec_shared_library::GetLambda(int32_t handle, std::span<double> wavelengths)
{
    return get_lambda_(handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t avaspec_shared_library::StopMeasure(int32_t handle) { return stop_measure_(handle); }

int32_t avaspec_shared_library::SetAnalogOut(int32_t handle, uint8_t port, float volts)
{
    return set_analog_out_(handle, port, volts);
}

int32_t avaspec_shared_library::GetAnalogIn(int32_t handle, uint8_t id, float& volts)
{
    return get_analog_in_(handle, id, &volts);
}

int32_t avaspec_shared_library::SetDigOut(int32_t handle, uint8_t port, uint8_t value)
{
    return set_dig_out_(handle, port, value);
}

int32_t avaspec_shared_library::SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent)
{
    return set_pwm_out_(handle, port, frequency_hz, duty_percent);
}

int32_t avaspec_shared_library::GetDigIn(int32_t handle, uint8_t port, uint8_t& value)
{
    return get_dig_in_(handle, port, &value);
}
