#pragma once

// The dialog "Insert result": one value of a parameter measured by hand, with its time, measuring
// head, pane and positions.

#include "coating_line/operator_entries.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class coating_line;

class Tmanual_value_insertion_dialog : public QDialog {
public:
    explicit Tmanual_value_insertion_dialog(QWidget* owner = nullptr);

    QLineEdit* time_editor;
    QPushButton* Now_button;
    QComboBox* vn_editor;
    QComboBox* parameter_name_editor;
    QLineEdit* parameter_value_editor;
    QLineEdit* position_x_editor;
    QLineEdit* position_y_editor;
    QLineEdit* position_z_editor;
    QLineEdit* pane_id_editor;
    QPushButton* send_button;
    QPushButton* cancel_button;

    // Time now; the line's measuring heads and parameter names, the first of each selected.
    void fill(const coating_line& line);
    // time_editor := the current date and time.
    void Now_buttonClick();
    manual_value_entries entries() const;
};
