/*
 * Adapts the as161_library interface to plain C functions, one function pointer per override. The
 * overrides speak in references, QStrings and spans, while the pointers take raw addresses, char
 * buffers and 32-bit lengths, so each call has to be translated between the two forms. The
 * pointers start out null and may be called only once they are bound to the entry points of
 * library_.
 */
#pragma once

// The AS161 calls answered by a maker's library file, each by the entry point of its name. Texts
// come back in buffers of ours; the window a scan is announced to is passed as our callback and the
// window: the callback posts the message to the window, from whatever thread the library calls it.

#include "platform/as161/as161_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

extern "C" {
using as161_message_callback = void (*)(void* window, int32_t message, int32_t w_param);
}

class as161_shared_library final : public as161_library {
public:
    explicit as161_shared_library(const QString& file);

    // Gives read access to the loaded file, so that an owner can examine it before handing out
    // this object as an as161_library.
    const maker_library& library() const { return library_; }

    int32_t Init(int16_t port) override;
    int32_t Done() override;
    int32_t GetNumPixels(uint16_t& pixels) override;
    int32_t GetDetectorType(uint8_t& type, QString& name) override;
    int32_t GetSerialNumber(QString& serial) override;
    int32_t GetDLLVersion(QString& version) override;
    int32_t GetNumChannels(uint8_t& channels) override;
    int32_t SetNumChannels(uint8_t channels, const char* password) override;
    int32_t GetGain(uint8_t channel, float& gain) override;
    int32_t SetGain(uint8_t channel, float gain, const char* password) override;
    int32_t GetOffset(uint8_t channel, float& offset) override;
    int32_t SetOffset(uint8_t channel, float offset, const char* password) override;
    int32_t GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop) override;
    int32_t SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password) override;
    int32_t GetLambda(uint8_t channel, std::span<double> wavelengths) override;
    int32_t GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients) override;
    int32_t SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                      const char* password) override;
    int32_t SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop) override;
    int32_t SetDigOut(uint8_t port, uint8_t value) override;
    // The result is only the answer to starting the scan. Its end is announced to window later,
    // and the counts are fetched after that with GetScopeData and GetSaturatedPixels.
    int32_t Measure(int32_t integration_ms, int32_t averages, QObject* window) override;
    int32_t GetScopeData(uint8_t channel, std::span<double> counts) override;
    int32_t GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags) override;

private:
    // A text the library writes into a buffer of ours.
    static int32_t read_text(int32_t (*call)(char*, uint32_t), QString& text);

    // Declared ahead of the function pointers, so it is constructed before them and destroyed
    // after them. The pointers are addresses inside the loaded file and mean nothing once it is
    // unloaded.
    maker_library library_;
    // Null marks an entry point that is not bound; calling through it would be undefined
    // behaviour. The signatures here must match the library's exactly, because the compiler can't
    // check a function that is looked up by name.
    int32_t (*init_)(int16_t) = nullptr;
    int32_t (*done_)() = nullptr;
    int32_t (*get_num_pixels_)(uint16_t*) = nullptr;
    int32_t (*get_detector_type_)(uint8_t*, char*, uint32_t) = nullptr;
    int32_t (*get_serial_number_)(char*, uint32_t) = nullptr;
    int32_t (*get_dll_version_)(char*, uint32_t) = nullptr;
    int32_t (*get_num_channels_)(uint8_t*) = nullptr;
    int32_t (*set_num_channels_)(uint8_t, const char*) = nullptr;
    int32_t (*get_gain_)(uint8_t, float*) = nullptr;
    int32_t (*set_gain_)(uint8_t, float, const char*) = nullptr;
    int32_t (*get_offset_)(uint8_t, float*) = nullptr;
    int32_t (*set_offset_)(uint8_t, float, const char*) = nullptr;
    int32_t (*get_start_stop_pixel_)(uint8_t, uint16_t*, uint16_t*) = nullptr;
    int32_t (*set_start_stop_pixel_)(uint8_t, uint16_t, uint16_t, const char*) = nullptr;
    int32_t (*get_lambda_)(uint8_t, double*, uint32_t) = nullptr;
    // No length goes with this pointer, unlike get_lambda_, so the buffer must have room for the
    // whole coefficient set.
    int32_t (*get_wl_coef_)(uint8_t, float*) = nullptr;
    int32_t (*set_wl_coef_)(uint8_t, const float*, const char*) = nullptr;
    int32_t (*set_pixel_selection_)(uint8_t, uint16_t, uint16_t) = nullptr;
    int32_t (*set_dig_out_)(uint8_t, uint8_t) = nullptr;
    // The last argument comes back as the callback's first one, so the window behind it must stay
    // valid for as long as the library may still call.
    int32_t (*measure_)(int32_t, int32_t, as161_message_callback, void*) = nullptr;
    int32_t (*get_scope_data_)(uint8_t, double*, uint32_t) = nullptr;
    int32_t (*get_saturated_pixels_)(uint8_t, uint32_t*, uint32_t) = nullptr;
};
