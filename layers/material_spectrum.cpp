#include "layers/material_spectrum.h"

#include <algorithm>
#include <typeinfo>

bool material_spectrum::read(generic_keldo_object* material, std::span<const float> wavenumbers,
                             uint64_t generation, std::span<float> re, std::span<float> im)
{
    // Asked anew for another object, and for one of another kind in the place of a deleted one.
    const std::type_info* type = material ? &typeid(*material) : nullptr;
    if (!reader_.reads(material) || type != type_) {
        reader_ = material_reader::of(material);
        type_ = type;
    }
    if (!reader_.has_material())
        return false;
    const material_samples samples = reader_.samples();
    // Parts of different lengths are interpolated each on its own: the plain reading serves them.
    if (samples.real.size() != samples.imag.size()) {
        reader_.spectrum(wavenumbers, re, im);
        return true;
    }
    positions_.update(wavenumbers, generation, samples.grid, samples.unit, samples.real.size());
    // A reading about as cheap as a copy is done anew, straight into the arrays: keeping it would
    // cost a comparison and two copies whenever the values change (a material a fit varies).
    const auto read_part = [this](std::span<const float> values, kept_reading& kept, std::span<float> out) {
        if (positions_.read_if_cheap(values, out))
            return;
        const std::span<const float> read = kept.read(positions_, values);
        std::copy(read.begin(), read.end(), out.begin());
    };
    read_part(samples.real, real_, re);
    read_part(samples.imag, imag_, im);
    return true;
}
