#pragma once

#include "foundation/plot/drawing_target.h"

#include <QSize>

#include <functional>

class QWidget;

// Asked, while set, before a page of the program paints its picture: the widget that shows the
// picture and its size. A target it returns is given the same drawing (the tests' layout check
// records the painted pages with it).
inline std::function<drawing_target *(const QWidget &shown_in, QSize size)>
    picture_painting;
