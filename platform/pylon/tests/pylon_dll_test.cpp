/*
 * Checks that the camera binding finds its entry points, reports a library it cannot use, and
 * carries a grab from opening the camera to cleaning up. The fixture installs a simulator as the
 * library before a test builds its TPylonDLL. Names are looked up when that object is constructed,
 * so whatever affects the binding has to be set earlier. The grab tests go through open_camera,
 * which leaves one buffer queued, and steer the outcome through the fixture's simulator pointer.
 * Messages to the user are read back from the scripted dialogs.
 */
#include "platform/pylon/pylon_dll.h"
#include "platform/pylon/pylon_shared_library.h"
#include "platform/pylon/pylon_simulator.h"
#include "test_support/instrument_library_files.h"
#include "test_support/scripted_user_dialogs.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// Every test starts with a fresh simulator and ends with no library installed, so settings made by
// one test do not reach the next. A binding made in a test body is destroyed before the destructor
// here takes the library away.
class pylon_dll_test : public ::testing::Test {
protected:
    pylon_dll_test()
    {
        auto made = std::make_unique<pylon_simulator>();
        // Taken before the move, which leaves made empty. Ownership then lies with the installed
        // library, so a test that installs something else must not use this pointer afterwards.
        simulator = made.get();
        install_pylon_library(std::move(made));
    }
    ~pylon_dll_test() override { install_pylon_library(nullptr); }

    pylon_simulator* simulator = nullptr;
};

TEST_F(pylon_dll_test, entry_points_bound_by_their_exported_names_in_order)
{
    TPylonDLL binding;
    // Fatal on a mismatch, because the loop below indexes the list up to this count.
    ASSERT_EQ(simulator->asked_exports.size(), pylon_entry_point_count);
    for (int i = 0; i < pylon_entry_point_count; ++i)
        EXPECT_EQ(simulator->asked_exports[i], QLatin1String(pylon_export_names()[static_cast<size_t>(i)]));
    EXPECT_EQ(simulator->asked_exports.first(), u"_PylonInitialize@0");
    // Counted from 0. The export is spelt with "Persistence" and the field bound to it with
    // "Persistance"; the next check shows that the two still meet.
    EXPECT_EQ(simulator->asked_exports[38], u"_PylonFeaturePersistenceSave@8");
    EXPECT_TRUE(binding.PylonFeaturePersistanceSave);
    EXPECT_TRUE(binding.GenApiGetLastErrorMessage);
    EXPECT_EQ(binding.PylonInitialize(), pylon_ok);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // After Free a field tests as empty, yet calling it gives an error code and does not jump
    // through a null pointer.
    binding.Free();
    EXPECT_FALSE(binding.PylonInitialize);
    EXPECT_EQ(binding.PylonInitialize(), pylon_error_not_bound);
}

TEST_F(pylon_dll_test, a_missing_export_leaves_its_field_empty)
{
    // The first name carries the field's spelling, which is not an export, so it takes nothing
    // away. The second is a real export, so its field stays empty.
    simulator->missing_exports = {QStringLiteral("_PylonFeaturePersistanceSave@8"),
                                  QStringLiteral("_PylonTerminate@0")};
    TPylonDLL binding;
    EXPECT_FALSE(binding.PylonTerminate);
    EXPECT_EQ(binding.PylonTerminate(), pylon_error_not_bound);
    // Only the export's own spelling counts.
    EXPECT_TRUE(binding.PylonFeaturePersistanceSave);
}

TEST_F(pylon_dll_test, without_a_library_no_handle_and_nothing_bound)
{
    install_pylon_library(nullptr);
    TPylonDLL binding;
    EXPECT_EQ(binding.DLLHandle, nullptr);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("no handle!")});
    // An arbitrary value that the unbound call has to leave alone.
    size_t count = 7;
    EXPECT_EQ(binding.PylonEnumerateDevices(count), pylon_error_not_bound);
    EXPECT_EQ(count, 7u);
}

TEST_F(pylon_dll_test, a_library_file_that_does_not_load_gives_no_handle_and_the_reason)
{
    QTemporaryDir folder;
    const QString path = write_file_that_is_no_library(folder.path(), QStringLiteral("pylon.so"));
    // Declared before the binding, so the path is in place when the constructor looks for a
    // library to load.
    const instrument_library_setting file(QStringLiteral("pylon"), path);
    install_pylon_library(nullptr);
    TPylonDLL binding;
    EXPECT_EQ(binding.DLLHandle, nullptr);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    // Only the start is compared: the heading, a line break and the path. The wording of the
    // reason is left open.
    EXPECT_TRUE(scripted_dialogs().messages().front().startsWith(QStringLiteral("no handle!\n") + path));
}

TEST_F(pylon_dll_test, a_library_file_lacking_entry_points_is_not_used_and_they_are_named_undecorated)
{
    // The tiny tec5 library exports none of the camera's entry points.
    const QString path = instrument_library_file(QStringLiteral("tiny_tec5"));
    const instrument_library_setting file(QStringLiteral("pylon"), path);
    install_pylon_library(nullptr);
    TPylonDLL binding;
    EXPECT_EQ(binding.DLLHandle, nullptr);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    const QString message = scripted_dialogs().messages().front();
    EXPECT_TRUE(message.startsWith(QStringLiteral("no handle!\nThe library \"") + path)) << message.toStdString();
    // The leading space matters: a decorated name would have an underscore between it and the P,
    // and the match would fail.
    EXPECT_TRUE(message.contains(QStringLiteral(" PylonInitialize, PylonEnumerateDevices,"))) << message.toStdString();
    EXPECT_FALSE(message.contains(u'@'));
    EXPECT_FALSE(binding.PylonInitialize);
    EXPECT_EQ(binding.PylonInitialize(), pylon_error_not_bound);
    EXPECT_EQ(pylon_shared_library::undecorated(QStringLiteral("_PylonDeviceOpen@8")), QByteArray("PylonDeviceOpen"));
}

// Opens the simulated camera for a grab of Mono8 pictures.
struct open_camera {
    // Uses EXPECT because a constructor cannot hold the ASSERT macros, which return; after a
    // failed step the remaining ones still run. Nothing is undone on destruction, so a test that
    // needs the buffer released does it itself.
    explicit open_camera(TPylonDLL& pylon) : pylon(pylon)
    {
        EXPECT_EQ(pylon.PylonInitialize(), pylon_ok);
        EXPECT_EQ(pylon.PylonCreateDeviceByIndex(0, device), pylon_ok);
        EXPECT_EQ(pylon.PylonDeviceOpen(device, 3), pylon_ok);
        EXPECT_EQ(pylon.PylonDeviceFeatureFromString(device, "PixelFormat", "Mono8"), pylon_ok);
        EXPECT_EQ(pylon.PylonDeviceSetIntegerFeatureInt32(device, "GainRaw", 320), pylon_ok);
        // Asked after the pixel format is set, since the payload depends on it. The value sizes
        // both the grabber's limit and the memory, so the two agree.
        EXPECT_EQ(pylon.PylonDeviceGetIntegerFeatureInt32(device, "PayloadSize", payload), pylon_ok);
        EXPECT_EQ(pylon.PylonDeviceGetStreamGrabber(device, 0, grabber), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberOpen(grabber), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberGetWaitObject(grabber, wait), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberSetMaxNumBuffer(grabber, 1), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberSetMaxBufferSize(grabber, size_t(payload)), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberPrepareGrab(grabber), pylon_ok);
        memory.assign(size_t(payload), 0);
        // From here on the library holds the address of these bytes, so memory must not be resized
        // while the buffer is registered.
        EXPECT_EQ(pylon.PylonStreamGrabberRegisterBuffer(grabber, memory.data(), memory.size(), buffer), pylon_ok);
        EXPECT_EQ(pylon.PylonStreamGrabberQueueBuffer(grabber, buffer, 0), pylon_ok);
    }

    // Held by reference, so a test declares the binding before the camera.
    TPylonDLL& pylon;
    pylon_handle device = 0;
    pylon_handle grabber = 0;
    pylon_handle wait = 0;
    pylon_handle buffer = 0;
    int32_t payload = 0;
    std::vector<uint8_t> memory;
};

TEST_F(pylon_dll_test, a_grab_gives_the_scene_with_noise_saturated_at_255)
{
    // A peak of 1000 at gain 320, the gain open_camera sets, lies far above 255 and has to clip.
    // The picture is made at AcquisitionStart, so this must be set before it.
    simulator->spot_height = 1000.0;
    TPylonDLL pylon;
    open_camera camera(pylon);
    EXPECT_EQ(camera.payload, 640 * 480);
    EXPECT_EQ(pylon.PylonDeviceExecuteCommandFeature(camera.device, "AcquisitionStart"), pylon_ok);
    bool ready = false;
    EXPECT_EQ(pylon.PylonWaitObjectWait(camera.wait, 300, ready), pylon_ok);
    ASSERT_TRUE(ready);
    pylon_grab_result result;
    EXPECT_EQ(pylon.PylonStreamGrabberRetrieveResult(camera.grabber, result, ready), pylon_ok);
    ASSERT_TRUE(ready);
    EXPECT_EQ(result.status, pylon_grab_status::grabbed);
    EXPECT_EQ(result.pixel_type, pylon_pixel_type::mono8);
    EXPECT_EQ(result.buffer, camera.memory.data());
    // The spot's centre saturates, the left edge lies near the background of 20 with noise.
    EXPECT_EQ(camera.memory[240 * 640 + 320], 255);
    // First pixel of row 10, far from the centre at column 320, row 240. A background of 20 with
    // noise of 4 gives 16 to 24; the limits allow one count more on either side.
    const uint8_t left = camera.memory[10 * 640];
    EXPECT_GE(left, 15);
    EXPECT_LE(left, 25);
    // Column 0 is compared with itself and adds nothing, so one of the seven others has to differ.
    int differing = 0;
    for (int x = 0; x < 8; ++x)
        differing += camera.memory[10 * 640 + x] != left;
    EXPECT_GT(differing, 0);

    // Cleaning up in order leaves nothing registered.
    EXPECT_EQ(pylon.PylonDeviceExecuteCommandFeature(camera.device, "AcquisitionStop"), pylon_ok);
    // The only buffer was retrieved above, so cancelling has nothing to hand back and the next
    // retrieval reports not ready.
    EXPECT_EQ(pylon.PylonStreamGrabberCancelGrab(camera.grabber), pylon_ok);
    EXPECT_EQ(pylon.PylonStreamGrabberRetrieveResult(camera.grabber, result, ready), pylon_ok);
    EXPECT_FALSE(ready);
    EXPECT_EQ(pylon.PylonStreamGrabberDeregisterBuffer(camera.grabber, camera.buffer), pylon_ok);
    EXPECT_EQ(pylon.PylonStreamGrabberFinishGrab(camera.grabber), pylon_ok);
    EXPECT_EQ(simulator->registered_buffers(), 0u);
}

TEST_F(pylon_dll_test, timed_out_and_failed_grabs)
{
    TPylonDLL pylon;
    open_camera camera(pylon);
    simulator->next_grabs = pylon_simulator::grab_outcome::timed_out;
    EXPECT_EQ(pylon.PylonDeviceExecuteCommandFeature(camera.device, "AcquisitionStart"), pylon_ok);
    // Starts as true, so a wait that left it untouched would fail the check.
    bool ready = true;
    EXPECT_EQ(pylon.PylonWaitObjectWait(camera.wait, 300, ready), pylon_ok);
    EXPECT_FALSE(ready);
    // A buffer still queued cannot be deregistered; cancelling hands it back.
    EXPECT_NE(pylon.PylonStreamGrabberDeregisterBuffer(camera.grabber, camera.buffer), pylon_ok);
    EXPECT_EQ(pylon.PylonStreamGrabberCancelGrab(camera.grabber), pylon_ok);
    pylon_grab_result result;
    EXPECT_EQ(pylon.PylonStreamGrabberRetrieveResult(camera.grabber, result, ready), pylon_ok);
    EXPECT_TRUE(ready);
    EXPECT_EQ(result.status, pylon_grab_status::canceled);

    simulator->next_grabs = pylon_simulator::grab_outcome::failed;
    // Retrieving the cancelled result took the buffer out of the queue, so it is queued again for
    // the next start. Context 4 replaces the 0 from open_camera and shows that the result belongs
    // to this queueing.
    EXPECT_EQ(pylon.PylonStreamGrabberQueueBuffer(camera.grabber, camera.buffer, 4), pylon_ok);
    EXPECT_EQ(pylon.PylonDeviceExecuteCommandFeature(camera.device, "AcquisitionStart"), pylon_ok);
    EXPECT_EQ(pylon.PylonStreamGrabberRetrieveResult(camera.grabber, result, ready), pylon_ok);
    // ready only says that a result has come; status tells whether the grab worked.
    EXPECT_TRUE(ready);
    EXPECT_EQ(result.status, pylon_grab_status::failed);
    EXPECT_EQ(result.context, 4);
}

TEST_F(pylon_dll_test, removal_reaches_the_callback_from_another_thread)
{
    TPylonDLL pylon;
    open_camera camera(pylon);
    std::thread::id called_on;
    pylon_handle removed = 0;
    pylon_handle registration = 0;
    ASSERT_EQ(pylon.PylonDeviceRegisterRemovalCallback(
                  camera.device,
                  [&](pylon_handle device) {
                      called_on = std::this_thread::get_id();
                      removed = device;
                  },
                  registration),
              pylon_ok);
    std::thread remover([this] { simulator->remove_camera(); });
    // Taken before join, since a joined thread object gives back the default id. After join the
    // callback's writes are visible here, so called_on and removed need no lock.
    const std::thread::id remover_id = remover.get_id();
    remover.join();
    EXPECT_EQ(called_on, remover_id);
    EXPECT_EQ(removed, camera.device);
    // A removed camera answers no more.
    int32_t width = 0;
    EXPECT_EQ(pylon.PylonDeviceGetIntegerFeatureInt32(camera.device, "Width", width), pylon_error_removed);
    char text[64];
    size_t size = sizeof text;
    EXPECT_EQ(pylon.GenApiGetLastErrorMessage(text, size), pylon_ok);
}

TEST_F(pylon_dll_test, device_information_and_feature_files)
{
    TPylonDLL pylon;
    ASSERT_EQ(pylon.PylonInitialize(), pylon_ok);
    size_t count = 0;
    EXPECT_EQ(pylon.PylonEnumerateDevices(count), pylon_ok);
    EXPECT_EQ(count, 1u);
    pylon_handle info = 0;
    EXPECT_EQ(pylon.PylonGetDeviceInfoHandle(0, info), pylon_ok);
    char text[1024];
    size_t size = sizeof text;
    EXPECT_EQ(pylon.PylonDeviceInfoGetPropertyValueByName(info, "VendorName", text, size), pylon_ok);
    EXPECT_STREQ(text, "Basler");
    // Three bytes cannot hold the six letters and the ending zero, so the call fails and puts the
    // needed 7 into size.
    size = 3;
    EXPECT_EQ(pylon.PylonDeviceInfoGetPropertyValueByName(info, "VendorName", text, size),
              pylon_error_buffer_too_small);
    EXPECT_EQ(size, 7u);
    // With one camera, 0 is the only valid index.
    EXPECT_EQ(pylon.PylonGetDeviceInfoHandle(1, info), pylon_error_out_of_range);
}

}  // namespace
