// Text layer-stack files (".ls"): a count line and one info line per entry, read into a stack
// against the program's materials list.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/layer_stacks.h"
#include "layers/stack_text_file.h"

#include <memory>

FUZZ_TARGET(text_stack_file)
{
    import_text_as_stack(reused_fuzz_stack({}), fuzz_input_file(data, size, QStringLiteral("stack.ls")), true, true,
                         true, 1.0f);
}

FUZZ_SEEDS(text_stack_file)
{
    const std::unique_ptr<Tlayer_controller> stack = fuzz_stack_of(
        {QStringLiteral("Halfspace"), QStringLiteral("Simple layer"), QStringLiteral("Begin superlattice"),
         QStringLiteral("Thin film"), QStringLiteral("End superlattice"), QStringLiteral("Rough interface"),
         QStringLiteral("Concentration gradient"), QStringLiteral("Variable thickness"),
         QStringLiteral("Anisotropic layer"), QStringLiteral("Screen print"), QStringLiteral("Halfspace")});
    const QString file = fuzz_input_file(nullptr, 0, QStringLiteral("seed.ls"));
    export_layer_list_as_text(*stack, stack_entries(*stack), file, true, false);
    seeds.add(QStringLiteral("stack.ls"), file_bytes(file));
}
