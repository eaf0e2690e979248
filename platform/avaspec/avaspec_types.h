/*
 * Carries the data of a spectrometer session in plain records without methods. A caller reads a
 * list of AvsIdentityType, activates one entry for a handle, hands over a MeasConfigType before a
 * run and reads or writes a whole DeviceConfigType. Failures are negative int32_t codes, so calls
 * that answer a count can return them in the same value. Finished scans, resets and device changes
 * are announced through the window message numbers.
 */
#pragma once

// The constants and structures the AvaSpec calls pass, laid out as declared here (natural
// alignment); a library file of the layer fills the same structures.

#include <array>
#include <cstdint>

// Answered by Activate in place of a handle. It is positive, so a test for a negative result
// misses it; compare with this value.
inline constexpr int32_t avs_no_device = 1000;
inline constexpr int32_t avs_port_usb = 0;
inline constexpr int32_t avs_port_ethernet = 256;
inline constexpr int32_t avs_port_both = -1;
// Bytes of one identity in the device list, and of the device configuration.
inline constexpr int32_t avs_identity_size = 75;
// The size that GetParameter asks for and reports, not sizeof(DeviceConfigType), which is smaller.
// It still fits the 16 bits of m_Len, whose limit is 65535.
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
// The same numbers as the Windows message WM_DEVICECHANGE and its arrival and removal events.
inline constexpr int32_t avs_message_device_change = 537;
inline constexpr int32_t avs_device_arrival = 0x8000;
inline constexpr int32_t avs_device_removal = 0x8004;

// Based on uint8_t so that a value fits the one status byte of an identity. USB and Ethernet
// devices have separate values, so a test for a free device must accept both USB_AVAILABLE and
// ETH_AVAILABLE.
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
    // A serial number of ten characters fills the array and leaves no terminating zero, so read it
    // with a length limit. The three fields add up to 10 + 64 + 1 = 75 bytes, which is
    // avs_identity_size.
    std::array<char, 10> SerialNumber{};
    std::array<char, 64> UserFriendlyName{};
    uint8_t Status = UNKNOWN;
};

struct MeasConfigType {
    uint16_t m_StartPixel = 0;
    // The last pixel measured, itself included: a device of 16 pixels takes 0 to 15, and 16 is
    // refused.
    uint16_t m_StopPixel = 0;
    float m_IntegrationTime = 0.0f;  // ms
    uint32_t m_IntegrationDelay = 0;
    // Multiplies the time between scans: 5 ms with 4 averages gives one scan every 20 ms.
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

// The three tables of 4096 floats alone take 49152 bytes, so pass this record by reference and
// avoid needless copies on the stack.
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
