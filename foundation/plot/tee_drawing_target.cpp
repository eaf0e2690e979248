/*
 * Repeats drawing on two targets, first the one shown and then the copy. Pen, brush, font and the
 * other settings are kept by the tee itself; state_changed reads them back and hands them on, so
 * both targets work with equal settings. Both are held by reference and have to outlive the tee.
 */
#include "foundation/plot/tee_drawing_target.h"

tee_drawing_target::tee_drawing_target(drawing_target &shown,
                                       drawing_target &copy)
    : shown_(shown), copy_(copy) {
  // Brings both targets to the tee's own settings at once; otherwise each would draw with its
  // earlier ones until the first change.
  for (const state_item item :
       {state_item::pen, state_item::brush, state_item::font,
        state_item::text_color, state_item::background, state_item::alignment})
    state_changed(item);
}

// The item tells only what has changed; the new value comes from the tee's own getters.
void tee_drawing_target::state_changed(state_item item) {
  for (drawing_target *target : {&shown_, &copy_})
    switch (item) {
    case state_item::pen:
      target->select_pen(pen());
      break;
    case state_item::brush:
      target->select_brush(brush());
      break;
    case state_item::font:
      target->select_font(font());
      break;
    case state_item::text_color:
      target->set_text_color(text_color());
      break;
    case state_item::background:
      // Colour and transparency share one item, so both are sent when either changes.
      target->set_background_color(background_color());
      target->set_background_transparent(background_transparent());
      break;
    case state_item::alignment:
      target->set_text_alignment(alignment());
      break;
    }
}

void tee_drawing_target::draw_line(QPoint from, QPoint to) {
  for (drawing_target *target : {&shown_, &copy_}) {
    // Each target is moved first, because line_to starts from that target's own current position.
    target->move_to(from.x(), from.y());
    target->line_to(to.x(), to.y());
  }
}

void tee_drawing_target::draw_rectangle(const device_rect &bounds) {
  shown_.rectangle(bounds.left, bounds.top, bounds.right, bounds.bottom);
  copy_.rectangle(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void tee_drawing_target::draw_ellipse(const device_rect &bounds) {
  shown_.ellipse(bounds.left, bounds.top, bounds.right, bounds.bottom);
  copy_.ellipse(bounds.left, bounds.top, bounds.right, bounds.bottom);
}

void tee_drawing_target::draw_polygon(const QPolygon &points) {
  shown_.polygon(points);
  copy_.polygon(points);
}

void tee_drawing_target::draw_polyline(const QPolygon &points) {
  shown_.polyline(points);
  copy_.polyline(points);
}

void tee_drawing_target::draw_text(QPoint reference, const QString &text) {
  shown_.text_out(reference.x(), reference.y(), text);
  copy_.text_out(reference.x(), reference.y(), text);
}

// One target has to decide: positions computed from this size are then the same in both.
QSize tee_drawing_target::measure_text(const QString &text) {
  return shown_.text_extent(text);
}

void tee_drawing_target::draw_picture(const device_rect &bounds,
                                      const QImage &picture) {
  shown_.stretch_picture(bounds, picture);
  copy_.stretch_picture(bounds, picture);
}
