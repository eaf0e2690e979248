/*
 * Keeps the distributions in step with the engine's stacks. The constructor registers the kinds,
 * new_item lets the base list create an item and then binds it to the stacks, and update_data
 * passes a recomputation on to the items. Both methods reach the items through distribution(), a
 * cast to the class that carries the stack binding, so layer_stacks has to be set before items are
 * made.
 */
#include "spectra/distribution_list.h"

#include "layers/layer_stack_list.h"
#include "spectra/local_field.h"

namespace {
namespace distribution_list_unit {

TElectric_field_distribution* distribution(generic_keldo_object* item)
{
    return dynamic_cast<TElectric_field_distribution*>(item);
}

}  // namespace distribution_list_unit
}  // namespace

nv_distribution_list::nv_distribution_list(const QString& name) : nv_generic_list(name)
{
    item_kinds = {make_item_kind<TElectric_field_distribution>(QStringLiteral("Electric field distribution")),
                  make_item_kind<TAbsorption_distribution>(QStringLiteral("Absorption distribution")),
                  make_item_kind<TLocal_absorption>(QStringLiteral("Local absorption")),
                  make_item_kind<TLocal_field>(QStringLiteral("Local field"))};
    // Only the first two create distributions; the monitors are refused by new_item.
    type_selection_texts = {QStringLiteral("Local absorption"),        QStringLiteral("Local field"),
                            QString(),                                 QStringLiteral("Optical growth monitor"),
                            QStringLiteral("Opt. growth mon. (time)"), QStringLiteral("Opt. growth mon. (layer)")};
}

void nv_distribution_list::new_item(const QString& type_text)
{
    using namespace distribution_list_unit;
    const int32_t before = count();
    const int32_t current_row = grid_row;
    // The selected row is moved past the end for the base call, because the new item is taken from
    // the_list.back() below; the user's row is put back afterwards.
    grid_row = before + 1;
    nv_generic_list::new_item(type_text);
    grid_row = current_row;
    if (count() == before)
        return;
    // The cast result is used unchecked, so a kind added to item_kinds has to derive from
    // TElectric_field_distribution.
    TElectric_field_distribution* made = distribution(the_list.back().get());
    made->layer_stacks = layer_stacks;
    if (Tlayer_controller* first = layer_stacks ? layer_stacks->stack(0) : nullptr)
        made->use_layer_stack(*first);
    made->close();
}

void nv_distribution_list::update_data()
{
    using namespace distribution_list_unit;
    for (const auto& item : the_list)
        if (TElectric_field_distribution* made = distribution(item.get()); made && made->automatic_update())
            made->update_data();
}
