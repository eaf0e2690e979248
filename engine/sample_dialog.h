#pragma once

// The two dialogs that describe the sample being measured: the full one (name, measurement
// position, state and orientation) and the small one (name and orientation, with a hint and
// orientation texts set by the caller). Both open in the lower right corner of the screen.

#include <QDialog>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class touch_keyboard;

class Tsample_dialog : public QDialog {
    Q_OBJECT

public:
    explicit Tsample_dialog(QWidget* owner = nullptr);

    QLineEdit* name_editor;
    QLineEdit* x_editor;
    QLineEdit* y_editor;
    QLineEdit* z_editor;
    // The states of the SQL database by description; each item's data is the state row's "idx".
    QComboBox* set_sample_state;
    QGroupBox* orientation_group;
    QRadioButton* original_orientation;
    QRadioButton* sample_reversed_radiobutton;
    QPushButton* ok_button;
    QPushButton* cancel_button;
    // Types into the field that has the focus.
    touch_keyboard* keyboard;

    // The orientation buttons from the flag.
    void show_orientation(bool reversed);
    // Moves the dialog, at its size, into the lower right corner of its screen.
    void place_in_lower_right_corner();

protected:
    QVBoxLayout* layout_;
    QFormLayout* fields_;
};

class Tsmall_sample_dialog : public Tsample_dialog {
    Q_OBJECT

public:
    explicit Tsmall_sample_dialog(QWidget* owner = nullptr);

    QPlainTextEdit* hint;
};
