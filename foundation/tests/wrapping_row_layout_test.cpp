#include "foundation/wrapping_row_layout.h"

#include "test_support/layout_check.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A panel as the spectrum windows build theirs: captions, each followed by the edit box it names.
class WrappingRow : public testing::Test {
protected:
    void SetUp() override
    {
        layout_ = new wrapping_row_layout(&panel_);
        layout_->setContentsMargins(4, 1, 4, 1);
        layout_->setSpacing(6);
        for (const char* caption : {"Deviation", "Weight formula:", "Penalty shape:"}) {
            auto* label = new QLabel(QString::fromLatin1(caption), &panel_);
            auto* box = new QLineEdit(&panel_);
            label->setBuddy(box);
            layout_->addWidget(label);
            layout_->addWidget(box);
            labels_.append(label);
            boxes_.append(box);
        }
    }

    // Lays the panel out at that width with the height the layout asks for there.
    void lay_out_at(int width)
    {
        panel_.show();
        layout_->activate();
        panel_.resize(width, layout_->heightForWidth(width));
        layout_->setGeometry(panel_.rect());
    }

    int one_line_width() const { return layout_->sizeHint().width(); }

    // The distinct tops of the shown controls: one per line.
    int lines() const
    {
        QList<int> tops;
        for (QWidget* control : panel_.findChildren<QWidget*>())
            if (control->isVisible() && !control->size().isEmpty() && !tops.contains(control->y()))
                tops.append(control->y());
        return int(tops.size());
    }

    QWidget panel_;
    wrapping_row_layout* layout_ = nullptr;
    QList<QLabel*> labels_;
    QList<QLineEdit*> boxes_;
};

TEST_F(WrappingRow, controls_stay_whole_and_apart_on_as_many_lines_as_the_width_needs)
{
    struct width_case {
        int width;
        int least_lines;
        int most_lines;
    };
    const int whole = one_line_width();
    const int widest = layout_->minimumSize().width();
    const width_case cases[] = {
        {whole + 300, 1, 1},
        {whole, 1, 1},
        {whole - 1, 2, 6},
        {whole / 2, 2, 6},
        {widest, 2, 6},
    };
    for (const width_case& c : cases) {
        SCOPED_TRACE(c.width);
        lay_out_at(c.width);
        EXPECT_EQ(layout_faults(panel_), QStringList());
        EXPECT_GE(lines(), c.least_lines);
        EXPECT_LE(lines(), c.most_lines);
        // Every control lies inside the panel, whose height the layout gave.
        for (QWidget* control : panel_.findChildren<QWidget*>())
            EXPECT_TRUE(panel_.rect().contains(control->geometry())) << control->metaObject()->className();
        // Each caption stays on the line of the box it names, where a line holds both.
        for (qsizetype i = 0; i < labels_.size(); ++i) {
            if (labels_[i]->sizeHint().width() + 6 + boxes_[i]->sizeHint().width() <= c.width - 8) {
                EXPECT_EQ(labels_[i]->y(), boxes_[i]->y()) << labels_[i]->text().toStdString();
            }
        }
    }
}

TEST_F(WrappingRow, edit_boxes_share_the_room_left_and_hidden_controls_take_none)
{
    const int wide = one_line_width() + 300;
    lay_out_at(wide);
    // The 300 pixels left go to the three boxes, in even shares.
    for (QLineEdit* box : boxes_)
        EXPECT_EQ(box->width(), box->sizeHint().width() + 100);
    // The last box ends at the right margin.
    EXPECT_EQ(boxes_.last()->geometry().right(), wide - 4 - 1);

    // Hiding a caption and its box gives their room to the others, and showing them takes it back.
    labels_[1]->hide();
    boxes_[1]->hide();
    lay_out_at(wide);
    EXPECT_EQ(labels_[2]->x(), boxes_[0]->geometry().right() + 1 + 6);
    EXPECT_EQ(layout_faults(panel_), QStringList());
    labels_[1]->show();
    boxes_[1]->show();
    lay_out_at(wide);
    EXPECT_EQ(labels_[1]->x(), boxes_[0]->geometry().right() + 1 + 6);

    // A longer caption moves what follows it on.
    const int box_left = boxes_[0]->x();
    labels_[0]->setText(QStringLiteral("Deviation of the simulated spectrum"));
    lay_out_at(wide);
    EXPECT_GT(boxes_[0]->x(), box_left);
    EXPECT_EQ(layout_faults(panel_), QStringList());
}

}  // namespace
