#include "hardware/grbl_actuator.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "hardware/device_words.h"

#include <QComboBox>
#include <QPlainTextEdit>

namespace {
namespace grbl_actuator_device_unit {

constexpr long double homing_selection_above = 5.24L;

void write_position(QIODevice& stream, const axis_position& p)
{
    write_single(stream, p.x);
    write_single(stream, p.y);
    write_single(stream, p.z);
}

axis_position read_position(QIODevice& stream)
{
    axis_position p;
    p.x = read_single(stream);
    p.y = read_single(stream);
    p.z = read_single(stream);
    return p;
}

}  // namespace grbl_actuator_device_unit
}  // namespace

GRBL_actuator::GRBL_actuator(QWidget* parent_window)
    : serial_motion_device(QStringLiteral("GRBL actuator"), QStringLiteral("GRBL drive"), 5.23f, parent_window)
{
}

GRBL_actuator::~GRBL_actuator() = default;

void GRBL_actuator::store_config(QIODevice& stream)
{
    using namespace grbl_actuator_device_unit;
    generic_spectrometer::store_config(stream);
    Tgrbl_actuator_form& c = *grbl_control;
    c.controls_to_parameters();
    write_int32(stream, c.move_direction);
    write_position(stream, c.home_position);
    write_position(stream, c.dark_position);
    write_position(stream, c.reference_position);
    write_int32(stream, c.comm_port_index);
    QString parameters;
    for (const QString& line : c.grbl_parameters->toPlainText().split(u'\n'))
        parameters += line + QStringLiteral("\r\n");
    if (c.grbl_parameters->toPlainText().isEmpty())
        parameters.clear();
    save_string_to_stream(parameters, stream);
    if (generation_above(program_object_version, homing_selection_above)) {
        write_int32(stream, c.home_all_checked);
        write_int32(stream, c.home_x_checked);
        write_int32(stream, c.home_y_checked);
        write_int32(stream, c.home_z_checked);
    }
}

void GRBL_actuator::load_config(QIODevice& stream)
{
    using namespace grbl_actuator_device_unit;
    generic_spectrometer::load_config(stream);
    Tgrbl_actuator_form& c = *grbl_control;
    c.move_direction = read_int32(stream);
    c.home_position = read_position(stream);
    c.update_home_label();
    c.dark_position = read_position(stream);
    c.update_dark_label();
    c.reference_position = read_position(stream);
    c.update_reference_label();
    const int32_t index = read_int32(stream);
    c.comm_port_index = checked_port_index(index);
    QString parameters;
    load_string_from_stream(parameters, stream);
    if (parameters.endsWith(QStringLiteral("\r\n")))
        parameters.chop(2);
    c.grbl_parameters->setPlainText(parameters.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    c.home_all_checked = 1;
    c.home_x_checked = c.home_y_checked = c.home_z_checked = 0;
    if (generation_above(file_object_version, homing_selection_above)) {
        c.home_all_checked = read_int32(stream);
        c.home_x_checked = read_int32(stream);
        c.home_y_checked = read_int32(stream);
        c.home_z_checked = read_int32(stream);
    }
    c.parameters_to_controls();
}

void GRBL_actuator::edit()
{
    grbl_control->parameters_to_controls();
    grbl_control->show();
    grbl_control->controls_to_parameters();
}

bool GRBL_actuator::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    Tgrbl_actuator_form& c = *grbl_control;
    const auto item = [&command](int n) { return item_from_string_comma(command, n); };
    const auto wait_move = [&] { c.go_to_user_position_as_strings_and_wait_for_arrival(item(2), item(3), item(4)); };
    const auto move = [&] { c.go_to_user_position_as_strings(item(2), item(3), item(4)); };
    return run_device_words(
        command, {{"disconnect", [&] { c.disconnect(); }},
                  {"go and wait for arrival", wait_move},
                  {"go to position", move},
                  {"homing", [&] { c.homing(); }},
                  {"initialize", [&] { c.guarded([&c] { c.initialize(); }); }},
                  {"move to position wait for arrival", wait_move},
                  {"move to position", move},
                  {"get position", [&] { c.get_current_position(); }},
                  {"set origin", [&] { c.set_origin(); }},
                  {"send command", [&] { c.send_command(item(2)); }},
                  {"send grbl parameters", [&] { c.send_grbl_parameters_to_machine(); }},
                  {"set small step width", [&] { c.small_step_width = small_step_width_of(command); }},
                  {"small step left", [] {}},
                  {"small step right", [] {}},
                  {"wait for response", [&] { c.wait_for_response(get_integer_from_string(item(2))); }}});
}

bool GRBL_actuator::evaluate_request(const QString& request, float& number)
{
    const QString key = request.left(10).toLower();
    const Tgrbl_actuator_form& c = *grbl_control;
    if (key == QStringLiteral("position_x"))
        number = c.current_position.x;
    else if (key == QStringLiteral("position_y"))
        number = c.current_position.y;
    else if (key == QStringLiteral("position_z"))
        number = c.current_position.z;
    else if (key == QStringLiteral("error_code"))
        number = float(c.error_code);
    else
        return false;
    return true;
}
