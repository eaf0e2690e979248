#include "engine/external_main_view.h"

#include <QPainter>

Texternal_main_view::Texternal_main_view(QWidget* owner, page_drawer draw)
    : QWidget(owner, Qt::Window), draw_(std::move(draw))
{
    setWindowTitle(QStringLiteral("Main view"));
    resize(640, 480);
}

void Texternal_main_view::redraw()
{
    if (!isVisible() || width() <= 0 || height() <= 0)
        return;
    picture_ = QImage(size(), QImage::Format_RGB32);
    picture_.fill(Qt::white);
    draw_(picture_);
    update();
}

void Texternal_main_view::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, picture_);
}

void Texternal_main_view::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redraw();
}

void Texternal_main_view::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redraw();
}
