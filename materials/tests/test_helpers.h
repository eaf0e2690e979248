#pragma once

// Materials and lists made the way the tests of both object models need them.

#include "materials/df_list.h"
#include "materials/dielectric_function.h"
#include "objects/generic_keldo_object.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <complex>
#include <memory>

// The names of the list's materials in list order.
inline QStringList names_of(const Tdf_list& list)
{
    QStringList names;
    for (int32_t i = 0; i < list.count(); ++i)
        names << list.item(i)->name();
    return names;
}

// Appends a material of the type and names it.
inline generic_keldo_object& add_material(Tdf_list& list, const QString& type_text, const QString& name)
{
    list.new_item(type_text);
    generic_keldo_object* made = list.item(list.count() - 1);
    rename_object(*made, name);
    return *made;
}

// A table material of constant eps over 1000 ... 2000 1/cm.
inline nv_dielectric_function& constant_material(Tdf_list& list, const QString& name, std::complex<float> eps)
{
    auto& material = dynamic_cast<nv_dielectric_function&>(
        add_material(list, QStringLiteral("Imported dielectric function"), name));
    material.set_range(1000.0f, 2000.0f, 11, spec_unit_type::wavenumber);
    std::fill(material.real_data.begin(), material.real_data.end(), eps.real());
    std::fill(material.imag_data.begin(), material.imag_data.end(), eps.imag());
    return material;
}

// A model of either object model with that name.
template <class Model>
std::unique_ptr<Model> make_model(const QString& name)
{
    if constexpr (Model::old_model) {
        auto model = std::make_unique<Model>();
        model->change_name(name);
        return model;
    } else {
        return std::make_unique<Model>(name);
    }
}

// Loads the file through the material's own load protocol.
template <class Material>
bool load_file(Material& material, const QString& path)
{
    material.take_load_file(path);
    return material.load_configuration();
}

// The file layout the last load recognised (the open dialog's filter index).
template <class Material>
int32_t detected_layout(Material& material)
{
    if constexpr (Material::old_model)
        return material.OpenDialog1.filter_index;
    else
        return material.opendialog_filterindex;
}
