#pragma once

// The file a jump element opens: its name, whether it lies in the database folder or comes from
// the website. Its own copy_original_values_to_dialog and user_values_are_ok are not those of the
// basic dialog: the callers run them before and after user_interaction.

#include "foundation/basic_dialog.h"

#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class Tjump_to_configuration_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tjump_to_configuration_dialog(QWidget* owner = nullptr);

    QLineEdit* file_edit;
    QCheckBox* database_flag;
    QCheckBox* ftp_flag;
    QPushButton* Button1;
    // The caller puts the database folder into it (show_database_folder).
    QLabel* database_label;
    QPushButton* Button2;
    // The file name and the two flags in and out.
    QString my_filename;
    bool my_database_check = false;
    bool my_ftp_check = false;
    // The file type "Select" preselects: 1 ZUNA configuration, 2 KELDO configuration, 3 ZUNA
    // project, 4 all files.
    int file_type_index = 1;

    // Caption, description, file name and flags into the controls.
    void copy_original_values_to_dialog_of_jump();
    // The text into database_label, the dialog widened until the whole of it shows.
    void show_database_folder(const QString& text);
    // File name and flags back; true.
    bool user_values_are_ok_of_jump();
    // The element editors' run: the own copy-in, user_interaction, and after OK the own check.
    // True after OK.
    bool execute();
    // "Select": a file chosen in the open dialog goes into the file edit.
    void Button1Click();
    // "Generate relative path": a file name that begins with the program folder (letter case
    // ignored) loses that beginning.
    void generate_relative_path();
};
