// The deposition sequence (".dns") and customer format 1 of a coating machine, each read into a
// stack of two halfspaces; the first byte picks the format.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/layer_stacks.h"
#include "layers/deposition_sequence.h"

#include <memory>

FUZZ_TARGET(deposition_sequence)
{
    const fuzz_choice input = pick_kind(data, size, 2);
    const QString path = fuzz_input_file(input.data, input.size, QStringLiteral("sequence.dns"));
    Tlayer_controller& stack = reused_fuzz_stack({QStringLiteral("Halfspace"), QStringLiteral("Halfspace")});
    if (input.kind == 0)
        import_dns(stack, path);
    else
        import_customer_format_1(stack, path);
}

FUZZ_SEEDS(deposition_sequence)
{
    const std::unique_ptr<Tlayer_controller> stack = fuzz_stack_of(
        {QStringLiteral("Halfspace"), QStringLiteral("Thin film"), QStringLiteral("Thin film"), QStringLiteral("Halfspace")});
    const QString path = fuzz_input_file(nullptr, 0, QStringLiteral("seed.dns"));
    if (save_dns(*stack, path))
        seeds.add(QStringLiteral("two_films.dns"), QByteArray(1, 0) + file_bytes(path));
    // Customer format 1 has no writer here: a file as the machine writes it.
    seeds.add(QStringLiteral("customer_1.txt"), QByteArray(1, 1) + QByteArray("80.5Vacuum\r\n12Vacuum\r\n"));
}
