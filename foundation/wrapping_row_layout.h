#pragma once

// The layout of a panel of labelled controls that must all stay at hand (edit boxes, lists, their
// captions): the controls in a row, left to right, each as wide as it asks to be, so that no caption
// is cut and no two controls overlap. A control that does not fit into the line starts the next one,
// and the panel grows by a line (its height follows its width); a caption (a label) whose buddy comes
// next starts the next line with it rather than end a line alone. Within a line, the room left over
// goes to the controls that may grow (edit boxes), shared evenly. Hidden controls and those that ask
// for no room take no place.
//
// Rows whose controls a menu can stand in for (buttons, choices) use tool_row_layout instead.

#include <QLayout>
#include <QList>

class wrapping_row_layout : public QLayout {
public:
    explicit wrapping_row_layout(QWidget* panel);
    ~wrapping_row_layout() override;
    wrapping_row_layout(const wrapping_row_layout&) = delete;
    wrapping_row_layout& operator=(const wrapping_row_layout&) = delete;

    // Places the control at the index among the row's controls (at the end for an index out of range).
    void insert_widget(int index, QWidget* control);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Lays the controls out into the rectangle (only measuring when place is false); returns the
    // height the lines take.
    int arrange(const QRect& rect, bool place) const;
    int gap() const;

    QList<QLayoutItem*> items_;
};
