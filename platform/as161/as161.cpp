/*
 * Routes the AS161 calls of namespace as161 to one as161_library object shared by the whole
 * process. Each AVS_ function asks as161_dll() for that object, and the first such call picks it
 * from the instrument source set for "as161": the simulator, a library file, or an object that
 * reports no device. The choice is then kept in the pointer behind installed(), so a changed
 * setting has no effect until install_as161_library puts null there. Arguments, results and
 * exceptions pass through the AVS_ functions unchanged.
 */
#include "platform/as161/as161.h"

#include "platform/as161/as161_library.h"
#include "platform/as161/as161_simulator.h"
#include "platform/as161/as161_shared_library.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {
namespace as161_unit {

// The library of a computer without an AS161 spectrometer: it finds none and refuses the rest.
class no_as161_device final : public as161_library {
public:
    // The result is -1, and below 0 means no device. As with the other refusals, output arguments
    // keep their old contents, so a caller has to look at the result before using them.
    int32_t Init(int16_t) override { return as161::error_no_device; }
    // Done reports success even though Init failed, so a caller may close without remembering
    // whether anything was opened.
    int32_t Done() override { return 0; }
    int32_t GetNumPixels(uint16_t&) override { return as161::error_no_device; }
    int32_t GetDetectorType(uint8_t&, QString&) override { return as161::error_no_device; }
    int32_t GetSerialNumber(QString&) override { return as161::error_no_device; }
    int32_t GetDLLVersion(QString&) override { return as161::error_no_device; }
    int32_t GetNumChannels(uint8_t&) override { return as161::error_no_device; }
    int32_t SetNumChannels(uint8_t, const char*) override { return as161::error_no_device; }
    int32_t GetGain(uint8_t, float&) override { return as161::error_no_device; }
    int32_t SetGain(uint8_t, float, const char*) override { return as161::error_no_device; }
    int32_t GetOffset(uint8_t, float&) override { return as161::error_no_device; }
    int32_t SetOffset(uint8_t, float, const char*) override { return as161::error_no_device; }
    int32_t GetStartStopPixel(uint8_t, uint16_t&, uint16_t&) override { return as161::error_no_device; }
    int32_t SetStartStopPixel(uint8_t, uint16_t, uint16_t, const char*) override { return as161::error_no_device; }
    int32_t GetLambda(uint8_t, std::span<double>) override { return as161::error_no_device; }
    int32_t GetWLCoef(uint8_t, as161::wavelength_coefficients&) override { return as161::error_no_device; }
    int32_t SetWLCoef(uint8_t, const as161::wavelength_coefficients&, const char*) override
    {
        return as161::error_no_device;
    }
    int32_t SetPixelSelection(uint8_t, uint16_t, uint16_t) override { return as161::error_no_device; }
    int32_t SetDigOut(uint8_t, uint8_t) override { return as161::error_no_device; }
    int32_t Measure(int32_t, int32_t, QObject*) override { return as161::error_no_device; }
    int32_t GetScopeData(uint8_t, std::span<double>) override { return as161::error_no_device; }
    int32_t GetSaturatedPixels(uint8_t, std::span<uint32_t>) override { return as161::error_no_device; }
};

// Holds the one library pointer, empty until the first call needs it. It is returned by reference
// because as161_dll fills it and install_as161_library swaps it in place.
std::unique_ptr<as161_library>& installed()
{
    static std::unique_ptr<as161_library> library;
    return library;
}

}  // namespace as161_unit
}  // namespace

// Chooses the library once and returns the same object from then on. The reference stays good only
// while that object is installed: after install_as161_library the old object belongs to the
// caller, so callers should ask again instead of keeping it.
as161_library& as161_dll()
{
    using as161_unit::installed;
    if (!installed()) {
        const instrument_source source = instrument_source_of(QStringLiteral("as161"));
        // Clears a refusal left from an earlier choice, so that afterwards the flag describes this
        // choice alone.
        set_library_refused(QStringLiteral("as161"), false);
        if (source.kind == instrument_source_kind::simulator) {
            installed() = std::make_unique<as161_simulator>();
        } else if (source.kind == instrument_source_kind::library) {
            auto file = std::make_unique<as161_shared_library>(source.file);
            // A true result means the file can be used, despite the method's name. On false the
            // object is not stored and is destroyed at the end of this block, and the refusal is
            // recorded.
            if (file->library().report_unusable(QStringLiteral("AS161")))
                installed() = std::move(file);
            else
                set_library_refused(QStringLiteral("as161"), true);
        }
        // Reached empty when neither source is set or the file was refused. Storing an object here
        // also ends the search: later calls do not try the file again.
        if (!installed())
            installed() = std::make_unique<as161_unit::no_as161_device>();
    }
    return *installed();
}

std::unique_ptr<as161_library> install_as161_library(std::unique_ptr<as161_library> library)
{
    // After the swap the parameter holds the previous library, which goes back to the caller with
    // its ownership. It is null when no call has made a choice yet.
    std::swap(as161_unit::installed(), library);
    return library;
}

namespace as161 {

QEvent::Type message::event_type()
{
    // registerEventType hands out a new number on every call, so the static keeps the first one.
    // Sender and receiver would otherwise disagree about the type of the same message.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Any of these functions may be the first to run, and then it also makes the choice in as161_dll.
// Since none keeps the object, an installed replacement answers from the next call on.
int32_t AVS_Init(int16_t port) { return as161_dll().Init(port); }
int32_t AVS_Done() { return as161_dll().Done(); }
int32_t AVS_GetNumPixels(uint16_t& pixels) { return as161_dll().GetNumPixels(pixels); }
int32_t AVS_GetDetectorType(uint8_t& type, QString& name) { return as161_dll().GetDetectorType(type, name); }
int32_t AVS_GetSerialNumber(QString& serial) { return as161_dll().GetSerialNumber(serial); }
int32_t AVS_GetDLLVersion(QString& version) { return as161_dll().GetDLLVersion(version); }
int32_t AVS_GetNumChannels(uint8_t& channels) { return as161_dll().GetNumChannels(channels); }
int32_t AVS_SetNumChannels(uint8_t channels, const char* password) { return as161_dll().SetNumChannels(channels, password); }
int32_t AVS_GetGain(uint8_t channel, float& gain) { return as161_dll().GetGain(channel, gain); }
int32_t AVS_SetGain(uint8_t channel, float gain, const char* password) { return as161_dll().SetGain(channel, gain, password); }
int32_t AVS_GetOffset(uint8_t channel, float& offset) { return as161_dll().GetOffset(channel, offset); }
int32_t AVS_SetOffset(uint8_t channel, float offset, const char* password)
{
    return as161_dll().SetOffset(channel, offset, password);
}
int32_t AVS_GetStartStopPixel(uint8_t channel, uint16_t& start, uint16_t& stop)
{
    return as161_dll().GetStartStopPixel(channel, start, stop);
}
int32_t AVS_SetStartStopPixel(uint8_t channel, uint16_t start, uint16_t stop, const char* password)
{
    return as161_dll().SetStartStopPixel(channel, start, stop, password);
}
int32_t AVS_GetLambda(uint8_t channel, std::span<double> wavelengths) { return as161_dll().GetLambda(channel, wavelengths); }
int32_t AVS_GetWLCoef(uint8_t channel, wavelength_coefficients& coefficients)
{
    return as161_dll().GetWLCoef(channel, coefficients);
}
int32_t AVS_SetWLCoef(uint8_t channel, const wavelength_coefficients& coefficients, const char* password)
{
    return as161_dll().SetWLCoef(channel, coefficients, password);
}
int32_t AVS_SetPixelSelection(uint8_t channel, uint16_t start, uint16_t stop)
{
    return as161_dll().SetPixelSelection(channel, start, stop);
}
int32_t AVS_SetDigOut(uint8_t port, uint8_t value) { return as161_dll().SetDigOut(port, value); }
int32_t AVS_Measure(int32_t integration_ms, int32_t averages, QObject* window)
{
    return as161_dll().Measure(integration_ms, averages, window);
}
int32_t AVS_GetScopeData(uint8_t channel, std::span<double> counts) { return as161_dll().GetScopeData(channel, counts); }
int32_t AVS_GetSaturatedPixels(uint8_t channel, std::span<uint32_t> flags)
{
    return as161_dll().GetSaturatedPixels(channel, flags);
}

}  // namespace as161
