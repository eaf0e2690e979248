#pragma once

// The reflectance of one coherent film between two half-spaces with plain boundaries, for one
// polarization, at every point of a spectrum in one pass: the Airy formula with a single division
// per point, the film's values read as singles from the arrays over the points. It agrees with the
// general stack computation (stack_spectrum.h) to rounding: within 1e-13 of the incident intensity.
// A point whose phase angle lies beyond the vector kernels' range or whose formula has no finite
// value is left to the general computation: its reflectance comes out NaN.

#include "foundation/numerics/complex_numbers.h"

#include <cstddef>
#include <cstdint>
#include <optional>

struct one_film_values {
    const float* wavenumbers;
    // The film's dielectric function and those of the medium the light comes from and of the one
    // it leaves into; the incidence medium's is incidence_epsilon at every point when one is given.
    const float* film_re;
    const float* film_im;
    const float* incidence_re;
    const float* incidence_im;
    const float* exit_re;
    const float* exit_im;
    std::optional<Tcomplex> incidence_epsilon;
    float thickness;
    // Whether the rows of the incidence and the exit medium hold one value at every point, where
    // the caller knows it; the rows are read for it otherwise.
    std::optional<bool> constant_incidence;
    std::optional<bool> constant_exit;
};

// Whether a medium's rows [0, count) hold one value at every point, bit for bit.
bool constant_medium(const float* re, const float* im, size_t count);

// The reflectances of the points [0, count) into refl, at the angle of incidence in degrees as the
// stack computation takes it (above 90 light from the bottom, whose media the values then name);
// the number of points left NaN.
size_t one_film_reflectances(const one_film_values& values, size_t count, float angle, uint8_t polarization,
                             double* refl);
