#pragma once

// The pylon camera calls answered by a maker's library file, each entry point looked up by the
// undecorated name of its export in pylon_export_names(). A file lacking one is not used
// (pylon_library_found); a call whose entry point is lacking answers pylon_error_not_bound. Texts go out zero-terminated (file names as wide
// characters); truth values come back as bytes; a removal callback is passed as our C function and
// a context the library hands back.

#include "platform/pylon/pylon_dll.h"
#include "platform/pylon/pylon_library.h"
#include "platform/spectrometer_simulator/maker_library.h"

#include <map>
#include <mutex>

extern "C" {
using pylon_c_removal_callback = void (*)(void* context, pylon_handle device);
}

class pylon_shared_library final : public pylon_library {
public:
    explicit pylon_shared_library(const QString& file);

    const maker_library& library() const { return library_; }
    // The name an export is looked up by: the decorated name without its leading '_' and its '@'
    // part.
    static QByteArray undecorated(const QString& decorated_name);

    bool exports(const QString& entry_point) const override;
    int32_t PylonInitialize() override;
    int32_t PylonEnumerateDevices(size_t& count) override;
    int32_t PylonTerminate() override;
    int32_t PylonCreateDeviceByIndex(size_t index, pylon_handle& device) override;
    int32_t PylonDeviceOpen(pylon_handle device, int32_t access_mode) override;
    int32_t PylonDeviceFeatureFromString(pylon_handle device, const QByteArray& name, const QByteArray& value) override;
    int32_t PylonDeviceSetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t value) override;
    int32_t PylonDeviceGetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t& value) override;
    int32_t PylonDeviceGetStreamGrabber(pylon_handle device, size_t channel, pylon_handle& grabber) override;
    int32_t PylonStreamGrabberOpen(pylon_handle grabber) override;
    int32_t PylonStreamGrabberGetWaitObject(pylon_handle grabber, pylon_handle& wait_object) override;
    int32_t PylonStreamGrabberSetMaxNumBuffer(pylon_handle grabber, size_t count) override;
    int32_t PylonStreamGrabberSetMaxBufferSize(pylon_handle grabber, size_t size) override;
    int32_t PylonStreamGrabberPrepareGrab(pylon_handle grabber) override;
    int32_t PylonStreamGrabberRegisterBuffer(pylon_handle grabber, uint8_t* buffer, size_t size,
                                             pylon_handle& buffer_handle) override;
    int32_t PylonStreamGrabberQueueBuffer(pylon_handle grabber, pylon_handle buffer_handle, intptr_t context) override;
    int32_t PylonDeviceExecuteCommandFeature(pylon_handle device, const QByteArray& name) override;
    int32_t PylonWaitObjectWait(pylon_handle wait_object, uint32_t timeout_ms, bool& is_ready) override;
    int32_t PylonStreamGrabberRetrieveResult(pylon_handle grabber, pylon_grab_result& result, bool& is_ready) override;
    int32_t PylonStreamGrabberCancelGrab(pylon_handle grabber) override;
    int32_t PylonStreamGrabberDeregisterBuffer(pylon_handle grabber, pylon_handle buffer_handle) override;
    int32_t PylonStreamGrabberFinishGrab(pylon_handle grabber) override;
    int32_t PylonStreamGrabberClose(pylon_handle grabber) override;
    int32_t PylonDeviceClose(pylon_handle device) override;
    int32_t PylonDestroyDevice(pylon_handle device) override;
    int32_t PylonDeviceRegisterRemovalCallback(pylon_handle device, pylon_removal_callback callback,
                                               pylon_handle& registration) override;
    int32_t PylonDeviceDeregisterRemovalCallback(pylon_handle device, pylon_handle registration) override;
    int32_t PylonDeviceGetTLNodeMap(pylon_handle device, pylon_handle& node_map) override;
    int32_t GenApiNodeMapGetNode(pylon_handle node_map, const QByteArray& name, pylon_handle& node) override;
    int32_t GenApiIntegerGetValue(pylon_handle node, int64_t& value) override;
    int32_t GenApiIntegerSetValueInt32(pylon_handle node, int32_t value) override;
    int32_t PylonDeviceGetDeviceInfo(pylon_handle device, pylon_handle& device_info) override;
    int32_t PylonGetDeviceInfoHandle(size_t index, pylon_handle& device_info) override;
    int32_t PylonDeviceInfoGetNumProperties(pylon_handle device_info, size_t& count) override;
    int32_t PylonDeviceInfoGetPropertyName(pylon_handle device_info, size_t index, char* buffer, size_t& size) override;
    int32_t PylonDeviceInfoGetPropertyValueByName(pylon_handle device_info, const QByteArray& name, char* buffer,
                                                  size_t& size) override;
    int32_t PylonDeviceInfoGetPropertyValueByIndex(pylon_handle device_info, size_t index, char* buffer,
                                                   size_t& size) override;
    int32_t PylonDeviceGetNodeMap(pylon_handle device, pylon_handle& node_map) override;
    int32_t PylonFeaturePersistenceSave(pylon_handle node_map, const QString& file_name) override;
    int32_t GenApiGetLastErrorMessage(char* buffer, size_t& size) override;

private:
    // The names the library exports, in the order of pylon_export_names().
    static const std::array<const char*, pylon_entry_point_count>& undecorated_export_names();
    // Calls the entry point when the library has it; otherwise the call is refused.
    template <class function, class... Arguments>
    int32_t call(pylon_export which, Arguments... arguments) const
    {
        function* entry_point = entry_points_.get<function>(which);
        return entry_point ? entry_point(arguments...) : pylon_error_not_bound;
    }
    static void removal(void* context, pylon_handle device);

    maker_library library_;
    bound_entry_points<pylon_export, pylon_entry_point_count> entry_points_;
    std::mutex callbacks_lock_;
    // The callbacks registered, by registration; the library hands their address back as context.
    std::map<pylon_handle, std::unique_ptr<pylon_removal_callback>> callbacks_;
};
