// Layer-stack files: the controller with its layers of every kind (the seeds hold each kind at least
// once), read against the program's materials list.
#include "fuzz/layer_stacks.h"
#include "fuzz/object_files.h"

#include <memory>

FUZZ_TARGET(layer_stack)
{
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static reused_object& stack =
        *new reused_object(fuzz_stack_of({QStringLiteral("Halfspace"), QStringLiteral("Halfspace")}));
    load_object_from_bytes(stack.fresh(), data, size);
}

FUZZ_SEEDS(layer_stack)
{
    const QStringList kinds[] = {
        {QStringLiteral("Halfspace"), QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Thin film"), QStringLiteral("Thick layer"),
         QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Begin superlattice"), QStringLiteral("Simple layer"),
         QStringLiteral("End superlattice"), QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Screen print"), QStringLiteral("Variable thickness"),
         QStringLiteral("Thickness averaging"), QStringLiteral("Rough interface"),
         QStringLiteral("Concentration gradient"), QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Include layer stack"), QStringLiteral("Anisotropic layer"),
         QStringLiteral("Scattering layer"), QStringLiteral("Halfspace")},
        {QStringLiteral("Halfspace"), QStringLiteral("Measured coating"), QStringLiteral("Plate (measured spectra)"),
         QStringLiteral("Glass coating (measured)"), QStringLiteral("Halfspace")},
    };
    int32_t n = 0;
    for (const QStringList& stack : kinds) {
        seeds.add(QStringLiteral("stack_%1.q98").arg(++n), saved_object_file(*fuzz_stack_of(stack)));
    }
}
