/*
 * Answers the as161_library calls from a library file through its C functions. The constructor
 * hands the file and the list of function names to entry_points_; each method then fetches its
 * function with entry and calls it with plain C arguments: references become pointers, and spans
 * become a pointer with an element count. Texts come back through fixed buffers and are converted
 * to QString only on success. Finished scans return by another path: Measure passes a callback and
 * a window id, and the callback posts an as161::message to that window.
 */
#include "platform/as161/as161_shared_library.h"

#include "platform/spectrometer_simulator/library_windows.h"

#include <array>

namespace {

// The library hands back the window's id (library_windows.h), never an address.
extern "C" void post_to_as161_window(void* window, int32_t number, int32_t w_param)
{
    // The pointer-sized value is turned back into the number that Measure sent out and is not
    // dereferenced. The message is created with new and not deleted here, so ownership goes along
    // with the post.
    post_to_library_window(reinterpret_cast<intptr_t>(window), new as161::message(number, w_param));
}

// Room for every text the library hands back.
constexpr uint32_t text_room = 256;

}  // namespace

// The list carries names only, so its order has to match as161_entry; a swapped pair would call
// the wrong function with the wrong signature. A name too many does not compile, but a missing one
// does and leaves a null pointer at the end.
const std::array<const char*, as161_entry_point_count>& as161_entry_point_names()
{
    static const std::array<const char*, as161_entry_point_count> names{
        "AVS_Init",
        "AVS_Done",
        "AVS_GetNumPixels",
        "AVS_GetDetectorType",
        "AVS_GetSerialNumber",
        "AVS_GetDLLVersion",
        "AVS_GetNumChannels",
        "AVS_SetNumChannels",
        "AVS_GetGain",
        "AVS_SetGain",
        "AVS_GetOffset",
        "AVS_SetOffset",
        "AVS_GetStartStopPixel",
        "AVS_SetStartStopPixel",
        "AVS_GetLambda",
        "AVS_GetWLCoef",
        "AVS_SetWLCoef",
        "AVS_SetPixelSelection",
        "AVS_SetDigOut",
        "AVS_Measure",
        "AVS_GetScopeData",
        "AVS_GetSaturatedPixels"};
    return names;
}

// entry_points_ is built from library_, so library_ has to be declared first in the class: members
// are initialised in declaration order, not in the order written here.
as161_shared_library::as161_shared_library(const QString& file)
    : library_(file), entry_points_(library_, as161_entry_point_names())
{
}

// Only a library with every entry point is ever used (as161.cpp), so every entry point below is bound.

int32_t as161_shared_library::read_text(int32_t (*call)(char*, uint32_t), QString& text)
{
    // Starting from zeros ends a short text even if the library writes no terminator.
    std::array<char, text_room> buffer{};
    const int32_t result = call(buffer.data(), text_room);
    // A text that fills all 256 bytes is cut to 255 characters, so the conversion below stops
    // inside the buffer.
    buffer.back() = '\0';
    // On any other result the caller's text stays as it was.
    if (result == 0)
        text = QString::fromLatin1(buffer.data());
    return result;
}

// The signature given to entry is the one the call is made with. The compiler cannot compare it
// with the file's real function, so both have to be changed together.
int32_t as161_shared_library::Init(int16_t port) { return entry<int32_t(int16_t)>(as161_entry::Init)(port); }
int32_t as161_shared_library::Done() { return entry<int32_t()>(as161_entry::Done)(); }
int32_t as161_shared_library::GetNumPixels(uint16_t& pixels)
{
    return entry<int32_t(uint16_t*)>(as161_entry::GetNumPixels)(&pixels);
}

// Repeats the steps of read_text, whose function type has no place for the leading type argument.
// The library writes type directly, so unlike name it is not held back when the call fails.
int32_t as161_shared_library::GetDetectorType(uint8_t& type, QString& name)
{
    std::array<char, text_room> buffer{};
    const int32_t result = entry<int32_t(uint8_t*, char*, uint32_t)>(as161_entry::GetDetectorType)(
        &type, buffer.data(), text_room);
    buffer.back() = '\0';
    if (result == 0)
        name = QString::fromLatin1(buffer.data());
    return result;
}

int32_t as161_shared_library::GetSerialNumber(QString& serial)
{
    // Fetches the function without calling it; read_text makes the call with its own buffer.
    return read_text(entry<int32_t(char*, uint32_t)>(as161_entry::GetSerialNumber), serial);
}
int32_t as161_shared_library::GetDLLVersion(QString& version)
{
    return read_text(entry<int32_t(char*, uint32_t)>(as161_entry::GetDLLVersion), version);
}
int32_t as161_shared_library::GetNumChannels(uint8_t& channels)
{
    return entry<int32_t(uint8_t*)>(as161_entry::GetNumChannels)(&channels);
}

int32_t as161_shared_library::SetNumChannels(uint8_t channels, const char* password)
{
    return entry<int32_t(uint8_t, const char*)>(as161_entry::SetNumChannels)(channels, password);
}

int32_t as161_shared_library::GetGain(uint8_t channel, float& gain)
{
    return entry<int32_t(uint8_t, float*)>(as161_entry::GetGain)(channel, &gain);
}

int32_t as161_shared_library::SetGain(uint8_t channel, float gain, const char* password)
{
    return entry<int32_t(uint8_t, float, const char*)>(as161_entry::SetGain)(channel, gain, password);
}

int32_t as161_shared_library::GetOffset(uint8_t channel, float& offset)
{
    return entry<int32_t(uint8_t, float*)>(as161_entry::GetOffset)(channel, &offset);
}

int32_t as161_shared_library::SetOffset(uint8_t channel, float offset, const char* password)
{
    return entry<int32_t(uint8_t, float, const char*)>(as161_entry::SetOffset)(channel, offset, password);
}

int32_t as161_shared_library::GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop)
{
    return entry<int32_t(uint8_t, uint16_t*, uint16_t*)>(as161_entry::GetStartStopPixel)(channel, &start, &stop);
}

int32_t as161_shared_library::SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password)
{
    return entry<int32_t(uint8_t, uint16_t, uint16_t, const char*)>(as161_entry::SetStartStopPixel)(
        channel, start, stop, password);
}

// The size is passed in elements, not bytes: a span of 2048 doubles passes 2048, not 16384.
int32_t as161_shared_library::GetLambda(uint8_t channel, std::span<double> wavelengths)
{
    return entry<int32_t(uint8_t, double*, uint32_t)>(as161_entry::GetLambda)(
        channel, wavelengths.data(), uint32_t(wavelengths.size()));
}

// No length goes along, so the five floats of wavelength_coefficients are a fixed agreement with
// the library, here and in SetWLCoef.
int32_t as161_shared_library::GetWLCoef(uint8_t channel, as161::wavelength_coefficients& coefficients)
{
    return entry<int32_t(uint8_t, float*)>(as161_entry::GetWLCoef)(channel, coefficients.data());
}

int32_t as161_shared_library::SetWLCoef(uint8_t channel, const as161::wavelength_coefficients& coefficients,
                                        const char* password)
{
    return entry<int32_t(uint8_t, const float*, const char*)>(as161_entry::SetWLCoef)(
        channel, coefficients.data(), password);
}

int32_t as161_shared_library::SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop)
{
    return entry<int32_t(uint8_t, uint16_t, uint16_t)>(as161_entry::SetPixelSelection)(channel, start, stop);
}

int32_t as161_shared_library::SetDigOut(uint8_t port, uint8_t value)
{
    return entry<int32_t(uint8_t, uint8_t)>(as161_entry::SetDigOut)(port, value);
}

// The window travels as an id dressed up as a pointer: id 7 goes out as address 7, and
// post_to_as161_window turns it back into 7. The library must hand it back unchanged and not
// follow it.
int32_t as161_shared_library::Measure(int32_t integration_ms, int32_t averages, QObject* window)
{
    return entry<int32_t(int32_t, int32_t, as161_message_callback, void*)>(as161_entry::Measure)(
        integration_ms, averages, post_to_as161_window, reinterpret_cast<void*>(library_window_id(window)));
}

int32_t as161_shared_library::GetScopeData(uint8_t channel, std::span<double> counts)
{
    return entry<int32_t(uint8_t, double*, uint32_t)>(as161_entry::GetScopeData)(
        channel, counts.data(), uint32_t(counts.size()));
}

// Flags are full 32-bit values, one for each pixel, and the count is again in elements.
int32_t as161_shared_library::GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags)
{
    return entry<int32_t(uint8_t, uint32_t*, uint32_t)>(as161_entry::GetSaturatedPixels)(
        channel, flags.data(), uint32_t(flags.size()));
}
