#pragma once

// Hands video frames from the capture thread to the thread of the mailbox (the GUI thread). Only
// the newest undelivered frame is kept: a frame that arrives while the previous one still
// waits replaces it and counts as skipped, so a slow receiver sees the newest picture instead of
// a growing backlog.

#include <QObject>
#include <QVideoFrame>

#include <cstdint>
#include <functional>
#include <mutex>

class newest_frame_mailbox final : public QObject {
public:
    // receiver runs on the mailbox's thread, once for each delivered frame.
    explicit newest_frame_mailbox(std::function<void(const QVideoFrame&)> receiver);

    // From any thread.
    void put(const QVideoFrame& frame);
    // Frames replaced before they were delivered.
    int32_t skipped() const;

private:
    void deliver();

    std::function<void(const QVideoFrame&)> receiver_;
    mutable std::mutex mutex_;
    QVideoFrame waiting_;
    bool delivery_posted_ = false;
    int32_t skipped_ = 0;
};
