// Layer-stack files: the controller with its layers of every kind, read against the program's
// materials list.
#include "fuzz/object_files.h"
#include "layers/layer_controller.h"
#include "materials/df_list.h"

#include <memory>

namespace {

Tdf_list& materials()
{
    static Tdf_list list;
    return list;
}

std::unique_ptr<Tlayer_controller> stack_of(const QStringList& kinds)
{
    auto stack = std::make_unique<Tlayer_controller>();
    stack->the_df_list = &materials();
    for (const QString& kind : kinds) {
        stack->grid_row = 0;
        stack->new_item(kind);
    }
    return stack;
}

}  // namespace

FUZZ_TARGET(layer_stack)
{
    const std::unique_ptr<Tlayer_controller> stack = stack_of({QStringLiteral("Halfspace"), QStringLiteral("Halfspace")});
    load_object_from_bytes(*stack, data, size);
}

FUZZ_SEEDS(layer_stack)
{
    const QStringList kinds[] = {
        {QStringLiteral("Halfspace"), QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Thin film"), QStringLiteral("Thick layer"),
         QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Begin superlattice"), QStringLiteral("Simple layer"),
         QStringLiteral("End superlattice"), QStringLiteral("Halfspace")},
    };
    int32_t n = 0;
    for (const QStringList& stack : kinds) {
        seeds.add(QStringLiteral("stack_%1.q98").arg(++n), saved_object_file(*stack_of(stack)));
    }
}
