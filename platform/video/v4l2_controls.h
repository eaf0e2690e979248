#pragma once

// The ten video properties as the controls of a V4L2 device: read with their range, step, default,
// current value and automatic mode (where the device has an automatic control for them), and set.
// A property whose control the device lacks or disables is refused; ColorEnable has no V4L2
// control and is always refused.

#include "platform/video/video_frame_source.h"

#include <QString>

class v4l2_controls {
public:
    v4l2_controls() = default;
    ~v4l2_controls();
    v4l2_controls(const v4l2_controls&) = delete;
    v4l2_controls& operator=(const v4l2_controls&) = delete;

    // Opens the device file (e.g. "/dev/video0"); false when it cannot be opened.
    bool open(const QString& device_file);
    void close();
    bool is_open() const { return fd_ >= 0; }

    bool settings(video_property property, video_property_settings& settings) const;
    bool set(video_property property, int32_t value, bool automatic);

private:
    bool query(unsigned id, int32_t& minimum, int32_t& maximum, int32_t& step, int32_t& default_value) const;
    bool read(unsigned id, int32_t& value) const;
    bool write(unsigned id, int32_t value);

    int fd_ = -1;
};
