// The gesture that begins a drag from a list grid.
#include "objects/grid_drag.h"

#include <QMouseEvent>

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

}  // namespace grid_drag_test
