#pragma once

// A material read at all the wavenumbers of a spectrum, kept between computations: the positions
// of the wavenumbers on the material's grid stay while neither changes, and values whose reading
// costs more than a copy (most wavenumbers between grid points) are read once and kept while the
// material's values are the same bit for bit (a substrate, a material no fit parameter reaches).
// What comes out is the material's interpol_spectrum, bit for bit.

#include "layers/material_reader.h"
#include "objects/fields/wavenumber_positions.h"

#include <cstdint>
#include <span>
#include <typeinfo>

class material_spectrum {
public:
    // The material's values at the wavenumbers into re and im (as long as the wavenumbers); false,
    // writing nothing, for an object that is no material. The wavenumbers are known by their
    // generation: the same generation means the same values. Arrays that hold the values of the
    // reading `held` (reading(), 0 for none) are left as they are when the values are the same.
    bool read(generic_keldo_object* material, std::span<const float> wavenumbers, uint64_t generation,
              std::span<float> re, std::span<float> im, uint64_t held = 0);

    // The stamp of the values the last read() gave, unique among the readings of all objects: the
    // same stamp, the same values bit for bit. 0 after a read that gave none.
    uint64_t reading() const { return reading_; }

private:
    uint64_t reading_ = 0;
    // Whether the last read() took both parts from the kept readings.
    bool kept_ = false;
    material_reader reader_;
    const std::type_info* type_ = nullptr;
    wavenumber_positions positions_;
    kept_reading real_;
    kept_reading imag_;
};
