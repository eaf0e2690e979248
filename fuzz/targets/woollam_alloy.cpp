// Woollam alloy files: all n and k tables of an interpolated-tables material at once, each block
// read through the material's table import. The material (whose two table collectors are windows)
// is built once and set back before each input.
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/object_files.h"
#include "materials/interpolate_tables.h"
#include "spectra/collector_main.h"

#include <memory>

namespace {

reused_object& alloy()
{
    static reused_object& made = []() -> reused_object& {
        register_collector_service();
        // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
        return *new reused_object(std::make_unique<nv_interpolate_tables>(QStringLiteral("Alloy")));
    }();
    return made;
}

}  // namespace

FUZZ_PREPARE(woollam_alloy)
{
    alloy();
}

FUZZ_TARGET(woollam_alloy)
{
    auto& material = dynamic_cast<nv_interpolate_tables&>(alloy().fresh());
    const QString path = fuzz_input_file(data, size, QStringLiteral("alloy.txt"));
    answer_questions_with_yes(true);
    material.import_all_tables_from_woollam_file(path);
    answer_questions_with_yes(false);
}

// The format is read only: the seeds are files as the instruments' software writes them.
FUZZ_SEEDS(woollam_alloy)
{
    seeds.add(QStringLiteral("two_sets.txt"), QByteArray("Alloy file\r\nsecond line\r\neV\r\nnk \r\n 2\r\n0.0 1.0\r\n\r\n"
                                                         "1.0 1.5 0.1\r\n2.0 1.6 0.2\r\n3.0 1.7 0.3\r\n\r\n"
                                                         "1.0 2.5 1.1\r\n2.0 2.6 1.2\r\n3.0 2.7 1.3\r\n"));
    seeds.add(QStringLiteral("nanometres.txt"), QByteArray("Alloy\nx\nnm\nnk\n1\n0.5\n\n400 2.1 0\n800 2.0 0.01\n"));
}
