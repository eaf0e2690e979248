#pragma once

// The camera library in process: one GigE camera with its device information, a device node map
// (pixel format, acquisition mode, gain, packet size, width, height, payload size and the
// acquisition commands), a transport-layer node map with the heartbeat time-out, a stream grabber
// with registered and queued buffers and a wait object, and the removal of the camera, which a
// test injects from any thread. Each acquisition start fills the first queued buffer with a Mono8
// picture of a scene (a bright spot on a gradient) times the gain, with noise, clipped at 255; the
// grab outcome is chosen by the test.

#include "platform/pylon/pylon_library.h"
#include "platform/spectrometer_simulator/simulated_calls.h"

#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

class pylon_simulator final : public pylon_library {
public:
    pylon_simulator();

    // ---- What a test sets ----
    size_t camera_count = 1;
    // Entry points the library lacks, by exported name.
    QStringList missing_exports;
    enum class grab_outcome { ready, timed_out, failed };
    grab_outcome next_grabs = grab_outcome::ready;
    // Scene: the spot's peak above the background at gain 320, and the noise's amplitude (counts).
    double spot_height = 400.0;
    double noise_amplitude = 4.0;
    // (name, value) in the order the device information lists them.
    std::vector<std::pair<QByteArray, QByteArray>> device_info;
    // Removes the open camera: the registered callbacks run on the calling thread.
    void remove_camera();

    // ---- What a test reads ----
    simulated_calls calls;
    // Exported names asked for, in order.
    mutable QStringList asked_exports;
    // Integer and text features of the device node map.
    std::map<QByteArray, int64_t> integer_features;
    std::map<QByteArray, QByteArray> text_features;
    int64_t heartbeat_timeout = 3000;
    bool device_open = false;
    bool grabber_open = false;
    size_t registered_buffers() const { return buffers_.size(); }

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
    struct registered_buffer {
        pylon_handle handle = 0;
        uint8_t* memory = nullptr;
        size_t size = 0;
    };
    // Logs the call; an injected code, else a failed check, gives its result and the error text.
    int32_t enter(const char* call, const QString& arguments, int32_t check_result, const char* error_text = "");
    int32_t check_device(pylon_handle device) const;
    int32_t check_grabber(pylon_handle grabber) const;
    static int32_t copy_text(const QByteArray& text, char* buffer, size_t& size);
    void fill_with_scene(uint8_t* memory, int64_t width, int64_t height);
    uint32_t next_random();

    bool initialized_ = false;
    bool created_ = false;
    bool removed_ = false;
    bool grab_prepared_ = false;
    size_t max_buffers_ = 0;
    size_t max_buffer_size_ = 0;
    std::vector<registered_buffer> buffers_;
    // Buffer handles in queue order with their contexts, and results ready for retrieval.
    std::vector<std::pair<pylon_handle, intptr_t>> queued_;
    std::vector<pylon_grab_result> ready_;
    pylon_handle next_buffer_handle_ = 100;
    QByteArray last_error_;
    uint32_t random_state_ = 12345u;
    std::mutex callbacks_mutex_;
    std::map<pylon_handle, pylon_removal_callback> callbacks_;
    pylon_handle next_registration_ = 1;
};
