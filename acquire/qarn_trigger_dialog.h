#pragma once

// "QARN trigger": the trigger's formula, threshold, the two script lists (one name a line) and
// the active switch.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class Tqarn_trigger_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tqarn_trigger_dialog(QWidget* parent = nullptr);

    QLineEdit* formula_edit;
    QLineEdit* threshold_edit;
    QPlainTextEdit* below_memo;
    QPlainTextEdit* above_memo;
    QCheckBox* active_box;
    QPushButton* ok_button;
    QPushButton* cancel_button;
};
