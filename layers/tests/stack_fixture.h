#pragma once

// Flattened stacks for the engine tests, written top-down as a user types them, and the textbook
// formulas the engines are checked against.

#include "layers/flattened_stack.h"

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace stack_fixture {

using complex = std::complex<double>;

inline constexpr double degree = std::numbers::pi / 180;

inline float wavenumber_of_nm(double wavelength)
{
    return static_cast<float>(1e7 / wavelength);
}

inline flattened_layer layer_of(int32_t type, complex n, double thickness_cm, bool coherent)
{
    flattened_layer layer;
    layer.type_id = type;
    const complex epsilon = n * n;
    layer.re_epsilon = static_cast<float>(epsilon.real());
    layer.im_epsilon = static_cast<float>(epsilon.imag());
    layer.thickness = static_cast<float>(thickness_cm);
    layer.coherent = coherent;
    return layer;
}

inline flattened_layer medium(complex n)
{
    return layer_of(layer_type::halfspace, n, 0, true);
}

inline flattened_layer film(complex n, double nm)
{
    return layer_of(layer_type::thin_film, n, nm * 1e-7, true);
}

inline flattened_layer thick(complex n, double mm)
{
    return layer_of(layer_type::thick_layer, n, mm * 0.1, false);
}

inline flattened_layer with_epsilon(flattened_layer layer, float re, float im)
{
    layer.re_epsilon = re;
    layer.im_epsilon = im;
    return layer;
}

// The stack flattened bottom-up and divided into groups and spaces.
inline flattened_stack stack_top_down(std::vector<flattened_layer> top_down)
{
    flattened_stack stack;
    stack.layers.assign(top_down.rbegin(), top_down.rend());
    form_groups_and_spaces(stack);
    return stack;
}

inline flattened_stack reversed(const flattened_stack& stack)
{
    flattened_stack turned;
    turned.layers.assign(stack.layers.rbegin(), stack.layers.rend());
    form_groups_and_spaces(turned);
    return turned;
}

struct fresnel {
    double rs, ts, rp, tp;  // intensities
};

// A single boundary between lossless media, light from n1 at angle theta (degrees).
inline fresnel fresnel_boundary(double n1, double n2, double theta)
{
    const double sine_2 = n1 / n2 * std::sin(theta * degree);
    const double cos_1 = std::cos(theta * degree);
    if (sine_2 >= 1)
        return {1, 0, 1, 0};
    const double cos_2 = std::sqrt(1 - sine_2 * sine_2);
    const double rs = (n1 * cos_1 - n2 * cos_2) / (n1 * cos_1 + n2 * cos_2);
    const double rp = (n2 * cos_1 - n1 * cos_2) / (n2 * cos_1 + n1 * cos_2);
    const double ts = 2 * n1 * cos_1 / (n1 * cos_1 + n2 * cos_2);
    const double tp = 2 * n1 * cos_1 / (n2 * cos_1 + n1 * cos_2);
    const double flux = n2 * cos_2 / (n1 * cos_1);
    return {rs * rs, ts * ts * flux, rp * rp, tp * tp * flux};
}

// Reflectance and transmittance of an incoherent slab from the reflectances of its two faces and
// its internal transmittance: R = R1 + T1^2 t^2 R2 / (1 - R1 R2 t^2), faces without absorption.
inline void incoherent_slab(double r1, double r2, double t, double& refl, double& trans)
{
    const double l = 1 - r1 * r2 * t * t;
    refl = r1 + (1 - r1) * (1 - r1) * t * t * r2 / l;
    trans = (1 - r1) * (1 - r2) * t / l;
}

}  // namespace stack_fixture
