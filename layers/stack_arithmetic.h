#pragma once

// Complex arithmetic of the layer-stack engines, inline because it runs once per layer and
// spectral point.

#include "foundation/numerics/complex_numbers.h"

#include <cmath>

// a / b as a conj(b) / |b|^2; a divisor of modulus 0 gives 1e10 + 1e10 i.
inline Tcomplex guarded_quotient(Tcomplex a, Tcomplex b)
{
    const double divisor = b.real() * b.real() + b.imag() * b.imag();
    if (!(divisor > 0))
        return {1e10, 1e10};
    return {(a.real() * b.real() + a.imag() * b.imag()) / divisor,
            (a.imag() * b.real() - a.real() * b.imag()) / divisor};
}

// Amplitude reflection at a boundary for light from the medium of admittance `from` into the medium
// of admittance `to`; media of equal admittance form no boundary.
inline Tcomplex boundary_reflection(Tcomplex from, Tcomplex to)
{
    if (from == to)
        return {0, 0};
    return guarded_quotient(from - to, from + to);
}

// The product without the library's recovery of infinite parts from NaN results, which these
// finite values never need and which keeps the product out of registers.
inline Tcomplex product(Tcomplex a, Tcomplex b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// The square root with non-negative imaginary part (as c__imag_sqrt), without cancellation: the
// larger part from the modulus, the smaller one from im / (2 larger).
inline Tcomplex root_with_positive_imaginary_part(Tcomplex z)
{
    const double re = z.real();
    const double im = z.imag();
    if (re == 0 && im == 0)
        return {0, 0};
    const double larger = std::sqrt((std::sqrt(re * re + im * im) + std::fabs(re)) / 2);
    if (re >= 0)
        return im >= 0 ? Tcomplex{larger, im / (2 * larger)} : Tcomplex{-larger, -im / (2 * larger)};
    return {im / (2 * larger), larger};
}

inline double squared_modulus(Tcomplex z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// e^{i delta} = e^{-Im delta} (cos Re delta + i sin Re delta).
inline Tcomplex phase_factor(Tcomplex delta)
{
    const double modulus = std::exp(-delta.imag());
    return {modulus * std::cos(delta.real()), modulus * std::sin(delta.real())};
}

// x / d and y / d; a divisor of modulus 0 gives 1e10 + 1e10 i for both.
inline void divide_both(Tcomplex& x, Tcomplex& y, Tcomplex d)
{
    const double divisor = d.real() * d.real() + d.imag() * d.imag();
    if (!(divisor > 0)) {
        x = y = {1e10, 1e10};
        return;
    }
    const Tcomplex reciprocal{d.real() / divisor, -d.imag() / divisor};
    x = product(x, reciprocal);
    y = product(y, reciprocal);
}
