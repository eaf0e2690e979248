#include "coating_line/manual_value_insertion_dialog.h"

#include "coating_line/coating_line.h"
#include "foundation/number_text.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tmanual_value_insertion_dialog::Tmanual_value_insertion_dialog(QWidget* owner)
    : QDialog(owner),
      time_editor(new QLineEdit(this)),
      Now_button(new QPushButton(QStringLiteral("Now"), this)),
      vn_editor(new QComboBox(this)),
      parameter_name_editor(new QComboBox(this)),
      parameter_value_editor(new QLineEdit(this)),
      position_x_editor(new QLineEdit(this)),
      position_y_editor(new QLineEdit(this)),
      position_z_editor(new QLineEdit(this)),
      pane_id_editor(new QLineEdit(this)),
      send_button(new QPushButton(QStringLiteral("Send value"), this)),
      cancel_button(new QPushButton(QStringLiteral("Cancel"), this))
{
    setWindowTitle(QStringLiteral("Insert result"));
    vn_editor->setEditable(true);
    parameter_name_editor->setEditable(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Manual insertion of TOVRA result"), this));
    auto* form = new QFormLayout;
    auto* time_row = new QHBoxLayout;
    time_row->addWidget(time_editor);
    time_row->addWidget(Now_button);
    form->addRow(QStringLiteral("Time:"), time_row);
    form->addRow(QStringLiteral("Varnel:"), vn_editor);
    form->addRow(QStringLiteral("Parameter:"), parameter_name_editor);
    form->addRow(QStringLiteral("Value:"), parameter_value_editor);
    form->addRow(QStringLiteral("Position x:"), position_x_editor);
    form->addRow(QStringLiteral("Position y:"), position_y_editor);
    form->addRow(QStringLiteral("Position z:"), position_z_editor);
    form->addRow(QStringLiteral("Pane ID:"), pane_id_editor);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(send_button);
    buttons->addWidget(cancel_button);
    layout->addLayout(buttons);
    send_button->setDefault(true);
    connect(Now_button, &QPushButton::clicked, this, &Tmanual_value_insertion_dialog::Now_buttonClick);
    connect(send_button, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);
}

void Tmanual_value_insertion_dialog::fill(const coating_line& line)
{
    Now_buttonClick();
    QStringList heads;
    line.fill_vn_list(heads);
    vn_editor->clear();
    vn_editor->addItems(heads);
    parameter_name_editor->clear();
    for (int32_t i = 0; i < line.no_parameters(); ++i)
        parameter_name_editor->addItem(line.parameter_name(i));
    vn_editor->setCurrentIndex(vn_editor->count() > 0 ? 0 : -1);
    parameter_name_editor->setCurrentIndex(parameter_name_editor->count() > 0 ? 0 : -1);
}

void Tmanual_value_insertion_dialog::Now_buttonClick()
{
    time_editor->setText(make_time_string());
}

manual_value_entries Tmanual_value_insertion_dialog::entries() const
{
    return {time_editor->text(),         vn_editor->currentText(),    parameter_name_editor->currentText(),
            parameter_value_editor->text(), position_x_editor->text(), position_y_editor->text(),
            position_z_editor->text(),   pane_id_editor->text()};
}
