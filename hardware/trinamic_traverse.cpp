/*
 * Presents the control window of a stepper module as a device that delivers no spectra and is
 * driven by text commands, numeric requests and a stored configuration. The window holds the
 * working state, such as positions, port index, speeds and error code; the functions here
 * translate to and from it. A command is matched against the object's name, then against a table
 * of device words, and last against the OPC words, which send a value out through the engine.
 * Storing and loading have to go through the same fields in the same order. Loading and editing
 * both end by initializing the window with the new settings.
 */
#include "hardware/trinamic_traverse.h"

#include "acquire/engine_main_window.h"
#include "acquire/spectrometer_list.h"
#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "hardware/device_words.h"
#include "hardware/serial_controller_window.h"

#include <QComboBox>
#include <QLineEdit>

namespace {
namespace trinamic_traverse_unit {

// The blocks of the stream by the generation above which they are present.
constexpr long double sensor_settings_above = 4.23L;
constexpr long double glass_conversion_above = 4.24L;
constexpr long double opc_client_above = 4.5L;
constexpr long double opc_tags_above = 4.52L;
constexpr long double search_threshold_above = 4.62L;

}  // namespace trinamic_traverse_unit
}  // namespace

// The window is created without a Qt parent, so window_ is its only owner and no parent widget can
// delete it a second time.
trinamic_traverse::trinamic_traverse(QWidget* parent_window)
    : generic_spectrometer(parent_window), window_(std::make_unique<Ttrinamic_control_form>())
{
    type_spec.assign(QStringLiteral("Trinamic traverse"));
    object_name = QStringLiteral("Trinamic traverse");
    no_spectra = 0;
    ellipsometry = false;
    required_object_generation = 4.21f;
}

trinamic_traverse::~trinamic_traverse() = default;

// The list passed in is not used: the window gets the engine's own list, in which it looks up the
// colour sensor. Without an engine its pointer stays as it was.
void trinamic_traverse::set_spectrometer_list(nv_spectrometer_list&)
{
    if (the_boss)
        window_->my_spectrometer_list = &the_boss->the_spectrometers();
}

// Evaluates what follows a command word of word_length characters, skipping one separator as well.
// For "move to position 1200" the length is 16, so the text from index 17, "1200", goes to the
// engine, which can also resolve a name. Without an engine the result is 0.
float trinamic_traverse::number_after(const QString& command, qsizetype word_length) const
{
    const QString rest = command.mid(word_length + 1).trimmed();
    const long double value = the_boss ? the_boss->value_from_name(rest) : 0.0L;
    return float(value);
}

// Handles "word, tag" commands; false means that the word is none of the OPC words. A known word
// gives true even without an engine, when nothing is sent.
bool trinamic_traverse::opc_send(const QString& command)
{
    Ttrinamic_control_form& w = *window_;
    const QString word = item_from_string_comma(command, 1);
    const QString tag = item_from_string_comma(command, 2).trimmed().toLower();
    const QString client = w.opc_client_edit->text();
    engine_main_window* engine = the_boss;
    const auto send_integer = [&](int32_t value) {
        if (engine)
            engine->opc_send_integer(client, tag, value);
    };
    // The tag receives whole millimetres, so 12.6 is sent as 13. The position is read before
    // send_integer checks for an engine.
    if (word == u"opc send position")
        send_integer(module_step(w.get_position_mm()));
    else if (word == u"opc send status") {
        if (engine)
            engine->opc_send_boolean(client, tag, w.ready_flag);
    } else if (word == u"opc send error code")
        send_integer(w.error_code);
    else if (word == u"opc send warning")
        send_integer(int32_t(w.warning));
    else if (word == u"opc send activity")
        send_integer(int32_t(w.activity));
    else
        return false;
    return true;
}

// False for another object's name or an unknown command. The table's actions return nothing, so a
// refused move shows in the window's error_code and not in this result.
bool trinamic_traverse::object_command(const QString& object, const QString& command)
{
    if (object.trimmed().toLower() != name().trimmed().toLower())
        return false;
    Ttrinamic_control_form& w = *window_;
    const QString text = command.trimmed().toLower();
    // The lengths passed below must equal those of their command words. Values are rounded to
    // whole numbers, halves to even, for glass positions too: 12.5 mm becomes 12. As the result is
    // a float, steps beyond 16777216 are no longer all exact.
    const auto whole_number_after = [&](qsizetype length) { return float(module_step(number_after(text, length))); };
    const std::vector<device_word> words{
        {"set speed",
         [&] {
             // The value takes the same way as a typed one: set_speed reads it from the edit, and
             // text that is no whole number leaves the stored speed unchanged.
             w.speed_edit->setText(item_from_string_comma(text, 2).trimmed());
             w.set_speed();
         }},
        {"set acceleration",
         [&] {
             w.acceleration_edit->setText(item_from_string_comma(text, 2).trimmed());
             w.set_acceleration();
         }},
        {"move to position", [&] { w.move_to_position(whole_number_after(16)); }},
        {"move to glass position and wait", [&] { w.move_to_glass_position_and_wait(whole_number_after(31)); }},
        {"move to glass position", [&] { w.move_to_glass_position(whole_number_after(22)); }},
        {"move to dark position", [&] { w.move_to_position(w.dark_position); }},
        {"move to home position", [&] { w.move_to_position(w.home_position); }},
        {"move to reference position", [&] { w.move_to_position(w.reference_position); }},
        {"find origin",
         [&] {
             // The controls of an axis with an origin are enabled only after a successful search;
             // moves are refused until the origin has been searched.
             if (w.find_origin())
                 w.set_ready_state();
         }},
        {"wait for position reached",
         [&] { w.wait_for_position_reached(Ttrinamic_control_form::move_wait_ms, Ttrinamic_control_form::wait_period_ms); }},
        {"edit", [&] { edit(); }},
    };
    return run_device_words(text, words) || opc_send(text);
}

bool trinamic_traverse::evaluate_request(const QString& request, float& number)
{
    Ttrinamic_control_form& w = *window_;
    const QString key = request.toLower();
    // Keys match by their beginning, so "position function" has to be tested before plain
    // "position", which would otherwise answer it with millimetres.
    if (key.startsWith(QLatin1String("position_mm")))
        number = w.get_position_mm();
    else if (key.startsWith(QLatin1String("error_code")))
        number = float(w.error_code);
    else if (key.startsWith(QLatin1String("position function")))
        number = w.position_function_value();
    else if (key.startsWith(QLatin1String("position")))
        number = w.get_position_mm();
    else if (key.startsWith(QLatin1String("commport"))) {
        // The answer counts ports from 1: index 0 gives 1, and an empty selection, index -1, gives
        // 0. The request also updates the stored index.
        w.comm_port_index = w.CbCOM->currentIndex();
        number = float(w.comm_port_index + 1);
    } else
        return false;
    return true;
}

// Writes the fields in exactly the order in which load_config reads them; the stream carries no
// field names here, so a change on one side needs the same change on the other.
void trinamic_traverse::store_config(QIODevice& stream)
{
    using namespace trinamic_traverse_unit;
    generic_spectrometer::store_config(stream);
    Ttrinamic_control_form& w = *window_;
    // Text still standing in the edits has to reach the fields first, or the old values would be
    // stored.
    w.controls_to_parameters();
    write_single(stream, w.home_position);
    write_single(stream, w.dark_position);
    write_single(stream, w.reference_position);
    write_single(stream, w.user_position);
    write_int32(stream, w.comm_port_index);
    write_uint32(stream, w.max_positioning_speed);
    write_uint32(stream, w.max_positioning_acceleration);
    // The thresholds rise from block to block, so later blocks only follow earlier ones.
    // Generation 4.3, for example, has the sensor settings and the glass conversion but none of
    // the OPC or search threshold data.
    if (generation_above(program_object_version, sensor_settings_above)) {
        write_single(stream, w.position_range);
        save_string_to_stream(w.color_sensor_name, stream);
        write_single(stream, w.position_reference_value);
        write_single(stream, w.sensor_intensity_threshold);
    }
    if (generation_above(program_object_version, glass_conversion_above)) {
        write_single(stream, w.glass_position_mm_factor);
        write_single(stream, w.glass_position_mm_offset);
    }
    // The client name has no field of its own in the window; the edit is its storage, here and
    // when loading.
    if (generation_above(program_object_version, opc_client_above))
        save_string_to_stream(w.opc_client_edit->text(), stream);
    if (generation_above(program_object_version, opc_tags_above)) {
        save_string_to_stream(w.opc_tag_error_code, stream);
        save_string_to_stream(w.opc_tag_position, stream);
        save_string_to_stream(w.opc_tag_ready, stream);
    }
    if (generation_above(program_object_version, search_threshold_above))
        write_single(stream, w.search_threshold);
}

void trinamic_traverse::load_config(QIODevice& stream)
{
    using namespace trinamic_traverse_unit;
    generic_spectrometer::load_config(stream);
    Ttrinamic_control_form& w = *window_;
    w.home_position = read_single(stream);
    w.dark_position = read_single(stream);
    w.reference_position = read_single(stream);
    w.user_position = read_single(stream);
    // The port index comes from outside the program, so it is checked before it is used to select
    // a port.
    w.comm_port_index = checked_port_index(read_int32(stream));
    w.max_positioning_speed = read_uint32(stream);
    w.max_positioning_acceleration = read_uint32(stream);
    // Defaults go in before the optional blocks, so that loading an older stream into a used
    // window does not keep these settings from the previous configuration.
    w.position_range = Ttrinamic_control_form::default_position_range;
    w.color_sensor_name = QString::fromLatin1(Ttrinamic_control_form::default_color_sensor_name);
    w.position_reference_value = Ttrinamic_control_form::default_position_reference_value;
    w.sensor_intensity_threshold = Ttrinamic_control_form::default_sensor_intensity_threshold;
    w.glass_position_mm_factor = Ttrinamic_control_form::default_glass_position_mm_factor;
    w.glass_position_mm_offset = Ttrinamic_control_form::default_glass_position_mm_offset;
    w.search_threshold = 0.0f;
    // Here the generation of the file decides, not that of the program as when storing, because
    // the blocks present depend on what wrote the stream.
    if (generation_above(file_object_version, sensor_settings_above)) {
        w.position_range = read_single(stream);
        load_string_from_stream(w.color_sensor_name, stream);
        w.position_reference_value = read_single(stream);
        w.sensor_intensity_threshold = read_single(stream);
    }
    if (generation_above(file_object_version, glass_conversion_above)) {
        w.glass_position_mm_factor = read_single(stream);
        w.glass_position_mm_offset = read_single(stream);
    }
    if (generation_above(file_object_version, opc_client_above)) {
        QString client;
        load_string_from_stream(client, stream);
        w.opc_client_edit->setText(client);
    }
    if (generation_above(file_object_version, opc_tags_above)) {
        load_string_from_stream(w.opc_tag_error_code, stream);
        load_string_from_stream(w.opc_tag_position, stream);
        load_string_from_stream(w.opc_tag_ready, stream);
    }
    if (generation_above(file_object_version, search_threshold_above))
        w.search_threshold = read_single(stream);
    // The controls must show the loaded values before initialize runs, since later steps such as
    // set_speed and store_config read from the controls.
    w.parameters_to_controls();
    w.initialize();
}

// The result of the dialog is not looked at, so the edits are taken over however the window was
// closed, and the module is initialized again each time.
void trinamic_traverse::edit()
{
    window_->parameters_to_controls();
    run_modal(*window_);
    window_->controls_to_parameters();
    window_->initialize();
}

// The caller gets a plain pointer that is valid only as long as this object lives, and must not
// delete it.
QWidget* trinamic_traverse::get_subobject()
{
    return window_.get();
}

QString trinamic_traverse::name_of_spectrum(int32_t) const
{
    return QString();
}
