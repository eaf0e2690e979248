#include "hardware/qarn_linear_actuator_form.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "hardware/qarn_color_sensor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cmath>

Tqarn_linear_actuator_form::Tqarn_linear_actuator_form(QWidget* parent) : Tqarn_grbl_window(parent)
{
    setWindowTitle(QStringLiteral("QARN linear actuator"));
    max_positioning_speed = 10;
    max_positioning_acceleration = 10;
    auto* layout = new QGridLayout(this);
    layout->addWidget(make_port_box(), 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Multiple axis devices: Moving in"), this), 1, 0);
    direction_list = new QComboBox(this);
    direction_list->addItems({QStringLiteral("x-direction"), QStringLiteral("y-direction"), QStringLiteral("z-direction")});
    layout->addWidget(direction_list, 1, 1);

    x_edit = new QLineEdit(QStringLiteral("20"), this);
    second_edit = new QLineEdit(QStringLiteral("20"), this);
    layout->addWidget(x_edit, 2, 0);
    layout->addWidget(second_edit, 2, 1);
    layout->addWidget(add_button(QStringLiteral("Move to"), [this] {
                          if (string_is_number(x_edit->text()))
                              go_to_user_position_as_strings_and_wait_for_arrival(x_edit->text());
                      }), 2, 2);
    layout->addWidget(add_button(QStringLiteral("Move to - wait for arrival"), [this] {
                          if (string_is_number(x_edit->text()) && string_is_number(second_edit->text()))
                              go_to_user_position_as_strings_and_wait_for_arrival(x_edit->text());
                      }), 2, 3);

    layout->addWidget(add_button(QStringLiteral("Speed"), [this] { set_speed(); }, false), 3, 0);
    layout->addWidget(speed_edit, 3, 1);
    layout->addWidget(add_button(QStringLiteral("Acceleration"), [this] { set_acceleration(); }, false), 3, 2);
    layout->addWidget(acceleration_edit, 3, 3);
    layout->addWidget(add_button(QStringLiteral("Update status"), [this] { update_status(); }), 4, 0);
    layout->addWidget(status_label, 4, 1);
    layout->addWidget(position_label, 4, 2, 1, 2);

    add_fixed_positions(
        *layout, 5, [this] { send_command(axis_letter() + QStringLiteral("0")); }, [this] { move_to_reference(); },
        [this] { move_to_dark(); });
    layout->addWidget(add_button(QStringLiteral("Search origin"), [this] { homing(); }, false), 5, 2);
    layout->addWidget(add_button(QStringLiteral("Search axis maxima"),
                             [] { show_message(QStringLiteral("The search of the axis maxima is not available.")); }, false),
                      6, 2);
    layout->addWidget(add_button(QStringLiteral("Set user origin dialog"), [this] { set_user_origin_dialog(); }, false), 7, 2);
    layout->addWidget(add_button(QStringLiteral("Set step width"), [this] { set_step_width_dialog(); }, false), 8, 0);
    layout->addWidget(add_button(QStringLiteral("Left"), [this] { small_step_left(); }, false), 8, 1);
    layout->addWidget(add_button(QStringLiteral("Right"), [this] { small_step_right(); }, false), 8, 2);
    layout->addWidget(safety_checks, 8, 3);

    auto* box = new QGroupBox(QStringLiteral("Position sensor"), this);
    auto* grid = new QGridLayout(box);
    const QString rows[] = {QStringLiteral("Name"), QStringLiteral("Intensity threshold"),
                            QStringLiteral("Position range machine level"), QStringLiteral("Function threshold"),
                            QStringLiteral("Value"), QStringLiteral("Position range minimum"),
                            QStringLiteral("Position range maximum")};
    QLineEdit** edits[] = {&sensor.name, &sensor.intensity_threshold, &sensor.range, &sensor.function_threshold,
                           nullptr, &sensor.minimum, &sensor.maximum};
    for (int row = 0; row < 7; ++row) {
        grid->addWidget(new QLabel(rows[row], box), row, 0);
        if (!edits[row]) {
            sensor.value = new QLabel(QStringLiteral("---"), box);
            grid->addWidget(sensor.value, row, 1);
            continue;
        }
        *edits[row] = new QLineEdit(box);
        grid->addWidget(*edits[row], row, 1);
    }
    layout->addWidget(box, 9, 0, 1, 4);

    add_direct_communication(*layout, 10);

    parameters_to_controls();
    set_port_controls(false);
}

Tqarn_linear_actuator_form::~Tqarn_linear_actuator_form() = default;

QChar Tqarn_linear_actuator_form::axis_letter() const
{
    return QChar(u'x' + std::clamp(move_direction, 1, 3) - 1);
}

bool Tqarn_linear_actuator_form::update_status()
{
    const bool read = Tgrbl_window::update_status();
    sensor.value->setText(single_to_string(position_function_value(), 10, 4));
    return read;
}

void Tqarn_linear_actuator_form::analyze_direct_response(const QString& text)
{
    grbl_report report;
    if (!take_work_report(text, report))
        return;
    const int item = std::clamp(move_direction, 1, 3) - 1;
    number_from_string(report.coordinates->section(u',', item, item), current_position);
    position_label->setText(QStringLiteral("Position: ") + report.coordinates->section(u',', 0, 0) + u','
                            + report.coordinates->section(u',', 1, 1) + QStringLiteral("    Speed:") + *report.speed_text);
}

void Tqarn_linear_actuator_form::set_position_label()
{
    position_label->setText(single_to_string(user_position(), 7, 2));
}

void Tqarn_linear_actuator_form::go_to_position(float position)
{
    const QString command = axis_letter() + single_to_string(position, 7, 1).trimmed();
    send_command(command);
    if (read_debug_info)
        read_debug_info_message(command);
}

void Tqarn_linear_actuator_form::go_to_position_and_wait_for_arrival(float position)
{
    go_to_position(position);
    wait_for_arrival();
}

void Tqarn_linear_actuator_form::go_to_user_position_as_strings_and_wait_for_arrival(const QString& text)
{
    if (const std::optional<float> position = position_from_formula(text))
        go_to_position_and_wait_for_arrival(*position);
}

void Tqarn_linear_actuator_form::small_step(float step)
{
    const float position = current_position + step;
    if (position < position_minimum || position > position_maximum) {
        show_message(QStringLiteral("Position outside tolerated range - no move!"));
        return;
    }
    current_position = position;
    go_to_position(position);
}

void Tqarn_linear_actuator_form::set_origin()
{
    static const QString commands[] = {QStringLiteral("G92 x0y0"), QStringLiteral("G92 y0"), QStringLiteral("G92 z0")};
    send_command(commands[std::clamp(move_direction, 1, 3) - 1]);
}

void Tqarn_linear_actuator_form::initialize()
{
    Tgrbl_window::initialize();
    set_speed();
    set_acceleration();
    homing();
}

void Tqarn_linear_actuator_form::homing()
{
    if (!search_origin())
        show_message(QStringLiteral("Search of axis origin failed - move axis manually to the wanted origin and press ok."));
    set_origin();
    if (color_sensor)
        color_sensor->the_control->light_off();
}

bool Tqarn_linear_actuator_form::search_origin()
{
    controls_to_parameters();
    if (!color_sensor_functional_check()) {
        show_message(QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!"));
        return false;
    }
    const bool found = run_reference_search([this] { return current_position; },
                                            [this] { return position_function_value(); },
                                            [this](float position) { go_to_position_and_wait_for_arrival(position); },
                                            search_threshold, position_range);
    if (color_sensor)
        color_sensor->the_control->light_off();
    return found;
}

bool Tqarn_linear_actuator_form::color_sensor_functional_check()
{
    color_sensor = color_sensor_named(my_spectrometer_list, color_sensor_name);
    return ::color_sensor_functional_check(color_sensor ? color_sensor->the_control.get() : nullptr,
                                           sensor_intensity_threshold, color_check_wait_ms,
                                           QStringLiteral("Warning! No color sensor in operation!"));
}

float Tqarn_linear_actuator_form::position_function_value()
{
    color_sensor = color_sensor_named(my_spectrometer_list, color_sensor_name);
    return red_by_blue(color_sensor);
}

void Tqarn_linear_actuator_form::set_user_origin_dialog()
{
    ask_user_origin(QStringLiteral("Input coordinate of user origin: "), user_origin, 1);
}

void Tqarn_linear_actuator_form::parameters_to_controls()
{
    home_label->setText(QString::number(std::lround(home_position)));
    dark_label->setText(QString::number(std::lround(dark_position)));
    reference_label->setText(QString::number(std::lround(reference_position)));
    speed_edit->setText(QString::number(max_positioning_speed));
    acceleration_edit->setText(QString::number(max_positioning_acceleration));
    port_list->setCurrentIndex(comm_port_index);
    direction_list->setCurrentIndex(std::clamp(move_direction, 1, 3) - 1);
    sensor.name->setText(color_sensor_name);
    sensor.range->setText(single_to_string(position_range, 10, 0));
    sensor.function_threshold->setText(single_to_string(search_threshold, 8, 3));
    sensor.intensity_threshold->setText(single_to_string(sensor_intensity_threshold, 10, 1));
    sensor.minimum->setText(single_to_string(position_minimum, 8, 3));
    sensor.maximum->setText(single_to_string(position_maximum, 8, 3));
}

void Tqarn_linear_actuator_form::controls_to_parameters()
{
    comm_port_index = port_list->currentIndex();
    move_direction = direction_list->currentIndex() + 1;
    color_sensor_name = sensor.name->text();
    color_sensor = color_sensor_named(my_spectrometer_list, color_sensor_name);
    number_from_edit(*sensor.intensity_threshold, sensor_intensity_threshold);
    number_from_edit(*sensor.range, position_range);
    number_from_edit(*sensor.function_threshold, search_threshold);
    number_from_edit(*sensor.minimum, position_minimum);
    number_from_edit(*sensor.maximum, position_maximum);
}
