#pragma once

// The layout of every tool bar and button row: its controls in a row, left to right, each at least
// as wide as it asks to be, so that no caption is cut and no two controls overlap. When the row is
// too narrow for all of them, the controls that do not fit are hidden and offered behind an
// overflow button ("»") at the row's right end: buttons leave first, from the right, then the other
// controls. The overflow menu clicks a hidden button, shows a hidden label's text and offers a
// hidden box's items.
//
// It is a QHBoxLayout, so rows add controls, stretches and spacing as to any box layout; a control
// that its owner hides stays hidden, one the row hid comes back when the row is wide enough again.

#include <QHBoxLayout>
#include <QList>
#include <QPointer>

class QMenu;
class QToolButton;

class tool_row_layout : public QHBoxLayout {
public:
    explicit tool_row_layout(QWidget* row);

    void setGeometry(const QRect& rect) override;
    QSize minimumSize() const override;

    // The button that opens the overflow menu; hidden while every control fits.
    QToolButton* overflow_button() const { return overflow_button_; }
    // The overflow menu; it lists the hidden controls each time it is about to show.
    QMenu* overflow_menu() const { return overflow_menu_; }
    // The controls the row has hidden for want of room, left to right.
    QList<QWidget*> overflowing() const;

private:
    void fill_overflow_menu();

    QToolButton* overflow_button_;
    QMenu* overflow_menu_;
    QList<QPointer<QWidget>> overflowing_;
};
