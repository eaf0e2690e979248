#pragma once

// The program's video source: the cameras QtMultimedia finds, captured through a QCamera into a
// QVideoSink; each frame is turned into a 24-bit picture on the GUI thread and announced there.
// The properties are the V4L2 controls of the camera's device file. Without a camera the list is
// empty and every start is refused with video_error_no_device; a camera that reports an error on
// starting is refused with video_error_start_failed, and one that fails later reports that number
// through on_error. Frames wait for the GUI thread in a mailbox that keeps only the newest one; the
// frames it replaced are the driver's skipped count.

#include "platform/video/newest_frame_mailbox.h"
#include "platform/video/v4l2_controls.h"
#include "platform/video/video_frame_source.h"

#include <QCameraDevice>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

inline constexpr int32_t video_error_start_failed = 3;

class qt_multimedia_video_source final : public video_frame_source {
public:
    qt_multimedia_video_source();
    ~qt_multimedia_video_source() override;

    QStringList devices() override;
    int32_t start(const QString& device) override;
    void pause() override { paused_ = running(); }
    void resume() override { paused_ = false; }
    void stop() override;
    bool paused() const override { return paused_; }
    bool running() const override { return camera_ != nullptr; }
    QStringList supported_sizes() override;
    bool set_size_by_index(int index) override;
    int width() const override;
    int height() const override;
    double driver_frame_rate() const override;
    int32_t driver_skip_count() const override { return mailbox_ ? mailbox_->skipped() : 0; }
    bool newest_frame(QImage& into) const override;
    bool property_settings(video_property property, video_property_settings& settings) override;
    bool set_property(video_property property, int32_t value, bool automatic) override;

private:
    void take_frame(const QVideoFrame& frame);
    // The sizes of the camera's formats, each once, in the camera's order.
    QList<QSize> sizes() const;

    QCameraDevice device_;
    std::unique_ptr<QMediaCaptureSession> session_;
    std::unique_ptr<QCamera> camera_;
    std::unique_ptr<QVideoSink> sink_;
    std::unique_ptr<newest_frame_mailbox> mailbox_;
    QObject error_context_;
    v4l2_controls controls_;
    QImage newest_;
    bool paused_ = false;
};

// The factory of the program's source.
std::unique_ptr<video_frame_source> make_qt_multimedia_video_source();
