#include "platform/video/newest_frame_mailbox.h"
#include "platform/video/qt_multimedia_video_source.h"
#include "platform/video/synthetic_video_source.h"
#include "platform/video/v4l2_controls.h"
#include "platform/video/video_frame_source.h"
#include "platform/video/webcam_spectrometer_scene.h"

#include <QCoreApplication>
#include <QVideoFrameFormat>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>
#include <vector>

TEST(video_frame_source, without_backend_no_device_and_every_start_refused)
{
    const auto source = make_video_frame_source();
    EXPECT_TRUE(source->devices().isEmpty());
    EXPECT_EQ(source->start(QStringLiteral("#1")), video_error_no_backend);
    EXPECT_FALSE(source->running());
    QImage frame;
    EXPECT_FALSE(source->newest_frame(frame));
}

TEST(video_frame_source, installed_factory_makes_the_sources_until_restored)
{
    const auto previous = install_video_frame_source_factory([] {
        auto source = std::make_unique<synthetic_video_source>();
        source->cameras = {QStringLiteral("cam")};
        return source;
    });
    EXPECT_EQ(make_video_frame_source()->devices(), QStringList{QStringLiteral("cam")});
    install_video_frame_source_factory(previous);
    EXPECT_TRUE(make_video_frame_source()->devices().isEmpty());
}

TEST(synthetic_video_source, start_takes_the_one_based_camera_number)
{
    synthetic_video_source source;
    source.cameras = {QStringLiteral("a"), QStringLiteral("b")};
    source.sizes = {QStringLiteral("320 x 240"), QStringLiteral("1280 x 720")};
    for (const QString& bad : {QStringLiteral("#0"), QStringLiteral("#3"), QStringLiteral("2"), QStringLiteral("#x")})
        EXPECT_EQ(source.start(bad), video_error_no_device) << bad.toStdString();
    EXPECT_FALSE(source.running());

    EXPECT_EQ(source.start(QStringLiteral("#2")), 0);
    EXPECT_TRUE(source.running());
    EXPECT_EQ(source.width(), 320);
    EXPECT_EQ(source.height(), 240);
    EXPECT_TRUE(source.set_size_by_index(1));
    EXPECT_EQ(source.width(), 1280);
    EXPECT_FALSE(source.set_size_by_index(2));
    EXPECT_EQ(source.width(), 1280);

    source.start_result = 7;
    EXPECT_EQ(source.start(QStringLiteral("#1")), 7);
}

TEST(synthetic_video_source, frames_arrive_only_while_running_and_come_out_as_rgb888)
{
    synthetic_video_source source;
    source.cameras = {QStringLiteral("a")};
    int announced = 0;
    source.on_new_frame = [&] { ++announced; };
    QImage frame(2, 1, QImage::Format_RGB32);
    frame.setPixel(0, 0, qRgb(10, 20, 30));
    frame.setPixel(1, 0, qRgb(40, 50, 60));
    EXPECT_FALSE(source.deliver(frame));

    ASSERT_EQ(source.start(QStringLiteral("#1")), 0);
    EXPECT_TRUE(source.deliver(frame));
    source.pause();
    EXPECT_FALSE(source.deliver(frame));
    source.resume();
    EXPECT_TRUE(source.deliver(frame));
    EXPECT_EQ(announced, 2);

    QImage out;
    ASSERT_TRUE(source.newest_frame(out));
    ASSERT_EQ(out.format(), QImage::Format_RGB888);
    const uchar* row = out.constScanLine(0);
    EXPECT_EQ(std::vector<int>(row, row + 6), (std::vector<int>{10, 20, 30, 40, 50, 60}));
    const uchar* storage = out.constBits();
    ASSERT_TRUE(source.newest_frame(out));
    EXPECT_EQ(out.constBits(), storage);

    source.stop();
    EXPECT_FALSE(source.newest_frame(out));
}

TEST(synthetic_video_source, properties_the_camera_lacks_are_refused)
{
    synthetic_video_source source;
    source.properties[static_cast<size_t>(video_property::gain)] = video_property_settings{0, 100, 5, 50, 40, false};
    video_property_settings settings;
    EXPECT_FALSE(source.property_settings(video_property::brightness, settings));
    EXPECT_FALSE(source.set_property(video_property::brightness, 3, false));
    EXPECT_TRUE(source.set_property(video_property::gain, 70, true));
    ASSERT_TRUE(source.property_settings(video_property::gain, settings));
    EXPECT_EQ(settings.actual, 70);
    EXPECT_TRUE(settings.automatic);
    EXPECT_EQ(settings.maximum, 100);
}

TEST(webcam_spectrometer_scene, lamp_across_the_columns_in_a_band_with_noise_and_saturation)
{
    webcam_spectrometer_scene scene;
    const QImage quiet = scene.next_frame();
    ASSERT_EQ(quiet.format(), QImage::Format_RGB888);
    EXPECT_EQ(quiet.size(), QSize(640, 480));
    // Dark outside the band; inside, blue leads at the short end and red at the long end.
    EXPECT_EQ(quiet.pixelColor(320, 100), QColor(0, 0, 0));
    const QColor violet = quiet.pixelColor(100, 240);
    const QColor orange = quiet.pixelColor(500, 240);
    EXPECT_GT(violet.blue(), violet.red());
    EXPECT_GT(orange.red(), orange.blue());
    EXPECT_EQ(quiet.pixelColor(500, 240 + 20), orange);
    EXPECT_EQ(quiet.pixelColor(500, 240 + 21), QColor(0, 0, 0));
    EXPECT_FLOAT_EQ(scene.wavelength_of_column(639), 700.0f);

    scene.peak_counts = 2000.0;
    scene.noise_amplitude = 5.0;
    const QImage bright = scene.next_frame();
    const QImage next = scene.next_frame();
    EXPECT_EQ(bright.pixelColor(480, 240).red(), 255);
    EXPECT_NE(bright, next);
    // Noise never leaves the byte range: the dark rows stay between 0 and 5.
    for (int x = 0; x < 640; ++x)
        EXPECT_LE(bright.pixelColor(x, 0).green(), 5);
}

TEST(qt_multimedia_video_source, refuses_cameras_that_are_not_there)
{
    qt_multimedia_video_source source;
    const QStringList cameras = source.devices();
    for (const QString& device : {QStringLiteral("#0"), QStringLiteral("#x"), QStringLiteral("1"),
                                  QStringLiteral("#") + QString::number(cameras.size() + 1)})
        EXPECT_EQ(source.start(device), video_error_no_device) << device.toStdString();
    EXPECT_FALSE(source.running());
    EXPECT_TRUE(source.supported_sizes().isEmpty());
    EXPECT_FALSE(source.set_size_by_index(0));
    EXPECT_EQ(source.width(), 0);
    QImage frame;
    EXPECT_FALSE(source.newest_frame(frame));
    video_property_settings settings;
    EXPECT_FALSE(source.property_settings(video_property::brightness, settings));
    EXPECT_FALSE(source.set_property(video_property::gain, 5, false));
}

TEST(v4l2_controls, a_file_without_video_controls_has_no_property)
{
    v4l2_controls controls;
    EXPECT_FALSE(controls.open(QStringLiteral("/nonexistent/video0")));
    video_property_settings settings;
    EXPECT_FALSE(controls.settings(video_property::contrast, settings));
    ASSERT_TRUE(controls.open(QStringLiteral("/dev/null")));
    for (int i = 0; i < video_property_count; ++i) {
        EXPECT_FALSE(controls.settings(static_cast<video_property>(i), settings)) << i;
        EXPECT_FALSE(controls.set(static_cast<video_property>(i), 1, false)) << i;
    }
    controls.close();
    EXPECT_FALSE(controls.is_open());
}

namespace {

// A frame told apart from the others by its width.
QVideoFrame frame_of_width(int width)
{
    return QVideoFrame(QVideoFrameFormat(QSize(width, 1), QVideoFrameFormat::Format_XRGB8888));
}

TEST(newest_frame_mailbox, frames_waiting_for_the_gui_thread_give_way_to_the_newest_and_count_as_skipped)
{
    std::vector<int> delivered;
    newest_frame_mailbox mailbox([&](const QVideoFrame& frame) { delivered.push_back(frame.width()); });
    std::thread([&] {
        for (int width = 1; width <= 5; ++width)
            mailbox.put(frame_of_width(width));
    }).join();
    EXPECT_TRUE(delivered.empty()) << "frames reach the receiver on the mailbox's thread only";
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, std::vector<int>{5});
    EXPECT_EQ(mailbox.skipped(), 4);

    std::thread([&] { mailbox.put(frame_of_width(6)); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, std::vector<int>({5, 6}));
    EXPECT_EQ(mailbox.skipped(), 4) << "a frame taken in time is no skip";
}

// The media backend finds webcams through GStreamer's video4linux source, which the set-up installs.
TEST(qt_multimedia_video_source, gstreamer_has_the_video4linux_source)
{
    void* gstreamer = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(gstreamer, nullptr) << ::dlerror();
    using init_function = int (*)(int*, char***, void**);
    using find_function = void* (*)(const char*);
    using unref_function = void (*)(void*);
    const auto init = reinterpret_cast<init_function>(::dlsym(gstreamer, "gst_init_check"));
    const auto find = reinterpret_cast<find_function>(::dlsym(gstreamer, "gst_element_factory_find"));
    const auto unref = reinterpret_cast<unref_function>(::dlsym(gstreamer, "gst_object_unref"));
    ASSERT_TRUE(init && find && unref);
    ASSERT_TRUE(init(nullptr, nullptr, nullptr));
    void* factory = find("v4l2src");
    EXPECT_NE(factory, nullptr) << "GStreamer's video4linux element is missing (gstreamer1.0-plugins-good)";
    if (factory)
        unref(factory);
}

}  // namespace
