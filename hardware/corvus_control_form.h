#pragma once

// Tcorvus_control_form: the window of the Micos Corvus x-y table at 19200 baud. Replies arrive in
// the receive event, which ends the wait for a response, appends them to the reply log as they
// are and keeps the last one; "p" is answered by the two coordinates separated by blanks.

#include "hardware/serial_controller_window.h"

class QLineEdit;

class Tcorvus_control_form : public Tserial_controller_window {
    Q_OBJECT
public:
    explicit Tcorvus_control_form(QWidget* parent = nullptr);
    ~Tcorvus_control_form() override;

    float current_position_x = 0.0f, current_position_y = 0.0f;
    float user_origin_x = 0.0f, user_origin_y = 0.0f;
    float glass_position_mm_offset = 1000.0f, glass_position_mm_factor = 0.00390625f;
    float dark_position = 0.0f, reference_position = 0.0f, user_position = 0.0f, home_position = 0.0f;
    float position_range = 400000.0f;
    float position_reference_value = 0.5f;
    float sensor_intensity_threshold = 5000.0f;
    float search_threshold = 0.0f;
    int32_t max_positioning_speed = 0, max_positioning_acceleration = 0;
    QString color_sensor_name = QStringLiteral("cs");
    QString opc_tag_error_code, opc_tag_position, opc_tag_ready;

    QLineEdit* speed_edit;
    QLineEdit* acceleration_edit;
    QLineEdit* command_edit;
    // Kept in the stream, not shown.
    QLineEdit* range_edit;
    QLineEdit* sensor_name_edit;
    QLineEdit* reference_value_edit;
    QLineEdit* intensity_threshold_edit;
    QLineEdit* search_threshold_edit;
    QLineEdit* opc_client_edit;

    static constexpr int32_t position_reply_limit_ms = 4000;

    void my_comportRxChar();
    // The first two blank-separated numbers; one that is no number gives 0. True when both were numbers.
    bool convert_string_with_blank_separator_to_coordinates(const QString& text, float& x, float& y);
    // "p", at most 4000 ms for the reply, which gives the position. Without a reply of two numbers
    // (a time-out, a lost port) the position stays, the label shows "---" and error_code is 2.
    void get_current_position();
    void set_position_label();
    float user_position_x() const { return current_position_x - user_origin_x; }
    float user_position_y() const { return current_position_y - user_origin_y; }
    // The table position of the user position, two decimals in width 7 each, and " m".
    void go_to_user_position(float x, float y);
    void go_to_user_position_as_string(const QString& text);
    void set_speed();
    void set_acceleration();
    void set_user_origin_dialog();
    void parameters_to_controls();
    void controls_to_parameters();

};
