#pragma once

// Tgrbl_actuator_form: the window of the GRBL actuator (up to three axes). It reads the replies in
// its receive event as well as in update_status, whichever comes first, and takes positions from
// the "MPos:" field of a status report.

#include "hardware/grbl_window.h"

class QCheckBox;
class QLineEdit;

struct axis_position {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

class Tgrbl_actuator_form : public Tgrbl_window {
    Q_OBJECT
public:
    explicit Tgrbl_actuator_form(QWidget* parent = nullptr);
    ~Tgrbl_actuator_form() override;

    int32_t move_direction = 1;
    axis_position home_position;
    axis_position dark_position;
    axis_position reference_position;
    axis_position current_position;
    int32_t home_all_checked = 1, home_x_checked = 0, home_y_checked = 0, home_z_checked = 0;

    QCheckBox* home_all_box;
    QCheckBox* home_x_box;
    QCheckBox* home_y_box;
    QCheckBox* home_z_box;
    QLineEdit* x_edit;
    QLineEdit* y_edit;
    QLineEdit* z_edit;
    QLineEdit* x_step_edit;
    QLineEdit* y_step_edit;
    QLineEdit* z_step_edit;
    QLineEdit* command_edit;
    QPlainTextEdit* grbl_parameters;

    void analyze_direct_response(const QString& text) override;
    // "x..y..z.." with one decimal each.
    void go_to_position(const axis_position& position);
    void move_to_home_position() { go_to_position(home_position); }
    void move_to_dark() { go_to_position(dark_position); }
    void move_to_reference() { go_to_position(reference_position); }
    // Evaluated texts, two decimals, each axis only when its text is not empty; no wait. Nothing is
    // sent when a text is no formula.
    void go_to_user_position_as_strings(const QString& x, const QString& y, const QString& z);
    // The texts as they are; then the wait for arrival.
    void go_to_user_position_as_strings_and_wait_for_arrival(const QString& x, const QString& y, const QString& z);
    void homing();
    void set_origin();
    void send_grbl_parameters_to_machine();
    void set_current_position_as_home();
    void set_current_position_as_dark();
    void set_current_position_as_reference();
    void update_home_label();
    void update_dark_label();
    void update_reference_label();
    void move_to_user_position();
    // axis 0, 1, 2; direction +1 or -1.
    void do_step(int axis, int direction);
    void parameters_to_controls();
    void controls_to_parameters();
    void my_comportRxChar();

};
