/*
 * Translates the C++ calls of avaspec_library into the C calls of a maker's library file. Each
 * method fetches its bound entry point, states the C signature as the template argument, and turns
 * references into pointers and spans into a pointer with a size. Windows cross the border as ids,
 * and the messages come back through avs_post_to_window, which makes events of them. Reading the
 * device configuration takes an extra step, because the record size of the file must first be
 * compared with ours.
 */
#include "platform/avaspec/avaspec_shared_library.h"

#include "foundation/user_dialogs.h"
#include "platform/spectrometer_simulator/library_windows.h"

#include <algorithm>

// The window argument is an id in the shape of a pointer, as made by avs_window_for_library, and
// must not be dereferenced. It is turned back into the number here, and the message values travel
// on unchanged in a new event.
extern "C" void avs_post_to_window(void* window, int32_t message, int32_t w_param, int64_t l_param)
{
    post_to_library_window(reinterpret_cast<intptr_t>(window), new avaspec_message(message, w_param, l_param));
}

// The cast only carries the id through the library's void* parameter; avs_post_to_window undoes
// it, so the two must change together.
void* avs_window_for_library(QObject* window)
{
    return reinterpret_cast<void*>(library_window_id(window));
}

// Calls the library up to twice: once with size 0 for its record size and, when that equals ours
// and the caller has room, once more for the contents. A caller that passes size 0 gets
// avs_error_invalid_size and the size to pass next time, which is what
// avaspec_library::GetNumPixels builds on.
int32_t get_device_config(avs_get_parameter* get, const maker_library& library, bool& size_reported, int32_t handle,
                          uint32_t size, uint32_t& required_size, DeviceConfigType& config)
{
    // A local variable takes the first answer, so a call that fails for another reason leaves the
    // caller's required_size alone.
    uint32_t library_size = 0;
    const int32_t asked = get(handle, 0, &library_size, &config);
    // Being told that size 0 is too small is the expected answer here; other errors, such as one
    // for a bad handle, go straight back to the caller.
    if (asked != avs_success && asked != avs_error_invalid_size)
        return asked;
    // Set before the checks below, so that the caller learns the library's size even when it is
    // refused.
    required_size = library_size;
    // The sizes must be equal, not just large enough: a longer record would be written past the
    // end of config, and a shorter one shows that the fields are laid out differently.
    if (library_size != sizeof(DeviceConfigType)) {
        if (!size_reported)
            show_message(QStringLiteral("The library \"%1\" answers a device configuration of %2 bytes where this "
                                        "program reads one of %3 bytes: it is of another version. No device "
                                        "configuration is read from it.")
                             .arg(library.file())
                             .arg(library_size)
                             .arg(sizeof(DeviceConfigType)));
        // Only the message is limited to one; every later call is still refused with the same
        // error.
        size_reported = true;
        return avs_error_invalid_size;
    }
    if (size < sizeof(DeviceConfigType))
        return avs_error_invalid_size;
    // Our own record size is passed, not the caller's, so a larger size argument does not invite
    // the library to write beyond config.
    return get(handle, sizeof(DeviceConfigType), &required_size, &config);
}

// The position of a name is the value of its avaspec_entry, so a new call goes to the same place
// in both lists and raises avaspec_entry_point_count. A name too many does not compile, but one
// too few leaves a null pointer at the end.
const std::array<const char*, avaspec_entry_point_count>& avaspec_entry_point_names()
{
    static const std::array<const char*, avaspec_entry_point_count> names{
        "AVS_Register",
        "AVS_Done",
        "AVS_Init",
        "AVS_GetNrOfDevices",
        "AVS_GetList",
        "AVS_GetIpConfig",
        "AVS_Activate",
        "AVS_Deactivate",
        "AVS_UseHighResAdc",
        "AVS_SetSyncMode",
        "AVS_SetPrescanMode",
        "AVS_GetParameter",
        "AVS_SetParameter",
        "AVS_PrepareMeasure",
        "AVS_Measure",
        "AVS_GetScopeData",
        "AVS_GetLambda",
        "AVS_StopMeasure",
        "AVS_SetAnalogOut",
        "AVS_GetAnalogIn",
        "AVS_SetDigOut",
        "AVS_SetPwmOut",
        "AVS_GetDigIn"};
    return names;
}

// entry_points_ is bound from library_, so library_ has to be declared first in the class: members
// are built in the order of declaration, not in the order written here.
avaspec_shared_library::avaspec_shared_library(const QString& file)
    : library_(file), entry_points_(library_, avaspec_entry_point_names())
{
}

// Only a usable library is ever installed (avaspec.cpp), so every entry point below is bound.

void avaspec_shared_library::Register(QObject* window)
{
    // Names alone are looked up, so the compiler cannot check the signature given here against the
    // file; it has to match the maker's. The result is dropped, as Register returns nothing.
    entry<int32_t(avs_message_callback, void*)>(avaspec_entry::Register)(avs_post_to_window, avs_window_for_library(window));
}

int32_t avaspec_shared_library::Done() { return entry<int32_t()>(avaspec_entry::Done)(); }
int32_t avaspec_shared_library::Init(int32_t port) { return entry<int32_t(int32_t)>(avaspec_entry::Init)(port); }
int32_t avaspec_shared_library::GetNrOfDevices() { return entry<int32_t()>(avaspec_entry::GetNrOfDevices)(); }

int32_t avaspec_shared_library::GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list)
{
    // The library writes as many identities as list_size bytes hold: never more than the span has.
    const int32_t room = int32_t(list.size()) * avs_identity_size;
    // With a span of two identities and a list_size for five, room for two is passed on; a
    // list_size of 0 stays 0 and so still asks for the size.
    return entry<int32_t(int32_t, uint32_t*, AvsIdentityType*)>(avaspec_entry::GetList)(
        std::min(list_size, room), &required_size, list.data());
}

int32_t avaspec_shared_library::GetIpConfig(int32_t handle, avs_ip_config& settings)
{
    return entry<int32_t(int32_t, avs_ip_config*)>(avaspec_entry::GetIpConfig)(handle, &settings);
}

int32_t avaspec_shared_library::Activate(const AvsIdentityType& identity)
{
    return entry<int32_t(const AvsIdentityType*)>(avaspec_entry::Activate)(&identity);
}
int32_t avaspec_shared_library::Deactivate(int32_t handle)
{
    return entry<int32_t(int32_t)>(avaspec_entry::Deactivate)(handle);
}

int32_t avaspec_shared_library::UseHighResAdc(int32_t handle, bool enable)
{
    // The library takes a byte for the switch, so the bool is passed as a plain 1 or 0.
    return entry<int32_t(int32_t, uint8_t)>(avaspec_entry::UseHighResAdc)(handle, enable ? 1 : 0);
}

int32_t avaspec_shared_library::SetSyncMode(int32_t handle, uint8_t enable)
{
    return entry<int32_t(int32_t, uint8_t)>(avaspec_entry::SetSyncMode)(handle, enable);
}

int32_t avaspec_shared_library::SetPrescanMode(int32_t handle, bool prescan)
{
    return entry<int32_t(int32_t, uint8_t)>(avaspec_entry::SetPrescanMode)(handle, prescan ? 1 : 0);
}

int32_t avaspec_shared_library::GetParameter(int32_t handle, uint32_t size, uint32_t& required_size,
                                             DeviceConfigType& config)
{
    // The flag belongs to this object, so a library file opened anew can report its size again.
    return get_device_config(entry<avs_get_parameter>(avaspec_entry::GetParameter), library_, config_size_reported_,
                             handle, size, required_size, config);
}

int32_t avaspec_shared_library::SetParameter(int32_t handle, const DeviceConfigType& config)
{
    return entry<int32_t(int32_t, const DeviceConfigType*)>(avaspec_entry::SetParameter)(handle, &config);
}

int32_t avaspec_shared_library::PrepareMeasure(int32_t handle, const MeasConfigType& config)
{
    return entry<int32_t(int32_t, const MeasConfigType*)>(avaspec_entry::PrepareMeasure)(handle, &config);
}

int32_t avaspec_shared_library::Measure(int32_t handle, QObject* window, int16_t scans)
{
    // Because the window goes in as an id, a scan that finishes after the window is gone finds no
    // receiver instead of a dangling pointer.
    return entry<int32_t(int32_t, avs_message_callback, void*, int16_t)>(avaspec_entry::Measure)(
        handle, avs_post_to_window, avs_window_for_library(window), scans);
}

int32_t avaspec_shared_library::GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values)
{
    // The span's length goes along as the last argument, counted in values and not in bytes.
    return entry<int32_t(int32_t, uint32_t*, double*, uint32_t)>(avaspec_entry::GetScopeData)(
        handle, &time_label, values.data(), uint32_t(values.size()));
}

int32_t avaspec_shared_library::GetLambda(int32_t handle, std::span<double> wavelengths)
{
    return entry<int32_t(int32_t, double*, uint32_t)>(avaspec_entry::GetLambda)(
        handle, wavelengths.data(), uint32_t(wavelengths.size()));
}

int32_t avaspec_shared_library::StopMeasure(int32_t handle)
{
    return entry<int32_t(int32_t)>(avaspec_entry::StopMeasure)(handle);
}

int32_t avaspec_shared_library::SetAnalogOut(int32_t handle, uint8_t port, float volts)
{
    return entry<int32_t(int32_t, uint8_t, float)>(avaspec_entry::SetAnalogOut)(handle, port, volts);
}

int32_t avaspec_shared_library::GetAnalogIn(int32_t handle, uint8_t id, float& volts)
{
    return entry<int32_t(int32_t, uint8_t, float*)>(avaspec_entry::GetAnalogIn)(handle, id, &volts);
}

int32_t avaspec_shared_library::SetDigOut(int32_t handle, uint8_t port, uint8_t value)
{
    return entry<int32_t(int32_t, uint8_t, uint8_t)>(avaspec_entry::SetDigOut)(handle, port, value);
}

int32_t avaspec_shared_library::SetPwmOut(int32_t handle, uint8_t port, uint32_t frequency_hz, uint8_t duty_percent)
{
    return entry<int32_t(int32_t, uint8_t, uint32_t, uint8_t)>(avaspec_entry::SetPwmOut)(
        handle, port, frequency_hz, duty_percent);
}

int32_t avaspec_shared_library::GetDigIn(int32_t handle, uint8_t port, uint8_t& value)
{
    return entry<int32_t(int32_t, uint8_t, uint8_t*)>(avaspec_entry::GetDigIn)(handle, port, &value);
}
