#pragma once

// The modal "Fit parameter" dialog of a layer parameter's fit option in views: the variation mode
// and, when "Use the limits below" is ticked, the minimum and maximum.

#include "foundation/ok_bottom_dlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class TFitparameter_options_dialog : public TOKBottomDlg {
    Q_OBJECT

public:
    explicit TFitparameter_options_dialog(QWidget* owner = nullptr);

    // The dialog texts of modes -1 to 10 in that order: entry k is mode k - 1.
    QComboBox* mode_box;
    QCheckBox* use_limits;
    QLineEdit* minimum_editor;
    QLineEdit* maximum_editor;
};
