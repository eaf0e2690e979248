// Files of materials: dielectric-function models with their terms (both object models) and plain
// dielectric functions, in the current and the legacy layout. The first byte picks the kind.
#include "fuzz/object_files.h"
#include "materials/df_model.h"

#include <memory>

namespace {

constexpr int32_t kinds = 3;

std::unique_ptr<generic_keldo_object> material_of_kind(int32_t kind)
{
    switch (kind) {
    case 0: {
        auto model = std::make_unique<nv_df_model>(QStringLiteral("model"));
        model->add_kim_oscillator(QString(), 1000, 300, 50, 0.5f);
        return model;
    }
    case 1: {
        auto model = std::make_unique<Tdf_model>();
        model->add_kim_oscillator(QString(), 2000, 100, 20, 1);
        return model;
    }
    default: {
        auto material = std::make_unique<nv_dielectric_function>(QStringLiteral("glass"));
        material->set_range(400, 800, 2, spec_unit_type::nanometer);
        material->real_data = {2.25f, 2.3f};
        material->imag_data = {0, 0.01f};
        return material;
    }
    }
}

}  // namespace

FUZZ_PREPARE(model_file)
{
    prepare_object_kinds(kinds, material_of_kind);
}

FUZZ_TARGET(model_file)
{
    load_object_of_kind(data, size, kinds, material_of_kind);
}

FUZZ_SEEDS(model_file)
{
    add_object_seeds(seeds, kinds, material_of_kind);
}
