#include "views/formel_dialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>

Tformel_dialog::Tformel_dialog(QWidget* owner)
    : TBasic_dialog(owner),
      left_edit(new QLineEdit(Bevel1)),
      width_edit(new QLineEdit(Bevel1)),
      top_edit(new QLineEdit(Bevel1)),
      height_edit(new QLineEdit(Bevel1))
{
    auto* layout = new QFormLayout(Bevel1);
    layout->addRow(QStringLiteral("Left:"), left_edit);
    layout->addRow(QStringLiteral("Width:"), width_edit);
    layout->addRow(QStringLiteral("Top:"), top_edit);
    layout->addRow(QStringLiteral("Height:"), height_edit);
    fit_client_to_bevel();
}

void Tformel_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    left_edit->setText(left);
    width_edit->setText(width);
    top_edit->setText(top);
    height_edit->setText(height);
}

bool Tformel_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    left = left_edit->text();
    width = width_edit->text();
    top = top_edit->text();
    height = height_edit->text();
    return true;
}
