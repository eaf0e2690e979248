/*
 * Builds the settings form of a list view and wires its buttons, without touching a list view
 * itself. The caller fills the colour fields and the input widgets after construction, runs the
 * dialog and reads them back if it was accepted. The colour buttons write straight into the
 * fields, so Cancel undoes nothing here; the caller has to ignore the values.
 */
#include "views/list_view_editor.h"

#include "views/colour_choice.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tlist_view_editor::Tlist_view_editor(QWidget* owner)
    : QDialog(owner),
      style_selector(new QComboBox(this)),
      Title_editor(new QLineEdit(this)),
      font_color_button(new QPushButton(QStringLiteral("Font color"), this)),
      back_color_button(new QPushButton(QStringLiteral("Background color"), this)),
      OKBtn(new QPushButton(QStringLiteral("OK"), this)),
      CancelBtn(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("List view"));
    // The position in this list is the style number that list_view::edit keeps as display_mode and
    // the stream stores, so the order must stay: "Plain text" is 0, the bar on the left 3.
    style_selector->addItems({QStringLiteral("Plain text"), QStringLiteral("Text with background color"),
                              QStringLiteral("Text with background color, extra color every 2nd line"),
                              QStringLiteral("Text with background color bar on left side")});
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Title:"), Title_editor);
    layout->addRow(QStringLiteral("Style:"), style_selector);
    auto* colours = new QHBoxLayout;
    colours->addWidget(font_color_button);
    colours->addWidget(back_color_button);
    layout->addRow(colours);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addRow(buttons);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The lambda reads the field at the moment of the click, so a colour preset after construction
    // is the one offered.
    connect(font_color_button, &QPushButton::clicked, this, [this] { choose_colour(font_color, this); });
    connect(back_color_button, &QPushButton::clicked, this, [this] { choose_colour(back_color, this); });
}
