#pragma once

// Ttraverse_control: the window of a linear traverse on a stepper brick. Positions are whole
// steps; millimetres are steps times mm_per_step. Nothing moves before the origin was found by
// homing, which searches the edge seen by a colour sensor device of the device list (red / blue
// crossing a threshold); afterwards moves stay within the step range. The autofocus sweeps a camera
// device through focus and records its contrast against position in position_data.
//
// The inherited settings change their meaning: the open and closed positions are the steps of one
// move up and one move down, speed and acceleration are the stepper's maximum velocity and ramp.

#include "hardware/shutter_control.h"

#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class engine_main_window;
class generic_spectrometer;
class nv_generic_xy_field;
class nv_spectrometer_list;
class qarn_color_sensor;

class Ttraverse_control : public Tshutter_control {
public:
    explicit Ttraverse_control(QWidget* parent = nullptr);
    ~Ttraverse_control() override;

    std::unique_ptr<brick_stepper> stepper;
    uint32_t max_position = 0;
    uint32_t dark_position = 0;
    uint32_t reference_position = 0;
    int32_t number_of_sample_positions = 0;
    std::vector<int32_t> sample_position;
    float mm_per_step = 0.0f;
    QString color_sensor_name;
    float color_sensor_function_threshold = 0.0f;
    float color_sensor_intensity_threshold = 0.0f;
    uint32_t total_step_range = 0;
    int32_t step_range_minimum = 0;
    int32_t step_range_maximum = 0;
    qarn_color_sensor* color_sensor = nullptr;
    nv_spectrometer_list* my_spectrometer_list = nullptr;
    generic_spectrometer* camera = nullptr;
    bool origin_found = false;
    bool finding_origin = false;
    bool searching_autofocus = false;
    // Contrast against position of the last focus sweep; made when first needed.
    std::unique_ptr<nv_generic_xy_field> position_data;
    engine_main_window* keldo = nullptr;

    // ---- Controls ----
    QLineEdit* mm_per_step_edit;
    QLineEdit* color_sensor_edit;
    QLineEdit* function_threshold_edit;
    QLineEdit* total_step_range_edit;
    QLineEdit* step_range_minimum_edit;
    QLineEdit* step_range_maximum_edit;
    QLineEdit* intensity_threshold_edit;
    QLabel* position_label;
    QPushButton* set_home_button;
    QPushButton* go_to_dark_button;
    QPushButton* go_to_reference_button;
    QPushButton* go_home_button;
    QPushButton* set_dark_button;
    QPushButton* set_reference_button;
    QPushButton* homing_button;
    QPushButton* panic_button;
    QPushButton* show_position_data_button;
    QCheckBox* safety_checks;
    QTimer wait_timer;

    // The defaults (0.01 mm per step, positions 100000, 10000 and 20000, one sample position, no
    // origin), then initialize.
    virtual void FormCreate();
    // A new connection and stepper handle; with a host: connected, motor current 800 mA, step
    // mode 8 and the motion parameters.
    void initialize() override;
    // Maximum velocity; acceleration and deceleration.
    void set_motion_parameters();
    void parameters_to_controls() override;
    void controls_to_parameters() override;
    // Moves up (down) by the steps of one move.
    void open_shutter() override;
    void close_shutter() override;

    // True while homing runs; otherwise only after homing and within the step range.
    bool position_ok(int32_t position) const;
    // Starts the move when the position is allowed; the wait timer starts in any case.
    void go_to(int32_t position);
    // Whole millimetres, rounded to steps.
    void go_to_mm(int32_t millimetres);
    // Moves there and waits, showing the position, until the stepper has arrived. A stepper that
    // does not arrive within a few times the travel's time, or "Panic!", gives up with false (the
    // first with a message); a refused position gives true without moving.
    bool go_to_wait_until_position_reached(int32_t position);
    void move_up();
    void move_down();
    void set_home();
    void set_dark();
    void set_reference();
    // Switches the stepper driver off; a running wait or homing ends.
    void disable_motor();
    int32_t current_position();
    float position_in_mm();
    // red / blue of the colour sensor named color_sensor_name; 0 without such a device, and 0 (the
    // reading marked as failed) when blue reads 0.
    float position_function_value();
    // The clear channel of that sensor; 0 without it.
    float color_sensor_intensity();
    bool color_sensor_functional_check();
    // Walks in thirds of the total step range towards the edge where red / blue crosses the
    // threshold, halving the step with reversed direction at each crossing, until the step is 10
    // or less; that spot becomes 0. True when the search ran to its end. It gives up with a message
    // (origin_found cleared) when the edge is not found within twice the range, the sensor reads
    // no blue or the stepper does not arrive.
    bool homing();
    // Mode 1 the full range, 2 +-1000 steps, 3 +-200 steps at a tenth of the speed; the camera's
    // "autofocus contrast" is recorded at each tick of the wait timer while the sweep runs.
    void autofocus(const QString& camera_name, int32_t search_mode);
    // One tick of the wait timer.
    void wait_timerTimer();
    // "steps   (mm)".
    void show_position();
    nv_generic_xy_field& the_position_data();

protected:
    void ok_clicked() override;
    // The stepper of a connected window; raises tinkerforge_error otherwise.
    brick_stepper& connected_stepper();
    // The device list's device of that name (letter case aside) when it is a colour sensor.
    qarn_color_sensor* find_color_sensor();

private:
    void refresh_engine();
    bool stop_homing(const QString& message);
    // go_to_wait_until_position_reached without forgetting an earlier "Panic!".
    bool move_and_wait(int32_t position);
    bool panic_ = false;
    bool sensor_failed_ = false;
};
