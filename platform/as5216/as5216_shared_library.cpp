/*
 * Forwards each AvaSpec call to the entry point of the loaded AS5216 file, picked by its
 * as5216_entry index and called with the signature written at that place. References are passed as
 * addresses and spans as a pointer with a 32-bit length, and the library's return codes go back to
 * the caller unchanged. Nothing checks a signature against the file, so one that differs from the
 * library's would compile and then fail at run time.
 */
#include "platform/as5216/as5216_shared_library.h"

#include "platform/avaspec/avaspec_shared_library.h"

#include <algorithm>

// The entry points are looked up in library_, so it has to be constructed first. The names are in
// the order of as5216_entry; a changed order in one of the two would make calls reach the wrong
// function.
as5216_shared_library::as5216_shared_library(const QString& file)
    : library_(file), entry_points_(library_, as5216_entry_point_names())
{
}

// Only a usable library is ever installed (as5216_library.cpp), so every entry point below is bound.

void as5216_shared_library::Register(QObject* window)
{
    // The library gets a plain function and an opaque pointer, since it knows nothing of QObject.
    // Its return code is dropped, because Register has no result.
    entry<int32_t(avs_message_callback, void*)>(as5216_entry::Register)(avs_post_to_window, avs_window_for_library(window));
}

int32_t as5216_shared_library::Done() { return entry<int32_t()>(as5216_entry::Done)(); }
int32_t as5216_shared_library::Init(int32_t port) { return entry<int32_t(int32_t)>(as5216_entry::Init)(port); }
int32_t as5216_shared_library::GetNrOfDevices() { return entry<int32_t()>(as5216_entry::GetNrOfDevices)(); }

// The smaller of the caller's byte count and the span's real size is passed on, so a list_size too
// large for the span can't cause an overrun. For example, a span of 2 with a list_size meant for 3
// identities passes 2 * avs_identity_size, and an empty span passes 0.
int32_t as5216_shared_library::GetList(int32_t list_size, uint32_t& required_size, std::span<AvsIdentityType> list)
{
    // The library writes as many identities as list_size bytes hold: never more than the span has.
    const int32_t room = int32_t(list.size()) * avs_identity_size;
    return entry<int32_t(int32_t, uint32_t*, AvsIdentityType*)>(as5216_entry::GetList)(
        std::min(list_size, room), &required_size, list.data());
}

int32_t as5216_shared_library::Activate(const AvsIdentityType& identity)
{
    return entry<int32_t(const AvsIdentityType*)>(as5216_entry::Activate)(&identity);
}

int32_t as5216_shared_library::Deactivate(int32_t handle)
{
    return entry<int32_t(int32_t)>(as5216_entry::Deactivate)(handle);
}

int32_t as5216_shared_library::SetSyncMode(int32_t handle, uint8_t enable)
{
    return entry<int32_t(int32_t, uint8_t)>(as5216_entry::SetSyncMode)(handle, enable);
}

int32_t as5216_shared_library::SetPrescanMode(int32_t handle, bool prescan)
{
    // The library takes a byte here, so the bool is turned into an explicit 1 or 0.
    return entry<int32_t(int32_t, uint8_t)>(as5216_entry::SetPrescanMode)(handle, prescan ? 1 : 0);
}

int32_t as5216_shared_library::GetParameter(int32_t handle, uint32_t size, uint32_t& required_size,
                                            DeviceConfigType& config)
{
    // The entry point itself is handed over, not called: get_device_config makes the call and
    // deals with the size of the configuration record.
    return get_device_config(entry<avs_get_parameter>(as5216_entry::GetParameter), library_, config_size_reported_,
                             handle, size, required_size, config);
}

int32_t as5216_shared_library::PrepareMeasure(int32_t handle, const MeasConfigType& config)
{
    return entry<int32_t(int32_t, const MeasConfigType*)>(as5216_entry::PrepareMeasure)(handle, &config);
}

int32_t as5216_shared_library::Measure(int32_t handle, QObject* window, int16_t scans)
{
    // The window is given with each measurement, separately from the one in Register, and must be
    // passed in the same form as there because the same callback receives it.
    return entry<int32_t(int32_t, avs_message_callback, void*, int16_t)>(as5216_entry::Measure)(
        handle, avs_post_to_window, avs_window_for_library(window), scans);
}

int32_t as5216_shared_library::GetScopeData(int32_t handle, uint32_t& time_label, std::span<double> values)
{
    // The length is the number of doubles in the span, not of bytes, unlike the size in GetList.
    return entry<int32_t(int32_t, uint32_t*, double*, uint32_t)>(as5216_entry::GetScopeData)(
        handle, &time_label, values.data(),
                                                                                   uint32_t(values.size()));
}

int32_t as5216_shared_library::GetLambda(int32_t handle, std::span<double> wavelengths)
{
    return entry<int32_t(int32_t, double*, uint32_t)>(as5216_entry::GetLambda)(handle, wavelengths.data(),
                                                                     uint32_t(wavelengths.size()));
}

int32_t as5216_shared_library::StopMeasure(int32_t handle)
{
    return entry<int32_t(int32_t)>(as5216_entry::StopMeasure)(handle);
}

int32_t as5216_shared_library::GetNumPixels(int32_t handle, uint16_t& pixels)
{
    return entry<int32_t(int32_t, uint16_t*)>(as5216_entry::GetNumPixels)(handle, &pixels);
}
