#include "layers/measured_layers.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"

namespace measured_layers_unit {
// The orientation follows the spectra from this generation on (2.95 stored as a single is above).
constexpr long double orientation_above = 2.95L;
const QString unknown_thickness = QStringLiteral("-- unknown --");
}  // namespace measured_layers_unit

using measured_layers_unit::orientation_above;
using measured_layers_unit::unknown_thickness;

// ---- Measured coating ----

measured_coating::measured_coating(const QString& name)
    : simple_layer(name), my_data(std::make_unique<Tmeasured_coating_data>()),
      myself_inverted(std::make_unique<inverted_measured_coating>(name))
{
    type_id = layer_type::measured_coating;
    type_spec = QStringLiteral("Measured coating");
    my_data->setWindowTitle(QStringLiteral("Coating spectra"));
    myself_inverted->the_original = this;
}

measured_coating::~measured_coating() = default;

void measured_coating::divide_measured_spectra_by_100()
{
    my_data->divide_by_100();
}

float measured_coating::interpol_reflectance_top(float wavenumber) const
{
    return my_data->interpol_reflectance_top(wavenumber);
}

float measured_coating::interpol_reflectance_bottom(float wavenumber) const
{
    return my_data->interpol_reflectance_bottom(wavenumber);
}

float measured_coating::interpol_transmittance(float wavenumber) const
{
    return my_data->interpol_transmittance(wavenumber);
}

void measured_coating::update_dielectric_functions(float wavenumber, float)
{
    if (list_of_df && list_of_df->material_count() > 0)
        df_ptr = list_of_df->material_at(0);
    point_.transmittance = interpol_transmittance(wavenumber);
    point_.reflectance_top = interpol_reflectance_top(wavenumber);
    point_.reflectance_bottom = interpol_reflectance_bottom(wavenumber);
}

int32_t measured_coating::process_command(const QString& command)
{
    return my_data->process_command(command) ? 1 : 0;
}

void measured_coating::edit()
{
    my_data->show();
}

QString measured_coating::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return type_spec.text();
    case 2:
        return coating_name;
    case 3:
        return unknown_thickness;
    default:
        return QString();
    }
}

void measured_coating::names_renewed()
{
    my_data->setWindowTitle(coating_name);
    name_update();
}

bool measured_coating::accept_value(int32_t n, const QString& value)
{
    if (n == 2)
        coating_name = value;
    names_renewed();
    return true;
}

void measured_coating::store_config(QIODevice& stream)
{
    simple_layer::store_config(stream);
    my_data->setWindowTitle(coating_name);
    my_data->store_config(stream);
    if (generation_above(program_object_version, orientation_above))
        write_bool(stream, flipped);
}

void measured_coating::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    my_data->load_config(stream);
    flipped = generation_above(file_object_version, orientation_above) ? read_bool(stream) : false;
    coating_name = my_data->windowTitle();
    myself_inverted->thickness = thickness;
}

// ---- Plate and glass coating ----

Plate_measured::Plate_measured(const QString& name) : measured_coating(name)
{
    type_id = layer_type::plate_measured;
    type_spec = QStringLiteral("Plate (measured spectra)");
    my_color = 0xC0C0C0;
    thickness = 0.3f;
    myself_inverted->thickness = thickness;
    thickness_unit = QStringLiteral("mm");
    thickness_factor = 10.0f;
    text_decimals = 3;
    grid_decimals = 4;
    coherent = true;
}

QString Plate_measured::string_out(int32_t n)
{
    switch (n) {
    case 3:
        return single_to_string(thickness * thickness_factor, 12, grid_decimals) + u' ' + thickness_unit;
    case 5:
        return flipped ? QStringLiteral("Upside down") : QStringLiteral("Normal orientation");
    default:
        return measured_coating::string_out(n);
    }
}

bool Plate_measured::accept_value(int32_t n, const QString& value)
{
    float number = 0;
    if (n == 2) {
        coating_name = value;
    } else if (n == 3) {
        if (number_from_string(value, number)) {
            thickness = number / thickness_factor;
            myself_inverted->thickness = thickness;
        }
    } else if (n == 5) {
        flipped = !flipped;
    }
    names_renewed();
    coherent = true;
    return true;
}

Glass_coating::Glass_coating(const QString& name) : Plate_measured(name)
{
    type_id = layer_type::glass_coating;
    type_spec = QStringLiteral("Glass coating (measured)");
    thickness = 0.01f;
    myself_inverted->thickness = thickness;
}

QString Glass_coating::string_out(int32_t n)
{
    return n == 1 || n == 2 ? measured_coating::string_out(n) : QString();
}

// ---- Inverted twin ----

inverted_measured_coating::inverted_measured_coating(const QString& name) : simple_layer(name)
{
    type_id = layer_type::inverted_measured_coating;
    type_spec = QStringLiteral("Inverted measured coating");
}

QString inverted_measured_coating::string_out(int32_t n)
{
    switch (n) {
    case 1:
        return type_spec.text();
    case 2:
        return the_original ? the_original->coating_name : QStringLiteral("---");
    case 3:
        return unknown_thickness;
    default:
        return QString();
    }
}
