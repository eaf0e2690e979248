#include "foundation/tool_row_layout.h"

#include "test_support/layout_check.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A row as the program's tool bars build it: text buttons, a label, a box and a closing stretch.
class ToolRow : public testing::Test {
protected:
    void SetUp() override
    {
        layout_ = new tool_row_layout(&row_);
        layout_->setContentsMargins(1, 0, 1, 0);
        layout_->setSpacing(0);
        for (const char* caption : {"Apply formula", "-log(Y)", "10^(-Y)", "Average 3 pts", "Smooth 3 pts"})
            buttons_.append(add_button(QString::fromLatin1(caption)));
        label_ = new QLabel(QStringLiteral("No data exported"), &row_);
        layout_->addWidget(label_);
        box_ = new QComboBox(&row_);
        box_->addItems({QStringLiteral("D65"), QStringLiteral("A"), QStringLiteral("C")});
        box_->setToolTip(QStringLiteral("Illuminant"));
        layout_->addWidget(box_);
        buttons_.append(add_button(QStringLiteral("Find peaks")));
        layout_->addStretch(1);
    }

    QToolButton* add_button(const QString& caption)
    {
        auto* button = new QToolButton(&row_);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        layout_->addWidget(button);
        return button;
    }

    // Lays the row out at that width, as showing and resizing its window does.
    void lay_out_at(int width)
    {
        row_.resize(width, 24);
        row_.show();
        layout_->activate();
        layout_->setGeometry(row_.rect());
    }

    int needed_width() const
    {
        int sum = 2;
        for (QWidget* control : row_.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (control != layout_->overflow_button())
                sum += control->sizeHint().width();
        return sum;
    }

    QStringList overflow_entries()
    {
        QMenu* menu = layout_->overflow_menu();
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* entry : menu->actions())
            texts.append(entry->text());
        return texts;
    }

    QWidget row_;
    tool_row_layout* layout_ = nullptr;
    QList<QToolButton*> buttons_;
    QLabel* label_ = nullptr;
    QComboBox* box_ = nullptr;
};

TEST_F(ToolRow, every_control_whole_and_apart_at_every_width)
{
    for (const int width : {needed_width() + 200, needed_width(), needed_width() - 1, 400, 250, 120, 40}) {
        SCOPED_TRACE(width);
        lay_out_at(width);
        EXPECT_EQ(layout_faults(row_), QStringList());
        // Whatever the row does not show is behind the overflow button, and only then is it shown.
        const bool all_shown = std::all_of(buttons_.begin(), buttons_.end(), [](QWidget* b) { return b->isVisible(); }) &&
                               label_->isVisible() && box_->isVisible();
        EXPECT_EQ(layout_->overflow_button()->isVisible(), !all_shown);
        EXPECT_EQ(layout_->overflowing().isEmpty(), all_shown);
        EXPECT_EQ(all_shown, width >= needed_width());
    }
}

TEST_F(ToolRow, spacing_takes_its_room_so_that_the_controls_stay_apart)
{
    layout_->insertSpacing(1, 40);
    for (const int width : {needed_width() + 40, needed_width() + 39, needed_width()}) {
        SCOPED_TRACE(width);
        lay_out_at(width);
        EXPECT_EQ(layout_faults(row_), QStringList());
        EXPECT_EQ(layout_->overflowing().isEmpty(), width >= needed_width() + 40);
    }
}

TEST_F(ToolRow, buttons_leave_first_from_the_right_and_come_back_when_the_row_widens)
{
    lay_out_at(needed_width() - buttons_.last()->sizeHint().width() - buttons_[4]->sizeHint().width() +
               layout_->overflow_button()->sizeHint().width());
    EXPECT_EQ(layout_->overflowing(), (QList<QWidget*>{buttons_[4], buttons_.last()}));
    EXPECT_TRUE(label_->isVisible());
    EXPECT_TRUE(box_->isVisible());
    EXPECT_EQ(overflow_entries(), (QStringList{QStringLiteral("Smooth 3 pts"), QStringLiteral("Find peaks")}));

    // Its button pops the menu up and returns.
    layout_->overflow_button()->click();
    EXPECT_TRUE(layout_->overflow_menu()->isVisible());
    layout_->overflow_menu()->close();

    lay_out_at(needed_width());
    EXPECT_TRUE(layout_->overflowing().isEmpty());
    EXPECT_TRUE(buttons_.last()->isVisible());
}

TEST_F(ToolRow, overflow_menu_clicks_buttons_and_offers_the_box_and_the_label)
{
    int clicks = 0;
    QObject::connect(buttons_.last(), &QToolButton::clicked, [&clicks] { ++clicks; });
    buttons_[1]->setEnabled(false);
    int chosen = -1;
    QObject::connect(box_, &QComboBox::activated, [&chosen](int index) { chosen = index; });
    // Room for the overflow button only: every control is behind it, in the row's order.
    lay_out_at(layout_->overflow_button()->sizeHint().width() + 12);
    ASSERT_EQ(layout_->overflowing().size(), 8);

    EXPECT_EQ(overflow_entries(),
              (QStringList{QStringLiteral("Apply formula"), QStringLiteral("-log(Y)"), QStringLiteral("10^(-Y)"),
                           QStringLiteral("Average 3 pts"), QStringLiteral("Smooth 3 pts"),
                           QStringLiteral("No data exported"), QStringLiteral("Illuminant"), QStringLiteral("Find peaks")}));
    const QList<QAction*> entries = layout_->overflow_menu()->actions();
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_FALSE(entries[1]->isEnabled());
    EXPECT_FALSE(entries[5]->isEnabled());
    entries[7]->trigger();
    EXPECT_EQ(clicks, 1);
    entries[6]->menu()->actions()[2]->trigger();
    EXPECT_EQ(box_->currentIndex(), 2);
    EXPECT_EQ(chosen, 2);
}

TEST_F(ToolRow, a_control_its_owner_hid_stays_hidden)
{
    buttons_[2]->hide();
    lay_out_at(200);
    EXPECT_FALSE(layout_->overflowing().contains(buttons_[2]));
    lay_out_at(needed_width() + 100);
    EXPECT_FALSE(buttons_[2]->isVisible());
    EXPECT_TRUE(layout_->overflowing().isEmpty());
}

}  // namespace
