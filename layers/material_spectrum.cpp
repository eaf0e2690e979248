#include "layers/material_spectrum.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

namespace {

// The stamps of the readings, counted over all objects, so that no two readings share one.
std::atomic<uint64_t> readings{0};

uint64_t new_reading()
{
    return readings.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

bool material_spectrum::read(generic_keldo_object* material, std::span<const float> wavenumbers,
                             uint64_t generation, std::span<float> re, std::span<float> im, uint64_t held)
{
    // Asked anew for another object, and for one of another kind in the place of a deleted one.
    const std::type_info* type = material ? &typeid(*material) : nullptr;
    bool same_reader = true;
    if (!reader_.reads(material) || type != type_) {
        reader_ = material_reader::of(material);
        type_ = type;
        same_reader = false;
    }
    const bool kept_before = kept_;
    kept_ = false;
    if (!reader_.has_material()) {
        reading_ = 0;
        return false;
    }
    const material_samples samples = reader_.samples();
    // Parts of different lengths are interpolated each on its own: the plain reading serves them.
    if (samples.real.size() != samples.imag.size()) {
        reader_.spectrum(wavenumbers, re, im);
        reading_ = new_reading();
        return true;
    }
    positions_.update(wavenumbers, generation, samples.grid, samples.unit, samples.real.size());
    // A reading about as cheap as a copy is done anew, straight into the arrays: keeping it would
    // cost a comparison and two copies whenever the values change (a material a fit varies).
    const bool real_read = positions_.read_if_cheap(samples.real, re);
    const bool imag_read = positions_.read_if_cheap(samples.imag, im);
    if (real_read || imag_read) {
        if (!real_read)
            std::ranges::copy(real_.read(positions_, samples.real), re.begin());
        if (!imag_read)
            std::ranges::copy(imag_.read(positions_, samples.imag), im.begin());
        reading_ = new_reading();
        return true;
    }
    const uint64_t changes = real_.changes() + imag_.changes();
    const std::span<const float> real = real_.read(positions_, samples.real);
    const std::span<const float> imag = imag_.read(positions_, samples.imag);
    kept_ = true;
    const bool same = same_reader && kept_before && reading_ != 0 && real_.changes() + imag_.changes() == changes;
    if (same && held == reading_)
        return true;
    std::ranges::copy(real, re.begin());
    std::ranges::copy(imag, im.begin());
    if (!same)
        reading_ = new_reading();
    return true;
}
