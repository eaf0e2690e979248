#include "foundation/plot/painter_drawing_target.h"

#include "foundation/plot/font_faces.h"
#include "foundation/rounding.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

QPen qt_pen(const logical_pen& pen)
{
    if (pen.style == ps_null)
        return QPen(Qt::NoPen);
    QPen result(to_qcolor(pen.color));
    result.setCapStyle(Qt::RoundCap);
    result.setJoinStyle(Qt::RoundJoin);
    // Up to one unit a pen is one device pixel whatever the mapping; patterns exist only for such pens.
    if (pen.width_x <= 1) {
        result.setWidth(0);
        result.setCosmetic(true);
        switch (pen.style) {
        case ps_dash:
            result.setStyle(Qt::DashLine);
            break;
        case ps_dot:
            result.setStyle(Qt::DotLine);
            break;
        case ps_dash_dot:
            result.setStyle(Qt::DashDotLine);
            break;
        case ps_dash_dot_dot:
            result.setStyle(Qt::DashDotDotLine);
            break;
        default:
            break;
        }
    } else {
        result.setWidth(pen.width_x);
    }
    return result;
}

QBrush qt_brush(const logical_brush& brush)
{
    return brush.hollow ? QBrush(Qt::NoBrush) : QBrush(to_qcolor(brush.color));
}

// Qt strokes a rectangle one pixel beyond its size and fills it exactly; the platform's rectangles
// end just before right and bottom, one pixel further in without a pen.
QRect qt_rect(const device_rect& bounds)
{
    return QRect(bounds.left, bounds.top, bounds.right - bounds.left - 1, bounds.bottom - bounds.top - 1);
}

bool empty_rect(const device_rect& bounds)
{
    return bounds.right == bounds.left || bounds.bottom == bounds.top;
}

}  // namespace

painter_drawing_target::painter_drawing_target(QPaintDevice& device)
    : own_painter_(std::make_unique<QPainter>()), painter_(own_painter_.get())
{
    painter_->begin(&device);
    prepare_painter();
}

painter_drawing_target::painter_drawing_target(QPainter& painter) : painter_(&painter)
{
    painter_->save();
    prepare_painter();
}

painter_drawing_target::~painter_drawing_target()
{
    if (own_painter_)
        own_painter_->end();
    else
        painter_->restore();
}

bool painter_drawing_target::is_active() const
{
    return painter_->isActive();
}

void painter_drawing_target::prepare_painter()
{
    if (is_active())
        painter_->setRenderHint(QPainter::Antialiasing, false);
    font_ = qt_font(font());
}

void painter_drawing_target::state_changed(state_item item)
{
    if (item == state_item::font)
        font_ = qt_font(font());
}

void painter_drawing_target::use_pen_and_brush()
{
    painter_->setPen(qt_pen(pen()));
    painter_->setBrush(qt_brush(brush()));
}

void painter_drawing_target::use_pen_only()
{
    painter_->setPen(qt_pen(pen()));
    painter_->setBrush(Qt::NoBrush);
}

void painter_drawing_target::draw_line(QPoint from, QPoint to)
{
    if (!is_active())
        return;
    use_pen_only();
    painter_->drawLine(from, to);
}

void painter_drawing_target::draw_rectangle(const device_rect& bounds)
{
    if (!is_active() || empty_rect(bounds))
        return;
    use_pen_and_brush();
    painter_->drawRect(qt_rect(bounds));
}

void painter_drawing_target::draw_ellipse(const device_rect& bounds)
{
    if (!is_active() || empty_rect(bounds))
        return;
    use_pen_and_brush();
    painter_->drawEllipse(qt_rect(bounds));
}

void painter_drawing_target::draw_picture(const device_rect& bounds, const QImage& picture)
{
    if (is_active())
        painter_->drawImage(QRect(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top),
                            picture);
}

void painter_drawing_target::draw_polygon(const QPolygon& points)
{
    if (!is_active())
        return;
    use_pen_and_brush();
    painter_->drawPolygon(points, Qt::OddEvenFill);
}

void painter_drawing_target::draw_polyline(const QPolygon& points)
{
    if (!is_active())
        return;
    use_pen_only();
    painter_->drawPolyline(points);
}

void painter_drawing_target::draw_text(QPoint reference, const QString& text)
{
    if (!is_active())
        return;
    const QString shown = displayed_text(font(), text);
    const QFontMetricsF metrics(font_, painter_->device());
    const double width = metrics.horizontalAdvance(shown);
    double dx = 0;
    if (alignment().horizontal == horizontal_text_alignment::center)
        dx = -width / 2;
    else if (alignment().horizontal == horizontal_text_alignment::right)
        dx = -width;
    double dy = 0;
    if (alignment().vertical == vertical_text_alignment::top)
        dy = metrics.ascent();
    else if (alignment().vertical == vertical_text_alignment::bottom)
        dy = -metrics.descent();

    painter_->save();
    painter_->translate(reference);
    painter_->rotate(-font().escapement / 10.0);
    if (!background_transparent())
        painter_->fillRect(QRectF(dx, dy - metrics.ascent(), width, metrics.ascent() + metrics.descent()),
                           to_qcolor(background_color()));
    painter_->setFont(font_);
    painter_->setPen(to_qcolor(text_color()));
    painter_->drawText(QPointF(dx, dy), shown);
    painter_->restore();
}

QSize painter_drawing_target::measure_text(const QString& text)
{
    const QSizeF size = text_size(font(), text, is_active() ? painter_->device() : nullptr);
    return {round_to_int32(size.width()), round_to_int32(size.height())};
}
