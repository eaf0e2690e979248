#pragma once

// What answers the pylon camera calls once the library is loaded: a library file, the simulator, or
// a library a test installs. Without any the library cannot be loaded. Every call returns a result code, 0 for success; handles are numbers, 0 for
// none. Texts come back in a caller's buffer of a given size, which the call sets to the bytes
// written including the closing zero.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

using pylon_handle = uint64_t;

inline constexpr int32_t pylon_ok = 0;
// Result codes of the calls (shown by callers as eight hexadecimal digits).
inline constexpr int32_t pylon_error_invalid_handle = int32_t(0xC2000001u);
inline constexpr int32_t pylon_error_invalid_argument = int32_t(0xC2000002u);
inline constexpr int32_t pylon_error_out_of_range = int32_t(0xC2000003u);
inline constexpr int32_t pylon_error_access = int32_t(0xC2000004u);
inline constexpr int32_t pylon_error_buffer_too_small = int32_t(0xC2000005u);
inline constexpr int32_t pylon_error_io = int32_t(0xC2000006u);
inline constexpr int32_t pylon_error_removed = int32_t(0xC2000007u);
// The answer of an entry point the loaded library does not export, or of any call without a library.
inline constexpr int32_t pylon_error_not_bound = int32_t(0xC2000100u);

// Open modes, combined by or: 3 opens for control and for streaming.
inline constexpr int32_t pylon_access_mode_control = 1;
inline constexpr int32_t pylon_access_mode_stream = 2;

enum class pylon_pixel_type : int32_t { undefined = -1, mono8 = 1, mono16 = 2, rgb8_packed = 3, rgba8_packed = 4 };
enum class pylon_grab_status : int32_t { undefined = -1, idle = 0, queued = 1, grabbed = 2, canceled = 3, failed = 4 };

struct pylon_grab_result {
    pylon_handle buffer_handle = 0;
    // The context the buffer was queued with.
    intptr_t context = 0;
    pylon_grab_status status = pylon_grab_status::undefined;
    pylon_pixel_type pixel_type = pylon_pixel_type::undefined;
    const uint8_t* buffer = nullptr;
    int32_t payload_size = 0;
    int32_t size_x = 0;
    int32_t size_y = 0;
    int32_t error_code = 0;
};

// Called by the library, on a thread of its own, when an open camera is removed.
using pylon_removal_callback = std::function<void(pylon_handle device)>;

class pylon_library {
public:
    virtual ~pylon_library() = default;
    // Whether the library exports the entry point of that (decorated) name.
    virtual bool exports(const QString& entry_point) const = 0;

    virtual int32_t PylonInitialize() = 0;
    virtual int32_t PylonEnumerateDevices(size_t& count) = 0;
    virtual int32_t PylonTerminate() = 0;
    virtual int32_t PylonCreateDeviceByIndex(size_t index, pylon_handle& device) = 0;
    virtual int32_t PylonDeviceOpen(pylon_handle device, int32_t access_mode) = 0;
    virtual int32_t PylonDeviceFeatureFromString(pylon_handle device, const QByteArray& name,
                                                 const QByteArray& value) = 0;
    virtual int32_t PylonDeviceSetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t value) = 0;
    virtual int32_t PylonDeviceGetIntegerFeatureInt32(pylon_handle device, const QByteArray& name, int32_t& value) = 0;
    virtual int32_t PylonDeviceGetStreamGrabber(pylon_handle device, size_t channel, pylon_handle& grabber) = 0;
    virtual int32_t PylonStreamGrabberOpen(pylon_handle grabber) = 0;
    virtual int32_t PylonStreamGrabberGetWaitObject(pylon_handle grabber, pylon_handle& wait_object) = 0;
    virtual int32_t PylonStreamGrabberSetMaxNumBuffer(pylon_handle grabber, size_t count) = 0;
    virtual int32_t PylonStreamGrabberSetMaxBufferSize(pylon_handle grabber, size_t size) = 0;
    virtual int32_t PylonStreamGrabberPrepareGrab(pylon_handle grabber) = 0;
    virtual int32_t PylonStreamGrabberRegisterBuffer(pylon_handle grabber, uint8_t* buffer, size_t size,
                                                     pylon_handle& buffer_handle) = 0;
    virtual int32_t PylonStreamGrabberQueueBuffer(pylon_handle grabber, pylon_handle buffer_handle,
                                                  intptr_t context) = 0;
    virtual int32_t PylonDeviceExecuteCommandFeature(pylon_handle device, const QByteArray& name) = 0;
    virtual int32_t PylonWaitObjectWait(pylon_handle wait_object, uint32_t timeout_ms, bool& is_ready) = 0;
    virtual int32_t PylonStreamGrabberRetrieveResult(pylon_handle grabber, pylon_grab_result& result,
                                                     bool& is_ready) = 0;
    virtual int32_t PylonStreamGrabberCancelGrab(pylon_handle grabber) = 0;
    virtual int32_t PylonStreamGrabberDeregisterBuffer(pylon_handle grabber, pylon_handle buffer_handle) = 0;
    virtual int32_t PylonStreamGrabberFinishGrab(pylon_handle grabber) = 0;
    virtual int32_t PylonStreamGrabberClose(pylon_handle grabber) = 0;
    virtual int32_t PylonDeviceClose(pylon_handle device) = 0;
    virtual int32_t PylonDestroyDevice(pylon_handle device) = 0;
    virtual int32_t PylonDeviceRegisterRemovalCallback(pylon_handle device, pylon_removal_callback callback,
                                                       pylon_handle& registration) = 0;
    virtual int32_t PylonDeviceDeregisterRemovalCallback(pylon_handle device, pylon_handle registration) = 0;
    virtual int32_t PylonDeviceGetTLNodeMap(pylon_handle device, pylon_handle& node_map) = 0;
    virtual int32_t GenApiNodeMapGetNode(pylon_handle node_map, const QByteArray& name, pylon_handle& node) = 0;
    virtual int32_t GenApiIntegerGetValue(pylon_handle node, int64_t& value) = 0;
    virtual int32_t GenApiIntegerSetValueInt32(pylon_handle node, int32_t value) = 0;
    virtual int32_t PylonDeviceGetDeviceInfo(pylon_handle device, pylon_handle& device_info) = 0;
    virtual int32_t PylonGetDeviceInfoHandle(size_t index, pylon_handle& device_info) = 0;
    virtual int32_t PylonDeviceInfoGetNumProperties(pylon_handle device_info, size_t& count) = 0;
    virtual int32_t PylonDeviceInfoGetPropertyName(pylon_handle device_info, size_t index, char* buffer,
                                                   size_t& size) = 0;
    virtual int32_t PylonDeviceInfoGetPropertyValueByName(pylon_handle device_info, const QByteArray& name,
                                                          char* buffer, size_t& size) = 0;
    virtual int32_t PylonDeviceInfoGetPropertyValueByIndex(pylon_handle device_info, size_t index, char* buffer,
                                                           size_t& size) = 0;
    virtual int32_t PylonDeviceGetNodeMap(pylon_handle device, pylon_handle& node_map) = 0;
    virtual int32_t PylonFeaturePersistenceSave(pylon_handle node_map, const QString& file_name) = 0;
    virtual int32_t GenApiGetLastErrorMessage(char* buffer, size_t& size) = 0;
};

// The library a load finds: the installed one, else the library file or the simulator set for the
// layer "pylon" (instrument_libraries.h; a file lacking any entry point of the table is not used, so
// that nothing is called in it), else none.
pylon_library* pylon_library_found();
// Why the library file set for the layer is not used: the loader's reason, or the message naming
// the file and the entry points it lacks; empty when it is used or none is set.
QString pylon_library_load_error();
// Installs a library (tests) and returns the one it replaces; null goes back to the process's
// choice.
std::unique_ptr<pylon_library> install_pylon_library(std::unique_ptr<pylon_library> library);
