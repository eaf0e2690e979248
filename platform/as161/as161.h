#pragma once

// Our AS161 spectrometer library: the calls the AS161 device window makes, by their names, answered
// by the process's as161_library (as161_library.h). One device with a master channel (0) and up to
// seven slave channels. Results are 0 for success unless a call says otherwise. A finished scan
// arrives as an as161_message posted to the window that started it (message 1025, w_param the
// result), so that it is handled on the GUI thread while the window waits in Delay.
//
// The calls live in namespace as161: the AvaSpec library uses several of the same names.

#include <QEvent>
#include <QString>

#include <array>
#include <cstdint>
#include <span>

class QObject;

namespace as161 {

// Every call that writes into the device's EEPROM passes this password as its last argument.
inline constexpr char write_password[] = "avs161-eeprom-w";
static_assert(sizeof(write_password) == 16, "the write password has 15 characters");

inline constexpr int32_t message_data_ready = 1025;
inline constexpr int32_t max_channels = 8;

// Results.
inline constexpr int32_t error_no_device = -1;
inline constexpr int32_t error_invalid_channel = -2;
inline constexpr int32_t error_invalid_parameter = -3;
inline constexpr int32_t error_wrong_password = -4;
inline constexpr int32_t error_invalid_size = -5;

// The five wavelength coefficients: intercept, first to fourth.
using wavelength_coefficients = std::array<float, 5>;

// One message of the library to a window.
class message final : public QEvent {
public:
    static QEvent::Type event_type();
    message(int32_t number, int32_t w_param) : QEvent(event_type()), number(number), w_param(w_param) {}
    const int32_t number;
    const int32_t w_param;
};

// Below 0: no device; 0: found on USB; above 0: found on that COM port. The library may throw.
int32_t AVS_Init(int16_t port);
int32_t AVS_Done();
int32_t AVS_GetNumPixels(uint16_t& pixels);
int32_t AVS_GetDetectorType(uint8_t& type, QString& name);
// 0: the serial number (10 characters) is valid.
int32_t AVS_GetSerialNumber(QString& serial);
int32_t AVS_GetDLLVersion(QString& version);
int32_t AVS_GetNumChannels(uint8_t& channels);
int32_t AVS_SetNumChannels(uint8_t channels, const char* password);
int32_t AVS_GetGain(uint8_t channel, float& gain);
int32_t AVS_SetGain(uint8_t channel, float gain, const char* password);
int32_t AVS_GetOffset(uint8_t channel, float& offset);
int32_t AVS_SetOffset(uint8_t channel, float offset, const char* password);
int32_t AVS_GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop);
int32_t AVS_SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password);
// The wavelength of every pixel of the channel, indexed by pixel number.
int32_t AVS_GetLambda(uint8_t channel, std::span<double> wavelengths);
int32_t AVS_GetWLCoef(uint8_t channel, wavelength_coefficients& coefficients);
int32_t AVS_SetWLCoef(uint8_t channel, const wavelength_coefficients& coefficients, const char* password);
// The pixel range the following scans deliver.
int32_t AVS_SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop);
int32_t AVS_SetDigOut(uint8_t port, uint8_t value);
// Starts one scan; when it is done message_data_ready is posted to the window.
int32_t AVS_Measure(int32_t integration_ms, int32_t averages, QObject* window);
// The counts of the last scan from the selected start pixel on.
int32_t AVS_GetScopeData(uint8_t channel, std::span<double> counts);
// One flag per pixel from the selected start pixel on, non-zero when saturated.
int32_t AVS_GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags);

}  // namespace as161
