#include "engine/view_image.h"

engine_view_image::engine_view_image(QWidget* parent, std::function<bool()> draw)
    : QLabel(parent), draw_(std::move(draw))
{
}

void engine_view_image::mark_outdated()
{
    outdated_ = true;
    if (isVisible())
        drawing_.ask();
}

void engine_view_image::bring_up_to_date()
{
    if (!outdated_)
        return;
    // Cleared first: drawing may come back here (the external view reads the picture).
    outdated_ = false;
    if (!draw_())
        outdated_ = true;
}

QPixmap engine_view_image::picture()
{
    bring_up_to_date();
    return pixmap();
}

void engine_view_image::paintEvent(QPaintEvent* event)
{
    bring_up_to_date();
    QLabel::paintEvent(event);
}
