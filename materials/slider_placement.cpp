/*
 * Moves a slider just up and left of a drop point, or flush against the right or lower edge of
 * another window's frame.
 */
#include "materials/material_drop_targets.h"

void place_slider_at_drop(QWidget& slider, const QWidget& window, QPoint at)
{
    slider.move(window.mapToGlobal(at) - QPoint(3, 4));
}

void place_slider_beside(QWidget& slider, const QWidget& other, bool right)
{
    const QRect beside = other.frameGeometry();
    if (right)
        slider.move(beside.right() + 1, beside.top());
    else
        slider.move(beside.left(), beside.bottom() + 1);
}
