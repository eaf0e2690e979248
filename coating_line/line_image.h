#pragma once

// An image of the operator window that keeps its picture: drawn into by the displays, shown
// stretched over the widget, and reporting mouse presses in picture pixels.

#include "foundation/plot/drawing_target.h"

#include <QImage>
#include <QWidget>

#include <functional>

class line_image : public QWidget {
public:
    explicit line_image(QWidget* parent = nullptr);

    QImage picture;
    // Called with the pixel of the picture the mouse went down on.
    std::function<void(int32_t x, int32_t y)> on_mouse_down;

    // The pixel of the picture under a point of the widget.
    QPoint picture_pixel(QPointF position) const;
    // The picture takes the widget's size (at least one pixel each way) and is filled with white.
    void clear_picture();
    // Draws on a cleared picture of width x height pixels and shows it.
    void paint(const std::function<void(drawing_target& canvas, int32_t width, int32_t height)>& draw);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
