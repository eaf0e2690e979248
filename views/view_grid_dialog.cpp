#include "views/view_grid_dialog.h"

#include "views/colour_choice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tview_grid_dialog::Tview_grid_dialog(QWidget* owner)
    : TOKBottomDlg(owner),
      sectors_x_editor(new QLineEdit(Bevel1)),
      draw_lines_check_box(new QCheckBox(QStringLiteral("Draw lines in different colors"), Bevel1)),
      sectors_y_editor(new QLineEdit(Bevel1)),
      fill_color_red_editor(new QLineEdit(Bevel1)),
      fill_color_green_editor(new QLineEdit(Bevel1)),
      fill_color_blue_editor(new QLineEdit(Bevel1)),
      line_color_blue_editor(new QLineEdit(Bevel1)),
      line_color_green_editor(new QLineEdit(Bevel1)),
      line_color_red_editor(new QLineEdit(Bevel1)),
      use_functions_checkbox(new QCheckBox(QStringLiteral("Use functions for line and fill colors (as given below)"),
                                           Bevel1)),
      line_color_button(new QPushButton(QStringLiteral("Set line color"), Bevel1)),
      color_scheme_selection(new QComboBox(Bevel1)),
      color_scheme_checkbox(new QCheckBox(QStringLiteral("Apply color scheme"), Bevel1))
{
    setWindowTitle(QStringLiteral("View grid dialog"));
    color_scheme_selection->addItems({QStringLiteral("Light gray filling with dark gray lines"),
                                      QStringLiteral("Dark gray filling with light gray lines"),
                                      QStringLiteral("Diagonal gradient of light gray"), QStringLiteral("Deep sea"),
                                      QStringLiteral("Dark red"), QStringLiteral("Dark green"),
                                      QStringLiteral("Dark gray")});
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Sectors x:"), sectors_x_editor);
    fields->addRow(QStringLiteral("Sectors y:"), sectors_y_editor);
    fields->addRow(QString(), draw_lines_check_box);
    fields->addRow(QString(), use_functions_checkbox);
    fields->addRow(QStringLiteral("Fill color red:"), fill_color_red_editor);
    fields->addRow(QStringLiteral("Fill color green:"), fill_color_green_editor);
    fields->addRow(QStringLiteral("Fill color blue:"), fill_color_blue_editor);
    fields->addRow(QStringLiteral("Line color blue:"), line_color_blue_editor);
    fields->addRow(QStringLiteral("Line color green:"), line_color_green_editor);
    fields->addRow(QStringLiteral("Line color red:"), line_color_red_editor);
    fields->addRow(QString(), line_color_button);
    fields->addRow(color_scheme_checkbox, color_scheme_selection);
    auto* layout = new QVBoxLayout(Bevel1);
    layout->addWidget(new QLabel(QStringLiteral("View grid properties"), Bevel1));
    layout->addLayout(fields);
    connect(color_scheme_selection, &QComboBox::activated, this, [this] { color_scheme_checkbox->setChecked(true); });
    connect(line_color_button, &QPushButton::clicked, this, [this] { line_color_buttonClick(); });
}

void Tview_grid_dialog::line_color_buttonClick()
{
    choose_colour(my_line_color, this);
}
