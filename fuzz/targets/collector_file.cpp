// Files of collectors ("*.col") and of their spectra lists ("*.csl"): the spectrum objects with
// their names, values and pens, the legend, the 3-D view and the workbook options. The first byte
// picks the kind.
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

}  // namespace

FUZZ_TARGET(collector_file)
{
    load_object_of_kind(data, size, kinds, collector_of_kind);
}

FUZZ_SEEDS(collector_file)
{
    add_object_seeds(seeds, kinds, collector_of_kind);
}
