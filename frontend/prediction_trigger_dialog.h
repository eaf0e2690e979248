#pragma once

// The dialog of the prediction trigger: the measuring head whose results start a prediction and
// the position ranges (one number, or two joined by "...") those results must lie in. Any input
// is accepted; the ranges are judged when results arrive.

#include "foundation/basic_dialog.h"

#include <QString>

class QLineEdit;

class Tprediction_trigger_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tprediction_trigger_dialog(QWidget* owner = nullptr);

    QString my_vn;
    QString my_x;
    QString my_y;
    QString my_z;

    QLineEdit* VN_editor;
    QLineEdit* x_Editor;
    QLineEdit* y_Editor;
    QLineEdit* z_Editor;

    void copy_original_values_to_dialog() override;
    bool user_values_are_ok() override;
};
