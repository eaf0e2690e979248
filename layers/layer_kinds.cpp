#include "layers/layer_kinds.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"

#include <algorithm>

namespace layer_kinds_unit {

// Repetition counts below 1 would never end the expansion of a superlattice.
int32_t at_least_one(int32_t repetitions)
{
    return std::max(repetitions, 1);
}

}  // namespace layer_kinds_unit

using layer_kinds_unit::at_least_one;

// ---- Thin film ----

thin_film::thin_film(const QString& name) : simple_layer(name)
{
    type_id = layer_type::thin_film;
    type_spec = QStringLiteral("Thin film");
    thickness = 1e-5f;
    thickness_unit = QStringLiteral("nm");
    thickness_factor = 1e7f;
    text_decimals = 1;
    grid_decimals = 1;
    fit_decimals = 1;
    shows_coherence = false;
}

bool thin_film::accept_value(int32_t n, const QString& value)
{
    float number = 0;
    const bool accepted = n == 3 && number_from_string(value, number);
    if (accepted)
        thickness = number / thickness_factor;
    name_update();
    return accepted;
}

// ---- Thick layer and screen print ----

thick_layer::thick_layer(const QString& name) : simple_layer(name)
{
    type_id = layer_type::thick_layer;
    type_spec = QStringLiteral("Thick layer");
    coherent = false;
    thickness = 0.1f;
    thickness_unit = QStringLiteral("mm");
    thickness_factor = 10.0f;
    text_decimals = 3;
    grid_decimals = 3;
    fit_decimals = 3;
    shows_coherence = false;
}

bool thick_layer::accept_value(int32_t n, const QString& value)
{
    float number = 0;
    const bool accepted = n == 3 && number_from_string(value, number);
    if (accepted)
        thickness = number / thickness_factor;
    name_update();
    return accepted;
}

screen_print::screen_print(const QString& name) : thick_layer(name)
{
    type_id = layer_type::screen_print;
    type_spec = QStringLiteral("Screen print");
    fit_decimals = 4;
}

void screen_print::edit()
{
    const float before = area_fraction;
    do {
        QString text = single_to_string(area_fraction, 10, 6);
        if (!dialogs().input_box(QStringLiteral("Screen print"), QStringLiteral("Enter area fraction :"), text)) {
            // Cancelling a repeated question must not leave the negative fraction behind.
            area_fraction = before;
            return;
        }
        area_fraction = static_cast<float>(float_from_text(text, area_fraction));
    } while (area_fraction < 0);
}

void screen_print::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 3) {
        decimals = 6;
        value = area_fraction;
    } else {
        thick_layer::get_fit_parameter(n, decimals, value);
    }
}

QString screen_print::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Thickness");
    if (n == 3)
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Area fraction");
    return thick_layer::name_of_fit_parameter(n);
}

void screen_print::set_fit_parameter(int32_t n, float value)
{
    if (n == 3)
        area_fraction = value;
    else
        thick_layer::set_fit_parameter(n, value);
}

void screen_print::load_config(QIODevice& stream)
{
    thick_layer::load_config(stream);
    area_fraction = read_single(stream);
}

void screen_print::store_config(QIODevice& stream)
{
    thick_layer::store_config(stream);
    write_single(stream, area_fraction);
}

// ---- Halfspace ----

halfspace::halfspace(const QString& name) : simple_layer(name)
{
    type_id = layer_type::halfspace;
    type_spec = QStringLiteral("Halfspace");
    thickness = 0;
}

QString halfspace::string_out(int32_t n)
{
    return n == 1 || n == 2 ? simple_layer::string_out(n) : QString();
}

void halfspace::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    fit_object::get_fit_parameter(n, decimals, value);
}

QString halfspace::name_of_fit_parameter(int32_t n)
{
    return fit_object::name_of_fit_parameter(n);
}

void halfspace::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    thickness = 0;
    read_debug_info_message(QStringLiteral("halfspace load config finished"));
}

// ---- Superlattice marks ----

begin_superlattice::begin_superlattice(const QString& name) : generic_layer(name)
{
    type_id = layer_type::begin_superlattice;
    type_spec = QStringLiteral("Begin superlattice");
}

QString begin_superlattice::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return u'_' + type_spec.text();
    case 3:
        return QStringLiteral("Repeat");
    case 4:
        return integer_to_string(no_of_repetitions, 6);
    case 5:
        return QStringLiteral("times");
    default:
        return QString();
    }
}

bool begin_superlattice::accept_value(int32_t n, const QString& value)
{
    int32_t repetitions = 0;
    const bool accepted = n == 4 && integer_from_string(value, repetitions) && repetitions <= most_repetitions;
    if (accepted) {
        no_of_repetitions = at_least_one(repetitions);
        repetitions_float = static_cast<float>(no_of_repetitions);
    }
    name_update();
    return accepted;
}

void begin_superlattice::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    if (n == 1) {
        decimals = 0;
        value = repetitions_float;
    } else {
        generic_layer::get_fit_parameter(n, decimals, value);
    }
}

QString begin_superlattice::name_of_fit_parameter(int32_t n)
{
    if (n == 1)
        return fit_parameter_prefix() + QStringLiteral(": Number of repetitions");
    return generic_layer::name_of_fit_parameter(n);
}

void begin_superlattice::set_fit_parameter(int32_t n, float value)
{
    if (n != 1)
        return;
    repetitions_float = value;
    no_of_repetitions = at_least_one(round_to_int32(value));
}

void begin_superlattice::load_config(QIODevice& stream)
{
    generic_layer::load_config(stream);
    no_of_repetitions = at_least_one(read_int32(stream));
    if (generation_above(file_object_version, 3.3L))
        repetitions_float = read_single(stream);
    else
        repetitions_float = static_cast<float>(no_of_repetitions);
}

void begin_superlattice::store_config(QIODevice& stream)
{
    generic_layer::store_config(stream);
    write_int32(stream, no_of_repetitions);
    if (generation_above(program_object_version, 3.3L))
        write_single(stream, repetitions_float);
}

end_superlattice::end_superlattice(const QString& name) : generic_layer(name)
{
    type_id = layer_type::end_superlattice;
    type_spec = QStringLiteral("End superlattice");
}

QString end_superlattice::string_out(int32_t n)
{
    return n == 1 ? u'_' + type_spec.text() : QString();
}

// ---- Variable thickness and thickness averaging ----

var_thick_layer::var_thick_layer(const QString& name) : simple_layer(name), grid_unit(QStringLiteral(" micron"))
{
    type_id = layer_type::variable_thickness;
    type_spec = QStringLiteral("Variable thickness");
}

QString var_thick_layer::string_out(int32_t n)
{
    switch (n) {
    case 1:
    case 2:
        return simple_layer::string_out(n);
    case 3:
        return single_to_string(thickness * thickness_factor, 12, grid_decimals) + grid_unit;
    case 4:
        return single_to_string(thickness_variation * thickness_factor, 12, grid_decimals) + grid_unit;
    case 6:
        return integer_to_string(profile, 2);
    default:
        return QString();
    }
}

bool var_thick_layer::accept_value(int32_t n, const QString& value)
{
    float number = 0;
    if (n == 2) {
        coherent = !coherent;
    } else if (number_from_string(value, number)) {
        if (n == 3)
            thickness = number / thickness_factor;
        else if (n == 4)
            thickness_variation = number / thickness_factor;
        else if (n == 6)
            profile = round_to_int32(number);
    }
    name_update();
    return true;
}

void var_thick_layer::get_fit_parameter(int32_t n, int32_t& decimals, float& value)
{
    switch (n) {
    case 1:
        decimals = fit_decimals;
        value = thickness * thickness_factor;
        break;
    case 2:
        decimals = fit_decimals;
        value = thickness_variation * thickness_factor;
        break;
    case 3:
        get_range_parameter(decimals, value);
        break;
    default:
        break;
    }
}

QString var_thick_layer::name_of_fit_parameter(int32_t n)
{
    switch (n) {
    case 1:
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Thickness");
    case 2:
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Thickness variation");
    case 3:
        return fit_parameter_prefix() + material_part() + QStringLiteral(": Thickness fluctuation");
    default:
        return fit_object::name_of_fit_parameter(n);
    }
}

void var_thick_layer::set_fit_parameter(int32_t n, float value)
{
    if (n == 1)
        thickness = value / thickness_factor;
    else if (n == 2)
        thickness_variation = value / thickness_factor;
    else if (n == 3)
        set_range_parameter(value);
}

void var_thick_layer::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    thickness_variation = read_single(stream);
    profile = read_int32(stream);
}

void var_thick_layer::store_config(QIODevice& stream)
{
    simple_layer::store_config(stream);
    write_single(stream, thickness_variation);
    write_int32(stream, profile);
}

thickness_averaging::thickness_averaging(const QString& name) : var_thick_layer(name)
{
    type_id = layer_type::thickness_averaging;
    type_spec = QStringLiteral("Thickness averaging");
    thickness_variation = 5e-6f;
    profile = 2;
    thickness_unit = QStringLiteral("nm");
    grid_unit = QStringLiteral(" nm");
    thickness_factor = 1e7f;
    text_decimals = 1;
}
