#include "platform/video/qt_multimedia_video_source.h"

#include <QCamera>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

qt_multimedia_video_source::qt_multimedia_video_source() = default;

qt_multimedia_video_source::~qt_multimedia_video_source() { stop(); }

QStringList qt_multimedia_video_source::devices()
{
    QStringList names;
    for (const QCameraDevice& camera : QMediaDevices::videoInputs())
        names.append(camera.description());
    return names;
}

int32_t qt_multimedia_video_source::start(const QString& device)
{
    stop();
    bool ok = false;
    const int number = device.startsWith(QLatin1Char('#')) ? device.mid(1).toInt(&ok) : 0;
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (!ok || number < 1 || number > cameras.size())
        return video_error_no_device;
    device_ = cameras[number - 1];
    camera_ = std::make_unique<QCamera>(device_);
    if (camera_->error() != QCamera::NoError) {
        stop();
        return video_error_start_failed;
    }
    mailbox_ = std::make_unique<newest_frame_mailbox>([this](const QVideoFrame& frame) { take_frame(frame); });
    sink_ = std::make_unique<QVideoSink>();
    session_ = std::make_unique<QMediaCaptureSession>();
    session_->setCamera(camera_.get());
    session_->setVideoSink(sink_.get());
    // Frames may be signalled on the capture thread; the mailbox takes them there.
    QObject::connect(sink_.get(), &QVideoSink::videoFrameChanged, mailbox_.get(),
                     [mailbox = mailbox_.get()](const QVideoFrame& frame) { mailbox->put(frame); },
                     Qt::DirectConnection);
    // The receiver may stop the video, which ends the camera and the mailbox: the error comes
    // through a context that outlives them.
    QObject::connect(camera_.get(), &QCamera::errorOccurred, &error_context_, [this](QCamera::Error error) {
        if (error != QCamera::NoError && on_error)
            on_error(video_error_start_failed);
    }, Qt::QueuedConnection);
    camera_->start();
    if (camera_->error() != QCamera::NoError) {
        stop();
        return video_error_start_failed;
    }
    // The device file gives the properties; a camera without one has none.
    controls_.open(QString::fromUtf8(device_.id()));
    paused_ = false;
    return 0;
}

void qt_multimedia_video_source::stop()
{
    if (camera_)
        camera_->stop();
    session_.reset();
    sink_.reset();
    mailbox_.reset();
    camera_.reset();
    controls_.close();
    newest_ = QImage();
    paused_ = false;
}

void qt_multimedia_video_source::take_frame(const QVideoFrame& frame)
{
    if (!camera_ || paused_ || !frame.isValid())
        return;
    const QImage picture = frame.toImage();
    if (picture.isNull())
        return;
    copy_to_rgb888(picture, newest_);
    if (on_new_frame)
        on_new_frame();
}

QList<QSize> qt_multimedia_video_source::sizes() const
{
    QList<QSize> found;
    if (!camera_)
        return found;
    for (const QCameraFormat& format : device_.videoFormats())
        if (!found.contains(format.resolution()))
            found.append(format.resolution());
    return found;
}

QStringList qt_multimedia_video_source::supported_sizes()
{
    QStringList texts;
    for (const QSize& size : sizes())
        texts.append(QString::number(size.width()) + QStringLiteral(" x ") + QString::number(size.height()));
    return texts;
}

bool qt_multimedia_video_source::set_size_by_index(int index)
{
    const QList<QSize> known = sizes();
    if (index < 0 || index >= known.size())
        return false;
    QCameraFormat best;
    for (const QCameraFormat& format : device_.videoFormats())
        if (format.resolution() == known[index] && (best.isNull() || format.maxFrameRate() > best.maxFrameRate()))
            best = format;
    camera_->setCameraFormat(best);
    return true;
}

int qt_multimedia_video_source::width() const
{
    if (!camera_)
        return 0;
    return camera_->cameraFormat().isNull() ? newest_.width() : camera_->cameraFormat().resolution().width();
}

int qt_multimedia_video_source::height() const
{
    if (!camera_)
        return 0;
    return camera_->cameraFormat().isNull() ? newest_.height() : camera_->cameraFormat().resolution().height();
}

double qt_multimedia_video_source::driver_frame_rate() const
{
    return camera_ ? double(camera_->cameraFormat().maxFrameRate()) : 0.0;
}

bool qt_multimedia_video_source::newest_frame(QImage& into) const
{
    if (newest_.isNull())
        return false;
    copy_to_rgb888(newest_, into);
    return true;
}

bool qt_multimedia_video_source::property_settings(video_property property, video_property_settings& settings)
{
    return camera_ && controls_.settings(property, settings);
}

bool qt_multimedia_video_source::set_property(video_property property, int32_t value, bool automatic)
{
    return camera_ && controls_.set(property, value, automatic);
}

std::unique_ptr<video_frame_source> make_qt_multimedia_video_source()
{
    return std::make_unique<qt_multimedia_video_source>();
}
