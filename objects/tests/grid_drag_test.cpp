// The gesture that begins a drag from a list grid, and the widgets that take drags.
#include "objects/grid_drag.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace grid_drag_test {

QMouseEvent mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    return QMouseEvent(type, QPointF(at), QPointF(at), button, held, Qt::NoModifier);
}

QMouseEvent press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    return mouse(QEvent::MouseButtonPress, at, button, button);
}

QMouseEvent move(QPoint at, Qt::MouseButtons held = Qt::LeftButton)
{
    return mouse(QEvent::MouseMove, at, Qt::NoButton, held);
}

TEST(grid_drag, a_drag_begins_once_the_left_button_has_moved_far_enough)
{
    grid_drag_gesture gesture(5);
    EXPECT_FALSE(gesture.begins(press({10, 10})));
    EXPECT_FALSE(gesture.begins(move({12, 12})));
    // Manhattan length 5.
    EXPECT_TRUE(gesture.begins(move({13, 12})));
    // Once per press.
    EXPECT_FALSE(gesture.begins(move({30, 30})));

    struct case_ {
        const char* what;
        QMouseEvent first;
        QMouseEvent second;
    };
    const case_ refused[] = {
        {"right button", press({10, 10}, Qt::RightButton), move({30, 30}, Qt::RightButton)},
        {"button let go", mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton),
         move({30, 30})},
        {"moving without the button", press({10, 10}), move({30, 30}, Qt::NoButton)},
    };
    for (const case_& c : refused) {
        grid_drag_gesture other(5);
        EXPECT_FALSE(other.begins(press({10, 10})));
        EXPECT_FALSE(other.begins(c.first)) << c.what;
        EXPECT_FALSE(other.begins(c.second)) << c.what;
    }
}

// Whether the widget takes a drag of the data's format over it.
bool takes(QWidget& widget, const char* format)
{
    QMimeData data;
    data.setData(QLatin1String(format), QByteArray("1,2"));
    QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QApplication::sendEvent(&widget, &enter);
    return enter.isAccepted();
}

TEST(grid_drag, widgets_take_the_drags_of_their_format_or_any_drag)
{
    QWidget plain;
    QWidget devices;
    QWidget any;
    accept_drags(devices, "application/x-device");
    accept_drags(any);
    EXPECT_FALSE(plain.acceptDrops());
    EXPECT_TRUE(devices.acceptDrops());
    EXPECT_TRUE(takes(devices, "application/x-device"));
    EXPECT_FALSE(takes(devices, "application/x-material"));
    EXPECT_TRUE(takes(any, "application/x-material"));
    EXPECT_FALSE(takes(plain, "application/x-device"));
}

}  // namespace grid_drag_test
