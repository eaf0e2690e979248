// Binary layer-stack files (".lsb", also the stacks' SQL records): the stream of info lines,
// measured entries and scatterers in every generation, read into a stack against the program's
// materials list.
#include "foundation/object_generation.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/layer_stacks.h"
#include "layers/stack_binary_file.h"

#include <QBuffer>

#include <memory>

FUZZ_TARGET(binary_stack_file)
{
    // An empty stack: the reader reads into it directly, where into a stack holding entries (the last
    // input's) it reads into a stack of its own, built for each input, and moves what it read over.
    Tlayer_controller& stack = reused_fuzz_stack({});
    QBuffer buffer;
    buffer.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    buffer.open(QIODevice::ReadOnly);
    import_binary_stream(stack, buffer, true, true, true, 1.0f);
}

FUZZ_SEEDS(binary_stack_file)
{
    const QStringList kinds{QStringLiteral("Halfspace"),          QStringLiteral("Thin film"),
                            QStringLiteral("Begin superlattice"), QStringLiteral("Simple layer"),
                            QStringLiteral("End superlattice"),   QStringLiteral("Scattering layer"),
                            QStringLiteral("Plate (measured spectra)"), QStringLiteral("Halfspace")};
    for (float generation : {5.24001f, 3.30001f, 3.00001f}) {
        const program_generation_scope writing(generation);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        write_stack_stream(*fuzz_stack_of(kinds), stream, false, QString());
        seeds.add(QStringLiteral("stack_%1.lsb").arg(double(generation), 0, 'f', 2), stream.data());
    }
}
