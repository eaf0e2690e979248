/*
 * Lays out a row of controls and moves those without room into a menu. Each setGeometry call
 * decides afresh which controls stay: it adds up the wanted widths, drops controls until the rest
 * fits beside the overflow button, hides or shows them accordingly and lets the box layout arrange
 * what is visible. The dropped controls are kept in overflowing_, which the next call needs to
 * tell them from controls hidden by their owner, and from which the menu is built whenever it
 * opens.
 */
#include "foundation/tool_row_layout.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {
namespace tool_row_unit {

// The width a control asks for: its size hint within its own bounds.
int wanted_width(const QWidget& control)
{
    // A control without a valid size hint falls back to its minimum hint. That may be invalid too,
    // with a width of -1, hence the lower limit of 0 below.
    const QSize hint = control.sizeHint().isValid() ? control.sizeHint() : control.minimumSizeHint();
    return std::clamp(std::max(hint.width(), 0), control.minimumWidth(), control.maximumWidth());
}

QString entry_text(const QWidget& control, const QString& own_text)
{
    // A button showing only an icon has no text of its own, so its tool tip names the entry, or
    // failing that its accessible name.
    if (!own_text.isEmpty())
        return own_text;
    if (!control.toolTip().isEmpty())
        return control.toolTip();
    return control.accessibleName();
}

void add_button_entry(QMenu& menu, QAbstractButton& button)
{
    QAction* entry = menu.addAction(button.icon(), entry_text(button, button.text()));
    entry->setToolTip(button.toolTip());
    entry->setEnabled(button.isEnabled());
    entry->setCheckable(button.isCheckable());
    entry->setChecked(button.isChecked());
    // The entry copies the button's state as it is when the menu is filled; the click goes to the
    // button itself, so its own handlers run and a checkable button toggles itself. The connection
    // ends with the button.
    QObject::connect(entry, &QAction::triggered, &button, &QAbstractButton::click);
}

void add_box_entries(QMenu& menu, QComboBox& box)
{
    QMenu* choices = menu.addMenu(entry_text(box, QString()));
    choices->setEnabled(box.isEnabled());
    auto* exclusive = new QActionGroup(choices);
    for (int i = 0; i < box.count(); ++i) {
        // An item without text becomes a separator but still uses up its index, so the later
        // entries keep the box's numbering: of "A", "" and "B", the entry "B" selects index 2.
        if (box.itemText(i).isEmpty()) {
            choices->addSeparator();
            continue;
        }
        QAction* choice = choices->addAction(box.itemText(i));
        choice->setCheckable(true);
        choice->setChecked(i == box.currentIndex());
        exclusive->addAction(choice);
        QObject::connect(choice, &QAction::triggered, &box, [&box, i] {
            box.setCurrentIndex(i);
            // setCurrentIndex does not emit activated, which Qt keeps for choices made by the
            // user, so it is emitted here for the handlers that listen to it. The box is the
            // connection's context, so the captured reference is not used after the box is gone.
            emit box.activated(i);
        });
    }
}

}  // namespace tool_row_unit
}  // namespace

// The button is a child of the row but not an item of the layout, so count() leaves it out and
// setGeometry places it by hand. The menu takes the button as parent, which requires
// overflow_button_ to be declared before overflow_menu_.
tool_row_layout::tool_row_layout(QWidget* row)
    : QHBoxLayout(row), overflow_button_(new QToolButton(row)), overflow_menu_(new QMenu(overflow_button_))
{
    overflow_button_->setObjectName(QStringLiteral("tool_row_overflow"));
    overflow_button_->setText(QStringLiteral("»"));
    overflow_button_->setToolTip(QStringLiteral("More controls of this row"));
    overflow_button_->setAutoRaise(true);
    overflow_button_->setFocusPolicy(Qt::NoFocus);
    overflow_button_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    overflow_button_->hide();
    // The menu pops up without a loop of its own, so that clicking the button returns at once.
    QObject::connect(overflow_button_, &QToolButton::clicked, overflow_menu_,
                     [this] { overflow_menu_->popup(overflow_button_->mapToGlobal(QPoint(0, overflow_button_->height()))); });
    QObject::connect(overflow_menu_, &QMenu::aboutToShow, overflow_button_, [this] { fill_overflow_menu(); });
}

QList<QWidget*> tool_row_layout::overflowing() const
{
    QList<QWidget*> hidden;
    // The pointers are guarded, so a control deleted since the last layout pass is skipped.
    for (const QPointer<QWidget>& control : overflowing_)
        if (control)
            hidden.append(control);
    return hidden;
}

QSize tool_row_layout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    // Only the overflow button has to fit in width. With the box layout's own minimum the window
    // could not be made narrower than the visible controls, and nothing would ever overflow.
    return {margins.left() + margins.right() + overflow_button_->sizeHint().width(),
            QHBoxLayout::minimumSize().height()};
}

void tool_row_layout::setGeometry(const QRect& rect)
{
    using namespace tool_row_unit;
    struct row_entry {
        QWidget* control;
        int width;
        bool keep;
    };
    // Controls the row hid are wanted again; those their owner hid are not.
    std::vector<row_entry> entries;
    int fixed_width = 0;
    int items = 0;
    for (int i = 0; i < count(); ++i) {
        QLayoutItem* item = itemAt(i);
        QWidget* control = item->widget();
        if (control && (!control->isHidden() || overflowing_.contains(control))) {
            entries.push_back({control, wanted_width(*control), true});
            ++items;
        } else if (!control) {
            // Spacing and fixed spacers take their room too, though the box puts no gap beside them.
            fixed_width += item->minimumSize().width();
            if (!item->isEmpty())
                ++items;
        }
    }
    const int gap = std::max(spacing(), 0);
    const QMargins margins = contentsMargins();
    const int available = rect.width() - margins.left() - margins.right();
    // There is one gap fewer than there are items. Three buttons of 80 with a gap of 6 need 240 +
    // 12 = 252.
    int needed = fixed_width + gap * std::max(items - 1, 0);
    for (const row_entry& s : entries)
        needed += s.width;

    const int overflow_width = overflow_button_->sizeHint().width();
    const bool overflows = needed > available;
    if (overflows) {
        const int room = available - overflow_width - gap;
        // Two passes from the right: buttons first, then the other controls, each stopping once
        // the rest fits. With 200 available, an overflow button of 20 and a gap of 6, room is 174;
        // dropping one of three buttons of 80 brings 252 down to 166.
        for (const bool buttons : {true, false})
            for (auto s = entries.rbegin(); s != entries.rend() && needed > room; ++s)
                if (s->keep && (qobject_cast<QAbstractButton*>(s->control) != nullptr) == buttons) {
                    s->keep = false;
                    needed -= s->width + gap;
                }
        // What fits into the room the others left comes back, left to right.
        for (row_entry& s : entries)
            if (!s.keep && needed + s.width + gap <= room) {
                s.keep = true;
                needed += s.width + gap;
            }
    }
    overflowing_.clear();
    bool changed = false;
    for (const row_entry& s : entries) {
        // True when the present state is the opposite of the wanted one, so only controls that
        // really change are touched.
        if (s.control->isHidden() == s.keep) {
            s.control->setVisible(s.keep);
            changed = true;
        }
        if (!s.keep)
            overflowing_.append(s.control);
    }
    // The box layout keeps its last arrangement unless told that its items changed.
    if (changed)
        QHBoxLayout::invalidate();

    QRect row = rect;
    // The box layout gets the rectangle without the strip at the right end, so no control is laid
    // under the overflow button.
    if (overflows)
        row.setRight(rect.right() - overflow_width - gap);
    QHBoxLayout::setGeometry(row);
    if (overflows) {
        const int height = std::min(overflow_button_->sizeHint().height(), rect.height());
        // QRect::right() is the last column inside the rectangle, hence the + 1 that makes the
        // button end exactly at the margin.
        overflow_button_->setGeometry(rect.right() - margins.right() - overflow_width + 1,
                                      rect.top() + (rect.height() - height) / 2, overflow_width, height);
        overflow_button_->raise();
    }
    overflow_button_->setVisible(overflows);
}

void tool_row_layout::fill_overflow_menu()
{
    using namespace tool_row_unit;
    overflow_menu_->clear();
    for (QWidget* control : overflowing()) {
        if (auto* button = qobject_cast<QAbstractButton*>(control))
            add_button_entry(*overflow_menu_, *button);
        else if (auto* box = qobject_cast<QComboBox*>(control))
            add_box_entries(*overflow_menu_, *box);
        else if (auto* label = qobject_cast<QLabel*>(control))
            overflow_menu_->addAction(label->text())->setEnabled(false);
        else
            overflow_menu_->addAction(entry_text(*control, QString()) + QStringLiteral(" (widen the window to edit)"))
                ->setEnabled(false);
    }
}
