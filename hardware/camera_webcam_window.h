#pragma once

// The camera window (Tcamera_control) as the webcam spectrometer's camera: made by the maker that
// the hardware kinds install. Closing the window only hides it while its owner lives.

#include "acquire/webcam_window.h"

std::unique_ptr<webcam_window> make_camera_webcam_window();
