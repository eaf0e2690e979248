/*
 * Implements the pylon_library interface on top of a real library file. The constructor opens the
 * file and looks the entry points up by their undecorated names; each method then picks its
 * function by its pylon_export index and calls it with a C signature. In between, C++ references
 * become pointers, byte arrays become char pointers, and truth values pass through a byte. Removal
 * callbacks need more: the C side takes a plain function and a context pointer, so the callable
 * behind that pointer is kept in callbacks_ until it is deregistered.
 */
#include "platform/pylon/pylon_shared_library.h"

#include <string>

namespace {
namespace pylon_shared_library_unit {

// A truth value the library writes as a byte.
struct flag {
    // Gives the library a byte to write to and copies it to the caller's bool on destruction,
    // which happens after the call has returned. Any nonzero byte counts as true, so 255 gives
    // true, whereas writing 255 straight into a bool would leave it with an invalid value. Copying
    // is disabled because a second object would write the target again.
    explicit flag(bool& target) : target_(target) {}
    ~flag() { target_ = value != 0; }
    flag(const flag&) = delete;
    flag& operator=(const flag&) = delete;
    uint8_t value = 0;

private:
    bool& target_;
};

}  // namespace pylon_shared_library_unit
}  // namespace

using pylon_shared_library_unit::flag;

// The names are handed over in pylon_export order, the same order by which call() is given its
// entry point in the methods below.
pylon_shared_library::pylon_shared_library(const QString& file)
    : library_(file), entry_points_(library_, undecorated_export_names())
{
}

// Returns the export table with the decoration stripped, built once on the first call and in the
// same order as pylon_export_names().
const std::array<const char*, pylon_entry_point_count>& pylon_shared_library::undecorated_export_names()
{
    // This array owns the bytes that texts points into, so it must be static as well and must not
    // change once texts is built.
    static const std::array<QByteArray, pylon_entry_point_count> names = [] {
        std::array<QByteArray, pylon_entry_point_count> made;
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = undecorated(QLatin1String(pylon_export_names()[i]));
        return made;
    }();
    static const std::array<const char*, pylon_entry_point_count> texts = [] {
        std::array<const char*, pylon_entry_point_count> made{};
        for (size_t i = 0; i < made.size(); ++i)
            made[i] = names[i].constData();
        return made;
    }();
    return texts;
}

// Cuts one leading underscore and everything from the first @ on. For _PylonDeviceOpen@8 the
// underscore goes, @ is then found at position 15, and the left 15 characters give
// PylonDeviceOpen. A name with neither mark comes back unchanged.
QByteArray pylon_shared_library::undecorated(const QString& decorated_name)
{
    QString name = decorated_name;
    if (name.startsWith(u'_'))
        name.remove(0, 1);
    const qsizetype at = name.indexOf(u'@');
    return (at < 0 ? name : name.left(at)).toLatin1();
}

// Takes the decorated name that TPylonDLL asks with, and a plain name works too, because both
// reduce to the same text.
bool pylon_shared_library::exports(const QString& entry_point) const
{
    return library_.entry_point(undecorated(entry_point).constData()) != nullptr;
}

int32_t pylon_shared_library::PylonInitialize()
{
    // The signature in angle brackets is written by hand, here and in the methods below. The
    // compiler cannot compare it with the function in the file, so a wrong one would corrupt the
    // arguments at run time.
    return call<int32_t()>(pylon_export::PylonInitialize);
}

int32_t pylon_shared_library::PylonEnumerateDevices(size_t& count)
{
    return call<int32_t(size_t*)>(pylon_export::PylonEnumerateDevices, &count);
}

int32_t pylon_shared_library::PylonTerminate()
{
    return call<int32_t()>(pylon_export::PylonTerminate);
}

int32_t pylon_shared_library::PylonCreateDeviceByIndex(size_t index, pylon_handle& device)
{
    return call<int32_t(size_t, pylon_handle*)>(pylon_export::PylonCreateDeviceByIndex, index, &device);
}

int32_t pylon_shared_library::PylonDeviceOpen(pylon_handle device, int32_t access_mode)
{
    return call<int32_t(pylon_handle, int32_t)>(pylon_export::PylonDeviceOpen, device, access_mode);
}

int32_t pylon_shared_library::PylonDeviceFeatureFromString(pylon_handle device, const QByteArray& name,
                                                           const QByteArray& value)
{
    // constData() gives zero-terminated text that belongs to the caller's byte arrays, which live
    // at least until the call returns.
    return call<int32_t(pylon_handle, const char*, const char*)>(pylon_export::PylonDeviceFeatureFromString, device,
            name.constData(), value.constData());
}

int32_t pylon_shared_library::PylonDeviceSetIntegerFeatureInt32(pylon_handle device, const QByteArray& name,
                                                                int32_t value)
{
    return call<int32_t(pylon_handle, const char*, int32_t)>(pylon_export::PylonDeviceSetIntegerFeatureInt32, device,
            name.constData(), value);
}

int32_t pylon_shared_library::PylonDeviceGetIntegerFeatureInt32(pylon_handle device, const QByteArray& name,
                                                                int32_t& value)
{
    return call<int32_t(pylon_handle, const char*, int32_t*)>(pylon_export::PylonDeviceGetIntegerFeatureInt32, device,
            name.constData(), &value);
}

int32_t pylon_shared_library::PylonDeviceGetStreamGrabber(pylon_handle device, size_t channel, pylon_handle& grabber)
{
    return call<int32_t(pylon_handle, size_t, pylon_handle*)>(pylon_export::PylonDeviceGetStreamGrabber, device,
            channel, &grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberOpen(pylon_handle grabber)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonStreamGrabberOpen, grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberGetWaitObject(pylon_handle grabber, pylon_handle& wait_object)
{
    return call<int32_t(pylon_handle, pylon_handle*)>(pylon_export::PylonStreamGrabberGetWaitObject, grabber,
            &wait_object);
}

int32_t pylon_shared_library::PylonStreamGrabberSetMaxNumBuffer(pylon_handle grabber, size_t count)
{
    return call<int32_t(pylon_handle, size_t)>(pylon_export::PylonStreamGrabberSetMaxNumBuffer, grabber, count);
}

int32_t pylon_shared_library::PylonStreamGrabberSetMaxBufferSize(pylon_handle grabber, size_t size)
{
    return call<int32_t(pylon_handle, size_t)>(pylon_export::PylonStreamGrabberSetMaxBufferSize, grabber, size);
}

int32_t pylon_shared_library::PylonStreamGrabberPrepareGrab(pylon_handle grabber)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonStreamGrabberPrepareGrab, grabber);
}

// The buffer pointer goes to the library as it is, without a copy. The memory stays the caller's
// and must remain valid until the buffer is deregistered.
int32_t pylon_shared_library::PylonStreamGrabberRegisterBuffer(pylon_handle grabber, uint8_t* buffer, size_t size,
                                                               pylon_handle& buffer_handle)
{
    return call<int32_t(pylon_handle, uint8_t*, size_t, pylon_handle*)>(pylon_export::PylonStreamGrabberRegisterBuffer,
            grabber, buffer, size, &buffer_handle);
}

// The context is not interpreted here; it is the number the caller later finds in
// pylon_grab_result::context to tell its buffers apart.
int32_t pylon_shared_library::PylonStreamGrabberQueueBuffer(pylon_handle grabber, pylon_handle buffer_handle,
                                                            intptr_t context)
{
    return call<int32_t(pylon_handle, pylon_handle, intptr_t)>(pylon_export::PylonStreamGrabberQueueBuffer, grabber,
            buffer_handle, context);
}

int32_t pylon_shared_library::PylonDeviceExecuteCommandFeature(pylon_handle device, const QByteArray& name)
{
    return call<int32_t(pylon_handle, const char*)>(pylon_export::PylonDeviceExecuteCommandFeature, device,
            name.constData());
}

int32_t pylon_shared_library::PylonWaitObjectWait(pylon_handle wait_object, uint32_t timeout_ms, bool& is_ready)
{
    // The byte starts at 0, so is_ready becomes false when the library fails without writing it,
    // whatever the caller's variable held before.
    flag ready(is_ready);
    return call<int32_t(pylon_handle, uint32_t, uint8_t*)>(pylon_export::PylonWaitObjectWait, wait_object, timeout_ms,
            &ready.value);
}

int32_t pylon_shared_library::PylonStreamGrabberRetrieveResult(pylon_handle grabber, pylon_grab_result& result,
                                                               bool& is_ready)
{
    flag ready(is_ready);
    // The library fills the caller's structure directly, so the field order and sizes of
    // pylon_grab_result are part of the binary interface and cannot be changed on this side alone.
    return call<int32_t(pylon_handle, pylon_grab_result*, uint8_t*)>(pylon_export::PylonStreamGrabberRetrieveResult,
            grabber, &result, &ready.value);
}

int32_t pylon_shared_library::PylonStreamGrabberCancelGrab(pylon_handle grabber)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonStreamGrabberCancelGrab, grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberDeregisterBuffer(pylon_handle grabber, pylon_handle buffer_handle)
{
    return call<int32_t(pylon_handle, pylon_handle)>(pylon_export::PylonStreamGrabberDeregisterBuffer, grabber,
            buffer_handle);
}

int32_t pylon_shared_library::PylonStreamGrabberFinishGrab(pylon_handle grabber)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonStreamGrabberFinishGrab, grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberClose(pylon_handle grabber)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonStreamGrabberClose, grabber);
}

int32_t pylon_shared_library::PylonDeviceClose(pylon_handle device)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonDeviceClose, device);
}

int32_t pylon_shared_library::PylonDestroyDevice(pylon_handle device)
{
    return call<int32_t(pylon_handle)>(pylon_export::PylonDestroyDevice, device);
}

// The plain function the C interface requires. The context is the address of the stored callable,
// which must therefore still exist whenever the library calls, on its own thread.
void pylon_shared_library::removal(void* context, pylon_handle device)
{
    (*static_cast<pylon_removal_callback*>(context))(device);
}

int32_t pylon_shared_library::PylonDeviceRegisterRemovalCallback(pylon_handle device, pylon_removal_callback callback,
                                                                 pylon_handle& registration)
{
    // The callable is put on the heap so that its address stays the same when ownership moves into
    // the map below; the library holds on to that raw address.
    auto kept = std::make_unique<pylon_removal_callback>(std::move(callback));
    using register_callback = int32_t(pylon_handle, pylon_c_removal_callback, void*, pylon_handle*);
    // A removal reported before the map entry is made still finds a live callable, since kept owns
    // it throughout this call.
    const int32_t result = call<register_callback>(pylon_export::PylonDeviceRegisterRemovalCallback, device,
            &pylon_shared_library::removal, static_cast<void*>(kept.get()), &registration);
    // On failure nothing is stored, and kept frees the callable on return.
    if (result == pylon_ok) {
        // The lock guards the map alone and is not held during the library call, so a callback
        // that registers or deregisters does not block on it.
        const std::lock_guard<std::mutex> guard(callbacks_lock_);
        callbacks_[registration] = std::move(kept);
    }
    return result;
}

int32_t pylon_shared_library::PylonDeviceDeregisterRemovalCallback(pylon_handle device, pylon_handle registration)
{
    const int32_t result = call<int32_t(pylon_handle, pylon_handle)>(pylon_export::PylonDeviceDeregisterRemovalCallback,
            device, registration);
    // The callable is freed after the library has agreed to drop it. If the library refuses, it
    // may still call that address, so the entry stays.
    if (result == pylon_ok) {
        const std::lock_guard<std::mutex> guard(callbacks_lock_);
        // Erasing a registration that is not in the map does nothing.
        callbacks_.erase(registration);
    }
    return result;
}

int32_t pylon_shared_library::PylonDeviceGetTLNodeMap(pylon_handle device, pylon_handle& node_map)
{
    return call<int32_t(pylon_handle, pylon_handle*)>(pylon_export::PylonDeviceGetTLNodeMap, device, &node_map);
}

int32_t pylon_shared_library::GenApiNodeMapGetNode(pylon_handle node_map, const QByteArray& name, pylon_handle& node)
{
    return call<int32_t(pylon_handle, const char*, pylon_handle*)>(pylon_export::GenApiNodeMapGetNode, node_map,
            name.constData(), &node);
}

int32_t pylon_shared_library::GenApiIntegerGetValue(pylon_handle node, int64_t& value)
{
    return call<int32_t(pylon_handle, int64_t*)>(pylon_export::GenApiIntegerGetValue, node, &value);
}

// Takes 32 bits while GenApiIntegerGetValue reads 64, so a value read there may be too large to
// write back through this call.
int32_t pylon_shared_library::GenApiIntegerSetValueInt32(pylon_handle node, int32_t value)
{
    return call<int32_t(pylon_handle, int32_t)>(pylon_export::GenApiIntegerSetValueInt32, node, value);
}

int32_t pylon_shared_library::PylonDeviceGetDeviceInfo(pylon_handle device, pylon_handle& device_info)
{
    return call<int32_t(pylon_handle, pylon_handle*)>(pylon_export::PylonDeviceGetDeviceInfo, device, &device_info);
}

int32_t pylon_shared_library::PylonGetDeviceInfoHandle(size_t index, pylon_handle& device_info)
{
    return call<int32_t(size_t, pylon_handle*)>(pylon_export::PylonGetDeviceInfoHandle, index, &device_info);
}

int32_t pylon_shared_library::PylonDeviceInfoGetNumProperties(pylon_handle device_info, size_t& count)
{
    return call<int32_t(pylon_handle, size_t*)>(pylon_export::PylonDeviceInfoGetNumProperties, device_info, &count);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyName(pylon_handle device_info, size_t index, char* buffer,
                                                             size_t& size)
{
    // size works in both directions: the caller sets it to the room in buffer, and the library
    // replaces it with the bytes written. A name of three letters gives 4, counting the closing
    // zero. The two property value calls below follow the same rule.
    return call<int32_t(pylon_handle, size_t, char*, size_t*)>(pylon_export::PylonDeviceInfoGetPropertyName,
            device_info, index, buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyValueByName(pylon_handle device_info, const QByteArray& name,
                                                                    char* buffer, size_t& size)
{
    return call<int32_t(pylon_handle, const char*, char*, size_t*)>(pylon_export::PylonDeviceInfoGetPropertyValueByName,
            device_info, name.constData(), buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyValueByIndex(pylon_handle device_info, size_t index,
                                                                     char* buffer, size_t& size)
{
    return call<int32_t(pylon_handle, size_t, char*, size_t*)>(pylon_export::PylonDeviceInfoGetPropertyValueByIndex,
            device_info, index, buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceGetNodeMap(pylon_handle device, pylon_handle& node_map)
{
    return call<int32_t(pylon_handle, pylon_handle*)>(pylon_export::PylonDeviceGetNodeMap, device, &node_map);
}

int32_t pylon_shared_library::PylonFeaturePersistenceSave(pylon_handle node_map, const QString& file_name)
{
    // The library expects the file name as wide characters. The local string keeps them alive
    // until the call returns.
    const std::wstring wide = file_name.toStdWString();
    return call<int32_t(pylon_handle, const wchar_t*)>(pylon_export::PylonFeaturePersistenceSave, node_map,
            wide.c_str());
}

// Takes no handle, unlike the device calls, and uses size in the same two-way manner as the
// property texts.
int32_t pylon_shared_library::GenApiGetLastErrorMessage(char* buffer, size_t& size)
{
    return call<int32_t(char*, size_t*)>(pylon_export::GenApiGetLastErrorMessage, buffer, &size);
}
