#include "hardware/micos_corvus_x_y_table.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "hardware/device_words.h"

#include <QLineEdit>

namespace {
namespace micos_corvus_unit {

constexpr long double sensor_block_above = 4.23L;
constexpr long double glass_block_above = 4.24L;
constexpr long double opc_client_above = 4.50L;
constexpr long double opc_tags_above = 4.52L;
constexpr long double search_threshold_above = 4.62L;
constexpr long double user_origin_above = 4.82L;

}  // namespace micos_corvus_unit
}  // namespace

micos_corvus_x_y_table::micos_corvus_x_y_table(QWidget* parent_window)
    : serial_motion_device(QStringLiteral("Micos corvus x-y-table"), QStringLiteral("MICOS x-y-table"), 4.77f, parent_window)
{
}

micos_corvus_x_y_table::~micos_corvus_x_y_table() = default;

void micos_corvus_x_y_table::store_config(QIODevice& stream)
{
    using namespace micos_corvus_unit;
    generic_spectrometer::store_config(stream);
    Tcorvus_control_form& c = *corvus_control;
    c.controls_to_parameters();
    write_single(stream, c.home_position);
    write_single(stream, c.dark_position);
    write_single(stream, c.reference_position);
    write_single(stream, c.user_position);
    write_int32(stream, c.comm_port_index);
    write_int32(stream, c.max_positioning_speed);
    write_int32(stream, c.max_positioning_acceleration);
    const auto above = [](long double g) { return generation_above(program_object_version, g); };
    if (above(sensor_block_above)) {
        write_single(stream, c.position_range);
        save_string_to_stream(c.color_sensor_name, stream);
        write_single(stream, c.position_reference_value);
        write_single(stream, c.sensor_intensity_threshold);
    }
    if (above(glass_block_above)) {
        write_single(stream, c.glass_position_mm_factor);
        write_single(stream, c.glass_position_mm_offset);
    }
    if (above(opc_client_above))
        save_string_to_stream(c.opc_client_edit->text(), stream);
    if (above(opc_tags_above)) {
        save_string_to_stream(c.opc_tag_error_code, stream);
        save_string_to_stream(c.opc_tag_position, stream);
        save_string_to_stream(c.opc_tag_ready, stream);
    }
    if (above(search_threshold_above))
        write_single(stream, c.search_threshold);
    if (above(user_origin_above)) {
        write_single(stream, c.user_origin_x);
        write_single(stream, c.user_origin_y);
    }
}

void micos_corvus_x_y_table::load_config(QIODevice& stream)
{
    using namespace micos_corvus_unit;
    generic_spectrometer::load_config(stream);
    Tcorvus_control_form& c = *corvus_control;
    c.home_position = read_single(stream);
    c.dark_position = read_single(stream);
    c.reference_position = read_single(stream);
    c.user_position = read_single(stream);
    c.comm_port_index = checked_port_index(read_int32(stream));
    c.max_positioning_speed = read_int32(stream);
    c.max_positioning_acceleration = read_int32(stream);
    const auto above = [](long double g) { return generation_above(file_object_version, g); };
    c.position_range = 400000.0f;
    c.color_sensor_name = QStringLiteral("cs");
    c.position_reference_value = 0.5f;
    c.sensor_intensity_threshold = 5000.0f;
    c.glass_position_mm_factor = 0.00390625f;
    c.glass_position_mm_offset = 1000.0f;
    if (above(sensor_block_above)) {
        c.position_range = read_single(stream);
        load_string_from_stream(c.color_sensor_name, stream);
        c.position_reference_value = read_single(stream);
        c.sensor_intensity_threshold = read_single(stream);
    }
    if (above(glass_block_above)) {
        c.glass_position_mm_factor = read_single(stream);
        c.glass_position_mm_offset = read_single(stream);
    }
    if (above(opc_client_above)) {
        QString client;
        load_string_from_stream(client, stream);
        c.opc_client_edit->setText(client);
    }
    if (above(opc_tags_above)) {
        load_string_from_stream(c.opc_tag_error_code, stream);
        load_string_from_stream(c.opc_tag_position, stream);
        load_string_from_stream(c.opc_tag_ready, stream);
    }
    if (above(search_threshold_above))
        c.search_threshold = read_single(stream);
    if (above(user_origin_above)) {
        c.user_origin_x = read_single(stream);
        c.user_origin_y = read_single(stream);
    }
    c.parameters_to_controls();
    c.guarded([&c] { c.initialize(); });
}

void micos_corvus_x_y_table::edit()
{
    Tcorvus_control_form& c = *corvus_control;
    c.parameters_to_controls();
    run_modal(c);
    c.controls_to_parameters();
    c.guarded([&c] { c.initialize(); });
}

bool micos_corvus_x_y_table::object_command(const QString& object, const QString& command)
{
    if (!addressed(object))
        return false;
    Tcorvus_control_form& c = *corvus_control;
    const auto item = [&command](int n) { return item_from_string_comma(command, n); };
    return run_device_words(command,
                            {{"set speed",
                              [&] {
                                  c.speed_edit->setText(item(2));
                                  c.set_speed();
                              }},
                             {"set acceleration",
                              [&] {
                                  c.acceleration_edit->setText(item(2));
                                  c.set_acceleration();
                              }},
                             {"go to user position", [&] { c.go_to_user_position_as_string(item(2)); }},
                             {"get position", [&] { c.get_current_position(); }},
                             {"send command", [&] { c.send_command(item(2)); }},
                             {"wait for response", [&] { c.wait_for_response(get_integer_from_string(item(2))); }}},
                            true);
}

bool micos_corvus_x_y_table::evaluate_request(const QString& request, float& number)
{
    const Tcorvus_control_form& c = *corvus_control;
    return answer_x_y_request(request, c.current_position_x, c.current_position_y, c.user_position_x(),
                              c.user_position_y(), c.error_code, number);
}
