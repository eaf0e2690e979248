/*
 * Decides which capture source the program works with. One factory is shared by
 * make_video_frame_source, which calls it, and install_video_frame_source_factory, which swaps it;
 * while it is empty, callers get an object that lists no device and refuses to start instead of a
 * null pointer. Two helpers name a property and copy a picture into a buffer that can be reused
 * from frame to frame.
 */
#include "platform/video/video_frame_source.h"

#include <cstring>
#include <utility>

namespace {

// The source of a build without a capture backend: no device, every start refused.
class no_capture_backend final : public video_frame_source {
public:
    QStringList devices() override { return {}; }
    int32_t start(const QString&) override { return video_error_no_backend; }
    void pause() override {}
    void resume() override {}
    void stop() override {}
    bool paused() const override { return false; }
    bool running() const override { return false; }
    QStringList supported_sizes() override { return {}; }
    bool set_size_by_index(int) override { return false; }
    int width() const override { return 0; }
    int height() const override { return 0; }
    double driver_frame_rate() const override { return 0.0; }
    int32_t driver_skip_count() const override { return 0; }
    bool newest_frame(QImage&) const override { return false; }
    bool property_settings(video_property, video_property_settings&) override { return false; }
    bool set_property(video_property, int32_t, bool) override { return false; }
};

video_frame_source_factory& installed_factory()
{
    // Built on the first call, so a factory can be installed even while other files' globals are
    // still being initialised.
    static video_frame_source_factory factory;
    return factory;
}

}  // namespace

QString video_property_name(video_property property)
{
    // Indexed by the enum's value, so the order must follow video_property: white_balance is 7 and
    // finds "WhiteBalance".
    static const char* const names[video_property_count] = {"Brightness", "Contrast",    "Hue",          "Saturation",
                                                             "Sharpness",  "Gamma",       "ColorEnable",  "WhiteBalance",
                                                             "Backlight",  "Gain"};
    return QString::fromLatin1(names[static_cast<size_t>(property)]);
}

std::unique_ptr<video_frame_source> make_video_frame_source()
{
    if (installed_factory())
        return installed_factory()();
    return std::make_unique<no_capture_backend>();
}

video_frame_source_factory install_video_frame_source_factory(video_frame_source_factory factory)
{
    return std::exchange(installed_factory(), std::move(factory));
}

void copy_to_rgb888(const QImage& from, QImage& into)
{
    const QImage converted = from.format() == QImage::Format_RGB888 ? from : from.convertToFormat(QImage::Format_RGB888);
    if (into.size() != converted.size() || into.format() != QImage::Format_RGB888)
        into = QImage(converted.size(), QImage::Format_RGB888);
    // QImage pads scan lines to a multiple of four bytes, so rows are copied one by one without
    // the padding: 2 pixels are 6 bytes in an 8-byte line.
    const size_t row_bytes = static_cast<size_t>(converted.width()) * 3;
    for (int y = 0; y < converted.height(); ++y)
        std::memcpy(into.scanLine(y), converted.constScanLine(y), row_bytes);
}
