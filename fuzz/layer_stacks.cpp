/*
 * Builds layer stacks from kind names, either a new one the caller owns or one kept for the
 * process and refilled on each call.
 */
#include "fuzz/layer_stacks.h"

#include "materials/df_list.h"

namespace {

Tdf_list& program_materials()
{
    static Tdf_list list;
    return list;
}

void add_entries(Tlayer_controller& stack, const QStringList& kinds)
{
    for (const QString& kind : kinds) {
        // Set before each item, so that no row left by the previous one carries over.
        stack.grid_row = 0;
        stack.new_item(kind);
    }
}

}  // namespace

std::unique_ptr<Tlayer_controller> fuzz_stack_of(const QStringList& kinds)
{
    auto stack = std::make_unique<Tlayer_controller>();
    stack->the_df_list = &program_materials();
    add_entries(*stack, kinds);
    return stack;
}

Tlayer_controller& reused_fuzz_stack(const QStringList& kinds, layer_material_list* materials)
{
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static Tlayer_controller& stack = *fuzz_stack_of({}).release();
    stack.clear();
    // Assigned on every call, since the kept stack would otherwise still point to an earlier
    // caller's list; null selects the shared one.
    stack.the_df_list = materials ? materials : &program_materials();
    add_entries(stack, kinds);
    return stack;
}
