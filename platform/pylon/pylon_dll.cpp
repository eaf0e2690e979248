/*
 * Binds the table of camera entry points to whichever library pylon_library_found() supplies. The
 * constructor walks the fields and the export names in step, asks the library whether it exports
 * each name, and points the field at the library or leaves it unbound. Free() walks the same
 * fields and unbinds them. The position in the list is all that ties a field to its name, so both
 * lists here and the pylon_export enum must keep one order.
 */
#include "platform/pylon/pylon_dll.h"

#include "foundation/user_dialogs.h"

const std::array<const char*, pylon_entry_point_count>& pylon_export_names()
{
    // These are stdcall-decorated names: a leading underscore, then the name, then @ and the size
    // of the arguments in bytes, 8 for _PylonDeviceOpen.
    static const std::array<const char*, pylon_entry_point_count> names{
        "_PylonInitialize@0",
        "_PylonEnumerateDevices@4",
        "_PylonTerminate@0",
        "_PylonCreateDeviceByIndex@8",
        "_PylonDeviceOpen@8",
        "_PylonDeviceFeatureFromString@12",
        "_PylonDeviceSetIntegerFeatureInt32@12",
        "_PylonDeviceGetIntegerFeatureInt32@12",
        "_PylonDeviceGetStreamGrabber@12",
        "_PylonStreamGrabberOpen@4",
        "_PylonStreamGrabberGetWaitObject@8",
        "_PylonStreamGrabberSetMaxNumBuffer@8",
        "_PylonStreamGrabberSetMaxBufferSize@8",
        "_PylonStreamGrabberPrepareGrab@4",
        "_PylonStreamGrabberRegisterBuffer@16",
        "_PylonStreamGrabberQueueBuffer@12",
        "_PylonDeviceExecuteCommandFeature@8",
        "_PylonWaitObjectWait@12",
        "_PylonStreamGrabberRetrieveResult@12",
        "_PylonStreamGrabberCancelGrab@4",
        "_PylonStreamGrabberDeregisterBuffer@8",
        "_PylonStreamGrabberFinishGrab@4",
        "_PylonStreamGrabberClose@4",
        "_PylonDeviceClose@4",
        "_PylonDestroyDevice@4",
        "_PylonDeviceRegisterRemovalCallback@12",
        "_PylonDeviceDeregisterRemovalCallback@8",
        "_PylonDeviceGetTLNodeMap@8",
        "_GenApiNodeMapGetNode@12",
        "_GenApiIntegerGetValue@8",
        "_GenApiIntegerSetValueInt32@8",
        "_PylonDeviceGetDeviceInfo@8",
        "_PylonGetDeviceInfoHandle@8",
        "_PylonDeviceInfoGetNumProperties@8",
        "_PylonDeviceInfoGetPropertyName@16",
        "_PylonDeviceInfoGetPropertyValueByName@16",
        "_PylonDeviceInfoGetPropertyValueByIndex@16",
        "_PylonDeviceGetNodeMap@8",
        "_PylonFeaturePersistenceSave@8",
        "_GenApiGetLastErrorMessage@8",
    };
    return names;
}

template <class Action>
void TPylonDLL::for_each_entry(Action&& action)
{
    int index = 0;
    // Each field has a class of its own, so a fold over a parameter pack stands in for a loop. The
    // comma operator runs left to right, which makes index++ give the fields 0, 1, 2 and so on.
    const auto each = [&](auto&... entries) { (action(entries, index++), ...); };
    // PylonInitialize gets index 0 and GenApiGetLastErrorMessage 39. The compiler does not notice
    // two fields swapped here; each would then be bound by the other's export name.
    each(PylonInitialize, PylonEnumerateDevices, PylonTerminate, PylonCreateDeviceByIndex, PylonDeviceOpen,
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
         PylonDeviceInfoGetPropertyValueByIndex, PylonDeviceGetNodeMap, PylonFeaturePersistanceSave,
         GenApiGetLastErrorMessage);
}

TPylonDLL::TPylonDLL()
{
    DLLHandle = pylon_library_found();
    // After a failed load the object still exists with its fields unbound, so calls through them
    // return an error code instead of crashing.
    if (DLLHandle == nullptr) {
        const QString reason = pylon_library_load_error();
        show_message(reason.isEmpty() ? QStringLiteral("no handle!") : QStringLiteral("no handle!\n") + reason);
        return;
    }
    for_each_entry([this](auto& entry, int index) {
        const char* name = pylon_export_names()[static_cast<size_t>(index)];
        // The check is made per entry, so one missing export disables just its own field.
        entry.bind(DLLHandle->exports(QLatin1String(name)) ? DLLHandle : nullptr);
    });
}

void TPylonDLL::Free()
{
    // The library object is not deleted here, because pylon_library.cpp owns it; a field called
    // afterwards returns pylon_error_not_bound.
    for_each_entry([](auto& entry, int) { entry.bind(nullptr); });
    DLLHandle = nullptr;
}
