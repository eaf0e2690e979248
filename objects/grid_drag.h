#pragma once

// Dragging the current row of a list grid onto other windows: the gesture that begins the drag
// on the grid's viewport, and the drag itself, which ends on the widget under the mouse.

#include <QByteArray>
#include <QObject>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <functional>

class QEvent;
class QMimeData;
class QTableView;
class QWidget;

// A left-button press followed by a move of at least the distance (Manhattan length) while the
// button is still held.
class grid_drag_gesture {
public:
    explicit grid_drag_gesture(int distance) : distance_(distance) {}

    // Follows the mouse events of the viewport; true once, at the move that begins the drag.
    bool begins(const QEvent& event);

private:
    int distance_;
    QPoint start_;
    bool armed_ = false;
};

// Starts drags from a grid: watching the grid's viewport, it calls start once the gesture with the
// distance (the system's drag distance when not given) begins; the grid's own handling goes on for
// every other event. It lives as long as the grid.
class grid_drag_starter : public QObject {
public:
    grid_drag_starter(QTableView& grid, std::function<void()> start);
    grid_drag_starter(QTableView& grid, int distance, std::function<void()> start);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> start_;
    grid_drag_gesture gesture_;
};

// Where a drag ended: the object that took it (null when none) and the mouse position in its
// pixels.
struct drag_end {
    QObject* target;
    int32_t x;
    int32_t y;
};

// The nearest of the object (a drag's target) and its parents that is a Target; null when none is.
template <class Target>
Target* nearest(QObject* object)
{
    for (; object; object = object->parent())
        if (auto* target = dynamic_cast<Target*>(object))
            return target;
    return nullptr;
}

// The Target a drag ended on: the object itself when it is one, or, for the viewport of a list
// window's grid, the nearest of the grid's parents that is one; null otherwise.
template <class Target>
Target* grid_drop_target(QObject* object)
{
    if (auto* target = dynamic_cast<Target*>(object))
        return target;
    QObject* view = object ? object->parent() : nullptr;
    if (!view || view->objectName() != QLatin1String("grid") || !view->inherits("QTableView"))
        return nullptr;
    return nearest<Target>(view->parent());
}

// An object dragged from the engine window's object tree, its name as data; a drag of the tree
// also carries the format and data of a drag from the object's list.
inline constexpr const char* tree_object_drag_format = "application/x-keldo-tree-object";

// Drags the data, under the format, from the source widget until the user lets go.
drag_end run_drag(QWidget& source, const char* format, const QByteArray& data);
// The same with data of several formats, which the drag takes over.
drag_end run_drag(QWidget& source, QMimeData* data);

// Lets drags end on the widget: every drag whose data has the format (any drag for null) is
// accepted over it and dropped there, and the side that started the drag decides what the drop
// does. The widget's own handling of drags ends.
void accept_drags(QWidget& widget, const char* format = nullptr);
