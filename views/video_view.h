#pragma once

// "Video view": a video file played inside the view page. The element paints nothing into the page:
// it places a panel of its own over the page picture and lets the engine main window's one media
// player show the video in it, with the player's control bar just below. Only an element owned by
// the engine main window plays.

#include "views/generic_view.h"

#include <QPointer>
#include <QString>

class media_player;

// What the video view asks of the engine main window.
class view_video_owner {
public:
    virtual ~view_video_owner() = default;
    // The window's media player, one for every video element.
    virtual media_player& the_player() = 0;
    // The panel that holds the page picture, in the page's pixels.
    virtual QWidget* page_panel() = 0;
    // The configuration file loaded or saved last; empty for none.
    virtual QString configuration_file_name() const = 0;
};

class video_view : public generic_view {
public:
    // "No file selected" at (100, 100), 5000 x 5000, with its panel (hidden, without a parent).
    video_view();
    // With the engine main window as owner the player is hidden, closed and loses its display;
    // then the panel is freed.
    ~video_view() override;

    // The video's panel; freed with the element (or with a window that holds it).
    QPointer<QWidget> the_screen;
    // Relative to the configuration file's folder when the video lies below it; at most 255
    // characters.
    QString source_file;

    // The base, then the name as 256 UTF-16 units (512 bytes, zero-filled). Reading gives the
    // engine main window's player the file name (without opening it).
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // A video file chosen: stored relative to the configuration file's folder when it lies below it
    // (compared without regard to case), then opened by the player. Without the engine main window
    // as owner: "Error creting video player!".
    void edit() override;
    // While visible: the panel over the frame (less the control bar), the bar below it, the video
    // opened and played in the panel.
    void draw(drawing_target& canvas) override;
    // 6 the file name; the rest as the base.
    QString column_name(int32_t column) override;

    // The name the player takes for a stored name: itself when it holds a drive (":") or is
    // absolute, else the folder of the configuration file followed by it.
    static QString player_file_name(const QString& stored, const QString& configuration_file);

private:
    view_video_owner* video_owner() const;
};
