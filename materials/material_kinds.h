#pragma once

// The material kinds of the engine's materials list: the fifteen type names under which materials
// are created, stored and imported, with how each is made, and the families of kinds that the
// list's operations on all materials tell apart.
//
// A kind whose class is not built yet has a row without a maker: its type name is known but
// creates nothing (the list warns as for any unknown name). A kind joins by giving its row the
// maker of its links, e.g. {"Gas", newer_material<nv_gas>(QStringLiteral("Gas"))}.

#include "materials/df_model.h"
#include "objects/generic_keldo_object.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Tdf_list;

// Makes a material of one kind for the list; empty while the kind cannot be made.
using material_maker = std::function<std::unique_ptr<generic_keldo_object>(Tdf_list& list)>;

struct material_kind {
    QString type_text;
    material_maker make;
};

// The fifteen kinds; type names compare exactly (letter case counts).
const std::vector<material_kind>& material_kind_table();
// Gives the row of the type name its maker: kinds defined in higher subsystems (the master model
// of the fitting) join at start-up. Lists made before keep the kinds they were made with. False
// for a type name the table does not hold.
bool set_material_kind_maker(const QString& type_text, material_maker make);

// Calls f with the material as the model of terms it is (Tdf_model or nv_df_model, descendants
// included); false, without a call, for other materials.
template <class F>
bool with_model(generic_keldo_object* material, F&& f)
{
    if (auto* older = dynamic_cast<Tdf_model*>(material)) {
        f(*older);
        return true;
    }
    if (auto* newer = dynamic_cast<nv_df_model*>(material)) {
        f(*newer);
        return true;
    }
    return false;
}

// The kinds whose grid the list's "all" range operations set: the models and their descendants and
// the two-material mixtures. Tables, vacuum and gases keep their own grids.
bool takes_common_range(const generic_keldo_object* material);
// For a model summing a term list (not a master model): the number of fit parameters of each of
// its terms, in list order; nothing for other materials.
std::optional<std::vector<int32_t>> term_parameter_counts(generic_keldo_object* material);
// A vacuum material of either model (gases derive from the vacuum).
bool is_vacuum_material(const generic_keldo_object* material);
