/*
 * Exercises the Basler camera window, its device and the pixel helpers against a simulated pylon
 * library, so no camera is needed. The fixture installs the simulator and keeps a pointer to it,
 * through which tests inject errors, choose grab outcomes and read the log of library calls.
 * Messages go to scripted dialogs, where they are compared as text. The open camera is state
 * shared outside the window, so the fixture closes it after each test.
 */
#include "hardware/basler_camera.h"
#include "hardware/basler_camera_form.h"
#include "objects/formats/spc_format.h"
#include "platform/pylon/pylon_simulator.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <thread>

namespace {

class basler_camera_test : public ::testing::Test {
protected:
    basler_camera_test()
    {
        auto made = std::make_unique<pylon_simulator>();
        // Taken before the move: the installed library owns the simulator, and this pointer only
        // borrows it.
        simulator = made.get();
        install_pylon_library(std::move(made));
    }
    ~basler_camera_test() override
    {
        // Closed while the simulator is still installed, since closing works through the library.
        close_basler_camera();
        install_pylon_library(nullptr);
    }

    // A 24-bit picture of one colour.
    static QImage plain_picture(int width, int height, QColor colour)
    {
        QImage picture(width, height, QImage::Format_RGB888);
        picture.fill(colour);
        return picture;
    }

    pylon_simulator* simulator = nullptr;
    // Constructed before the constructor's body installs the simulator, so making the window must
    // not depend on the library.
    Tbasler_camera_form form;
};

TEST_F(basler_camera_test, enumeration_opens_and_sets_up_the_first_camera)
{
    form.enumerate();
    EXPECT_EQ(form.memo->toPlainText(), QStringLiteral("Name            : Simulated GigE camera#192.168.1.20:3956\n"
                                                       "FriendlyName    : GigE camera (21503642)\n"
                                                       "VendorName      : Basler\n"
                                                       "ModelName       : GigE-640 simulated\n"
                                                       "SerialNumber    : 21503642\n"
                                                       "DeviceClass     : BaslerGigE\n"
                                                       "DeviceVersion   : \n"
                                                       "UserDefinedName : "));
    EXPECT_EQ(form.log_field->text(), u"640, 480");
    EXPECT_EQ(simulator->text_features["PixelFormat"], "Mono8");
    EXPECT_EQ(simulator->text_features["AcquisitionMode"], "Continuous");
    EXPECT_EQ(simulator->integer_features["GainRaw"], 320);
    EXPECT_EQ(simulator->integer_features["GevSCPSPacketSize"], 1500);
    EXPECT_EQ(simulator->heartbeat_timeout, 30000);
    EXPECT_EQ(basler_camera_state().TimeoutValue, 30000);
    // One byte per pixel in Mono8, hence 307200 bytes for 640 by 480.
    EXPECT_EQ(basler_camera_state().PylonCamera->PayloadSize, 640 * 480);
    EXPECT_EQ(form.image.size(), QSize(640, 480));
    EXPECT_EQ(form.image.format(), QImage::Format_Indexed8);
    // The indexed image needs a grey table in which entry n is the grey n; otherwise the camera's
    // bytes would show as other colours.
    EXPECT_EQ(form.image.color(200), qRgb(200, 200, 200));
    EXPECT_TRUE(simulator->grabber_open);
    // The two feature files, apart.
    ASSERT_TRUE(QFile::exists(basler_camera_file(QStringLiteral("Test.PFS"))));
    ASSERT_TRUE(QFile::exists(basler_camera_file(QStringLiteral("C:\\Test.PFS"))));
    // The name with a drive and the one without must map to different files, or one save would
    // overwrite the other.
    EXPECT_NE(basler_camera_file(QStringLiteral("Test.PFS")), basler_camera_file(QStringLiteral("C:\\Test.PFS")));

    // A second enumeration opens the camera again.
    form.enumerate();
    EXPECT_TRUE(simulator->device_open);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(basler_camera_test, enumeration_without_library_or_camera)
{
    // Replaces the fixture's simulator, so its pointer is not used in the rest of this test.
    install_pylon_library(nullptr);
    form.enumerate();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("no handle!")});
    EXPECT_EQ(basler_camera_state().PylonCamera, nullptr);

    auto made = std::make_unique<pylon_simulator>();
    made->camera_count = 0;
    pylon_simulator* empty = made.get();
    install_pylon_library(std::move(made));
    form.enumerate();
    // With no camera to open, the enumeration must end by shutting the library down again.
    EXPECT_EQ(empty->calls.call_log.last(), u"PylonTerminate()");
    EXPECT_EQ(basler_camera_state().PylonCamera, nullptr);
}

TEST_F(basler_camera_test, failed_steps_raise_their_errors)
{
    // The first two steps report a text of their own; the other two show the bare error code,
    // which is why the injected error differs for the last one.
    const std::vector<std::pair<QString, QString>> cases{
        {QStringLiteral("PylonCreateDeviceByIndex"), QStringLiteral("Failed to create device")},
        {QStringLiteral("PylonDeviceOpen"), QStringLiteral("Failed to open device")},
        {QStringLiteral("PylonDeviceGetNodeMap"), QStringLiteral("C2000004")},
        {QStringLiteral("PylonFeaturePersistenceSave"), QStringLiteral("C2000006")},
    };
    for (const auto& [call, error] : cases) {
        // Earlier injections are not removed here. Since creating the device comes before opening
        // it, the later cases can reach their own step only if an injected error is used up by one
        // call.
        simulator->calls.injected_errors[call] =
            call == u"PylonFeaturePersistenceSave" ? pylon_error_io : pylon_error_access;
        scripted_dialogs().clear();
        // guarded turns the raised error into the message checked next.
        form.guarded([this] { form.enumerate(); });
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{error}) << call.toStdString();
        // Lets the next case start without a camera left from this one.
        close_basler_camera();
    }
    // A failed device information read shows in the memo only.
    simulator->calls.injected_errors[QStringLiteral("PylonDeviceInfoGetPropertyValueByName")] = pylon_error_access;
    form.enumerate();
    EXPECT_EQ(form.memo->toPlainText(), u"Error...");
    EXPECT_TRUE(simulator->grabber_open);
}

TEST_F(basler_camera_test, grab_takes_one_picture_through_five_buffers)
{
    // No enumeration has run yet, so the grab must refuse with a message instead of calling on a
    // missing camera.
    scripted_dialogs().clear();
    EXPECT_FALSE(form.grab_image());
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("No camera is open: press \"Enumeration\" first.")});

    form.enumerate();
    // Drops the calls made by the enumeration, so that the counts below cover a single grab.
    simulator->calls.call_log.clear();
    EXPECT_TRUE(form.grab_image());
    // count compares whole entries, so the buffer size must match too: 640 * 480 = 307200.
    EXPECT_EQ(simulator->calls.call_log.count(QStringLiteral("PylonStreamGrabberRegisterBuffer(307200)")), 5);
    // filter matches part of an entry, so the call's argument does not matter here; each of the
    // five registrations needs its release.
    EXPECT_EQ(simulator->calls.call_log.filter(QStringLiteral("PylonStreamGrabberDeregisterBuffer")).size(), 5);
    EXPECT_EQ(simulator->calls.call_log.last(), u"PylonStreamGrabberFinishGrab()");
    EXPECT_TRUE(simulator->calls.call_log.contains(QStringLiteral("PylonWaitObjectWait(300)")));
    EXPECT_EQ(simulator->registered_buffers(), 0u);
    // The spot in the middle of the scene is bright, the left edge dark.
    EXPECT_GT(form.pixel_signal(320, 240), 200.0f);
    EXPECT_LT(form.pixel_signal(2, 10), 40.0f);

    // A second grab works as the first.
    EXPECT_TRUE(form.grab_image());
}

TEST_F(basler_camera_test, a_timed_out_or_failed_grab_keeps_the_image)
{
    form.enumerate();
    // Sets every pixel to entry 77, a grey that the bright middle of the simulated scene cannot
    // give, so a partly stored picture would be noticed at (320, 240).
    form.image.fill(77);
    for (const auto outcome : {pylon_simulator::grab_outcome::timed_out, pylon_simulator::grab_outcome::failed}) {
        simulator->next_grabs = outcome;
        scripted_dialogs().clear();
        EXPECT_FALSE(form.grab_image());
        EXPECT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_EQ(form.pixel_signal(320, 240), 77.0f);
        EXPECT_EQ(simulator->registered_buffers(), 0u);
    }
    // The messages are cleared in each round, so this one belongs to the last outcome, the failed
    // grab.
    EXPECT_TRUE(scripted_dialogs().messages().first().startsWith(u"The grab failed (error C2000006)"));

    // A buffer that cannot be registered raises its error and leaves nothing registered.
    simulator->calls.injected_errors[QStringLiteral("PylonStreamGrabberRegisterBuffer")] = pylon_error_access;
    // Grabs succeed again from here, which leaves the registration as the only cause of the error.
    simulator->next_grabs = pylon_simulator::grab_outcome::ready;
    scripted_dialogs().clear();
    form.guarded([this] { form.grab_image(); });
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Failed to register buffer")});
    EXPECT_EQ(simulator->registered_buffers(), 0u);
    // The failure must leave the camera usable: the next grab works without a new enumeration.
    EXPECT_TRUE(form.grab_image());
}

TEST_F(basler_camera_test, histogram_and_line_scans)
{
    form.image = plain_picture(400, 30, QColor(30, 60, 90));
    // The signal is the mean of the three colours: (30 + 60 + 90) / 3 = 60. Positions outside the
    // picture give 0.
    EXPECT_EQ(form.pixel_signal(0, 0), 60.0f);
    EXPECT_EQ(form.pixel_signal(-1, 0), 0.0f);
    EXPECT_EQ(form.pixel_signal(400, 0), 0.0f);
    form.compute_histogram();
    ASSERT_EQ(form.histogram->y_data.size(), 256u);
    // All 12000 pixels fall into the one bin.
    EXPECT_EQ(form.histogram->y_data[60], 400.0f * 30.0f);
    EXPECT_EQ(form.histogram->plotpara.title, u"Histogram");
    EXPECT_FALSE(form.image1_picture.isNull());

    // Means between whole numbers go to the nearest.
    form.image = plain_picture(2, 1, QColor(0, 0, 0));
    form.image.setPixelColor(0, 0, QColor(1, 0, 0));  // 1/3
    form.image.setPixelColor(1, 0, QColor(2, 2, 0));  // 4/3
    form.compute_histogram();
    // 1/3 goes to bin 0 and 4/3 to bin 1, one pixel each.
    EXPECT_EQ(form.histogram->y_data[0], 1.0f);
    EXPECT_EQ(form.histogram->y_data[1], 1.0f);

    // Columns hold their index times 3 as grey: the integrated scan at 180 sums columns 160 to 200.
    form.image = QImage(400, 30, QImage::Format_RGB888);
    for (int x = 0; x < 400; ++x)
        for (int y = 0; y < 30; ++y)
            form.image.setPixelColor(x, y, QColor(x % 256, x % 256, x % 256));
    form.compute_integrated_line_scan_along_y_axis(180);
    ASSERT_EQ(form.line_scan_y->y_data.size(), 30u);
    // Columns 160 to 200 are 41 columns with a mean of 180, which gives 7380.
    EXPECT_EQ(form.line_scan_y->y_data[5], float(41 * 180));
    form.compute_integrated_line_scan_along_y_axis(20);
    // Columns 0 to 40 would sum to 820, but 7380 is expected: a call this close to the edge must
    // leave the earlier scan in place.
    EXPECT_EQ(form.line_scan_y->y_data[5], float(41 * 180));

    // A press at (7, 3) makes both scans: row 3 along x, where column 100 has the signal 100, and
    // column 7 along y, where each row has the signal 7.
    form.image_pressed(7, 3);
    ASSERT_EQ(form.line_scan_x->y_data.size(), 400u);
    EXPECT_EQ(form.line_scan_x->y_data[100], 100.0f);
    EXPECT_EQ(form.line_scan_x->plotpara.title, u"Line scan at y = 3");
    EXPECT_EQ(form.line_scan_y->y_data[0], 7.0f);
    EXPECT_EQ(form.line_scan_y->plotpara.title, u"Line scan at x = 7");
    // The axis counts the 30 rows from 1 to 30, while y_data is indexed from 0.
    EXPECT_EQ(form.line_scan_y->min, 1.0f);
    EXPECT_EQ(form.line_scan_y->max, 30.0f);
}

TEST_F(basler_camera_test, exports_and_the_picture_file)
{
    scripted_dialogs().clear();
    // There is no line scan yet, so the export answers with a message.
    form.export_linescan_along_x_axis();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);

    form.image = plain_picture(50, 20, QColor(30, 60, 90));
    form.compute_line_scan_along_x_axis(10);
    form.export_linescan_along_x_axis();
    const QString file = basler_camera_file(QStringLiteral("c:\\temp\\testbild_linescan_along_x_axis.spc"));
    // The drive letter becomes a folder of its own, and the backslashes become slashes.
    EXPECT_TRUE(file.endsWith(u"/c/temp/testbild_linescan_along_x_axis.spc"));
    nv_y_field read_back(QStringLiteral("read"));
    import_spc(read_back, file);
    ASSERT_EQ(read_back.y_data.size(), 50u);
    // Reads the exported file back, so both the written values and the number of points are
    // checked.
    EXPECT_NEAR(read_back.y_data[3], 60.0f, 1e-4);

    const QString picture = basler_camera_file(QStringLiteral("c:\\temp\\testbild.bmp"));
    // Removes a picture left by an earlier run; the first load has to find nothing.
    QFile::remove(picture);
    scripted_dialogs().clear();
    form.load_image_from_file();
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    // The failed load keeps the picture of 50 columns.
    EXPECT_EQ(form.image.width(), 50);
    ASSERT_TRUE(plain_picture(8, 6, QColor(9, 9, 9)).save(picture, "BMP"));
    form.load_image_from_file();
    EXPECT_EQ(form.image.size(), QSize(8, 6));
    EXPECT_EQ(form.pixel_signal(1, 1), 9.0f);
}

TEST_F(basler_camera_test, bytes_to_bitmap_by_pixel_format)
{
    EXPECT_EQ(BytesPerPixel(pylon_pixel_type::mono8), 1);
    EXPECT_EQ(BytesPerPixel(pylon_pixel_type::rgba8_packed), 4);
    EXPECT_EQ(BytesPerPixel(pylon_pixel_type::undefined), -1);
    // Six bytes fill two rows of three mono pixels: 1, 2, 3 and 4, 5, 6. The third row has no data
    // and keeps its 0.
    const std::vector<uint8_t> buffer{1, 2, 3, 4, 5, 6};
    QImage bitmap(3, 3, QImage::Format_Grayscale8);
    bitmap.fill(0);
    // Two rows come from the short buffer, the third stays.
    BytesToBitmap(buffer, bitmap, pylon_pixel_type::mono8);
    EXPECT_EQ(bitmap.constScanLine(1)[2], 6);
    EXPECT_EQ(bitmap.constScanLine(2)[0], 0);
    // A row never runs past the bitmap's own.
    BytesToBitmap(buffer, bitmap, pylon_pixel_type::rgba8_packed);
    // The undefined format has the size -1, so no row length can be worked out and an error is
    // raised.
    EXPECT_THROW(BytesToBitmap(buffer, bitmap, pylon_pixel_type::undefined), basler_camera_error);
}

TEST_F(basler_camera_test, removal_message_on_the_gui_thread)
{
    form.enumerate();
    std::thread remover([this] { simulator->remove_camera(); });
    // After the join the removal callback has run to its end on the other thread, so the empty log
    // shows that it opened no dialog there.
    remover.join();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    // Delivers the queued message on this thread, which is the only place the dialog may appear.
    QCoreApplication::processEvents();
    ASSERT_EQ(scripted_dialogs().log.size(), 1u);
    EXPECT_EQ(scripted_dialogs().log[0].text, u"Camera removed!");
    EXPECT_EQ(scripted_dialogs().log[0].caption, u"DeviceRemovalCallback");
}

TEST_F(basler_camera_test, device_grabs_and_answers_autofocus_contrast_with_zero)
{
    basler_camera device;
    EXPECT_EQ(device.type_spec.text(), u"Basler camera");
    EXPECT_EQ(device.name_of_spectrum(1), u"Reflectance");
    EXPECT_TRUE(device.name_of_spectrum(2).isEmpty());
    // Starts at -1 so that the 0 below proves that the request wrote its answer.
    float number = -1.0f;
    // Text after the known request is accepted, while "autofocus" alone is not answered.
    EXPECT_TRUE(device.evaluate_request(QStringLiteral("Autofocus Contrast of the day"), number));
    EXPECT_EQ(number, 0.0f);
    EXPECT_FALSE(device.evaluate_request(QStringLiteral("autofocus"), number));
    scripted_dialogs().clear();
    // The device has its own window, but no camera is open yet, so the acquisition fails with one
    // message.
    EXPECT_FALSE(device.acquire());
    EXPECT_EQ(scripted_dialogs().messages().size(), 1);
    // Opens the camera through the device's window; the fixture closes it afterwards through the
    // shared state.
    device.the_camera->enumerate();
    EXPECT_TRUE(device.acquire());
    EXPECT_GT(device.the_camera->pixel_signal(320, 240), 200.0f);
}

}  // namespace
