#pragma once

// Our AvaSpec spectrometer library: the calls the Avantes driver windows make, by their names,
// answered by the process's avaspec_library (avaspec_library.h). Handles are 32-bit; results are
// 0 for success unless a call says otherwise. Finished scans, resets and device changes arrive as
// avaspec_message events posted to the receiver the window handed over, so that they are handled
// on the GUI thread while the window waits in Delay.

#include "platform/avaspec/avaspec_types.h"

#include <QEvent>

#include <cstdint>
#include <span>

class QObject;

// One message of the library to a window.
class avaspec_message final : public QEvent {
public:
    static QEvent::Type event_type();
    avaspec_message(int32_t message, int32_t w_param, int64_t l_param)
        : QEvent(event_type()), message(message), w_param(w_param), l_param(l_param)
    {
    }
    const int32_t message;
    const int32_t w_param;
    const int64_t l_param;
};

void AVS_Register(QObject* window);
int32_t AVS_Done();
int32_t AVS_Init(int32_t port);
int32_t AVS_GetNrOfDevices();
// The number of identities written; avs_error_invalid_size with the required size in bytes when
// the list is too small for every device.
int32_t AVS_GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list);
int32_t AVS_GetIpConfig(int32_t handle, avs_ip_config& settings);
// The handle, avs_no_device on failure.
int32_t AVS_Activate(const AvsIdentityType& identity);
int32_t AVS_Deactivate(int32_t handle);
int32_t AVS_UseHighResAdc(int32_t handle, bool enable);
int32_t AVS_SetSyncMode(int32_t handle, uint8_t enable);
int32_t AVS_SetPrescanMode(int32_t handle, bool prescan);
// avs_error_invalid_size with the required size when size is below avs_device_config_size.
int32_t AVS_GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config);
int32_t AVS_SetParameter(int32_t handle, const DeviceConfigType& config);
int32_t AVS_PrepareMeasure(int32_t handle, const MeasConfigType& config);
// scans -1: until stopped. Every finished scan posts avs_message_data_ready (w_param the result,
// l_param the handle) to the window.
int32_t AVS_Measure(int32_t handle, QObject* window, int16_t scans);
// The prepared start to stop pixel, from index 0; time stamp in 10 microsecond ticks.
int32_t AVS_GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values);
// The wavelength of every pixel, indexed by pixel number.
int32_t AVS_GetLambda(int32_t handle, std::span<double> wavelengths);
// The pixel count of the device, as the older USB library reports it: in 16 bits.
int32_t AVS_GetNumPixels(int32_t handle, uint16_t& pixels);
int32_t AVS_StopMeasure(int32_t handle);
int32_t AVS_SetAnalogOut(int32_t handle, uint8_t port, float volts);
// avs_error_invalid_parameter (-1): not available.
int32_t AVS_GetAnalogIn(int32_t handle, uint8_t id, float& volts);
int32_t AVS_SetDigOut(int32_t handle, uint8_t port, uint8_t value);
int32_t AVS_SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent);
int32_t AVS_GetDigIn(int32_t handle, uint8_t port, uint8_t& value);
