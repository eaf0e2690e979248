#include "platform/as161/as161_shared_library.h"

#include <QCoreApplication>

#include <array>

namespace {

extern "C" void post_to_as161_window(void* window, int32_t number, int32_t w_param)
{
    if (window)
        QCoreApplication::postEvent(static_cast<QObject*>(window), new as161::message(number, w_param));
}

// Room for every text the library hands back.
constexpr uint32_t text_room = 256;

}  // namespace

as161_shared_library::as161_shared_library(const QString& file) : library_(file)
{
    if (!library_.loaded())
        return;
    library_.bind(init_, "AVS_Init");
    library_.bind(done_, "AVS_Done");
    library_.bind(get_num_pixels_, "AVS_GetNumPixels");
    library_.bind(get_detector_type_, "AVS_GetDetectorType");
    library_.bind(get_serial_number_, "AVS_GetSerialNumber");
    library_.bind(get_dll_version_, "AVS_GetDLLVersion");
    library_.bind(get_num_channels_, "AVS_GetNumChannels");
    library_.bind(set_num_channels_, "AVS_SetNumChannels");
    library_.bind(get_gain_, "AVS_GetGain");
    library_.bind(set_gain_, "AVS_SetGain");
    library_.bind(get_offset_, "AVS_GetOffset");
    library_.bind(set_offset_, "AVS_SetOffset");
    library_.bind(get_start_stop_pixel_, "AVS_GetStartStopPixel");
    library_.bind(set_start_stop_pixel_, "AVS_SetStartStopPixel");
    library_.bind(get_lambda_, "AVS_GetLambda");
    library_.bind(get_wl_coef_, "AVS_GetWLCoef");
    library_.bind(set_wl_coef_, "AVS_SetWLCoef");
    library_.bind(set_pixel_selection_, "AVS_SetPixelSelection");
    library_.bind(set_dig_out_, "AVS_SetDigOut");
    library_.bind(measure_, "AVS_Measure");
    library_.bind(get_scope_data_, "AVS_GetScopeData");
    library_.bind(get_saturated_pixels_, "AVS_GetSaturatedPixels");
}

// Only a library with every entry point is ever used (as161.cpp), so every pointer below is bound.

int32_t as161_shared_library::read_text(int32_t (*call)(char*, uint32_t), QString& text)
{
    std::array<char, text_room> buffer{};
    const int32_t result = call(buffer.data(), text_room);
    buffer.back() = '\0';
    if (result == 0)
        text = QString::fromLatin1(buffer.data());
    return result;
}

int32_t as161_shared_library::Init(int16_t port) { return init_(port); }
int32_t as161_shared_library::Done() { return done_(); }
int32_t as161_shared_library::GetNumPixels(uint16_t& pixels) { return get_num_pixels_(&pixels); }

int32_t as161_shared_library::GetDetectorType(uint8_t& type, QString& name)
{
    std::array<char, text_room> buffer{};
    const int32_t result = get_detector_type_(&type, buffer.data(), text_room);
    buffer.back() = '\0';
    if (result == 0)
        name = QString::fromLatin1(buffer.data());
    return result;
}

int32_t as161_shared_library::GetSerialNumber(QString& serial) { return read_text(get_serial_number_, serial); }
int32_t as161_shared_library::GetDLLVersion(QString& version) { return read_text(get_dll_version_, version); }
int32_t as161_shared_library::GetNumChannels(uint8_t& channels) { return get_num_channels_(&channels); }

int32_t as161_shared_library::SetNumChannels(uint8_t channels, const char* password)
{
    return set_num_channels_(channels, password);
}

int32_t as161_shared_library::GetGain(uint8_t channel, float& gain) { return get_gain_(channel, &gain); }

int32_t as161_shared_library::SetGain(uint8_t channel, float gain, const char* password)
{
    return set_gain_(channel, gain, password);
}

int32_t as161_shared_library::GetOffset(uint8_t channel, float& offset) { return get_offset_(channel, &offset); }

int32_t as161_shared_library::SetOffset(uint8_t channel, float offset, const char* password)
{
    return set_offset_(channel, offset, password);
}

int32_t as161_shared_library::GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop)
{
    return get_start_stop_pixel_(channel, &start, &stop);
}

int32_t as161_shared_library::SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password)
{
    return set_start_stop_pixel_(channel, start, stop, password);
}

int32_t as161_shared_library::GetLambda(uint8_t channel, std::span<double> wavelengths)
{
    return get_lambda_(channel, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t as161_shared_library::GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients)
{
    return get_wl_coef_(channel, coefficients.data());
}

int32_t as161_shared_library::SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                                        const char* password)
{
    return set_wl_coef_(channel, coefficients.data(), password);
}

int32_t as161_shared_library::SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop)
{
    return set_pixel_selection_(channel, start, stop);
}

int32_t as161_shared_library::SetDigOut(uint8_t port, uint8_t value) { return set_dig_out_(port, value); }

int32_t as161_shared_library::Measure(int32_t integration_ms, int32_t averages, QObject* window)
{
    return measure_(integration_ms, averages, post_to_as161_window, window);
}

int32_t as161_shared_library::GetScopeData(uint8_t channel, std::span<double> counts)
{
    return get_scope_data_(channel, counts.data(), uint32_t(counts.size()));
}

int32_t as161_shared_library::GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags)
{
    return get_saturated_pixels_(channel, flags.data(), uint32_t(flags.size()));
}
