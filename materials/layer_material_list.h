#pragma once

// What a layer needs of the engine's materials list: the materials in list order (either object
// model) and which of them are vacuum. The materials list implements it; a layer stores its
// material as the position in this list.

#include "materials/dielectric_function.h"
#include "objects/generic_keldo_object.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

class layer_material_list {
public:
    virtual ~layer_material_list() = default;

    virtual int32_t material_count() const = 0;
    // The material at the 0-based position; null outside the list.
    virtual generic_keldo_object* material_at(int32_t index) const = 0;
    virtual bool is_vacuum(const generic_keldo_object* material) const = 0;
    // Whether the material database can supply the name: "VACUUM" in any letter case, or a
    // material whose files are both in the database folder.
    virtual bool df_in_database(const QString& material_name) const = 0;
    // The material of the name (letter case ignored), imported when missing; otherwise the vacuum
    // material, reported on the message board when silent, else in a dialog. check tells whether
    // the name was found.
    virtual generic_keldo_object* pointer_to_df(const QString& material_name, bool& check, bool silent) = 0;
    // The names the material database offers, as its browser lists them; none without a database.
    virtual QStringList database_material_names() const { return {}; }

    // The 0-based position of the material; -1 when the list does not hold it.
    int32_t index_of(const generic_keldo_object* material) const;
    // The last vacuum material of the list; null when there is none.
    generic_keldo_object* last_vacuum() const;
    // The first material whose name is exactly the text (letter case counts); null when none.
    generic_keldo_object* find_exact(const QString& name) const;
};

// Calls f with the material as the twin it is (TDielectric_function or nv_dielectric_function);
// gives the default value of f's result for null and for objects that are no material.
template <class F>
auto with_material(generic_keldo_object* material, F&& f)
{
    if (auto* older = dynamic_cast<TDielectric_function*>(material))
        return std::forward<F>(f)(*older);
    if (auto* newer = dynamic_cast<nv_dielectric_function*>(material))
        return std::forward<F>(f)(*newer);
    return decltype(f(std::declval<TDielectric_function&>())){};
}
