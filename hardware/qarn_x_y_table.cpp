#include "hardware/qarn_x_y_table.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/stream_string.h"
#include "hardware/device_words.h"

#include <QComboBox>
#include <QLineEdit>

QARN_x_y_table::QARN_x_y_table(QWidget* parent_window)
    : serial_motion_device(QStringLiteral("QARN x-y-table"), QStringLiteral("QARN table"), 5.17f, parent_window)
{
}

QARN_x_y_table::~QARN_x_y_table() = default;

void QARN_x_y_table::store_config(QIODevice& stream)
{
    generic_spectrometer::store_config(stream);
    Tqarn_x_y_table_form& c = *table_control;
    c.controls_to_parameters();
    write_single(stream, c.home_position_x);
    write_single(stream, c.home_position_y);
    write_single(stream, c.dark_position_x);
    write_single(stream, c.dark_position_y);
    write_single(stream, c.reference_position_x);
    write_single(stream, c.reference_position_y);
    write_int32(stream, c.comm_port_index);
    write_int32(stream, c.max_positioning_speed);
    write_int32(stream, c.max_positioning_acceleration);
    save_string_to_stream(c.color_sensor_x_name, stream);
    save_string_to_stream(c.color_sensor_y_name, stream);
    for (float value : {c.sensor_x_intensity_threshold, c.sensor_y_intensity_threshold, c.position_range_x,
                        c.position_range_y, c.search_x_threshold, c.search_y_threshold, c.position_x_minimum,
                        c.position_y_minimum, c.position_x_maximum, c.position_y_maximum,
                        c.glass_position_x_mm_factor, c.glass_position_y_mm_factor, c.glass_position_x_mm_offset,
                        c.glass_position_y_mm_offset})
        write_single(stream, value);
    c.store_opc_tags(stream);
}

void QARN_x_y_table::load_config(QIODevice& stream)
{
    generic_spectrometer::load_config(stream);
    Tqarn_x_y_table_form& c = *table_control;
    c.home_position_x = read_single(stream);
    c.home_position_y = read_single(stream);
    c.dark_position_x = read_single(stream);
    c.dark_position_y = read_single(stream);
    c.reference_position_x = read_single(stream);
    c.reference_position_y = read_single(stream);
    const int32_t index = read_int32(stream);
    c.comm_port_index = checked_port_index(index);
    c.max_positioning_speed = read_int32(stream);
    c.max_positioning_acceleration = read_int32(stream);
    load_string_from_stream(c.color_sensor_x_name, stream);
    load_string_from_stream(c.color_sensor_y_name, stream);
    for (float* value : {&c.sensor_x_intensity_threshold, &c.sensor_y_intensity_threshold, &c.position_range_x,
                         &c.position_range_y, &c.search_x_threshold, &c.search_y_threshold, &c.position_x_minimum,
                         &c.position_y_minimum, &c.position_x_maximum, &c.position_y_maximum,
                         &c.glass_position_x_mm_factor, &c.glass_position_y_mm_factor, &c.glass_position_x_mm_offset,
                         &c.glass_position_y_mm_offset})
        *value = read_single(stream);
    c.load_opc_tags(stream);
    c.parameters_to_controls();
}

void QARN_x_y_table::edit()
{
    table_control->parameters_to_controls();
    run_modal(*table_control);
    table_control->controls_to_parameters();
}

bool QARN_x_y_table::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    Tqarn_x_y_table_form& c = *table_control;
    const auto item = [&command](int n) { return item_from_string_comma(command, n); };
    const auto wait_move = [&] { c.go_to_user_position_as_strings_and_wait_for_arrival(item(2), item(3)); };
    const auto move = [&] { c.go_to_user_position_as_strings(item(2), item(3)); };
    return run_device_words(command, {{"go and wait for arrival", wait_move},
                                      {"go to position", move},
                                      {"homing", [&] { c.homing(); }},
                                      {"move to position wait for arrival", wait_move},
                                      {"move to position", move},
                                      {"get position", [&] { c.get_current_position(); }},
                                      {"send command", [&] { c.send_command(item(2)); }},
                                      {"set small step width", [&] { c.small_step_width = small_step_width_of(command); }},
                                      {"small step left", [&] { c.small_step_left(); }},
                                      {"small step right", [&] { c.small_step_right(); }},
                                      {"small step up", [&] { c.small_step_up(); }},
                                      {"small step down", [&] { c.small_step_down(); }},
                                      {"wait for response", [&] { c.wait_for_response(get_integer_from_string(item(2))); }}});
}

bool QARN_x_y_table::evaluate_request(const QString& request, float& number)
{
    const Tqarn_x_y_table_form& c = *table_control;
    return answer_x_y_request(request, c.current_position_x, c.current_position_y, c.user_position_x(),
                              c.user_position_y(), c.error_code, number);
}
