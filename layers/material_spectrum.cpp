#include "layers/material_spectrum.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace {

bool same_bits(std::span<const float> a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size_bytes()) == 0);
}

}  // namespace

bool material_spectrum::read(generic_keldo_object* material, std::span<const float> wavenumbers,
                             uint64_t generation, std::span<float> re, std::span<float> im)
{
    // Asked anew for another object, and for one of another kind in the place of a deleted one.
    const std::type_info* type = material ? &typeid(*material) : nullptr;
    if (!reader_.reads(material) || type != type_) {
        reader_ = material_reader::of(material);
        type_ = type;
        kept_ = false;
    }
    if (!reader_.has_material())
        return false;
    const material_samples samples = reader_.samples();
    // Parts of different lengths are interpolated each on its own: the plain reading serves them.
    if (samples.real.size() != samples.imag.size()) {
        reader_.spectrum(wavenumbers, re, im);
        kept_ = false;
        return true;
    }
    const size_t n = wavenumbers.size();
    const bool same = kept_ && generation != 0 && generation == generation_ && same_grid(samples.grid, grid_) &&
                      samples.unit == unit_ && real_read_.size() == n && same_bits(samples.real, real_seen_) &&
                      same_bits(samples.imag, imag_seen_);
    if (!same) {
        positions_.update(wavenumbers, generation, samples.grid, samples.unit, samples.real.size());
        real_read_.resize(n);
        imag_read_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            real_read_[i] = positions_.value(samples.real, i);
            imag_read_[i] = positions_.value(samples.imag, i);
        }
        real_seen_.assign(samples.real.begin(), samples.real.end());
        imag_seen_.assign(samples.imag.begin(), samples.imag.end());
        generation_ = generation;
        grid_ = samples.grid;
        unit_ = samples.unit;
        kept_ = true;
    }
    std::copy(real_read_.begin(), real_read_.end(), re.begin());
    std::copy(imag_read_.begin(), imag_read_.end(), im.begin());
    return true;
}
