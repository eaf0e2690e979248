#include "platform/video/newest_frame_mailbox.h"

#include <utility>

newest_frame_mailbox::newest_frame_mailbox(std::function<void(const QVideoFrame&)> receiver)
    : receiver_(std::move(receiver))
{
}

void newest_frame_mailbox::put(const QVideoFrame& frame)
{
    const std::lock_guard lock(mutex_);
    if (delivery_posted_) {
        ++skipped_;
        waiting_ = frame;
        return;
    }
    waiting_ = frame;
    delivery_posted_ = true;
    QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

int32_t newest_frame_mailbox::skipped() const
{
    const std::lock_guard lock(mutex_);
    return skipped_;
}

void newest_frame_mailbox::deliver()
{
    QVideoFrame frame;
    {
        const std::lock_guard lock(mutex_);
        frame = std::exchange(waiting_, QVideoFrame());
        delivery_posted_ = false;
    }
    receiver_(frame);
}
