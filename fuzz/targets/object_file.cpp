// Object files (the generation and the configuration stream) of the object framework's own kinds
// in both object models: spectra, x-y and complex fields, and lists. The first byte picks the kind.
#include "fuzz/object_files.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/generic_y_field.h"
#include "objects/nv_generic_list.h"

#include <memory>

namespace {

// One factory function, sample_object, serves the prepare step, the target and the seeds, each
// passing it together with the same count of kinds. The kinds that can be loaded and the kinds
// written as seeds therefore cannot drift apart. Every field sample is small and carries as many
// data values as the points given to its range.
constexpr int32_t kinds = 5;

std::unique_ptr<generic_keldo_object> sample_object(int32_t kind)
{
    // Kinds 0 to 3 have their own case and 4, the last one below the count, lands in default. A
    // further case needs the count raised too, and renumbering changes what the first byte of
    // stored inputs means.
    switch (kind) {
    case 0: {
        auto spectrum = std::make_unique<nv_generic_y_field>(QStringLiteral("spectrum"));
        spectrum->set_range(400, 800, 3, spec_unit_type::nanometer);
        spectrum->y_data = {0.25f, 0.5f, 0.75f};
        return spectrum;
    }
    case 1: {
        auto field = std::make_unique<nv_generic_xy_field>(QStringLiteral("xy"));
        field->set_range(400, 800, 2, spec_unit_type::nanometer);
        field->x_data = {400, 800};
        field->y_data = {1, 2};
        return field;
    }
    case 2: {
        auto field = std::make_unique<nv_generic_complex_field>(QStringLiteral("complex"));
        field->set_range(400, 800, 2, spec_unit_type::nanometer);
        field->real_data = {1.5f, 2};
        field->imag_data = {0.5f, 0};
        return field;
    }
    case 3: return std::make_unique<nv_generic_list>(QStringLiteral("list"));
    default: {
        auto spectrum = std::make_unique<Tgeneric_y_field>();
        spectrum->set_range(400, 800, 2, spec_unit_type::nanometer);
        spectrum->y_data = {0.25f, 0.5f};
        return spectrum;
    }
    }
}

}  // namespace

FUZZ_PREPARE(object_file)
{
    prepare_object_kinds(kinds, sample_object);
}

FUZZ_TARGET(object_file)
{
    load_object_of_kind(data, size, kinds, sample_object);
}

FUZZ_SEEDS(object_file)
{
    add_object_seeds(seeds, kinds, sample_object);
}
