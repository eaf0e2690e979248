/*
 * Keeps one process-wide maker, through which code below the camera window's layer creates such a
 * window without knowing its class.
 */
#include "acquire/webcam_window.h"

#include <utility>

namespace {

webcam_window_maker& installed_maker()
{
    // Constructed on first use, so a maker installed during static initialisation finds it ready.
    static webcam_window_maker maker;
    return maker;
}

}  // namespace

webcam_window_maker install_webcam_window_maker(webcam_window_maker maker)
{
    return std::exchange(installed_maker(), std::move(maker));
}

std::unique_ptr<webcam_window> make_webcam_window()
{
    return installed_maker() ? installed_maker()() : nullptr;
}
