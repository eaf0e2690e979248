#pragma once

// TPylonDLL: the camera library bound at run time, so that the program starts and runs without it.
// Creating it loads the library and looks every entry point up by its exported (decorated) name;
// each field is then called like the entry point. A field whose entry point the library lacks, and
// every field of a binding whose load failed ("no handle!"), answers pylon_error_not_bound.

#include "platform/pylon/pylon_library.h"

#include <array>
#include <cstddef>
#include <utility>

// One entry point of the bound library.
template <auto call>
class pylon_entry {
public:
    explicit operator bool() const { return library_ != nullptr; }
    template <class... Arguments>
    int32_t operator()(Arguments&&... arguments) const
    {
        if (library_ == nullptr)
            return pylon_error_not_bound;
        return (library_->*call)(std::forward<Arguments>(arguments)...);
    }
    void bind(pylon_library* library) { library_ = library; }

private:
    pylon_library* library_ = nullptr;
};

inline constexpr int pylon_entry_point_count = 40;

// The exported names in the order they are looked up.
const std::array<const char*, pylon_entry_point_count>& pylon_export_names();
// The entry points, in the order of pylon_export_names().
enum class pylon_export : size_t {
    PylonInitialize, PylonEnumerateDevices, PylonTerminate, PylonCreateDeviceByIndex, PylonDeviceOpen,
    PylonDeviceFeatureFromString, PylonDeviceSetIntegerFeatureInt32, PylonDeviceGetIntegerFeatureInt32,
    PylonDeviceGetStreamGrabber, PylonStreamGrabberOpen, PylonStreamGrabberGetWaitObject,
    PylonStreamGrabberSetMaxNumBuffer, PylonStreamGrabberSetMaxBufferSize, PylonStreamGrabberPrepareGrab,
    PylonStreamGrabberRegisterBuffer, PylonStreamGrabberQueueBuffer, PylonDeviceExecuteCommandFeature,
    PylonWaitObjectWait, PylonStreamGrabberRetrieveResult, PylonStreamGrabberCancelGrab,
    PylonStreamGrabberDeregisterBuffer, PylonStreamGrabberFinishGrab, PylonStreamGrabberClose, PylonDeviceClose,
    PylonDestroyDevice, PylonDeviceRegisterRemovalCallback, PylonDeviceDeregisterRemovalCallback,
    PylonDeviceGetTLNodeMap, GenApiNodeMapGetNode, GenApiIntegerGetValue, GenApiIntegerSetValueInt32,
    PylonDeviceGetDeviceInfo, PylonGetDeviceInfoHandle, PylonDeviceInfoGetNumProperties,
    PylonDeviceInfoGetPropertyName, PylonDeviceInfoGetPropertyValueByName,
    PylonDeviceInfoGetPropertyValueByIndex, PylonDeviceGetNodeMap, PylonFeaturePersistenceSave,
    GenApiGetLastErrorMessage
};
static_assert(size_t(pylon_export::GenApiGetLastErrorMessage) + 1 == size_t(pylon_entry_point_count));

class TPylonDLL {
public:
    // Loads the library and binds what it exports; without a library the message "no handle!".
    TPylonDLL();
    TPylonDLL(const TPylonDLL&) = delete;
    TPylonDLL& operator=(const TPylonDLL&) = delete;

    // Unbinds every entry point and lets the library go.
    void Free();

    // The loaded library; null when the load failed.
    pylon_library* DLLHandle = nullptr;

    pylon_entry<&pylon_library::PylonInitialize> PylonInitialize;
    pylon_entry<&pylon_library::PylonEnumerateDevices> PylonEnumerateDevices;
    pylon_entry<&pylon_library::PylonTerminate> PylonTerminate;
    pylon_entry<&pylon_library::PylonCreateDeviceByIndex> PylonCreateDeviceByIndex;
    pylon_entry<&pylon_library::PylonDeviceOpen> PylonDeviceOpen;
    pylon_entry<&pylon_library::PylonDeviceFeatureFromString> PylonDeviceFeatureFromString;
    pylon_entry<&pylon_library::PylonDeviceSetIntegerFeatureInt32> PylonDeviceSetIntegerFeatureInt32;
    pylon_entry<&pylon_library::PylonDeviceGetIntegerFeatureInt32> PylonDeviceGetIntegerFeatureInt32;
    pylon_entry<&pylon_library::PylonDeviceGetStreamGrabber> PylonDeviceGetStreamGrabber;
    pylon_entry<&pylon_library::PylonStreamGrabberOpen> PylonStreamGrabberOpen;
    pylon_entry<&pylon_library::PylonStreamGrabberGetWaitObject> PylonStreamGrabberGetWaitObject;
    pylon_entry<&pylon_library::PylonStreamGrabberSetMaxNumBuffer> PylonStreamGrabberSetMaxNumBuffer;
    pylon_entry<&pylon_library::PylonStreamGrabberSetMaxBufferSize> PylonStreamGrabberSetMaxBufferSize;
    pylon_entry<&pylon_library::PylonStreamGrabberPrepareGrab> PylonStreamGrabberPrepareGrab;
    pylon_entry<&pylon_library::PylonStreamGrabberRegisterBuffer> PylonStreamGrabberRegisterBuffer;
    pylon_entry<&pylon_library::PylonStreamGrabberQueueBuffer> PylonStreamGrabberQueueBuffer;
    pylon_entry<&pylon_library::PylonDeviceExecuteCommandFeature> PylonDeviceExecuteCommandFeature;
    pylon_entry<&pylon_library::PylonWaitObjectWait> PylonWaitObjectWait;
    pylon_entry<&pylon_library::PylonStreamGrabberRetrieveResult> PylonStreamGrabberRetrieveResult;
    pylon_entry<&pylon_library::PylonStreamGrabberCancelGrab> PylonStreamGrabberCancelGrab;
    pylon_entry<&pylon_library::PylonStreamGrabberDeregisterBuffer> PylonStreamGrabberDeregisterBuffer;
    pylon_entry<&pylon_library::PylonStreamGrabberFinishGrab> PylonStreamGrabberFinishGrab;
    pylon_entry<&pylon_library::PylonStreamGrabberClose> PylonStreamGrabberClose;
    pylon_entry<&pylon_library::PylonDeviceClose> PylonDeviceClose;
    pylon_entry<&pylon_library::PylonDestroyDevice> PylonDestroyDevice;
    pylon_entry<&pylon_library::PylonDeviceRegisterRemovalCallback> PylonDeviceRegisterRemovalCallback;
    pylon_entry<&pylon_library::PylonDeviceDeregisterRemovalCallback> PylonDeviceDeregisterRemovalCallback;
    pylon_entry<&pylon_library::PylonDeviceGetTLNodeMap> PylonDeviceGetTLNodeMap;
    pylon_entry<&pylon_library::GenApiNodeMapGetNode> GenApiNodeMapGetNode;
    pylon_entry<&pylon_library::GenApiIntegerGetValue> GenApiIntegerGetValue;
    pylon_entry<&pylon_library::GenApiIntegerSetValueInt32> GenApiIntegerSetValueInt32;
    pylon_entry<&pylon_library::PylonDeviceGetDeviceInfo> PylonDeviceGetDeviceInfo;
    pylon_entry<&pylon_library::PylonGetDeviceInfoHandle> PylonGetDeviceInfoHandle;
    pylon_entry<&pylon_library::PylonDeviceInfoGetNumProperties> PylonDeviceInfoGetNumProperties;
    pylon_entry<&pylon_library::PylonDeviceInfoGetPropertyName> PylonDeviceInfoGetPropertyName;
    pylon_entry<&pylon_library::PylonDeviceInfoGetPropertyValueByName> PylonDeviceInfoGetPropertyValueByName;
    pylon_entry<&pylon_library::PylonDeviceInfoGetPropertyValueByIndex> PylonDeviceInfoGetPropertyValueByIndex;
    pylon_entry<&pylon_library::PylonDeviceGetNodeMap> PylonDeviceGetNodeMap;
    // Spelled "Persistance" here, "Persistence" in the library's export.
    pylon_entry<&pylon_library::PylonFeaturePersistenceSave> PylonFeaturePersistanceSave;
    pylon_entry<&pylon_library::GenApiGetLastErrorMessage> GenApiGetLastErrorMessage;

private:
    // Calls action(field, index) for every field in lookup order.
    template <class Action>
    void for_each_entry(Action&& action);
};
