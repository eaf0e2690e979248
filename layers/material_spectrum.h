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
    // generation: the same generation means the same values.
    bool read(generic_keldo_object* material, std::span<const float> wavenumbers, uint64_t generation,
              std::span<float> re, std::span<float> im);

private:
    material_reader reader_;
    const std::type_info* type_ = nullptr;
    wavenumber_positions positions_;
    kept_reading real_;
    kept_reading imag_;
};
