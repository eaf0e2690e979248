#include "views/media_player.h"

#include "foundation/folders.h"
#include "foundation/standard_icons.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QImage>
#include <QMediaPlayer>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
namespace media_player_unit {

// The frames of a video sink painted into a plain widget, scaled to it with their aspect kept, on
// black. A plain widget rather than a window of its own: the video goes with the page it is on, and
// Qt 6.4's video widget never frees the backing store of the window it draws into.
class video_display final : public QWidget {
public:
    video_display()
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
            frame_ = frame.isValid() ? frame.toImage() : QImage();
            update();
        });
    }

    QVideoSink* sink() { return &sink_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (frame_.isNull())
            return;
        QRect target(QPoint(), frame_.size().scaled(size(), Qt::KeepAspectRatio));
        target.moveCenter(rect().center());
        painter.drawImage(target, frame_);
    }

private:
    QVideoSink sink_;
    QImage frame_;
};

// Play, pause and stop on a bar; the video in a widget placed into the display window.
class qt_media_player final : public media_player {
public:
    qt_media_player() : bar_(new QWidget), video_(new video_display)
    {
        player_.setAudioOutput(&audio_);
        player_.setVideoOutput(video_->sink());
        auto* row = new QHBoxLayout(bar_.data());
        row->setContentsMargins(0, 0, 0, 0);
        const auto add = [this, row](QStyle::StandardPixmap icon, auto action) {
            auto* button = new QToolButton(bar_.data());
            button->setIcon(standard_icon(icon));
            QObject::connect(button, &QToolButton::clicked, bar_.data(), action);
            row->addWidget(button);
        };
        add(QStyle::SP_MediaPlay, [this] { player_.play(); });
        add(QStyle::SP_MediaPause, [this] { player_.pause(); });
        add(QStyle::SP_MediaStop, [this] { player_.stop(); });
        bar_->hide();
        video_->hide();
    }
    ~qt_media_player() override
    {
        player_.setVideoOutput(nullptr);
        delete video_.data();
        delete bar_.data();
    }

    void set_display(QWidget* display) override
    {
        if (!video_)
            return;
        video_->setParent(display);
        video_->setVisible(display != nullptr);
    }
    void set_display_rect(const QRect& rect) override
    {
        if (video_)
            video_->setGeometry(rect);
    }
    void set_file_name(const QString& file_name) override { file_name_ = file_name; }
    QString file_name() const override { return file_name_; }
    // An open file stays as it is, so that a redrawn page does not start its video again.
    void open() override
    {
        const QUrl source = QUrl::fromLocalFile(path_with_existing_case(local_path(file_name_)));
        if (player_.source() != source)
            player_.setSource(source);
    }
    void close() override
    {
        player_.stop();
        player_.setSource(QUrl());
    }
    void play() override
    {
        if (player_.playbackState() != QMediaPlayer::PlayingState)
            player_.play();
    }
    void set_visible(bool visible) override
    {
        if (bar_)
            bar_->setVisible(visible && bar_->parentWidget());
    }
    int32_t height() const override { return bar_ ? bar_->sizeHint().height() : 0; }
    void set_bar_geometry(QWidget* parent, const QRect& geometry) override
    {
        if (!bar_)
            return;
        if (bar_->parentWidget() != parent)
            bar_->setParent(parent);
        bar_->setGeometry(geometry);
    }

private:
    QMediaPlayer player_;
    QAudioOutput audio_;
    // Children of the windows they are shown in, which may be freed before the player.
    QPointer<QWidget> bar_;
    QPointer<video_display> video_;
    QString file_name_;
};

}  // namespace media_player_unit
}  // namespace

std::unique_ptr<media_player> make_media_player()
{
    return std::make_unique<media_player_unit::qt_media_player>();
}
