#include "platform/video/v4l2_controls.h"

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct control_ids {
    unsigned value;
    // The control that switches the property to automatic; 0 when there is none.
    unsigned automatic;
};

// By property, in the order of video_property; ColorEnable has no control.
constexpr control_ids controls[video_property_count] = {
    {V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS},
    {V4L2_CID_CONTRAST, 0},
    {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_SATURATION, 0},
    {V4L2_CID_SHARPNESS, 0},
    {V4L2_CID_GAMMA, 0},
    {0, 0},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_BACKLIGHT_COMPENSATION, 0},
    {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN},
};

int retried_ioctl(int fd, unsigned long request, void* argument)
{
    int result = 0;
    do
        result = ::ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

v4l2_controls::~v4l2_controls() { close(); }

bool v4l2_controls::open(const QString& device_file)
{
    close();
    fd_ = ::open(device_file.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd_ >= 0;
}

void v4l2_controls::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool v4l2_controls::query(unsigned id, int32_t& minimum, int32_t& maximum, int32_t& step, int32_t& default_value) const
{
    if (fd_ < 0 || id == 0)
        return false;
    v4l2_queryctrl control{};
    control.id = id;
    if (retried_ioctl(fd_, VIDIOC_QUERYCTRL, &control) < 0 || (control.flags & V4L2_CTRL_FLAG_DISABLED) != 0)
        return false;
    minimum = control.minimum;
    maximum = control.maximum;
    step = control.step;
    default_value = control.default_value;
    return true;
}

bool v4l2_controls::read(unsigned id, int32_t& value) const
{
    if (fd_ < 0 || id == 0)
        return false;
    v4l2_control control{};
    control.id = id;
    if (retried_ioctl(fd_, VIDIOC_G_CTRL, &control) < 0)
        return false;
    value = control.value;
    return true;
}

bool v4l2_controls::write(unsigned id, int32_t value)
{
    if (fd_ < 0 || id == 0)
        return false;
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return retried_ioctl(fd_, VIDIOC_S_CTRL, &control) >= 0;
}

bool v4l2_controls::settings(video_property property, video_property_settings& settings) const
{
    const control_ids& ids = controls[static_cast<int>(property)];
    video_property_settings read_back;
    if (!query(ids.value, read_back.minimum, read_back.maximum, read_back.step, read_back.default_value) ||
        !read(ids.value, read_back.actual))
        return false;
    int32_t automatic = 0;
    read_back.automatic = read(ids.automatic, automatic) && automatic != 0;
    settings = read_back;
    return true;
}

bool v4l2_controls::set(video_property property, int32_t value, bool automatic)
{
    const control_ids& ids = controls[static_cast<int>(property)];
    if (ids.value == 0 || fd_ < 0)
        return false;
    const bool has_automatic = ids.automatic != 0 && write(ids.automatic, automatic ? 1 : 0);
    if (has_automatic && automatic)
        return true;
    return write(ids.value, value);
}
