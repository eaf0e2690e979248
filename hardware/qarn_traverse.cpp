#include "hardware/qarn_traverse.h"

#include "acquire/engine_main_window.h"
#include "acquire/spectrometer_list.h"
#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/text_items.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi.h"
#include "objects/fields/generic_xy_field.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {
namespace qarn_traverse_unit {

constexpr long double sensor_settings_from = 5.19L;
constexpr long double position_data_from = 5.21L;
constexpr float older_function_threshold = 0.5f;
constexpr float older_intensity_threshold = 30000.0f;
constexpr uint32_t older_total_step_range = 6000;
constexpr int32_t older_minimum = -3000;
constexpr int32_t older_maximum = 3000;

// The formula after the command word and one separator, rounded; none (with a message) when it
// gives no whole number of 32 bits.
std::optional<int32_t> argument(const QString& device, const QString& command, qsizetype word_length)
{
    const QString formula = command.mid(word_length + 1).trimmed();
    const long double value = std::nearbyint(funktionsberechnung_aus_string(formula));
    if (!std::isfinite(value) || value < std::numeric_limits<int32_t>::min()
        || value > std::numeric_limits<int32_t>::max()) {
        show_message(QStringLiteral("%1: \"%2\" gives no position.").arg(device, formula));
        return std::nullopt;
    }
    return int32_t(value);
}

}  // namespace qarn_traverse_unit
}  // namespace

qarn_traverse::qarn_traverse(QWidget* parent_window)
    : qarn_device(QStringLiteral("QARN traverse"), 0, 4.02f, parent_window),
      the_control(window_of_this_device<Ttraverse_control>(parent_window))
{
    run_guarded(*the_control, [this] { the_control->FormCreate(); });
}

qarn_traverse::~qarn_traverse() = default;

void qarn_traverse::set_spectrometer_list(nv_spectrometer_list&)
{
    if (!the_boss)
        return;
    the_control->keldo = the_boss;
    the_control->my_spectrometer_list = &the_boss->the_spectrometers();
}

void qarn_traverse::store_config(QIODevice& stream)
{
    using namespace qarn_traverse_unit;
    generic_spectrometer::store_config(stream);
    Ttraverse_control& c = *the_control;
    c.controls_to_parameters();
    store_connection_and_motion(c, stream);
    write_uint32(stream, c.max_position);
    write_uint32(stream, c.dark_position);
    write_uint32(stream, c.reference_position);
    write_single(stream, c.mm_per_step);
    write_int32(stream, c.number_of_sample_positions);
    for (int32_t i = 0; i < c.number_of_sample_positions; ++i)
        write_int32(stream, c.sample_position.at(size_t(i)));
    if (generation_at_least(program_object_version, sensor_settings_from)) {
        save_string_to_stream(c.color_sensor_name, stream);
        write_single(stream, c.color_sensor_function_threshold);
        write_single(stream, c.color_sensor_intensity_threshold);
        write_uint32(stream, c.total_step_range);
        write_int32(stream, c.step_range_minimum);
        write_int32(stream, c.step_range_maximum);
    }
    if (generation_at_least(program_object_version, position_data_from))
        c.the_position_data().store_config(stream);
}

void qarn_traverse::load_config(QIODevice& stream)
{
    using namespace qarn_traverse_unit;
    generic_spectrometer::load_config(stream);
    Ttraverse_control& c = *the_control;
    load_connection_and_motion(c, stream);
    c.max_position = read_uint32(stream);
    c.dark_position = read_uint32(stream);
    c.reference_position = read_uint32(stream);
    c.mm_per_step = read_single(stream);
    const int32_t count = read_int32(stream);
    check_stream_count(stream, count, 4);
    c.number_of_sample_positions = count;
    c.sample_position.assign(size_t(c.number_of_sample_positions), 0);
    for (int32_t& position : c.sample_position)
        position = read_int32(stream);
    c.color_sensor_name.clear();
    c.color_sensor_function_threshold = older_function_threshold;
    c.color_sensor_intensity_threshold = older_intensity_threshold;
    c.total_step_range = older_total_step_range;
    c.step_range_minimum = older_minimum;
    c.step_range_maximum = older_maximum;
    if (generation_at_least(file_object_version, sensor_settings_from)) {
        load_checked_string(c.color_sensor_name, stream);
        c.color_sensor_function_threshold = read_single(stream);
        c.color_sensor_intensity_threshold = read_single(stream);
        c.total_step_range = read_uint32(stream);
        c.step_range_minimum = read_int32(stream);
        c.step_range_maximum = read_int32(stream);
    }
    c.position_data.reset();
    if (generation_at_least(file_object_version, position_data_from))
        c.the_position_data().load_config(stream);
    else
        c.the_position_data();
    c.parameters_to_controls();
    run_loading(c, name(), [&c] { c.initialize(); });
}

void qarn_traverse::edit()
{
    the_control->setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (!edit_window(*the_control))
        return;
    Ttraverse_control& c = *the_control;
    run_guarded(c, [&c] {
        c.controls_to_parameters();
        c.initialize();
    });
}

QString qarn_traverse::name_of_spectrum(int32_t) const
{
    return QString();
}

QWidget* qarn_traverse::get_subobject()
{
    return the_control.get();
}

bool qarn_traverse::object_command(const QString& object, const QString& command)
{
    using qarn_traverse_unit::argument;
    if (!addressed(object))
        return false;
    const QString text = command.trimmed().toLower();
    Ttraverse_control& c = *the_control;
    // A command word with the action its argument (if it takes one) is given to.
    struct command_word {
        const char* word;
        bool whole;
        std::function<void(int32_t)> action;
        bool takes_argument = false;
    };
    const std::vector<command_word> words{
        {"move up", true, [&c](int32_t) { c.move_up(); }},
        {"move down", true, [&c](int32_t) { c.move_down(); }},
        {"move to position data maximum", false,
         [&c, this](int32_t) {
             const nv_generic_xy_field& data = c.the_position_data();
             if (c.go_to_wait_until_position_reached(int32_t(std::nearbyint(data.maximum_position()))) && the_boss) {
                 the_boss->update_data();
                 the_boss->update_plot();
             }
         }},
        {"move to position wait until arrived", false, [&c](int32_t p) { c.go_to_wait_until_position_reached(p); }, true},
        {"move to position", false, [&c](int32_t p) { c.go_to(p); }, true},
        {"move to mm", false, [&c](int32_t mm) { c.go_to_mm(mm); }, true},
        {"move to dark position", true, [&c](int32_t) { c.go_to(int32_t(c.dark_position)); }},
        {"move to home position", true, [&c](int32_t) { c.go_to(0); }},
        {"move to reference position", true, [&c](int32_t) { c.go_to(int32_t(c.reference_position)); }},
        {"disable motor", true, [&c](int32_t) { c.disable_motor(); }},
    };
    for (const command_word& known : words) {
        const QLatin1String word(known.word);
        if (known.whole ? text != word : !text.startsWith(word))
            continue;
        int32_t value = 0;
        if (known.takes_argument) {
            const std::optional<int32_t> given = argument(name(), text, word.size());
            if (!given)
                return false;
            value = *given;
        }
        return run_guarded(c, [&known, value] { known.action(value); });
    }
    if (text.startsWith(u"autofocus")) {
        const QString camera = item_from_string_blank(text, 2);
        const int32_t mode = integer_from_string_null_as_default(item_from_string_blank(text, 3));
        return run_guarded(c, [&c, &camera, mode] { c.autofocus(camera, mode); });
    }
    return false;
}

bool qarn_traverse::evaluate_request(const QString& request, float& number)
{
    const QString text = request.toLower();
    Ttraverse_control& c = *the_control;
    if (text.startsWith(u"position data maximum")) {
        number = c.the_position_data().maximum();
        return true;
    }
    float value = 0.0f;
    if (text.startsWith(u"position_mm")) {
        if (!run_guarded(c, [&] { value = c.position_in_mm(); }))
            return false;
    } else if (text.startsWith(u"position")) {
        if (!run_guarded(c, [&] { value = float(c.current_position()); }))
            return false;
    } else {
        return false;
    }
    number = value;
    return true;
}

generic_keldo_object* qarn_traverse::traverse_position_data()
{
    return the_control->position_data.get();
}
