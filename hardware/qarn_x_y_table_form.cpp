#include "hardware/qarn_x_y_table_form.h"

#include "acquire/spectrometer_list.h"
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

qarn_color_sensor* color_sensor_named(nv_spectrometer_list* list, const QString& name)
{
    return list ? dynamic_cast<qarn_color_sensor*>(list->object_by_name(name)) : nullptr;
}

float red_by_blue(qarn_color_sensor* sensor)
{
    if (!sensor)
        return 0.0f;
    const uint16_t blue = sensor->the_control->get_b();
    return blue > 0 ? float(sensor->the_control->get_r()) / float(blue) : 0.0f;
}

Tqarn_x_y_table_form::Tqarn_x_y_table_form(QWidget* parent) : Tqarn_grbl_window(parent)
{
    setWindowTitle(QStringLiteral("QARN x-y-table"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(make_port_box(), 0, 0, 1, 4);

    x_edit = new QLineEdit(QStringLiteral("20"), this);
    y_edit = new QLineEdit(QStringLiteral("20"), this);
    layout->addWidget(x_edit, 1, 0);
    layout->addWidget(y_edit, 1, 1);
    const auto both_numbers = [this] { return string_is_number(x_edit->text()) && string_is_number(y_edit->text()); };
    layout->addWidget(add_button(QStringLiteral("Move to"), [this, both_numbers] {
                          if (both_numbers())
                              go_to_user_position_as_strings(x_edit->text(), y_edit->text());
                      }), 1, 2);
    layout->addWidget(add_button(QStringLiteral("Move to - wait for arrival"), [this, both_numbers] {
                          if (both_numbers())
                              go_to_user_position_as_strings_and_wait_for_arrival(x_edit->text(), y_edit->text());
                      }), 1, 3);

    layout->addWidget(add_button(QStringLiteral("Speed"), [this] { set_speed(); }, false), 2, 0);
    layout->addWidget(speed_edit, 2, 1);
    layout->addWidget(add_button(QStringLiteral("Acceleration"), [this] { set_acceleration(); }, false), 2, 2);
    layout->addWidget(acceleration_edit, 2, 3);

    layout->addWidget(add_button(QStringLiteral("Update status"), [this] { update_status(); }), 3, 0);
    layout->addWidget(status_label, 3, 1);
    layout->addWidget(position_label, 3, 2, 1, 2);

    const auto not_offered = [] { show_message(QStringLiteral("The x-y table has no move to this position.")); };
    add_fixed_positions(*layout, 4, [this] { send_command(QStringLiteral("x0y0")); }, not_offered, not_offered);

    layout->addWidget(add_button(QStringLiteral("Search origin"), [this] { homing(); }, false), 4, 2);
    layout->addWidget(add_button(QStringLiteral("Search axis maxima"),
                             [] { show_message(QStringLiteral("The search of the axis maxima is not available.")); }, false),
                      5, 2);
    layout->addWidget(add_button(QStringLiteral("Set user origin dialog"), [this] { set_user_origin_dialog(); }, false), 6, 2);
    layout->addWidget(add_button(QStringLiteral("Set step width"), [this] { set_step_width_dialog(); }, false), 7, 0);
    layout->addWidget(add_button(QStringLiteral("Down"), [this] { small_step_down(); }, false), 7, 1);
    layout->addWidget(add_button(QStringLiteral("Up"), [this] { small_step_up(); }, false), 7, 2);
    layout->addWidget(add_button(QStringLiteral("Left"), [this] { small_step_left(); }, false), 8, 1);
    layout->addWidget(add_button(QStringLiteral("Right"), [this] { small_step_right(); }, false), 8, 2);
    layout->addWidget(safety_checks, 8, 0);

    auto* sensors = new QGroupBox(QStringLiteral("Position sensors"), this);
    auto* grid = new QGridLayout(sensors);
    grid->addWidget(new QLabel(QStringLiteral("x-direction"), sensors), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("y-direction"), sensors), 0, 2);
    const QString rows[] = {QStringLiteral("Name"), QStringLiteral("Intensity threshold"),
                            QStringLiteral("Position range machine level"), QStringLiteral("Function threshold"),
                            QStringLiteral("Value"), QStringLiteral("Position range minimum"),
                            QStringLiteral("Position range maximum")};
    for (int row = 0; row < 7; ++row)
        grid->addWidget(new QLabel(rows[row], sensors), row + 1, 0);
    for (int column = 1; column <= 2; ++column) {
        sensor_axis_edits& e = column == 1 ? sensor_x : sensor_y;
        QLineEdit** edits[] = {&e.name, &e.intensity_threshold, &e.range, &e.function_threshold, nullptr,
                               &e.minimum, &e.maximum};
        for (int row = 0; row < 7; ++row) {
            if (!edits[row]) {
                e.value = new QLabel(QStringLiteral("---"), sensors);
                grid->addWidget(e.value, row + 1, column);
                continue;
            }
            *edits[row] = new QLineEdit(sensors);
            grid->addWidget(*edits[row], row + 1, column);
        }
    }
    layout->addWidget(sensors, 9, 0, 1, 4);

    add_direct_communication(*layout, 10);

    parameters_to_controls();
    set_port_controls(false);
}

Tqarn_x_y_table_form::~Tqarn_x_y_table_form() = default;

bool Tqarn_x_y_table_form::update_status()
{
    const bool read = Tgrbl_window::update_status();
    sensor_x.value->setText(single_to_string(position_x_function_value(), 10, 4));
    sensor_y.value->setText(single_to_string(position_y_function_value(), 10, 4));
    return read;
}

void Tqarn_x_y_table_form::analyze_direct_response(const QString& text)
{
    grbl_report report;
    if (!take_work_report(text, report))
        return;
    const QString x = report.coordinates->section(u',', 0, 0);
    const QString y = report.coordinates->section(u',', 1, 1);
    number_from_string(x, current_position_x);
    number_from_string(y, current_position_y);
    position_label->setText(QStringLiteral("Position: ") + x + u',' + y + QStringLiteral("    Speed:") + *report.speed_text);
}

void Tqarn_x_y_table_form::set_position_label()
{
    position_label->setText(single_to_string(user_position_x(), 7, 2) + u' ' + single_to_string(user_position_y(), 7, 2));
}

void Tqarn_x_y_table_form::go_to_position(float x, float y)
{
    const QString command = u'x' + single_to_string(x, 7, 1).trimmed() + u'y' + single_to_string(y, 7, 1).trimmed();
    send_command(command);
    if (read_debug_info)
        read_debug_info_message(command);
}

void Tqarn_x_y_table_form::go_to_position_and_wait_for_arrival(float x, float y)
{
    go_to_position(x, y);
    wait_for_arrival();
}

void Tqarn_x_y_table_form::go_to_new_x_position_and_wait_for_arrival(float x)
{
    send_command(u'x' + single_to_string(x, 7, 1).trimmed());
    wait_for_arrival();
}

void Tqarn_x_y_table_form::go_to_new_y_position_and_wait_for_arrival(float y)
{
    send_command(u'y' + single_to_string(y, 7, 1).trimmed());
    wait_for_arrival();
}

void Tqarn_x_y_table_form::go_to_user_position_as_strings(const QString& x, const QString& y)
{
    const std::optional<float> vx = position_from_formula(x);
    const std::optional<float> vy = vx ? position_from_formula(y) : std::nullopt;
    if (vx && vy)
        go_to_position(*vx, *vy);
}

void Tqarn_x_y_table_form::go_to_user_position_as_strings_and_wait_for_arrival(const QString& x, const QString& y)
{
    const std::optional<float> vx = position_from_formula(x);
    const std::optional<float> vy = vx ? position_from_formula(y) : std::nullopt;
    if (vx && vy)
        go_to_position_and_wait_for_arrival(*vx, *vy);
}

bool Tqarn_x_y_table_form::move_ok(float x, float y) const
{
    return position_x_minimum <= x && x <= position_x_maximum && position_y_minimum <= y && y <= position_y_maximum;
}

void Tqarn_x_y_table_form::small_step(float dx, float dy)
{
    const float x = current_position_x + dx;
    const float y = current_position_y + dy;
    if (!move_ok(x, y)) {
        show_message(QStringLiteral("Position outside tolerated range - no move!"));
        return;
    }
    current_position_x = x;
    current_position_y = y;
    go_to_position(x, y);
}

void Tqarn_x_y_table_form::initialize()
{
    Tgrbl_window::initialize();
    set_speed();
    set_acceleration();
    homing();
}

void Tqarn_x_y_table_form::homing()
{
    search_origin(true);
    search_origin(false);
    send_command(QStringLiteral("G92 x0y0"));
    for (qarn_color_sensor* sensor : {color_sensor_x, color_sensor_y})
        if (sensor)
            sensor->the_control->light_off();
}

bool Tqarn_x_y_table_form::search_origin(bool x_axis_flag)
{
    controls_to_parameters();
    if (!color_sensor_functional_check()) {
        show_message(QStringLiteral("Warning! Color sensor does not work correctly.\n\r\n\rDo not believe position information!!!"));
        return false;
    }
    const bool found = run_reference_search(
        [this, x_axis_flag] { return x_axis_flag ? current_position_x : current_position_y; },
        [this, x_axis_flag] { return x_axis_flag ? position_x_function_value() : position_y_function_value(); },
        [this, x_axis_flag](float position) {
            if (x_axis_flag)
                go_to_new_x_position_and_wait_for_arrival(position);
            else
                go_to_new_y_position_and_wait_for_arrival(position);
        },
        x_axis_flag ? search_x_threshold : search_y_threshold, x_axis_flag ? position_range_x : position_range_y);
    if (qarn_color_sensor* sensor = x_axis_flag ? color_sensor_x : color_sensor_y)
        sensor->the_control->light_off();
    return found;
}

bool Tqarn_x_y_table_form::color_sensor_functional_check()
{
    color_sensor_x = color_sensor_named(my_spectrometer_list, color_sensor_x_name);
    color_sensor_y = color_sensor_named(my_spectrometer_list, color_sensor_y_name);
    return ::color_sensor_functional_check(color_sensor_x ? color_sensor_x->the_control.get() : nullptr,
                                           sensor_x_intensity_threshold, color_check_wait_ms,
                                           QStringLiteral("Warning! No color sensor for x-direction in operation!"),
                                           QStringLiteral("x-direction "))
           && ::color_sensor_functional_check(color_sensor_y ? color_sensor_y->the_control.get() : nullptr,
                                              sensor_y_intensity_threshold, color_check_wait_ms,
                                              QStringLiteral("Warning! No color sensor for y-direction in operation!"),
                                              QStringLiteral("y-direction "));
}

float Tqarn_x_y_table_form::position_x_function_value()
{
    color_sensor_x = color_sensor_named(my_spectrometer_list, color_sensor_x_name);
    return red_by_blue(color_sensor_x);
}

float Tqarn_x_y_table_form::position_y_function_value()
{
    color_sensor_y = color_sensor_named(my_spectrometer_list, color_sensor_y_name);
    return red_by_blue(color_sensor_y);
}

void Tqarn_x_y_table_form::set_user_origin_dialog()
{
    if (ask_user_origin(QStringLiteral("Input x-coordinate of user origin: "), user_origin_x, 1))
        ask_user_origin(QStringLiteral("Input y-coordinate of user origin: "), user_origin_y, 1);
}

QString Tqarn_x_y_table_form::fixed_position_text(float x, float y)
{
    return QStringLiteral("%1 / %2").arg(std::lround(x)).arg(std::lround(y));
}

void Tqarn_x_y_table_form::parameters_to_controls()
{
    home_label->setText(fixed_position_text(home_position_x, home_position_y));
    dark_label->setText(fixed_position_text(dark_position_x, dark_position_y));
    reference_label->setText(fixed_position_text(reference_position_x, reference_position_y));
    speed_edit->setText(QString::number(max_positioning_speed));
    acceleration_edit->setText(QString::number(max_positioning_acceleration));
    port_list->setCurrentIndex(comm_port_index);
    sensor_x.range->setText(single_to_string(position_range_x, 10, 0));
    sensor_y.range->setText(single_to_string(position_range_y, 10, 0));
    sensor_x.function_threshold->setText(single_to_string(search_x_threshold, 8, 3));
    sensor_y.function_threshold->setText(single_to_string(search_y_threshold, 8, 3));
    sensor_x.name->setText(color_sensor_x_name);
    sensor_y.name->setText(color_sensor_y_name);
    sensor_x.intensity_threshold->setText(single_to_string(sensor_x_intensity_threshold, 10, 1));
    sensor_y.intensity_threshold->setText(single_to_string(sensor_y_intensity_threshold, 10, 1));
    sensor_x.minimum->setText(single_to_string(position_x_minimum, 8, 3));
    sensor_y.minimum->setText(single_to_string(position_y_minimum, 8, 3));
    sensor_x.maximum->setText(single_to_string(position_x_maximum, 8, 3));
    sensor_y.maximum->setText(single_to_string(position_y_maximum, 8, 3));
}

void Tqarn_x_y_table_form::controls_to_parameters()
{
    comm_port_index = port_list->currentIndex();
    color_sensor_x_name = sensor_x.name->text();
    color_sensor_y_name = sensor_y.name->text();
    color_sensor_x = color_sensor_named(my_spectrometer_list, color_sensor_x_name);
    color_sensor_y = color_sensor_named(my_spectrometer_list, color_sensor_y_name);
    number_from_edit(*sensor_x.intensity_threshold, sensor_x_intensity_threshold);
    number_from_edit(*sensor_y.intensity_threshold, sensor_y_intensity_threshold);
    number_from_edit(*sensor_x.range, position_range_x);
    number_from_edit(*sensor_y.range, position_range_y);
    number_from_edit(*sensor_x.function_threshold, search_x_threshold);
    number_from_edit(*sensor_y.function_threshold, search_y_threshold);
    number_from_edit(*sensor_x.minimum, position_x_minimum);
    number_from_edit(*sensor_y.minimum, position_y_minimum);
    number_from_edit(*sensor_x.maximum, position_x_maximum);
    number_from_edit(*sensor_y.maximum, position_y_maximum);
}
