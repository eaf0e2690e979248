#include "platform/pylon/pylon_shared_library.h"

#include <string>

namespace {
namespace pylon_shared_library_unit {

// Calls the entry point when the library has it; otherwise the call is refused.
template <class function, class... Arguments>
int32_t call(function* entry_point, Arguments... arguments)
{
    return entry_point ? entry_point(arguments...) : pylon_error_not_bound;
}

// A truth value the library writes as a byte.
struct flag {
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

using pylon_shared_library_unit::call;
using pylon_shared_library_unit::flag;

pylon_shared_library::pylon_shared_library(const QString& file) : library_(file)
{
    if (!library_.loaded())
        return;
    for (const char* name : pylon_export_names())
        library_.require(undecorated(QLatin1String(name)).constData());
}

QByteArray pylon_shared_library::undecorated(const QString& decorated_name)
{
    QString name = decorated_name;
    if (name.startsWith(u'_'))
        name.remove(0, 1);
    const qsizetype at = name.indexOf(u'@');
    return (at < 0 ? name : name.left(at)).toLatin1();
}

bool pylon_shared_library::exports(const QString& entry_point) const
{
    return library_.entry_point(undecorated(entry_point).constData()) != nullptr;
}

int32_t pylon_shared_library::PylonInitialize()
{
    return call(entry<int32_t()>("PylonInitialize"));
}

int32_t pylon_shared_library::PylonEnumerateDevices(size_t& count)
{
    return call(entry<int32_t(size_t*)>("PylonEnumerateDevices"), &count);
}

int32_t pylon_shared_library::PylonTerminate()
{
    return call(entry<int32_t()>("PylonTerminate"));
}

int32_t pylon_shared_library::PylonCreateDeviceByIndex(size_t index, pylon_handle& device)
{
    return call(entry<int32_t(size_t, pylon_handle*)>("PylonCreateDeviceByIndex"), index, &device);
}

int32_t pylon_shared_library::PylonDeviceOpen(pylon_handle device, int32_t access_mode)
{
    return call(entry<int32_t(pylon_handle, int32_t)>("PylonDeviceOpen"), device, access_mode);
}

int32_t pylon_shared_library::PylonDeviceFeatureFromString(pylon_handle device, const QByteArray& name,
                                                           const QByteArray& value)
{
    return call(entry<int32_t(pylon_handle, const char*, const char*)>("PylonDeviceFeatureFromString"), device,
                name.constData(), value.constData());
}

int32_t pylon_shared_library::PylonDeviceSetIntegerFeatureInt32(pylon_handle device, const QByteArray& name,
                                                                int32_t value)
{
    return call(entry<int32_t(pylon_handle, const char*, int32_t)>("PylonDeviceSetIntegerFeatureInt32"), device,
                name.constData(), value);
}

int32_t pylon_shared_library::PylonDeviceGetIntegerFeatureInt32(pylon_handle device, const QByteArray& name,
                                                                int32_t& value)
{
    return call(entry<int32_t(pylon_handle, const char*, int32_t*)>("PylonDeviceGetIntegerFeatureInt32"), device,
                name.constData(), &value);
}

int32_t pylon_shared_library::PylonDeviceGetStreamGrabber(pylon_handle device, size_t channel, pylon_handle& grabber)
{
    return call(entry<int32_t(pylon_handle, size_t, pylon_handle*)>("PylonDeviceGetStreamGrabber"), device, channel,
                &grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberOpen(pylon_handle grabber)
{
    return call(entry<int32_t(pylon_handle)>("PylonStreamGrabberOpen"), grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberGetWaitObject(pylon_handle grabber, pylon_handle& wait_object)
{
    return call(entry<int32_t(pylon_handle, pylon_handle*)>("PylonStreamGrabberGetWaitObject"), grabber,
                &wait_object);
}

int32_t pylon_shared_library::PylonStreamGrabberSetMaxNumBuffer(pylon_handle grabber, size_t count)
{
    return call(entry<int32_t(pylon_handle, size_t)>("PylonStreamGrabberSetMaxNumBuffer"), grabber, count);
}

int32_t pylon_shared_library::PylonStreamGrabberSetMaxBufferSize(pylon_handle grabber, size_t size)
{
    return call(entry<int32_t(pylon_handle, size_t)>("PylonStreamGrabberSetMaxBufferSize"), grabber, size);
}

int32_t pylon_shared_library::PylonStreamGrabberPrepareGrab(pylon_handle grabber)
{
    return call(entry<int32_t(pylon_handle)>("PylonStreamGrabberPrepareGrab"), grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberRegisterBuffer(pylon_handle grabber, uint8_t* buffer, size_t size,
                                                               pylon_handle& buffer_handle)
{
    return call(entry<int32_t(pylon_handle, uint8_t*, size_t, pylon_handle*)>("PylonStreamGrabberRegisterBuffer"),
                grabber, buffer, size, &buffer_handle);
}

int32_t pylon_shared_library::PylonStreamGrabberQueueBuffer(pylon_handle grabber, pylon_handle buffer_handle,
                                                            intptr_t context)
{
    return call(entry<int32_t(pylon_handle, pylon_handle, intptr_t)>("PylonStreamGrabberQueueBuffer"), grabber,
                buffer_handle, context);
}

int32_t pylon_shared_library::PylonDeviceExecuteCommandFeature(pylon_handle device, const QByteArray& name)
{
    return call(entry<int32_t(pylon_handle, const char*)>("PylonDeviceExecuteCommandFeature"), device,
                name.constData());
}

int32_t pylon_shared_library::PylonWaitObjectWait(pylon_handle wait_object, uint32_t timeout_ms, bool& is_ready)
{
    flag ready(is_ready);
    return call(entry<int32_t(pylon_handle, uint32_t, uint8_t*)>("PylonWaitObjectWait"), wait_object, timeout_ms,
                &ready.value);
}

int32_t pylon_shared_library::PylonStreamGrabberRetrieveResult(pylon_handle grabber, pylon_grab_result& result,
                                                               bool& is_ready)
{
    flag ready(is_ready);
    return call(entry<int32_t(pylon_handle, pylon_grab_result*, uint8_t*)>("PylonStreamGrabberRetrieveResult"),
                grabber, &result, &ready.value);
}

int32_t pylon_shared_library::PylonStreamGrabberCancelGrab(pylon_handle grabber)
{
    return call(entry<int32_t(pylon_handle)>("PylonStreamGrabberCancelGrab"), grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberDeregisterBuffer(pylon_handle grabber, pylon_handle buffer_handle)
{
    return call(entry<int32_t(pylon_handle, pylon_handle)>("PylonStreamGrabberDeregisterBuffer"), grabber,
                buffer_handle);
}

int32_t pylon_shared_library::PylonStreamGrabberFinishGrab(pylon_handle grabber)
{
    return call(entry<int32_t(pylon_handle)>("PylonStreamGrabberFinishGrab"), grabber);
}

int32_t pylon_shared_library::PylonStreamGrabberClose(pylon_handle grabber)
{
    return call(entry<int32_t(pylon_handle)>("PylonStreamGrabberClose"), grabber);
}

int32_t pylon_shared_library::PylonDeviceClose(pylon_handle device)
{
    return call(entry<int32_t(pylon_handle)>("PylonDeviceClose"), device);
}

int32_t pylon_shared_library::PylonDestroyDevice(pylon_handle device)
{
    return call(entry<int32_t(pylon_handle)>("PylonDestroyDevice"), device);
}

void pylon_shared_library::removal(void* context, pylon_handle device)
{
    (*static_cast<pylon_removal_callback*>(context))(device);
}

int32_t pylon_shared_library::PylonDeviceRegisterRemovalCallback(pylon_handle device, pylon_removal_callback callback,
                                                                 pylon_handle& registration)
{
    auto kept = std::make_unique<pylon_removal_callback>(std::move(callback));
    const int32_t result =
        call(entry<int32_t(pylon_handle, pylon_c_removal_callback, void*, pylon_handle*)>(
                 "PylonDeviceRegisterRemovalCallback"),
             device, &pylon_shared_library::removal, static_cast<void*>(kept.get()), &registration);
    if (result == pylon_ok) {
        const std::lock_guard<std::mutex> guard(callbacks_lock_);
        callbacks_[registration] = std::move(kept);
    }
    return result;
}

int32_t pylon_shared_library::PylonDeviceDeregisterRemovalCallback(pylon_handle device, pylon_handle registration)
{
    const int32_t result = call(entry<int32_t(pylon_handle, pylon_handle)>("PylonDeviceDeregisterRemovalCallback"),
                                device, registration);
    if (result == pylon_ok) {
        const std::lock_guard<std::mutex> guard(callbacks_lock_);
        callbacks_.erase(registration);
    }
    return result;
}

int32_t pylon_shared_library::PylonDeviceGetTLNodeMap(pylon_handle device, pylon_handle& node_map)
{
    return call(entry<int32_t(pylon_handle, pylon_handle*)>("PylonDeviceGetTLNodeMap"), device, &node_map);
}

int32_t pylon_shared_library::GenApiNodeMapGetNode(pylon_handle node_map, const QByteArray& name, pylon_handle& node)
{
    return call(entry<int32_t(pylon_handle, const char*, pylon_handle*)>("GenApiNodeMapGetNode"), node_map,
                name.constData(), &node);
}

int32_t pylon_shared_library::GenApiIntegerGetValue(pylon_handle node, int64_t& value)
{
    return call(entry<int32_t(pylon_handle, int64_t*)>("GenApiIntegerGetValue"), node, &value);
}

int32_t pylon_shared_library::GenApiIntegerSetValueInt32(pylon_handle node, int32_t value)
{
    return call(entry<int32_t(pylon_handle, int32_t)>("GenApiIntegerSetValueInt32"), node, value);
}

int32_t pylon_shared_library::PylonDeviceGetDeviceInfo(pylon_handle device, pylon_handle& device_info)
{
    return call(entry<int32_t(pylon_handle, pylon_handle*)>("PylonDeviceGetDeviceInfo"), device, &device_info);
}

int32_t pylon_shared_library::PylonGetDeviceInfoHandle(size_t index, pylon_handle& device_info)
{
    return call(entry<int32_t(size_t, pylon_handle*)>("PylonGetDeviceInfoHandle"), index, &device_info);
}

int32_t pylon_shared_library::PylonDeviceInfoGetNumProperties(pylon_handle device_info, size_t& count)
{
    return call(entry<int32_t(pylon_handle, size_t*)>("PylonDeviceInfoGetNumProperties"), device_info, &count);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyName(pylon_handle device_info, size_t index, char* buffer,
                                                             size_t& size)
{
    return call(entry<int32_t(pylon_handle, size_t, char*, size_t*)>("PylonDeviceInfoGetPropertyName"), device_info,
                index, buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyValueByName(pylon_handle device_info, const QByteArray& name,
                                                                    char* buffer, size_t& size)
{
    return call(entry<int32_t(pylon_handle, const char*, char*, size_t*)>("PylonDeviceInfoGetPropertyValueByName"),
                device_info, name.constData(), buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceInfoGetPropertyValueByIndex(pylon_handle device_info, size_t index,
                                                                     char* buffer, size_t& size)
{
    return call(entry<int32_t(pylon_handle, size_t, char*, size_t*)>("PylonDeviceInfoGetPropertyValueByIndex"),
                device_info, index, buffer, &size);
}

int32_t pylon_shared_library::PylonDeviceGetNodeMap(pylon_handle device, pylon_handle& node_map)
{
    return call(entry<int32_t(pylon_handle, pylon_handle*)>("PylonDeviceGetNodeMap"), device, &node_map);
}

int32_t pylon_shared_library::PylonFeaturePersistenceSave(pylon_handle node_map, const QString& file_name)
{
    const std::wstring wide = file_name.toStdWString();
    return call(entry<int32_t(pylon_handle, const wchar_t*)>("PylonFeaturePersistenceSave"), node_map, wide.c_str());
}

int32_t pylon_shared_library::GenApiGetLastErrorMessage(char* buffer, size_t& size)
{
    return call(entry<int32_t(char*, size_t*)>("GenApiGetLastErrorMessage"), buffer, &size);
}
