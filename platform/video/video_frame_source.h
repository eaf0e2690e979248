#pragma once

// A video-capture device as the camera windows use it: the list of devices, starting one by its
// text "#n" (n the 1-based position in that list), pausing, resuming and stopping, the video sizes
// it supports, the newest frame as a 24-bit picture, the driver's frame rate and skipped-frame
// count, and ten adjustable properties. Frames are announced through on_new_frame on the GUI
// thread; the receiver fetches the picture with newest_frame. A device that fails after a start
// that succeeded reports it through on_error, on the GUI thread, while it still counts as running.
//
// The program makes its source through make_video_frame_source, from the factory installed at
// start-up (the QtMultimedia source, qt_multimedia_video_source.h); tests install a factory of
// their own. Without a factory the source lists no device and refuses every start.

#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

enum class video_property {
    brightness,
    contrast,
    hue,
    saturation,
    sharpness,
    gamma,
    color_enable,
    white_balance,
    backlight,
    gain
};
inline constexpr int video_property_count = 10;

// "Brightness", "Contrast", ... "Gain": the names the camera windows show.
QString video_property_name(video_property property);

struct video_property_settings {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t step = 1;
    int32_t default_value = 0;
    int32_t actual = 0;
    bool automatic = false;
};

// Start results other than 0.
inline constexpr int32_t video_error_no_device = 1;
inline constexpr int32_t video_error_no_backend = 2;

class video_frame_source {
public:
    virtual ~video_frame_source() = default;

    virtual QStringList devices() = 0;
    // device is "#" followed by the 1-based position in devices(); 0 on success, else an error number.
    virtual int32_t start(const QString& device) = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    virtual void stop() = 0;
    virtual bool paused() const = 0;
    virtual bool running() const = 0;

    // "640 x 480" and so on, of the running device.
    virtual QStringList supported_sizes() = 0;
    // False for an index outside supported_sizes().
    virtual bool set_size_by_index(int index) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    virtual double driver_frame_rate() const = 0;
    virtual int32_t driver_skip_count() const = 0;

    // Copies the newest frame into into, as Format_RGB888 (bytes red, green, blue in memory);
    // into keeps its storage when the size is unchanged. False while there is no frame.
    virtual bool newest_frame(QImage& into) const = 0;

    // False when the device lacks the property.
    virtual bool property_settings(video_property property, video_property_settings& settings) = 0;
    virtual bool set_property(video_property property, int32_t value, bool automatic) = 0;

    // Called for every new frame, on the GUI thread.
    std::function<void()> on_new_frame;
    // Called with an error number when the running device fails, on the GUI thread.
    std::function<void(int32_t error)> on_error;
};

using video_frame_source_factory = std::function<std::unique_ptr<video_frame_source>()>;

std::unique_ptr<video_frame_source> make_video_frame_source();
// Installs a factory and returns the one it replaces; an empty factory restores the program's.
video_frame_source_factory install_video_frame_source_factory(video_frame_source_factory factory);

// Copies from into into as Format_RGB888, reusing into's storage when the size is unchanged.
void copy_to_rgb888(const QImage& from, QImage& into);
