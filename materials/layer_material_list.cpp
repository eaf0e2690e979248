#include "materials/layer_material_list.h"

int32_t layer_material_list::index_of(const generic_keldo_object* material) const
{
    for (int32_t i = 0; i < material_count(); ++i)
        if (material_at(i) == material)
            return i;
    return -1;
}

generic_keldo_object* layer_material_list::last_vacuum() const
{
    for (int32_t i = material_count() - 1; i >= 0; --i)
        if (generic_keldo_object* material = material_at(i); material && is_vacuum(material))
            return material;
    return nullptr;
}

generic_keldo_object* layer_material_list::find_exact(const QString& name) const
{
    for (int32_t i = 0; i < material_count(); ++i)
        if (generic_keldo_object* material = material_at(i); material && material->name() == name)
            return material;
    return nullptr;
}
