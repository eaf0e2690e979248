#pragma once

// Tqarn_x_y_table_form: the window of the QARN x-y table. It reads replies only in update_status
// (no receive event), takes the work position ("WPos:") of x and y, sets the GRBL speed and
// acceleration, makes small steps within a tolerated range and homes each axis by the reference
// search on its colour sensor.

#include "hardware/qarn_grbl_window.h"

class QLineEdit;
class qarn_color_sensor;

// The settings edits of one axis's colour sensor.
struct sensor_axis_edits {
    QLineEdit* name;
    QLineEdit* intensity_threshold;
    QLineEdit* range;
    QLineEdit* function_threshold;
    QLabel* value;
    QLineEdit* minimum;
    QLineEdit* maximum;
};

// The colour sensor device of the list with the name (any letter case); null when none.
qarn_color_sensor* color_sensor_named(nv_spectrometer_list* list, const QString& name);
// red / blue of the sensor; 0 without sensor or without blue.
float red_by_blue(qarn_color_sensor* sensor);

class Tqarn_x_y_table_form : public Tqarn_grbl_window {
    Q_OBJECT
public:
    explicit Tqarn_x_y_table_form(QWidget* parent = nullptr);
    ~Tqarn_x_y_table_form() override;

    float home_position_x = 0.0f, home_position_y = 0.0f;
    float current_position_x = 0.0f, current_position_y = 0.0f;
    float user_origin_x = 0.0f, user_origin_y = 0.0f;
    float glass_position_x_mm_offset = 1000.0f, glass_position_x_mm_factor = 0.00390625f;
    float glass_position_y_mm_offset = 1000.0f, glass_position_y_mm_factor = 0.00390625f;
    float dark_position_x = 0.0f, dark_position_y = 0.0f, reference_position_x = 0.0f, reference_position_y = 0.0f;
    float position_range_x = 500.0f, sensor_x_intensity_threshold = 5000.0f, search_x_threshold = 0.0f;
    float position_range_y = 500.0f, sensor_y_intensity_threshold = 5000.0f, search_y_threshold = 0.0f;
    float position_x_minimum = 0.0f, position_y_minimum = 0.0f, position_x_maximum = 0.0f, position_y_maximum = 0.0f;
    QString color_sensor_x_name = QStringLiteral("csx"), color_sensor_y_name = QStringLiteral("csy");
    qarn_color_sensor* color_sensor_x = nullptr;
    qarn_color_sensor* color_sensor_y = nullptr;

    QLineEdit* x_edit;
    QLineEdit* y_edit;
    sensor_axis_edits sensor_x;
    sensor_axis_edits sensor_y;

    bool update_status() override;
    void analyze_direct_response(const QString& text) override;
    void set_position_label() override;
    void go_to_position(float x, float y);
    void go_to_position_and_wait_for_arrival(float x, float y);
    void go_to_new_x_position_and_wait_for_arrival(float x);
    void go_to_new_y_position_and_wait_for_arrival(float y);
    void go_to_user_position_as_strings(const QString& x, const QString& y);
    void go_to_user_position_as_strings_and_wait_for_arrival(const QString& x, const QString& y);
    bool move_ok(float x, float y) const;
    void small_step_left() { small_step(-small_step_width, 0.0f); }
    void small_step_right() { small_step(small_step_width, 0.0f); }
    void small_step_up() { small_step(0.0f, small_step_width); }
    void small_step_down() { small_step(0.0f, -small_step_width); }
    // The port, then speed, acceleration and homing.
    void initialize() override;
    void homing();
    bool search_origin(bool x_axis_flag);
    bool color_sensor_functional_check();
    float position_x_function_value();
    float position_y_function_value();
    void set_user_origin_dialog();
    float user_position_x() const { return current_position_x - user_origin_x; }
    float user_position_y() const { return current_position_y - user_origin_y; }
    void parameters_to_controls();
    void controls_to_parameters();

private:
    void small_step(float dx, float dy);
    // A label's text of a fixed position (whole numbers joined by " / ").
    static QString fixed_position_text(float x, float y);
};
