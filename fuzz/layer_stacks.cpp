#include "fuzz/layer_stacks.h"

#include "materials/df_list.h"

namespace {

Tdf_list& materials()
{
    static Tdf_list list;
    return list;
}

}  // namespace

std::unique_ptr<Tlayer_controller> fuzz_stack_of(const QStringList& kinds)
{
    auto stack = std::make_unique<Tlayer_controller>();
    stack->the_df_list = &materials();
    for (const QString& kind : kinds) {
        stack->grid_row = 0;
        stack->new_item(kind);
    }
    return stack;
}
