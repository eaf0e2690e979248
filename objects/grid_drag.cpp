/*
 * Recognises a drag beginning in a table's viewport, runs it, and makes widgets take drops.
 * grid_drag_starter filters the viewport's events and hands them to its grid_drag_gesture, which a
 * left press arms and a long enough move fires; the start callback then runs inside the event
 * filter. run_drag returns after the drop with the target and the mouse position in it.
 * accept_drags prepares the receiving side.
 */
#include "objects/grid_drag.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTableView>
#include <QWidget>

bool grid_drag_gesture::begins(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress: {
        const auto& press = static_cast<const QMouseEvent&>(event);
        armed_ = press.button() == Qt::LeftButton;
        start_ = press.position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        const auto& move = static_cast<const QMouseEvent&>(event);
        // The held button is checked again because the release may have gone to another window.
        // With a distance of 10, a move from (5, 5) to (9, 11) counts 4 + 6 = 10 and begins the
        // drag.
        if (!armed_ || !(move.buttons() & Qt::LeftButton) ||
            (move.position().toPoint() - start_).manhattanLength() < distance_)
            return false;
        // Disarmed before reporting, so that further moves of the same press start no second drag;
        // the next one needs a new press.
        armed_ = false;
        return true;
    }
    case QEvent::MouseButtonRelease:
        armed_ = false;
        return false;
    default:
        return false;
    }
}

grid_drag_starter::grid_drag_starter(QTableView& grid, std::function<void()> start)
    : grid_drag_starter(grid, QApplication::startDragDistance(), std::move(start))
{
}

grid_drag_starter::grid_drag_starter(QTableView& grid, int distance, std::function<void()> start)
    : QObject(&grid), start_(std::move(start)), gesture_(distance)
{
    // A table view gets its mouse events through its viewport, so the filter sits there and not on
    // the grid.
    grid.viewport()->installEventFilter(this);
}

bool grid_drag_starter::eventFilter(QObject*, QEvent* event)
{
    if (!gesture_.begins(*event))
        return false;
    start_();
    // The move that began the drag is kept from the grid, which would otherwise treat it as a
    // selection move.
    return true;
}

namespace {
namespace grid_drag_unit {

class drag_acceptor : public QObject {
public:
    // Keeps the format pointer, not a copy of the text, so the text must live as long as the
    // widget; a string literal does.
    drag_acceptor(QWidget& widget, const char* format) : QObject(&widget), format_(format) {}

    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // Data of another format is passed on to the widget unhandled.
            if (format_ && !drop->mimeData()->hasFormat(QLatin1String(format_)))
                return false;
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
        }
    }

private:
    const char* format_;
};

}  // namespace grid_drag_unit
}  // namespace

void accept_drags(QWidget& widget, const char* format)
{
    widget.setAcceptDrops(true);
    widget.installEventFilter(new grid_drag_unit::drag_acceptor(widget, format));
}

drag_end run_drag(QWidget& source, const char* format, const QByteArray& data)
{
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(format), data);
    return run_drag(source, mime);
}

drag_end run_drag(QWidget& source, QMimeData* data)
{
    // The drag takes over the data and Qt disposes of the drag, so neither is deleted here.
    auto* drag = new QDrag(&source);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::LinkAction | Qt::MoveAction);
    QObject* target = drag->target();
    const QWidget* target_widget = qobject_cast<QWidget*>(target);
    // The position is meaningful only for a widget target; otherwise it is (0, 0).
    const QPoint at = target_widget ? target_widget->mapFromGlobal(QCursor::pos()) : QPoint();
    return {target, at.x(), at.y()};
}
