#pragma once

#include "foundation/plot/drawing_target.h"

// A target that gives every state change and primitive to two targets: the one shown, which also
// measures the texts, and a copy (a recording, for one).
class tee_drawing_target final : public drawing_target {
public:
  tee_drawing_target(drawing_target &shown, drawing_target &copy);

protected:
  void state_changed(state_item item) override;
  void draw_line(QPoint from, QPoint to) override;
  void draw_rectangle(const device_rect &bounds) override;
  void draw_ellipse(const device_rect &bounds) override;
  void draw_polygon(const QPolygon &points) override;
  void draw_polyline(const QPolygon &points) override;
  void draw_text(QPoint reference, const QString &text) override;
  QSize measure_text(const QString &text) override;
  void draw_picture(const device_rect &bounds, const QImage &picture) override;

private:
  drawing_target &shown_;
  drawing_target &copy_;
};
