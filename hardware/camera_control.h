#pragma once

// Tcamera_control: the camera window. It holds a camera viewer frame, takes single frames into the
// frame's still image and computes from it a line profile (pixel_data) and an autofocus contrast.

#include "objects/y_field.h"

#include <QMainWindow>

#include <cstdint>
#include <memory>

class QWidget;
class TFrame1;

class Tcamera_control : public QMainWindow {
public:
    explicit Tcamera_control(QWidget* parent = nullptr);
    ~Tcamera_control() override;

    TFrame1* frame_video1;
    // While set, closing the window only hides it.
    bool no_close_flag = false;
    std::unique_ptr<nv_y_field> pixel_data;
    uint32_t y_offset = 50;
    int32_t no_scans = 1;
    int32_t autofocus_range = 80;
    float autofocus_contrast = 0.0f;

    // sqrt(red² + green² + blue²) of the still image's pixel; 0 outside the picture.
    float signal(int x, int y) const;
    // Copies the newest frame into the still image and answers whether there was one; the image
    // stays as it was while there is none.
    bool acquire_image();
    // The profile of row y_offset, averaged over no_scans frames, with as many points as the still
    // image was wide before.
    void acquire_line_scan();
    // Absolute signal differences along the four half-axes and the four edges of a diamond of
    // radius autofocus_range (at most the centre's distance to the picture's edges) around the
    // centre, divided by that radius; 0 when the radius is below 1. Answers whether a new frame came.
    bool acquire_autofocus_contrast();
    // Asks for the range until the answer is a whole number of 2 or more.
    void set_autofocus_range();
    // Takes the newest frame and puts it on the clipboard.
    void copy_image();
    // Puts the frame back into the window's panel.
    void restore_frame();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* left_panel;
};
