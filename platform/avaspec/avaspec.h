#pragma once

// Our AvaSpec spectrometer library: the calls the Avantes driver windows make, by their names,
// answered by the process's avaspec_library (avaspec_library.h). Handles are 32-bit; results are
// 0 for success unless a call says otherwise. Finished scans, resets and device changes arrive as
// avaspec_message events posted to the receiver the window handed over, so that they are handled
// on the GUI thread while the window waits in Delay.

#include <QEvent>

#include <array>
#include <cstdint>
#include <span>

class QObject;

inline constexpr int32_t avs_no_device = 1000;
inline constexpr int32_t avs_port_usb = 0;
inline constexpr int32_t avs_port_ethernet = 256;
inline constexpr int32_t avs_port_both = -1;
// Bytes of one identity in the device list, and of the device configuration.
inline constexpr int32_t avs_identity_size = 75;
inline constexpr int32_t avs_device_config_size = 63484;

// Results.
inline constexpr int32_t avs_success = 0;
inline constexpr int32_t avs_error_invalid_parameter = -1;
inline constexpr int32_t avs_error_operation_not_supported = -2;
inline constexpr int32_t avs_error_device_not_found = -3;
inline constexpr int32_t avs_error_invalid_device_id = -4;
inline constexpr int32_t avs_error_operation_pending = -5;
inline constexpr int32_t avs_error_timeout = -6;
inline constexpr int32_t avs_error_invalid_measurement_data = -8;
inline constexpr int32_t avs_error_invalid_size = -9;

// Window messages.
inline constexpr int32_t avs_message_data_ready = 1025;
inline constexpr int32_t avs_message_device_reset = 1027;
inline constexpr int32_t avs_message_device_change = 537;
inline constexpr int32_t avs_device_arrival = 0x8000;
inline constexpr int32_t avs_device_removal = 0x8004;

enum avs_status : uint8_t {
    UNKNOWN = 0,
    USB_AVAILABLE = 1,
    USB_IN_USE_BY_APPLICATION = 2,
    USB_IN_USE_BY_OTHER = 3,
    ETH_AVAILABLE = 4,
    ETH_IN_USE_BY_APPLICATION = 5,
    ETH_IN_USE_BY_OTHER = 6,
    ETH_ALREADY_IN_USE_USB = 7,
};

struct AvsIdentityType {
    std::array<char, 10> SerialNumber{};
    std::array<char, 64> UserFriendlyName{};
    uint8_t Status = UNKNOWN;
};

struct MeasConfigType {
    uint16_t m_StartPixel = 0;
    uint16_t m_StopPixel = 0;
    float m_IntegrationTime = 0.0f;  // ms
    uint32_t m_IntegrationDelay = 0;
    uint32_t m_NrAverages = 1;
    uint8_t m_CorDynDark_Enable = 0;
    uint8_t m_CorDynDark_ForgetPercentage = 0;
    uint16_t m_Smoothing_SmoothPix = 0;
    uint8_t m_Smoothing_SmoothModel = 0;
    uint8_t m_SaturationDetection = 0;
    uint8_t m_Trigger_Mode = 0;
    uint8_t m_Trigger_Source = 0;
    uint8_t m_Trigger_SourceType = 0;
    uint16_t m_Control_StrobeControl = 0;
    uint32_t m_Control_LaserDelay = 0;
    uint32_t m_Control_LaserWidth = 0;
    float m_Control_LaserWaveLength = 0.0f;
    uint16_t m_Control_StoreToRam = 0;
};

inline constexpr int32_t avs_defective_pixels = 30;
inline constexpr int32_t avs_calibration_values = 4096;

// A calibration of counts into intensity, with its smoothing and integration time.
struct avs_intensity_calibration {
    uint8_t m_SmoothModel = 0;
    uint16_t m_SmoothPix = 0;
    float m_CalInttime = 0.0f;
    std::array<float, avs_calibration_values> m_aCalibConvers{};
};

struct DeviceConfigType {
    uint16_t m_Len = uint16_t(avs_device_config_size);
    uint16_t m_ConfigVersion = 0;
    std::array<char, 64> m_aUserFriendlyId{};
    uint8_t m_Detector_SensorType = 0;
    uint16_t m_Detector_NrPixels = 0;
    std::array<float, 5> m_Detector_aFit{};
    std::array<float, 2> m_Detector_Gain{};
    std::array<float, 2> m_Detector_Offset{};
    float m_Detector_ExtOffset = 0.0f;
    std::array<uint16_t, avs_defective_pixels> m_Detector_DefectivePixels{};
    std::array<double, 8> m_Detector_aNLCorrect{};
    double m_Detector_aLowNLCounts = 0.0;
    double m_Detector_aHighNLCounts = 0.0;
    uint8_t m_Detector_NLEnable = 0;
    uint8_t m_StandAlone_Enable = 0;
    int16_t m_StandAlone_Nmsr = 0;
    // The stand-alone measurement settings.
    MeasConfigType m_StandAlone_Meas;
    uint16_t m_Irradiance_CalibrationType = 0;
    uint32_t m_Irradiance_FiberDiameter = 0;
    avs_intensity_calibration m_Irradiance_IntensityCalib;
    avs_intensity_calibration m_Reflectance;
    std::array<float, avs_calibration_values> m_SpectrumCorrect{};
    // NTC1, NTC2 and the thermistor.
    std::array<std::array<float, 5>, 3> m_aTemperature{};
    uint8_t m_TecControl_Enable = 0;
    float m_TecControl_Setpoint = 0.0f;
    std::array<float, 2> m_TecControl_aFit{};
    // Lowest byte first, as avs_ip_config.
    uint32_t m_EthernetSettings_IpAddr = 0;
    uint32_t m_EthernetSettings_NetMask = 0;
    uint32_t m_EthernetSettings_Gateway = 0;
    uint8_t m_EthernetSettings_DhcpEnabled = 0;
    uint16_t m_EthernetSettings_TcpPort = 0;
    uint8_t m_EthernetSettings_LinkStatus = 0;
};

struct avs_ip_config {
    // Lowest byte first: 192.168.1.2 is 0x0201A8C0.
    uint32_t m_IpAddr = 0;
};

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
