#pragma once

// A small materials list for layer tests: a vacuum first, then named materials of the newer model,
// blank or of a constant refractive index.

#include "materials/layer_material_list.h"

#include <QStringList>

#include <memory>
#include <vector>

class test_materials : public layer_material_list {
public:
    test_materials() { materials.push_back(std::make_unique<Tvacuum>()); }

    std::vector<std::unique_ptr<generic_keldo_object>> materials;

    nv_dielectric_function& add(const QString& name, float conductivity = 0, float density = 0)
    {
        auto material = std::make_unique<nv_dielectric_function>(name);
        material->electrical_conductivity = conductivity;
        material->density = density;
        nv_dielectric_function& added = *material;
        materials.push_back(std::move(material));
        return added;
    }
    // n + ik at every wavenumber.
    nv_dielectric_function& add_index(const QString& name, double n, double k = 0, float density = 0)
    {
        nv_dielectric_function& added = add(name, 0, density);
        set_index(added, n, k);
        return added;
    }
    static void set_index(nv_dielectric_function& material, double n, double k)
    {
        material.change_no_points(2);
        material.real_data.assign(2, static_cast<float>(n * n - k * k));
        material.imag_data.assign(2, static_cast<float>(2 * n * k));
    }
    generic_keldo_object* vacuum() const { return materials.front().get(); }

    int32_t material_count() const override { return int32_t(materials.size()); }
    generic_keldo_object* material_at(int32_t index) const override
    {
        return index >= 0 && index < material_count() ? materials[size_t(index)].get() : nullptr;
    }
    bool is_vacuum(const generic_keldo_object* material) const override
    {
        return dynamic_cast<const Tvacuum*>(material) != nullptr;
    }

    // The names the stand-in's material database holds (vacuum always counts).
    QStringList database_names;
    bool df_in_database(const QString& material_name) const override
    {
        return material_name.toUpper() == QStringLiteral("VACUUM")
               || database_names.contains(material_name, Qt::CaseInsensitive);
    }
    // A name not in the list gives the vacuum material; nothing is imported.
    generic_keldo_object* pointer_to_df(const QString& material_name, bool& check, bool) override
    {
        for (const auto& material : materials)
            if (material->name().compare(material_name, Qt::CaseInsensitive) == 0) {
                check = true;
                return material.get();
            }
        check = false;
        return vacuum();
    }
};
