#include "hardware/qarn_linear_actuator.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/stream_string.h"
#include "hardware/device_words.h"

QARN_linear_actuator::QARN_linear_actuator(QWidget* parent_window)
    : serial_motion_device(QStringLiteral("QARN linear actuator"), QStringLiteral("QARN drive"), 5.22f, parent_window)
{
}

QARN_linear_actuator::~QARN_linear_actuator() = default;

void QARN_linear_actuator::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    Tqarn_linear_actuator_form& c = *actuator_control;
    c.controls_to_parameters();
    write_int32(stream, c.move_direction);
    write_single(stream, c.home_position);
    write_single(stream, c.dark_position);
    write_single(stream, c.reference_position);
    write_int32(stream, c.comm_port_index);
    write_int32(stream, c.max_positioning_speed);
    write_int32(stream, c.max_positioning_acceleration);
    save_string_to_stream(c.color_sensor_name, stream);
    for (float value : {c.sensor_intensity_threshold, c.position_range, c.search_threshold, c.position_minimum,
                        c.position_maximum, c.glass_position_mm_factor, c.glass_position_mm_offset})
        write_single(stream, value);
    c.store_opc_tags(stream);
}

void QARN_linear_actuator::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    Tqarn_linear_actuator_form& c = *actuator_control;
    c.move_direction = std::clamp(read_int32(stream), 1, 3);
    c.home_position = read_single(stream);
    c.dark_position = read_single(stream);
    c.reference_position = read_single(stream);
    const int32_t index = read_int32(stream);
    c.comm_port_index = checked_port_index(index);
    c.max_positioning_speed = read_int32(stream);
    c.max_positioning_acceleration = read_int32(stream);
    load_string_from_stream(c.color_sensor_name, stream);
    for (float* value : {&c.sensor_intensity_threshold, &c.position_range, &c.search_threshold, &c.position_minimum,
                         &c.position_maximum, &c.glass_position_mm_factor, &c.glass_position_mm_offset})
        *value = read_single(stream);
    c.load_opc_tags(stream);
    c.parameters_to_controls();
}

void QARN_linear_actuator::edit()
{
    actuator_control->parameters_to_controls();
    run_modal(*actuator_control);
    actuator_control->controls_to_parameters();
}

bool QARN_linear_actuator::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    Tqarn_linear_actuator_form& c = *actuator_control;
    const auto item = [&command](int n) { return item_from_string_comma(command, n); };
    const auto move = [&] { c.go_to_user_position_as_strings_and_wait_for_arrival(item(2)); };
    return run_device_words(command, {{"go and wait for arrival", move},
                                      {"go to position", move},
                                      {"homing", [&] { c.homing(); }},
                                      {"initialize", [&] { c.guarded([&c] { c.initialize(); }); }},
                                      {"move to position wait for arrival", move},
                                      {"move to position", move},
                                      {"get position", [&] { c.get_current_position(); }},
                                      {"send command", [&] { c.send_command(item(2)); }},
                                      {"set small step width", [&] { c.small_step_width = small_step_width_of(command); }},
                                      {"small step left", [&] { c.small_step_left(); }},
                                      {"small step right", [&] { c.small_step_right(); }},
                                      {"wait for response", [&] { c.wait_for_response(get_integer_from_string(item(2))); }}});
}

bool QARN_linear_actuator::evaluate_request(const QString& request, float& number)
{
    const QString key = request.toLower();
    const Tqarn_linear_actuator_form& c = *actuator_control;
    if (key.startsWith(QStringLiteral("position_mm")))
        number = c.current_position;
    else if (key.startsWith(QStringLiteral("user_position_mm")))
        number = c.user_position();
    else if (key.startsWith(QStringLiteral("error_code")))
        number = float(c.error_code);
    else
        return false;
    return true;
}
