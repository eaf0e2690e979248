/*
 * Lets the user type or pick a file name and say where the file comes from. The my_ fields carry
 * the values in and out: copy_original_values_to_dialog_of_jump puts them into the controls before
 * user_interaction, and user_values_are_ok_of_jump reads them back afterwards. execute runs that
 * whole sequence; a caller that goes step by step must keep the same order.
 */
#include "views/jump_to_configuration_dialog.h"

#include "foundation/folders.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tjump_to_configuration_dialog::Tjump_to_configuration_dialog(QWidget* owner)
    : TBasic_dialog(owner),
      file_edit(new QLineEdit(Bevel1)),
      database_flag(new QCheckBox(QStringLiteral("File located in database folder"), Bevel1)),
      ftp_flag(new QCheckBox(QStringLiteral("Download from website"), Bevel1)),
      Button1(new QPushButton(QStringLiteral("Select"), Bevel1)),
      database_label(new QLabel(QStringLiteral("Current database:"), Bevel1)),
      Button2(new QPushButton(QStringLiteral("Generate relative path"), Bevel1))
{
    setWindowTitle(QStringLiteral("Jump to configuration"));
    auto* layout = new QFormLayout(Bevel1);
    layout->addRow(QStringLiteral("Filename:"), file_edit);
    layout->addRow(Button1, Button2);
    layout->addRow(database_flag);
    layout->addRow(ftp_flag);
    layout->addRow(database_label);
    fit_client_to_bevel();
    // The two sources exclude one another: ticking one clears the other. Clearing emits
    // toggled(false), which the other handler ignores, so the two do not call each other
    // endlessly, and both may be off.
    connect(database_flag, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            ftp_flag->setChecked(false);
    });
    connect(ftp_flag, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            database_flag->setChecked(false);
    });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { generate_relative_path(); });
}

void Tjump_to_configuration_dialog::copy_original_values_to_dialog_of_jump()
{
    setWindowTitle(my_caption);
    description_label->setText(my_description);
    file_edit->setText(my_filename);
    // With both fields true the handlers leave just the website flag on, because it is set last
    // and clears this one.
    database_flag->setChecked(my_database_check);
    ftp_flag->setChecked(my_ftp_check);
}

void Tjump_to_configuration_dialog::show_database_folder(const QString& text)
{
    database_label->setText(text);
    fit_client_to_bevel();
}

bool Tjump_to_configuration_dialog::user_values_are_ok_of_jump()
{
    my_filename = file_edit->text();
    my_database_check = database_flag->isChecked();
    my_ftp_check = ftp_flag->isChecked();
    return true;
}

bool Tjump_to_configuration_dialog::execute()
{
    copy_original_values_to_dialog_of_jump();
    user_interaction();
    // After a cancel the right-hand side is not evaluated, so the my_ fields keep what they held
    // before.
    return result() == QDialog::Accepted && user_values_are_ok_of_jump();
}

void Tjump_to_configuration_dialog::Button1Click()
{
    int filter_index = file_type_index;
    const QString chosen = dialogs().open_file_name(
        QString(), file_edit->text(),
        QStringLiteral("ZUNA configuration|*.mvd|KELDO configuration|*.kq2|ZUNA project|*.zqp|All files|*.*"),
        filter_index);
    if (!chosen.isEmpty())
        file_edit->setText(chosen);
}

void Tjump_to_configuration_dialog::generate_relative_path()
{
    const QString folder = executable_directory();
    const QString name = file_edit->text();
    if (!folder.isEmpty() && name.startsWith(folder, Qt::CaseInsensitive))
        file_edit->setText(name.mid(folder.size()));
}
