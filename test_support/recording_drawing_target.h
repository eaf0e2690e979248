#pragma once

#include "foundation/plot/drawing_target.h"

#include <QPolygon>
#include <QString>
#include <QStringList>

#include <vector>

// One entry of a recording: a change of the drawing state or a primitive, with the whole drawing
// state at that moment. Coordinates are device pixels.
struct recorded_primitive {
    enum class kind { pen, brush, font, text_color, background, alignment, line, rectangle, ellipse, polygon,
                      polyline, text, picture };

    kind what = kind::line;
    // line: from and to; rectangle and ellipse: (left, top) and (right, bottom); polygon and
    // polyline: the points; text: the reference point; picture: (left, top) and (right, bottom).
    // Empty for state changes.
    QPolygon points;
    QString text;
    // The picture drawn.
    QImage picture;
    logical_pen pen;
    logical_brush brush;
    logical_font font;
    color_ref text_color = 0;
    color_ref background_color = 0;
    bool background_transparent = false;
    text_alignment alignment;

    // Angle of a text's baseline in degrees, counter-clockwise.
    double angle() const { return font.escapement / 10.0; }
    // One line, for example "line 0,300 500,0" or "pen solid 1 0x0000ff".
    QString describe() const;
};

// A drawing target that draws nothing and logs everything, for tests of drawing code. Texts are
// measured with the same fonts as on a real target.
class recording_drawing_target final : public drawing_target {
public:
    std::vector<recorded_primitive> log;

    std::vector<recorded_primitive> entries(recorded_primitive::kind what) const;
    // The entries described, one line each.
    QStringList describe() const;
    void clear() { log.clear(); }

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
    void record(recorded_primitive::kind what, const QPolygon& points, const QString& text = QString());
};
