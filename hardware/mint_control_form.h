#pragma once

// TMint_control_form ("MINT control"): the window of a traverse on a network motion controller
// (axis 0). It connects to the controller, enables the drive, moves to absolute positions in mm,
// jogs while a button is held, starts the controller program's homing, shows position, limit
// switches, homing and drive state once a second, keeps a dark and a reference position and reads
// a trigger variable of a controller program. There is one such window in the process.

#include "platform/mint/mint_controller.h"

#include <QDialog>
#include <QString>
#include <QTimer>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TMint_control_form : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t axis = 0;
    static constexpr float jog_speed = 100.0f;
    static constexpr int32_t drive_enable_wait_ms = 50;

    explicit TMint_control_form(QWidget* parent = nullptr);
    ~TMint_control_form() override;

    TMintController controller;
    QLineEdit* address_edit;
    QPushButton* connect_button;
    QLabel* communication_label;
    QGroupBox* calibration_group;
    QLabel* dark_label;
    QLabel* reference_label;
    QGroupBox* manual_group;
    QPushButton* jog_plus_button;
    QPushButton* jog_minus_button;
    QPushButton* home_button;
    QLabel* home_status_label;
    QLabel* position_label;
    QLabel* reverse_limit_label;
    QLabel* forward_limit_label;
    QLabel* drive_label;
    QLineEdit* position_edit;
    QLineEdit* speed_edit;
    QLineEdit* trigger_program_edit;
    QLineEdit* trigger_variable_edit;
    QLineEdit* trigger_threshold_edit;
    QPushButton* ok_button;
    QTimer Timer1;

    QString ethernet_link = mint_default_address;
    float axis_position = 0.0f;
    int32_t home_status_val = 0;
    bool reverse_limit = false;
    bool forward_limit = false;
    float dark_position = 0.0f;
    float reference_position = 0.0f;
    float user_position = 200.0f;
    float speed = 100.0f;
    float trigger_value = 0.0f;
    float trigger_threshold = 0.5f;

    void FormCreate();
    // Links to the address; starts operation when the controller opened, else shows the error.
    void initialize();
    void start_operation();
    void raise_communication_error();
    void enable_drive();
    void move_to_mm(float position);
    void move_to_dark();
    void move_to_reference();
    // "Set speed to": the edit's number becomes the speed (a message when it is none).
    void set_speed();
    // "Move to": to the edit's number (a message when it is none).
    void move_to_user_defined_position();
    void home();
    void timer_event();
    // False when the controller could not give the variable.
    bool read_trigger();
    void parameters_to_controls();
    void controls_to_parameters();
    // A held jog button: the axis jogs at the speed while the drive reports enabled; 0 stops it.
    void jog(float speed_while_held);

private:
    // Runs a call of the controller; a refusal is shown.
    template <class Action>
    void guarded(Action&& action);
    void ask_position(const QString& caption, const QString& prompt, float& field, QLabel* label,
                      const QString& label_text);
    void take_current_position(float& field, QLabel* label, const QString& label_text);
    // The edit's number, or a message and false.
    bool edit_number(const QLineEdit& edit, float& value) const;
};

// The window of the one MINT traverse while it exists, else null.
inline TMint_control_form* mint_control_form = nullptr;
