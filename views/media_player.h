#pragma once

// The media player of the engine main window, as the video view drives it: a control bar with its
// own place on the page, and a display window the video is shown in. One player serves every video
// element. The program's player plays through QMediaPlayer into a video sink whose frames a
// widget paints; tests put a recorder of the calls in its place.

#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class QWidget;

class media_player {
public:
    virtual ~media_player() = default;

    // The window the video is shown in; null for none.
    virtual void set_display(QWidget* display) = 0;
    // Where in the display window the video goes.
    virtual void set_display_rect(const QRect& rect) = 0;
    virtual void set_file_name(const QString& file_name) = 0;
    virtual QString file_name() const = 0;
    // The file named is made ready to play; close lets it go.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual void play() = 0;
    // The control bar: its visibility, height and place in the window given.
    virtual void set_visible(bool visible) = 0;
    virtual int32_t height() const = 0;
    virtual void set_bar_geometry(QWidget* parent, const QRect& geometry) = 0;
};

// The program's player.
std::unique_ptr<media_player> make_media_player();
