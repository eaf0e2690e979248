#pragma once

#include "foundation/plot/drawing_target.h"

#include <QFont>

#include <memory>

class QPaintDevice;
class QPainter;

// A drawing target over QPainter, and so over every paint device Qt has: a widget in its paint
// event, a QImage, a QPdfWriter page, a QSvgGenerator, a printer. Shapes are drawn without
// antialiasing, pixel for pixel as a device context draws them; a window/viewport mapping set on
// the painter beforehand (as for a picture of a fixed logical size) applies to everything.
class painter_drawing_target final : public drawing_target {
public:
    // Begins painting on the device and ends it with the target's life.
    explicit painter_drawing_target(QPaintDevice& device);
    // Draws with a painter that is already active (a widget's paint event); leaves it active.
    explicit painter_drawing_target(QPainter& painter);
    ~painter_drawing_target() override;

    // False when painting could not begin on the device (the target then draws nothing).
    bool is_active() const;

protected:
    void state_changed(state_item item) override;
    void draw_line(QPoint from, QPoint to) override;
    void draw_rectangle(const device_rect& bounds) override;
    void draw_ellipse(const device_rect& bounds) override;
    void draw_polygon(const QPolygon& points) override;
    void draw_polyline(const QPolygon& points) override;
    void draw_text(QPoint reference, const QString& text) override;
    QSize measure_text(const QString& text) override;
    void draw_picture(const device_rect& bounds, const QImage& picture) override;

private:
    void prepare_painter();
    void use_pen_and_brush();
    void use_pen_only();

    std::unique_ptr<QPainter> own_painter_;
    QPainter* painter_;
    QFont font_;
};
