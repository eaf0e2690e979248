#pragma once

// What the webcam spectrometer needs of a camera window, which the hardware controllers provide
// (the camera window lies above the acquisition devices): the camera viewer's preparation, its
// list of cameras and the selected one, starting the selected camera's video, the newest frame
// and showing the window. The hardware folder installs the maker at start-up.

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class webcam_window {
public:
    virtual ~webcam_window() = default;
    // Prepares the camera viewer once.
    virtual void init() = 0;
    // The cameras present, in the order of the camera box; empty when there is none.
    virtual QStringList cameras() const = 0;
    // The text of the camera box.
    virtual QString selected_camera() const = 0;
    // Selects the camera at the position in cameras() and starts its video.
    virtual void start_video(int position) = 0;
    // The newest frame as a 24-bit picture (Format_RGB888); false, leaving into alone, while there
    // is none.
    virtual bool copy_frame(QImage& into) const = 0;
    virtual void show_window() = 0;
};

using webcam_window_maker = std::function<std::unique_ptr<webcam_window>()>;

// Installs the maker and returns the one it replaces.
webcam_window_maker install_webcam_window_maker(webcam_window_maker maker);
// A new camera window; null while no maker is installed.
std::unique_ptr<webcam_window> make_webcam_window();
