#include "materials/material_kinds.h"

#include "materials/bergman_df.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "materials/dielectric_function.h"
#include "materials/fluorescent_material.h"
#include "materials/gas.h"
#include "materials/interpolate_tables.h"
#include "materials/kkr_df.h"
#include "materials/mixing_models.h"
#include "materials/mixture_binding.h"
#include "materials/vacuum.h"

namespace {
namespace material_kinds_unit {

// A newer-model material named new_name with the list as owner.
template <class Material>
std::unique_ptr<Material> newer(Tdf_list& list, const QString& new_name)
{
    auto made = std::make_unique<Material>(new_name);
    made->owner = &list;
    return made;
}

// An older-model material: a form owned by the list, named "Dummy name".
template <class Material>
std::unique_ptr<Material> older(Tdf_list& list)
{
    auto made = std::make_unique<Material>(&list);
    made->change_name(new_item_name);
    return made;
}

template <class Material>
material_maker newer_material(const QString& new_name)
{
    return [new_name](Tdf_list& list) -> std::unique_ptr<generic_keldo_object> { return newer<Material>(list, new_name); };
}

template <class Material>
material_maker older_material()
{
    return [](Tdf_list& list) -> std::unique_ptr<generic_keldo_object> { return older<Material>(list); };
}

// A two-material mixture of either model, bound to the list.
template <class Mixture>
material_maker mixture_material(const QString& new_name)
{
    return [new_name](Tdf_list& list) -> std::unique_ptr<generic_keldo_object> {
        std::unique_ptr<Mixture> made;
        if constexpr (Mixture::old_model)
            made = older<Mixture>(list);
        else
            made = newer<Mixture>(list, new_name);
        made->set_materials_list(&list);
        return made;
    };
}

// Interpolated tables keep their tables in collectors: none is made before the collectors are
// registered.
material_maker table_material(const QString& new_name)
{
    return [new_name](Tdf_list& list) -> std::unique_ptr<generic_keldo_object> {
        if (!make_collector)
            return nullptr;
        return newer<nv_interpolate_tables>(list, new_name);
    };
}

std::vector<material_kind> make_table()
{
    const QString dummy = new_item_name;
    return {
        {QStringLiteral("Imported dielectric function"), newer_material<nv_dielectric_function>(dummy)},
        {QStringLiteral("Dielectric function model"), newer_material<nv_df_model>(dummy)},
        {QStringLiteral("Fluorescent material"), older_material<Tfluorescent_material>()},
        {QStringLiteral("Master model"), {}},
        {QStringLiteral("Test"), {}},
        {QStringLiteral("Interpolate n and k tables"), table_material(dummy)},
        {QStringLiteral("KKR dielectric function"), newer_material<nv_KKR_df>(dummy)},
        // The variant is made in the older model.
        {QStringLiteral("KKR dielectric function (II)"), older_material<TKKR_df_zero>()},
        {QStringLiteral("Vacuum"), newer_material<nv_vacuum>(QStringLiteral("Vacuum"))},
        {QStringLiteral("Gas"), newer_material<nv_gas>(QStringLiteral("Gas"))},
        {QStringLiteral("Maxwell-Garnett model"), mixture_material<Tmwg_df>(dummy)},
        {QStringLiteral("Bruggeman model"), mixture_material<nv_brugge_df>(dummy)},
        {QStringLiteral("Add susceptibilities"), mixture_material<nv_add_df>(QStringLiteral("Add susceptibilities"))},
        {QStringLiteral("Looyenga model"), mixture_material<Tlooy_df>(dummy)},
        {QStringLiteral("Bergman representation"), mixture_material<Tbergman_df>(dummy)},
    };
}

}  // namespace material_kinds_unit
}  // namespace

namespace {
namespace material_kinds_unit {

std::vector<material_kind>& table()
{
    static std::vector<material_kind> kinds = make_table();
    return kinds;
}

}  // namespace material_kinds_unit
}  // namespace

const std::vector<material_kind>& material_kind_table()
{
    return material_kinds_unit::table();
}

bool set_material_kind_maker(const QString& type_text, material_maker make)
{
    for (material_kind& kind : material_kinds_unit::table())
        if (kind.type_text == type_text) {
            kind.make = std::move(make);
            return true;
        }
    return false;
}

bool takes_common_range(const generic_keldo_object* material)
{
    return dynamic_cast<const Tdf_model*>(material) || dynamic_cast<const nv_df_model*>(material) ||
           dynamic_cast<const mixture_binding*>(material);
}

std::optional<std::vector<int32_t>> term_parameter_counts(generic_keldo_object* material)
{
    std::vector<int32_t> counts;
    const bool model = with_model(material, [&counts](auto& terms_model) {
        for (int32_t i = 0; i < terms_model.suscept_list->count(); ++i)
            counts.push_back(terms_model.suscept_list->term(i)->no_of_fit_parameters());
    });
    if (!model)
        return std::nullopt;
    return counts;
}

bool is_vacuum_material(const generic_keldo_object* material)
{
    return dynamic_cast<const nv_vacuum*>(material) || dynamic_cast<const Tvacuum*>(material);
}
