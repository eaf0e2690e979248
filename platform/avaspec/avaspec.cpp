/*
 * Routes every AVS_* call defined here to one process-wide avaspec_library object. The object is
 * chosen at the first call from the setting of the layer "avaspec": a maker's library file, the
 * simulator or a library without devices. It then stays until install_avaspec_library replaces it,
 * so a changed setting has no effect before that. A file that cannot be used is reported, marked
 * as refused and replaced by the library without devices, so callers always have an object to
 * call.
 */
#include "platform/avaspec/avaspec.h"

#include "platform/avaspec/avaspec_library.h"
#include "platform/avaspec/avaspec_shared_library.h"
#include "platform/avaspec/avaspec_simulator.h"
#include "platform/avaspec/no_avaspec_devices.h"
#include "platform/spectrometer_simulator/instrument_libraries.h"

namespace {


// Null means that no choice has been made yet. Both avaspec() and install_avaspec_library work on
// this one pointer, and being a local static it is ready at its first use, whatever the order in
// which other files' statics are set up.
std::unique_ptr<avaspec_library>& installed()
{
    static std::unique_ptr<avaspec_library> library;
    return library;
}

// The library file set for the layer; a file that does not load or lacks an entry point is refused
// with a message, and no device is found.
std::unique_ptr<avaspec_library> library_file(const QString& file)
{
    // The object is built before the check because the loaded file is its member; when the file is
    // refused, the object is destroyed on return and never installed.
    auto library = std::make_unique<avaspec_shared_library>(file);
    if (!library->library().report_unusable(QStringLiteral("AvaSpec"))) {
        set_library_refused(QStringLiteral("avaspec"), true);
        return std::make_unique<no_avaspec_devices>();
    }
    return library;
}

// The process's own library: the library file set for the layer, one simulated USB spectrometer of
// 2048 pixels looking at the reference standard, or none.
std::unique_ptr<avaspec_library> chosen_library()
{
    const instrument_source source = instrument_source_of(QStringLiteral("avaspec"));
    // The mark is cleared before every choice, so that a refusal from an earlier setting does not
    // outlast it; library_file sets it again if the new file fails too.
    set_library_refused(QStringLiteral("avaspec"), false);
    if (source.kind == instrument_source_kind::library)
        return library_file(source.file);
    if (source.kind == instrument_source_kind::none)
        return std::make_unique<no_avaspec_devices>();
    auto simulator = std::make_unique<avaspec_simulator>();
    // The 2048 pixels span 300 to 1100 nm, so neighbours lie 800 / 2047, about 0.39 nm, apart.
    simulator->add_device(simulated_avaspec_device::make(avs_port_usb, QStringLiteral("1203001U1"), 2048, 300.0, 1100.0));
    return simulator;
}

}  // namespace

// Works for any library through GetParameter: size 0 asks for the record size, and the second call
// passes that size to get the record. An error other than avs_error_invalid_size ends it after the
// first call, and on any failure pixels keeps its old value.
int32_t avaspec_library::GetNumPixels(int32_t handle, uint16_t& pixels)
{
    DeviceConfigType config;
    uint32_t required = 0;
    int32_t result = GetParameter(handle, 0, required, config);
    if (result == avs_error_invalid_size)
        result = GetParameter(handle, required, required, config);
    if (result == avs_success)
        pixels = config.m_Detector_NrPixels;
    return result;
}

// The number is registered once and kept, because registerEventType gives a new one at each call
// and receivers could not recognise the messages by it. The initialisation of a local static is
// thread-safe, which matters as a maker's library may post from its own thread.
QEvent::Type avaspec_message::event_type()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// The reference is good until install_avaspec_library swaps the object, so callers should fetch it
// anew and not keep it.
avaspec_library& avaspec()
{
    if (!installed())
        installed() = chosen_library();
    return *installed();
}

// After the swap the caller owns the former library, which is null if no call had yet made a
// choice. Installing null makes the next avaspec() read the setting again.
std::unique_ptr<avaspec_library> install_avaspec_library(std::unique_ptr<avaspec_library> library)
{
    std::swap(installed(), library);
    return library;
}

// Each of these functions asks avaspec() at every call, so an installed library answers from the
// very next call on.
void AVS_Register(QObject* window) { avaspec().Register(window); }
int32_t AVS_Done() { return avaspec().Done(); }
int32_t AVS_Init(int32_t port) { return avaspec().Init(port); }
int32_t AVS_GetNrOfDevices() { return avaspec().GetNrOfDevices(); }
int32_t AVS_GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list)
{
    return avaspec().GetList(list_size, required_size, list);
}
int32_t AVS_GetIpConfig(int32_t handle, avs_ip_config& settings) { return avaspec().GetIpConfig(handle, settings); }
int32_t AVS_Activate(const AvsIdentityType& identity) { return avaspec().Activate(identity); }
int32_t AVS_Deactivate(int32_t handle) { return avaspec().Deactivate(handle); }
int32_t AVS_UseHighResAdc(int32_t handle, bool enable) { return avaspec().UseHighResAdc(handle, enable); }
int32_t AVS_SetSyncMode(int32_t handle, uint8_t enable) { return avaspec().SetSyncMode(handle, enable); }
int32_t AVS_SetPrescanMode(int32_t handle, bool prescan) { return avaspec().SetPrescanMode(handle, prescan); }
int32_t AVS_GetParameter(int32_t handle, uint32_t size, uint32_t& required_size, DeviceConfigType& config)
{
    return avaspec().GetParameter(handle, size, required_size, config);
}
int32_t AVS_SetParameter(int32_t handle, const DeviceConfigType& config) { return avaspec().SetParameter(handle, config); }
int32_t AVS_PrepareMeasure(int32_t handle, const MeasConfigType& config) { return avaspec().PrepareMeasure(handle, config); }
int32_t AVS_Measure(int32_t handle, QObject* window, int16_t scans) { return avaspec().Measure(handle, window, scans); }
int32_t AVS_GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values)
{
    return avaspec().GetScopeData(handle, time_label, values);
}
int32_t AVS_GetLambda(int32_t handle, std::span<double> wavelengths) { return avaspec().GetLambda(handle, wavelengths); }

int32_t AVS_StopMeasure(int32_t handle) { return avaspec().StopMeasure(handle); }
int32_t AVS_SetAnalogOut(int32_t handle, uint8_t port, float volts) { return avaspec().SetAnalogOut(handle, port, volts); }
int32_t AVS_GetAnalogIn(int32_t handle, uint8_t id, float& volts) { return avaspec().GetAnalogIn(handle, id, volts); }
int32_t AVS_SetDigOut(int32_t handle, uint8_t port, uint8_t value) { return avaspec().SetDigOut(handle, port, value); }
int32_t AVS_SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent)
{
    return avaspec().SetPwmOut(handle, port, frequency_hz, duty_percent);
}
int32_t AVS_GetDigIn(int32_t handle, uint8_t port, uint8_t& value) { return avaspec().GetDigIn(handle, port, value); }
