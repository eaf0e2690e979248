#pragma once

// The position-formula dialog: the four formulas of an element's left edge, width, top edge and
// height, each in a wide edit.

#include "foundation/basic_dialog.h"

#include <QString>

class QLineEdit;

class Tformel_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tformel_dialog(QWidget* owner = nullptr);

    QLineEdit* left_edit;
    QLineEdit* width_edit;
    QLineEdit* top_edit;
    QLineEdit* height_edit;
    // The formulas in and out.
    QString left;
    QString width;
    QString top;
    QString height;

    void copy_original_values_to_dialog() override;
    // The edits back into the formulas; always accepts after OK.
    bool user_values_are_ok() override;
};
