#pragma once

// Where a drop on a list window's grid landed, in the pixels of the window behind the grid.

#include <QObject>
#include <QPoint>
#include <QWidget>

// The point of a drop on the object (its pixels) in the pixels of the target found for it
// (grid_drop_target), when the target is a widget holding the object; unchanged otherwise.
template <class Target>
QPoint drop_point_in(Target& found, QObject* object, QPoint at)
{
    auto* around = dynamic_cast<QWidget*>(&found);
    auto* widget = qobject_cast<QWidget*>(object);
    return around && widget && widget != around && around->isAncestorOf(widget) ? widget->mapTo(around, at) : at;
}
