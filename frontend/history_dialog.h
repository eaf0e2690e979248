#pragma once

// The dialog of the History tab's groups: three rows per group (the header with the group's name,
// then "VN" and "Parameter" of each channel in columns 2 and up), 30 rows, and the switch that
// reverses the direction of time on every history display.

#include "frontend/dialog_prototype.h"

class QCheckBox;

class Thistory_dialog : public Tdialog_prototype {
public:
    explicit Thistory_dialog(QWidget* owner = nullptr);

    QCheckBox* reverse_option;
};
