#pragma once

// A layer's material asked for its kind once: reads the dielectric function at a wavenumber, or at
// all the wavenumbers of a spectrum, without finding out at every point which twin the material
// is. A reader stays bound to the material object it was made for.

#include "materials/layer_material_list.h"
#include "objects/fields/equidistant_grid.h"

#include <span>
#include <type_traits>

// A material's sampled values as interpol reads them: both parts on the grid in the unit.
struct material_samples {
    equidistant_grid grid;
    spec_unit_type unit = spec_unit_type::none;
    std::span<const float> real;
    std::span<const float> imag;
};

class material_reader {
public:
    // The reader of the material; one for null or an object that is no material reads nothing.
    static material_reader of(generic_keldo_object* material)
    {
        material_reader reader;
        reader.source_ = material;
        with_material(material, [&reader](const auto& twin) {
            using twin_type = std::remove_cvref_t<decltype(twin)>;
            reader.material_ = &twin;
            reader.at_ = [](const void* m, float wavenumber, float& re, float& im) {
                static_cast<const twin_type*>(m)->interpol(wavenumber, re, im);
            };
            reader.spectrum_ = [](const void* m, std::span<const float> wavenumbers, std::span<float> re,
                                  std::span<float> im) {
                static_cast<const twin_type*>(m)->interpol_spectrum(wavenumbers, re, im);
            };
            reader.samples_ = [](const void* m) {
                const auto& field = *static_cast<const twin_type*>(m);
                return material_samples{field.grid(), field.spectral_unit, field.real_data, field.imag_data};
            };
            return 0;
        });
        return reader;
    }

    // Whether the reader was made for this material object.
    bool reads(const generic_keldo_object* material) const { return material == source_; }
    bool has_material() const { return material_ != nullptr; }
    // The material's interpol; nothing is written without a material.
    void at(float wavenumber, float& re, float& im) const
    {
        if (at_)
            at_(material_, wavenumber, re, im);
    }
    // The material's interpol_spectrum; nothing is written without a material.
    void spectrum(std::span<const float> wavenumbers, std::span<float> re, std::span<float> im) const
    {
        if (spectrum_)
            spectrum_(material_, wavenumbers, re, im);
    }

    // The values interpol reads; none without a material.
    material_samples samples() const { return samples_ ? samples_(material_) : material_samples{}; }

private:
    const generic_keldo_object* source_ = nullptr;
    const void* material_ = nullptr;
    void (*at_)(const void*, float, float&, float&) = nullptr;
    void (*spectrum_)(const void*, std::span<const float>, std::span<float>, std::span<float>) = nullptr;
    material_samples (*samples_)(const void*) = nullptr;
};
