/*
 * Builds a form of two line edits, a colour button and two boxes of radio buttons on the panel
 * Bevel1, and opens the colour dialog from the button. The constructor does the layout and the one
 * signal connection. Neither line edit is parsed or checked here, and no radio button is checked
 * at the start, so the caller sets and interprets both.
 */
#include "views/text_view_dialog.h"

#include "views/colour_choice.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The buttons arrive without a parent, and the box becomes their owner. Qt makes radio buttons
// with the same parent exclusive, so a choice in one box leaves the other box alone.
QGroupBox* radio_group(const QString& title, std::initializer_list<QRadioButton*> buttons, QWidget* parent)
{
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    for (QRadioButton* button : buttons) {
        button->setParent(group);
        layout->addWidget(button);
    }
    return group;
}

}  // namespace

Ttext_view_dialog::Ttext_view_dialog(QWidget* owner)
    : TOKBottomDlg(owner),
      text_editor(new QLineEdit(Bevel1)),
      Button1(new QPushButton(QStringLiteral("Select text color"), Bevel1)),
      angle_editor(new QLineEdit(Bevel1)),
      ta_vert_bottom(new QRadioButton(QStringLiteral("Bottom"))),
      ta_vert_center(new QRadioButton(QStringLiteral("Center"))),
      ta_vert_top(new QRadioButton(QStringLiteral("Top"))),
      ta_horiz_left(new QRadioButton(QStringLiteral("Left"))),
      ta_horiz_center(new QRadioButton(QStringLiteral("Center"))),
      ta_horiz_right(new QRadioButton(QStringLiteral("Right")))
{
    setWindowTitle(QStringLiteral("Text view paramters"));
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Text:"), text_editor);
    fields->addRow(QString(), Button1);
    fields->addRow(QStringLiteral("Rotation angle [deg]:"), angle_editor);
    auto* groups = new QHBoxLayout;
    groups->addWidget(radio_group(QStringLiteral("Vertical alignment"), {ta_vert_bottom, ta_vert_center, ta_vert_top},
                                  Bevel1));
    groups->addWidget(radio_group(QStringLiteral("Horizontal alignment"),
                                  {ta_horiz_left, ta_horiz_center, ta_horiz_right}, Bevel1));
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addLayout(fields);
    layout->addLayout(groups);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void Ttext_view_dialog::Button1Click()
{
    // Works directly on this_color, so the caller's preset is the starting colour.
    choose_colour(this_color, this);
}
