#include "foundation/plot/drawing_target.h"

#include <algorithm>

namespace {

device_rect normalised(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

void drawing_target::select_pen(const logical_pen& pen)
{
    pen_ = pen;
    state_changed(state_item::pen);
}

void drawing_target::select_brush(const logical_brush& brush)
{
    brush_ = brush;
    state_changed(state_item::brush);
}

void drawing_target::select_font(const logical_font& font)
{
    font_ = font;
    state_changed(state_item::font);
}

void drawing_target::set_text_color(color_ref color)
{
    text_color_ = color;
    state_changed(state_item::text_color);
}

void drawing_target::set_background_color(color_ref color)
{
    background_color_ = color;
    state_changed(state_item::background);
}

void drawing_target::set_background_transparent(bool transparent)
{
    background_transparent_ = transparent;
    state_changed(state_item::background);
}

void drawing_target::set_text_alignment(text_alignment alignment)
{
    alignment_ = alignment;
    state_changed(state_item::alignment);
}

void drawing_target::move_to(int32_t x, int32_t y)
{
    position_ = QPoint(x, y);
}

void drawing_target::line_to(int32_t x, int32_t y)
{
    const QPoint to(x, y);
    draw_line(position_, to);
    position_ = to;
}

void drawing_target::rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    draw_rectangle(normalised(x1, y1, x2, y2));
}

void drawing_target::ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    draw_ellipse(normalised(x1, y1, x2, y2));
}

void drawing_target::stretch_picture(const device_rect& bounds, const QImage& picture)
{
    if (bounds.right > bounds.left && bounds.bottom > bounds.top && !picture.isNull())
        draw_picture(bounds, picture);
}

void drawing_target::polygon(const QPolygon& points)
{
    if (points.size() >= 2)
        draw_polygon(points);
}

void drawing_target::polyline(const QPolygon& points)
{
    if (points.size() >= 2)
        draw_polyline(points);
}

void drawing_target::text_out(int32_t x, int32_t y, const QString& text)
{
    if (!text.isEmpty())
        draw_text(QPoint(x, y), text);
}

QSize drawing_target::text_extent(const QString& text)
{
    return measure_text(text);
}
