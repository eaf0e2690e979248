#pragma once

// The settings of the automation timer: interval, maximum time, autostart, cycle, logging, and the
// log file with whether automation start empties it. The window fills the fields and the log
// file controls, runs user_interaction and copies everything back only on OK.

#include "foundation/basic_dialog.h"

#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;

class Tautomation_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tautomation_dialog(QWidget* owner = nullptr);

    int32_t interval = 1000;
    int32_t time_maximum = 0;
    bool autostart = false;
    bool cycle = false;
    bool logging = false;

    QLineEdit* interval_edit;
    QLineEdit* time_edit;
    QCheckBox* autostart_check;
    QCheckBox* cycle_check;
    QCheckBox* logging_check;
    // Set and read by the caller.
    QLabel* log_file_label;
    QCheckBox* clear_logfile_checkbox;
    QPushButton* set_logfile_button;
    QPushButton* clear_log_file_button;

    void copy_original_values_to_dialog() override;
    // Interval (above 0) and time maximum must be whole numbers; otherwise the warning, and the
    // dialog stays.
    bool user_values_are_ok() override;
    // "Set": the file chosen in the open dialog becomes the log file.
    void set_logfile_buttonClick();
};
