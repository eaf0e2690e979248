#pragma once

// Tqarn_linear_actuator_form: the window of the QARN linear actuator, one axis (x, y or z, the
// moving direction) of a GRBL controller, homed by the reference search on one colour sensor.

#include "hardware/qarn_grbl_window.h"
#include "hardware/qarn_x_y_table_form.h"

class qarn_color_sensor;

class Tqarn_linear_actuator_form : public Tqarn_grbl_window {
    Q_OBJECT
public:
    explicit Tqarn_linear_actuator_form(QWidget* parent = nullptr);
    ~Tqarn_linear_actuator_form() override;

    int32_t move_direction = 1;
    float home_position = 0.0f;
    float current_position = 0.0f;
    float user_origin = 0.0f;
    float glass_position_mm_offset = 1000.0f, glass_position_mm_factor = 0.00390625f;
    float dark_position = 0.0f, reference_position = 0.0f;
    float position_range = 500.0f;
    float sensor_intensity_threshold = 5000.0f;
    float search_threshold = 0.1f;
    float position_minimum = 0.0f, position_maximum = 0.0f;
    QString color_sensor_name;
    qarn_color_sensor* color_sensor = nullptr;

    QComboBox* direction_list;
    QLineEdit* x_edit;
    QLineEdit* second_edit;
    sensor_axis_edits sensor;

    bool update_status() override;
    void analyze_direct_response(const QString& text) override;
    void set_position_label() override;
    // "x", "y" or "z" by the moving direction.
    QChar axis_letter() const;
    void go_to_position(float position);
    void go_to_position_and_wait_for_arrival(float position);
    void go_to_user_position_as_strings_and_wait_for_arrival(const QString& text);
    void small_step_left() { small_step(-small_step_width); }
    void small_step_right() { small_step(small_step_width); }
    void move_to_home_position() { go_to_position(home_position); }
    void move_to_dark() { go_to_position(dark_position); }
    void move_to_reference() { go_to_position(reference_position); }
    void set_origin();
    void initialize() override;
    void homing();
    bool search_origin();
    bool color_sensor_functional_check();
    float position_function_value();
    void set_user_origin_dialog();
    float user_position() const { return current_position - user_origin; }
    void parameters_to_controls();
    void controls_to_parameters();

private:
    void small_step(float step);
};
