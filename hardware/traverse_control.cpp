#include "hardware/traverse_control.h"

#include "acquire/engine_main_window.h"
#include "acquire/spectrometer_list.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/color_sensor_control.h"
#include "hardware/qarn_color_sensor.h"
#include "objects/fields/generic_xy_field.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdlib>

namespace {
namespace traverse_control_unit {

constexpr uint16_t motor_current = 800;
constexpr uint8_t step_mode = 8;
constexpr int32_t timer_interval = 100;
constexpr int32_t wait_step = 200;
constexpr float smallest_homing_step = 10.0f;
constexpr int32_t small_range = 1000;
constexpr int32_t fine_range = 200;
constexpr uint32_t fine_speed_divisor = 10;
// A move may take this many times its time at full speed, plus the margin, before it is given up.
constexpr int64_t travel_time_factor = 4;
constexpr int64_t travel_margin_ms = 2000;
constexpr int threshold_digits = 15;

int32_t rounded(double value)
{
    return int32_t(std::nearbyint(value));
}

}  // namespace traverse_control_unit
}  // namespace

Ttraverse_control::Ttraverse_control(QWidget* parent) : Tshutter_control(parent)
{
    setWindowTitle(QStringLiteral("QARN traverse control"));
    heading->setText(QStringLiteral("QARN traverse control"));
    open_button->setText(QStringLiteral("Move up"));
    close_button->setText(QStringLiteral("Move down"));
    label_of(open_position_edit)->setText(QStringLiteral("Steps for upward movement"));
    label_of(closed_position_edit)->setText(QStringLiteral("Steps for downward movement"));
    for (QLineEdit* unused : {pulse_width_edit, pulse_width_delta_edit, output_voltage_edit})
        show_edit(unused, false);
    mm_per_step_edit = add_edit(QStringLiteral("mm per step:"), QString());
    color_sensor_edit = add_edit(QStringLiteral("Color sensor:"), QStringLiteral("csz"));
    function_threshold_edit = add_edit(QStringLiteral("Sensor function threshold:"), QStringLiteral("0.8"));
    total_step_range_edit = add_edit(QStringLiteral("Total step range:"), QStringLiteral("6000"));
    step_range_minimum_edit = add_edit(QStringLiteral("Step range from origin"), QStringLiteral("-3000"));
    step_range_maximum_edit = add_edit(QStringLiteral("..."), QStringLiteral("3000"));
    intensity_threshold_edit = add_edit(QStringLiteral("Sensor intensity threshold:"), QStringLiteral("30000"));
    position_label = new QLabel(QStringLiteral("Position"), this);
    add_row(position_label);
    auto button = [this](const QString& caption) {
        auto* made = new QPushButton(caption, this);
        add_row(made);
        return made;
    };
    set_home_button = button(QStringLiteral("Set home"));
    go_to_dark_button = button(QStringLiteral("Go to dark pos."));
    go_to_reference_button = button(QStringLiteral("Go to reference pos."));
    go_home_button = button(QStringLiteral("Go home"));
    set_dark_button = button(QStringLiteral("Set dark"));
    set_reference_button = button(QStringLiteral("Set ref."));
    homing_button = button(QStringLiteral("Homing"));
    panic_button = button(QStringLiteral("Panic!"));
    show_position_data_button = button(QStringLiteral("Show position data"));
    safety_checks = new QCheckBox(QStringLiteral("safety_checks"), this);
    add_row(safety_checks);
    on_click(set_home_button, [this] { set_home(); });
    on_click(go_to_dark_button, [this] { go_to(int32_t(dark_position)); });
    on_click(go_to_reference_button, [this] { go_to(int32_t(reference_position)); });
    on_click(go_home_button, [this] { go_to(0); });
    on_click(set_dark_button, [this] { set_dark(); });
    on_click(set_reference_button, [this] { set_reference(); });
    on_click(homing_button, [this] { homing(); });
    on_click(panic_button, [this] { disable_motor(); });
    on_click(show_position_data_button, [this] {
        if (position_data)
            position_data->show();
    });
    wait_timer.setInterval(traverse_control_unit::timer_interval);
    connect(&wait_timer, &QTimer::timeout, this, [this] {
        // A tick inside a wait of the connection's comes again once that wait is over.
        if (ipcon && ipcon->gui_busy())
            return;
        try {
            const running_work call = daemon_call();
            wait_timerTimer();
        } catch (const tinkerforge_error& error) {
            wait_timer.stop();
            searching_autofocus = false;
            report(error);
        }
    });
}

Ttraverse_control::~Ttraverse_control()
{
    wait_timer.stop();
    stepper.reset();
    ipcon.reset();
}

void Ttraverse_control::FormCreate()
{
    mm_per_step = 0.01f;
    max_position = 100000;
    dark_position = 10000;
    reference_position = 20000;
    number_of_sample_positions = 1;
    sample_position.assign(1, 0);
    origin_found = false;
    finding_origin = false;
    searching_autofocus = false;
    initialize();
}

void Ttraverse_control::initialize()
{
    stepper.reset();
    ipcon = std::make_unique<ip_connection>();
    stepper = std::make_unique<brick_stepper>(uid, *ipcon);
    if (host.isEmpty())
        return;
    ipcon->connect(host, uint16_t(port));
    stepper->set_motor_current(traverse_control_unit::motor_current);
    stepper->set_step_mode(traverse_control_unit::step_mode);
    set_motion_parameters();
}

brick_stepper& Ttraverse_control::connected_stepper()
{
    if (!stepper || !ipcon || !ipcon->is_connected())
        throw tinkerforge_error(QStringLiteral("The stepper brick is not connected"));
    return *stepper;
}

void Ttraverse_control::set_motion_parameters()
{
    brick_stepper& s = connected_stepper();
    s.set_max_velocity(uint16_t(shutter_speed));
    s.set_speed_ramping(uint16_t(shutter_acceleration), uint16_t(shutter_acceleration));
}

void Ttraverse_control::parameters_to_controls()
{
    using traverse_control_unit::threshold_digits;
    Tshutter_control::parameters_to_controls();
    mm_per_step_edit->setText(single_to_string(mm_per_step, 10, 6));
    color_sensor_edit->setText(color_sensor_name);
    function_threshold_edit->setText(float_to_text_general(color_sensor_function_threshold, threshold_digits));
    intensity_threshold_edit->setText(float_to_text_general(color_sensor_intensity_threshold, threshold_digits));
    total_step_range_edit->setText(QString::number(total_step_range));
    step_range_minimum_edit->setText(QString::number(step_range_minimum));
    step_range_maximum_edit->setText(QString::number(step_range_maximum));
}

void Ttraverse_control::controls_to_parameters()
{
    Tshutter_control::controls_to_parameters();
    mm_per_step = single_from_string_nan(mm_per_step_edit->text());
    color_sensor_name = color_sensor_edit->text();
    color_sensor_function_threshold = single_from_string_nan(function_threshold_edit->text());
    color_sensor_intensity_threshold = single_from_string_nan(intensity_threshold_edit->text());
    int32_t value = int32_t(total_step_range);
    if (integer_from_string(total_step_range_edit->text(), value))
        total_step_range = uint32_t(value);
    integer_from_string(step_range_minimum_edit->text(), step_range_minimum);
    integer_from_string(step_range_maximum_edit->text(), step_range_maximum);
}

void Ttraverse_control::ok_clicked()
{
    Tshutter_control::ok_clicked();
    if (ipcon && ipcon->is_connected())
        set_motion_parameters();
}

void Ttraverse_control::open_shutter()
{
    move_up();
}

void Ttraverse_control::close_shutter()
{
    move_down();
}

bool Ttraverse_control::position_ok(int32_t position) const
{
    if (finding_origin)
        return true;
    return origin_found && step_range_minimum <= position && position <= step_range_maximum;
}

int32_t Ttraverse_control::current_position()
{
    return connected_stepper().get_current_position();
}

void Ttraverse_control::go_to(int32_t position)
{
    if (position_ok(position)) {
        brick_stepper& s = connected_stepper();
        s.enable();
        s.set_steps(position - s.get_current_position());
    }
    wait_timer.start();
}

void Ttraverse_control::go_to_mm(int32_t millimetres)
{
    go_to(traverse_control_unit::rounded(double(millimetres) / double(mm_per_step)));
}

bool Ttraverse_control::go_to_wait_until_position_reached(int32_t position)
{
    panic_ = false;
    return move_and_wait(position);
}

bool Ttraverse_control::move_and_wait(int32_t position)
{
    using namespace traverse_control_unit;
    if (panic_)
        return false;
    if (!position_ok(position))
        return true;
    brick_stepper& s = connected_stepper();
    s.enable();
    const int32_t steps = position - s.get_current_position();
    s.set_steps(steps);
    const int64_t speed = std::max<int64_t>(uint16_t(shutter_speed), 1);
    const int64_t allowed_ms = travel_time_factor * std::abs(int64_t(steps)) * 1000 / speed + travel_margin_ms;
    const int64_t started = my_gettickcount();
    // "Panic!" reaches the move through the waits; what would free the traverse waits for the end.
    running_work moving(QStringLiteral("the traverse move"), {this});
    if (device)
        moving.hold(device);
    while (s.get_remaining_steps() != 0) {
        Delay(wait_step, moving);
        if (panic_)
            return false;
        show_position();
        refresh_engine();
        if (my_gettickcount() - started > allowed_ms) {
            show_message(QStringLiteral("%1: the stepper did not reach position %2 within %3 ms; it stands at %4.")
                             .arg(windowTitle())
                             .arg(position)
                             .arg(allowed_ms)
                             .arg(s.get_current_position()));
            return false;
        }
    }
    show_position();
    refresh_engine();
    return true;
}

void Ttraverse_control::move_up()
{
    go_to(current_position() + shutter_open_position);
}

void Ttraverse_control::move_down()
{
    go_to(current_position() + shutter_closed_position);
}

void Ttraverse_control::set_home()
{
    connected_stepper().set_current_position(0);
}

void Ttraverse_control::set_dark()
{
    dark_position = uint32_t(current_position());
}

void Ttraverse_control::set_reference()
{
    reference_position = uint32_t(current_position());
}

void Ttraverse_control::disable_motor()
{
    panic_ = true;
    connected_stepper().disable();
}

float Ttraverse_control::position_in_mm()
{
    return float(current_position()) * mm_per_step;
}

qarn_color_sensor* Ttraverse_control::find_color_sensor()
{
    color_sensor = my_spectrometer_list
                       ? dynamic_cast<qarn_color_sensor*>(my_spectrometer_list->object_by_name(color_sensor_name))
                       : nullptr;
    return color_sensor;
}

float Ttraverse_control::position_function_value()
{
    qarn_color_sensor* sensor = find_color_sensor();
    if (!sensor)
        return 0.0f;
    const float red = float(sensor->the_control->get_r());
    const float blue = float(sensor->the_control->get_b());
    if (blue == 0.0f) {
        sensor_failed_ = true;
        return 0.0f;
    }
    return red / blue;
}

float Ttraverse_control::color_sensor_intensity()
{
    qarn_color_sensor* sensor = find_color_sensor();
    return sensor ? float(sensor->the_control->get_c()) : 0.0f;
}

bool Ttraverse_control::color_sensor_functional_check()
{
    qarn_color_sensor* sensor = find_color_sensor();
    return ::color_sensor_functional_check(sensor ? sensor->the_control.get() : nullptr,
                                           color_sensor_intensity_threshold, color_sensor_check_wait_ms);
}

bool Ttraverse_control::stop_homing(const QString& message)
{
    finding_origin = false;
    origin_found = false;
    show_message(message);
    return false;
}

bool Ttraverse_control::homing()
{
    using namespace traverse_control_unit;
    const QString sensor_warning =
        QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!");
    controls_to_parameters();
    panic_ = false;
    find_color_sensor();
    if (!color_sensor_functional_check()) {
        show_message(sensor_warning);
        return false;
    }
    origin_found = true;
    finding_origin = true;
    sensor_failed_ = false;
    float f = position_function_value();
    if (sensor_failed_)
        return stop_homing(sensor_warning);
    float s = float(total_step_range) / 3.0f;
    if (f >= color_sensor_function_threshold)
        s = -s;
    const int32_t start = current_position();
    while (std::fabs(s) > smallest_homing_step) {
        const int32_t next = rounded(double(current_position()) + double(s));
        if (safety_checks->isChecked()
            && dialogs().message_box(QStringLiteral("Go to new position %1?").arg(next),
                                     QStringLiteral("Verify next move ..."), dialog_buttons::yes_no,
                                     dialog_icon::question)
                   != dialog_answer::yes)
            break;
        if (!move_and_wait(next))
            return stop_homing(QStringLiteral("%1: homing was given up at position %2.")
                                   .arg(windowTitle())
                                   .arg(current_position()));
        if (std::abs(int64_t(current_position()) - start) > 2 * int64_t(total_step_range))
            return stop_homing(QStringLiteral("%1: homing found no edge of the color sensor within twice the total "
                                              "step range (%2 steps).")
                                   .arg(windowTitle())
                                   .arg(total_step_range));
        f = position_function_value();
        if (sensor_failed_)
            return stop_homing(sensor_warning);
        if ((f >= color_sensor_function_threshold && s > 0.0f) || (f < color_sensor_function_threshold && s < 0.0f))
            s = -s / 2.0f;
    }
    connected_stepper().set_current_position(0);
    finding_origin = false;
    position_label->setText(QStringLiteral("Homing successfully finished!"));
    return true;
}

nv_generic_xy_field& Ttraverse_control::the_position_data()
{
    if (!position_data) {
        position_data = std::make_unique<nv_generic_xy_field>(windowTitle());
        position_data->change_no_points(0);
    }
    return *position_data;
}

void Ttraverse_control::autofocus(const QString& camera_name, int32_t search_mode)
{
    using namespace traverse_control_unit;
    wait_timer.stop();
    if (camera_name.isEmpty()) {
        show_message(QStringLiteral("No camera selected. Please provide the name of the camera!)"));
        return;
    }
    camera = my_spectrometer_list ? my_spectrometer_list->device_by_name(camera_name) : nullptr;
    if (!camera) {
        show_message(QStringLiteral("Camera object could not be generated!"));
        return;
    }
    if (camera->type_spec.text() != u"QARN camera") {
        show_message(QStringLiteral("%1: the device %2 is no QARN camera; no autofocus.").arg(windowTitle(), camera_name));
        return;
    }
    nv_generic_xy_field& data = the_position_data();
    brick_stepper& s = connected_stepper();
    switch (search_mode) {
    case 1:
        s.set_max_velocity(uint16_t(shutter_speed));
        data.change_no_points(0);
        if (!go_to_wait_until_position_reached(step_range_maximum))
            return;
        go_to(step_range_minimum);
        break;
    case 2:
        s.set_max_velocity(uint16_t(shutter_speed));
        data.change_no_points(0);
        if (!go_to_wait_until_position_reached(current_position() + small_range))
            return;
        go_to(current_position() - 2 * small_range);
        break;
    case 3:
        data.change_no_points(0);
        if (!go_to_wait_until_position_reached(current_position() + fine_range))
            return;
        s.set_max_velocity(uint16_t(rounded(double(shutter_speed) / fine_speed_divisor)));
        go_to(current_position() - 2 * fine_range);
        break;
    default:
        show_message(QStringLiteral("%1: autofocus search mode %2 does not exist (1, 2 or 3).")
                         .arg(windowTitle())
                         .arg(search_mode));
        return;
    }
    searching_autofocus = true;
    wait_timer.start();
}

void Ttraverse_control::wait_timerTimer()
{
    if (!ipcon || !ipcon->is_connected()) {
        // A refused move of a traverse without connection: nothing to watch.
        wait_timer.stop();
        return;
    }
    brick_stepper& s = connected_stepper();
    const int32_t remaining = s.get_remaining_steps();
    if (remaining == 0) {
        wait_timer.stop();
        searching_autofocus = false;
    }
    const QString moving = QStringLiteral(" ... moving ...(%1 steps to go)").arg(remaining);
    if (searching_autofocus) {
        float contrast = 0.0f;
        if (camera && camera->evaluate_request(QStringLiteral("autofocus contrast"), contrast)) {
            nv_generic_xy_field& data = the_position_data();
            data.add_pair_from_strings(QString::number(s.get_current_position()), float_to_text_general(contrast, 9));
            data.auto_scale_graphics(true, true);
        }
        position_label->setText(moving);
    } else if (remaining != 0) {
        position_label->setText(moving);
    } else {
        show_position();
    }
    refresh_engine();
}

void Ttraverse_control::show_position()
{
    const int32_t steps = current_position();
    position_label->setText(QStringLiteral("%1   (%2)")
                                .arg(steps)
                                .arg(traverse_control_unit::rounded(double(float(steps) * mm_per_step))));
}

void Ttraverse_control::refresh_engine()
{
    if (!keldo)
        return;
    keldo->update_data();
    keldo->update_plot();
}
