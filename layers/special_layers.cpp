#include "layers/special_layers.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/type_name.h"

// ---- Scattering layer ----

scattering_layer::scattering_layer(const QString& name)
    : simple_layer(name), scattering_properties(std::make_unique<nv_KM_scatterer>(QStringLiteral("KM scatterer")))
{
    type_id = layer_type::scattering_layer;
    type_spec = QStringLiteral("Scattering layer");
    coherent = false;
    required_object_generation = 3.56f;
}

bool scattering_layer::accept_value(int32_t n, const QString& value)
{
    if (n == 2) {
        show_message(QStringLiteral(
            "Scattering layers must be incoherent at present - sorry, you cannot change this option."));
        return true;
    }
    return simple_layer::accept_value(n, value);
}

void scattering_layer::update_dielectric_functions(float wavenumber, float angle_of_incidence)
{
    simple_layer::update_dielectric_functions(wavenumber, angle_of_incidence);
    scattering_properties->interpol(wavenumber, km_absorption, km_scattering);
}

void scattering_layer::edit()
{
    scattering_properties->show();
}

void scattering_layer::store_config(QIODevice& stream)
{
    simple_layer::store_config(stream);
    write_bytes(stream, scattering_properties->type_spec.bytes.data(),
                qint64(scattering_properties->type_spec.bytes.size()));
    scattering_properties->store_config(stream);
}

void scattering_layer::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    type_name skipped;
    read_bytes(stream, skipped.bytes.data(), qint64(skipped.bytes.size()));
    scattering_properties->load_config(stream);
    coherent = false;
}

// ---- Anisotropic layer ----

namespace special_layers_unit {

void write_material(QIODevice& stream, const layer_material_list& list, generic_keldo_object* material,
                    const type_name& kind)
{
    const int32_t index = material ? list.index_of(material) : -1;
    write_int32(stream, index);
    if (index >= 0)
        write_bytes(stream, kind.bytes.data(), qint64(kind.bytes.size()));
}

// The material at the stored position, or null; a kind name that differs is reported.
generic_keldo_object* read_material(QIODevice& stream, const layer_material_list* list)
{
    const int32_t index = read_int32(stream);
    if (index < 0)
        return nullptr;
    type_name stored_kind;
    read_bytes(stream, stored_kind.bytes.data(), qint64(stored_kind.bytes.size()));
    generic_keldo_object* material = list ? list->material_at(index) : nullptr;
    if (material && !(material->type_spec == stored_kind))
        show_message(QStringLiteral("Warning! Dielectric function of layer not found in DF list!"));
    return material;
}

}  // namespace special_layers_unit

using special_layers_unit::read_material;
using special_layers_unit::write_material;

anisotropic_layer::anisotropic_layer(const QString& name) : simple_layer(name)
{
    type_id = layer_type::anisotropic_layer;
    type_spec = QStringLiteral("Anisotropic layer");
    thickness_unit = QStringLiteral("micron");
}

void anisotropic_layer::update_dielectric_functions(float wavenumber, float)
{
    if (!aniso_data)
        return;
    aniso_data->matrix_interpol(wavenumber, re_epsilon, im_epsilon);
    aniso_data->particle_interpol(wavenumber, re_epsilon2, im_epsilon2);
}

bool anisotropic_layer::ok()
{
    return aniso_data && aniso_data->computable();
}

bool anisotropic_layer::delete_ok(generic_keldo_object* the_object)
{
    if (aniso_data && the_object && (the_object == aniso_data->matrix_df || the_object == aniso_data->particle_df)) {
        show_message(
            QStringLiteral("Error! You tried to delete a dielectric function which is still used by a layer."));
        return false;
    }
    return true;
}

void anisotropic_layer::get_vacuum()
{
    generic_keldo_object* vacuum = default_vacuum();
    if (!vacuum || !aniso_data)
        return;
    aniso_data->matrix_df = aniso_data->particle_df = vacuum;
    aniso_data->matrix = aniso_data->particle = true;
    aniso_data->Update();
}

void anisotropic_layer::edit()
{
    if (aniso_data)
        aniso_data->show();
}

QString anisotropic_layer::string_out(int32_t n)
{
    switch (n) {
    case 2:
        return QStringLiteral("see parameters");
    case 3:
        return single_to_string(thickness * 1e4f, 12, 4) + QStringLiteral(" micron");
    default:
        return simple_layer::string_out(n);
    }
}

void anisotropic_layer::store_config(QIODevice& stream)
{
    simple_layer::store_config(stream);
    generic_keldo_object* x_y = aniso_data ? aniso_data->matrix_df : nullptr;
    generic_keldo_object* z = aniso_data ? aniso_data->particle_df : nullptr;
    write_material(stream, *list_of_df, x_y, aniso_data ? aniso_data->matrix_type_spec() : type_name());
    write_material(stream, *list_of_df, z, aniso_data ? aniso_data->particle_type_spec() : type_name());
}

void anisotropic_layer::load_config(QIODevice& stream)
{
    simple_layer::load_config(stream);
    generic_keldo_object* x_y = read_material(stream, list_of_df);
    generic_keldo_object* z = read_material(stream, list_of_df);
    if (!aniso_data)
        return;
    aniso_data->matrix_df = x_y;
    aniso_data->matrix = x_y != nullptr;
    aniso_data->particle_df = z;
    aniso_data->particle = z != nullptr;
    aniso_data->Update();
}
