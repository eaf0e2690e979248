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
    const std::span<const float> real = real_.read(positions_, samples.real);
    const std::span<const float> imag = imag_.read(positions_, samples.imag);
    std::copy(real.begin(), real.end(), re.begin());
    std::copy(imag.begin(), imag.end(), im.begin());
    return true;
}
