// Files of collectors ("*.col") and of their spectra lists ("*.csl"): the spectrum objects with
// their names, values and pens, the legend, the 3-D view and the workbook options. The first byte
// picks the kind.
#include "fuzz/fuzz_environment.h"
#include "fuzz/object_files.h"
#include "spectra/collector_main.h"

#include <memory>

namespace {

constexpr int32_t kinds = 2;

std::unique_ptr<generic_keldo_object> collector_of_kind(int32_t kind)
{
    auto collector = std::make_unique<Tcollector_main>();
    collector->Ty_field::set_range(400, 800, 3, spec_unit_type::nanometer);
    collector->y_data = {0.1f, 0.5f, 0.9f};
    collector->copy_to_new_object(QStringLiteral("first.std"))->parameter = 10;
    collector->list->new_item(QStringLiteral("Spectrum"));
    collector->worksheet = QStringLiteral("Sheet1");
    if (kind == 0)
        return collector;
    auto list = std::make_unique<Tcollector_list>();
    list->spectra = std::move(collector->list->spectra);
    return list;
}

reused_object& collector(int32_t kind)
{
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static reused_object* const collectors[kinds] = {new reused_object(collector_of_kind(0)),
                                                     new reused_object(collector_of_kind(1))};
    return *collectors[kind];
}

}  // namespace

FUZZ_PREPARE(collector_file)
{
    collector(0);
}

FUZZ_TARGET(collector_file)
{
    const fuzz_choice input = pick_kind(data, size, kinds);
    load_object_from_bytes(collector(input.kind).fresh(), input.data, input.size);
}

FUZZ_SEEDS(collector_file)
{
    add_object_seeds(seeds, kinds, collector_of_kind);
}
