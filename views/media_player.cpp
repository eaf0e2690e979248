#include "views/media_player.h"

#include "foundation/folders.h"

#include <QAudioOutput>
#include <QHBoxLayout>
#include <QMediaPlayer>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QUrl>
#include <QVideoWidget>

namespace {
namespace media_player_unit {

// Play, pause and stop on a bar; the video in a widget placed into the display window.
class qt_media_player final : public media_player {
public:
    qt_media_player() : bar_(new QWidget), video_(new QVideoWidget)
    {
        player_.setAudioOutput(&audio_);
        player_.setVideoOutput(video_.data());
        auto* row = new QHBoxLayout(bar_.data());
        row->setContentsMargins(0, 0, 0, 0);
        const auto add = [this, row](QStyle::StandardPixmap icon, auto action) {
            auto* button = new QToolButton(bar_.data());
            button->setIcon(bar_->style()->standardIcon(icon));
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
    QPointer<QVideoWidget> video_;
    QString file_name_;
};

}  // namespace media_player_unit
}  // namespace

std::unique_ptr<media_player> make_media_player()
{
    return std::make_unique<media_player_unit::qt_media_player>();
}
