#include "objects/fields/image_control.h"

#include "foundation/plot/page_transform.h"
#include "foundation/plot/painted_picture.h"

#include <QPainter>

#include <algorithm>

image_control::image_control(QWidget* parent) : QWidget(parent)
{
    // The control covers its whole area, so showing a new picture never repaints the window below.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void image_control::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (picture.isNull())
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(rect(), picture);
}

namespace {

QImage& prepared_picture(image_control& image, bool adds_to_picture)
{
    if (adds_to_picture)
        return image.picture;
    // A painter cannot begin on an empty picture: a control of no size gets one pixel that nothing
    // is drawn into.
    image.picture = QImage(std::max(image.width(), 1), std::max(image.height(), 1), QImage::Format_RGB32);
    image.picture.fill(Qt::white);
    return image.picture;
}

}  // namespace

picture_canvas::picture_canvas(image_control& image, picture_start start)
    : image_(image),
      draw_(&image),
      former_dc_(current_dc),
      former_measure_dc_(measure_textextent_dc),
      adds_to_picture_(start == picture_start::kept && !image.picture.isNull()),
      target_(prepared_picture(image, adds_to_picture_))
{
    if (picture_painting && !adds_to_picture_)
        if (drawing_target* copy = picture_painting(image, image.picture.size()))
            both_.emplace(target_, *copy);
    current_dc = &target();
    measure_textextent_dc = &target();
}

picture_canvas::~picture_canvas()
{
    current_dc = former_dc_;
    measure_textextent_dc = former_measure_dc_;
    image_.update();
}
