#include "platform/video/synthetic_video_source.h"

namespace {

bool parse_size(const QString& text, int& width, int& height)
{
    const QStringList parts = text.split(QStringLiteral(" x "));
    if (parts.size() != 2)
        return false;
    bool ok_w = false;
    bool ok_h = false;
    width = parts[0].toInt(&ok_w);
    height = parts[1].toInt(&ok_h);
    return ok_w && ok_h && width > 0 && height > 0;
}

}  // namespace

int32_t synthetic_video_source::start(const QString& device)
{
    started_device = device;
    if (start_result != 0)
        return start_result;
    bool ok = false;
    const int number = device.startsWith(QLatin1Char('#')) ? device.mid(1).toInt(&ok) : 0;
    if (!ok || number < 1 || number > cameras.size())
        return video_error_no_device;
    running_ = true;
    paused_ = false;
    if (!sizes.isEmpty())
        set_size_by_index(0);
    return 0;
}

void synthetic_video_source::stop()
{
    running_ = false;
    paused_ = false;
    newest_ = QImage();
}

bool synthetic_video_source::set_size_by_index(int index)
{
    if (index < 0 || index >= sizes.size())
        return false;
    int w = 0;
    int h = 0;
    if (!parse_size(sizes[index], w, h))
        return false;
    width_ = w;
    height_ = h;
    return true;
}

bool synthetic_video_source::newest_frame(QImage& into) const
{
    if (newest_.isNull())
        return false;
    copy_to_rgb888(newest_, into);
    return true;
}

bool synthetic_video_source::property_settings(video_property property, video_property_settings& settings)
{
    const auto& entry = properties[static_cast<size_t>(property)];
    if (!entry)
        return false;
    settings = *entry;
    return true;
}

bool synthetic_video_source::set_property(video_property property, int32_t value, bool automatic)
{
    auto& entry = properties[static_cast<size_t>(property)];
    if (!entry)
        return false;
    entry->actual = value;
    entry->automatic = automatic;
    return true;
}

bool synthetic_video_source::deliver(const QImage& frame)
{
    if (!running_ || paused_)
        return false;
    newest_ = frame;
    if (on_new_frame)
        on_new_frame();
    return true;
}

void synthetic_video_source::fail(int32_t error)
{
    if (on_error)
        on_error(error);
}
