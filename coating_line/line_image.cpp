#include "coating_line/line_image.h"

#include "foundation/plot/painted_picture.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/plot/tee_drawing_target.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

line_image::line_image(QWidget* parent) : QWidget(parent) {}

void line_image::clear_picture()
{
    const QSize size(std::max(1, width()), std::max(1, height()));
    if (picture.size() != size)
        picture = QImage(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
}

void line_image::paint(const std::function<void(drawing_target& canvas, int32_t width, int32_t height)>& draw)
{
    clear_picture();
    {
        painter_drawing_target canvas(picture);
        drawing_target* copy = picture_painting ? picture_painting(*this, picture.size()) : nullptr;
        if (copy) {
            tee_drawing_target both(canvas, *copy);
            draw(both, picture.width(), picture.height());
        } else {
            draw(canvas, picture.width(), picture.height());
        }
    }
    update();
}

void line_image::paintEvent(QPaintEvent*)
{
    if (picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(rect(), picture);
}

QPoint line_image::picture_pixel(QPointF position) const
{
    return {int32_t(position.x() * picture.width() / width()), int32_t(position.y() * picture.height() / height())};
}

void line_image::mousePressEvent(QMouseEvent* event)
{
    if (!on_mouse_down || picture.isNull() || width() <= 0 || height() <= 0)
        return;
    const QPoint p = picture_pixel(event->position());
    on_mouse_down(p.x(), p.y());
}
