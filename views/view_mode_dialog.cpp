/*
 * Builds the controls on Bevel1 and moves a page's view settings into and out of them. A caller
 * fills the controls with set_values, and take_values later parses and checks both size texts
 * before it writes any output. The comments switch needs no check and is read apart from them,
 * through draw_with_comments.
 */
#include "views/view_mode_dialog.h"

#include "foundation/number_text.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

Tview_mode_dialog::Tview_mode_dialog(QWidget* owner)
    : TOKBottomDlg(owner),
      stretched_button(new QRadioButton(QStringLiteral("Stretched, no fixed aspect ratio"), Bevel1)),
      preserved_button(new QRadioButton(QStringLiteral("Stretched with preserved aspect ratio"), Bevel1)),
      absolute_button(new QRadioButton(QStringLiteral("Absolute coordinates"), Bevel1)),
      x_size_edit(new QLineEdit(Bevel1)),
      y_size_edit(new QLineEdit(Bevel1)),
      comments_check(new QCheckBox(QStringLiteral("Draw with comments"), Bevel1))
{
    absolute_button->hide();
    auto* dimensions = new QHBoxLayout;
    dimensions->addWidget(new QLabel(QStringLiteral("View dimensions:"), Bevel1));
    dimensions->addWidget(x_size_edit);
    dimensions->addWidget(new QLabel(QStringLiteral(":"), Bevel1));
    dimensions->addWidget(y_size_edit);
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addWidget(stretched_button);
    layout->addWidget(preserved_button);
    layout->addWidget(absolute_button);
    layout->addLayout(dimensions);
    layout->addWidget(comments_check);
}

// Every mode but 0 checks the preserved button, so a page in mode 2 comes back from take_values as
// mode 1 even when the user changes nothing.
void Tview_mode_dialog::set_values(int32_t scaling_mode, float x_size, float y_size, bool draw_with_comments)
{
    (scaling_mode == 0 ? stretched_button : preserved_button)->setChecked(true);
    x_size_edit->setText(float_to_text_general(x_size, 15));
    y_size_edit->setText(float_to_text_general(y_size, 15));
    comments_check->setChecked(draw_with_comments);
}

bool Tview_mode_dialog::take_values(int32_t& scaling_mode, float& x_size, float& y_size, QString& problem) const
{
    float x = 0.0f;
    float y = 0.0f;
    // Both texts are parsed into locals, so "12" beside "abc" fails without having changed x_size
    // already.
    for (const auto& [edit, value] : {std::pair{x_size_edit, &x}, std::pair{y_size_edit, &y}}) {
        if (!number_from_string(edit->text(), *value)) {
            problem = edit->text() + QStringLiteral(" could not be converted to a number. Try again!");
            return false;
        }
    }
    if (x == 0.0f || y == 0.0f) {
        problem = QStringLiteral("Numbers must be different from 0. Try again!");
        return false;
    }
    // Mode 2 is what remains when neither of the first two buttons is checked; absolute_button
    // itself is not asked.
    scaling_mode = stretched_button->isChecked() ? 0 : preserved_button->isChecked() ? 1 : 2;
    x_size = x;
    y_size = y;
    return true;
}

bool Tview_mode_dialog::draw_with_comments() const
{
    return comments_check->isChecked();
}
