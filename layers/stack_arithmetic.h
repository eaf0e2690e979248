#pragma once

// Complex arithmetic of the layer-stack engines, inline because it runs once per layer and
// spectral point. Every helper is free of branches (its special cases are selections between
// computed values), so that loops over the points of a spectrum that call it vectorise.

#include "foundation/numerics/complex_numbers.h"
#include "foundation/numerics/vector_maths.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// a / b as a conj(b) times the reciprocal of |b|^2 (one division, the dearest operation of the
// vectors); a divisor of modulus 0 gives 1e10 + 1e10 i.
inline Tcomplex guarded_quotient(Tcomplex a, Tcomplex b)
{
    const double divisor = b.real() * b.real() + b.imag() * b.imag();
    const bool usable = divisor > 0;
    const double inverse = 1.0 / (usable ? divisor : 1.0);
    const double re = (a.real() * b.real() + a.imag() * b.imag()) * inverse;
    const double im = (a.imag() * b.real() - a.real() * b.imag()) * inverse;
    return {usable ? re : 1e10, usable ? im : 1e10};
}

// Amplitude reflection at a boundary for light from the medium of admittance `from` into the medium
// of admittance `to`; media of equal admittance form no boundary.
inline Tcomplex boundary_reflection(Tcomplex from, Tcomplex to)
{
    const Tcomplex rho = guarded_quotient(from - to, from + to);
    const bool same = from.real() == to.real() && from.imag() == to.imag();
    return {same ? 0.0 : rho.real(), same ? 0.0 : rho.imag()};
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
    const bool zero = re == 0 && im == 0;
    const double larger = std::sqrt((std::sqrt(re * re + im * im) + std::fabs(re)) / 2);
    const double smaller = im / (2 * (zero ? 1.0 : larger));
    const bool lower_half = im < 0;
    const double re_root = re >= 0 ? (lower_half ? -larger : larger) : smaller;
    const double im_root = re >= 0 ? (lower_half ? -smaller : smaller) : larger;
    return {zero ? 0.0 : re_root, zero ? 0.0 : im_root};
}

inline double squared_modulus(Tcomplex z)
{
    return z.real() * z.real() + z.imag() * z.imag();
}

// e^{i delta} = e^{-Im delta} (cos Re delta + i sin Re delta), from the vectorisable kernels; a
// real part beyond their range takes the library's sine and cosine (phase_factor_beyond_range).
inline Tcomplex phase_factor_in_range(Tcomplex delta)
{
    const double modulus = vector_exp(-delta.imag());
    double sine;
    double cosine;
    vector_sincos(delta.real(), sine, cosine);
    return {modulus * cosine, modulus * sine};
}

inline bool phase_beyond_range(Tcomplex delta)
{
    return !(std::fabs(delta.real()) <= vector_sincos_limit);
}

inline Tcomplex phase_factor_beyond_range(Tcomplex delta)
{
    const double modulus = vector_exp(-delta.imag());
    return {modulus * std::cos(delta.real()), modulus * std::sin(delta.real())};
}

inline Tcomplex phase_factor(Tcomplex delta)
{
    return phase_beyond_range(delta) ? phase_factor_beyond_range(delta) : phase_factor_in_range(delta);
}

// x / d, as guarded_quotient; the reciprocal of d serves every x divided by the same d.
inline Tcomplex divided(Tcomplex x, Tcomplex d)
{
    const double divisor = d.real() * d.real() + d.imag() * d.imag();
    const bool usable = divisor > 0;
    const double inverse = 1.0 / (usable ? divisor : 1.0);
    const Tcomplex quotient = product(x, {d.real() * inverse, -d.imag() * inverse});
    return {usable ? quotient.real() : 1e10, usable ? quotient.imag() : 1e10};
}

// The coefficients of boundary q between the layers q - 1 (admittance lower) and q (upper): rho
// and tau for light from layer q - 1, -rho and tau_back for light from layer q, each scaled by the
// boundary's reflection or transmission factor.
struct boundary_coefficients {
    Tcomplex rho;
    Tcomplex tau;
    Tcomplex tau_back;
    Tcomplex tau_product;  // tau tau_back
};

inline boundary_coefficients boundary_between(Tcomplex lower, Tcomplex upper, double reflection_factor,
                                              double transmission_factor)
{
    const Tcomplex rho = boundary_reflection(lower, upper);
    boundary_coefficients b;
    b.rho = {rho.real() * reflection_factor, rho.imag() * reflection_factor};
    b.tau = {(1.0 + rho.real()) * transmission_factor, rho.imag() * transmission_factor};
    b.tau_back = {(1.0 - rho.real()) * transmission_factor, -rho.imag() * transmission_factor};
    b.tau_product = product(b.tau, b.tau_back);
    return b;
}

// e^{i delta} of a film and its square, delta = 2 pi nu d N cos(theta).
struct film_phase {
    Tcomplex phase;
    Tcomplex phase_2;
};

inline Tcomplex film_phase_angle(double wavenumber, float thickness, Tcomplex n_gen)
{
    const double scale = 2 * std::numbers::pi * wavenumber * static_cast<double>(thickness);
    return {scale * n_gen.real(), scale * n_gen.imag()};
}

inline film_phase phase_of(Tcomplex phase)
{
    return {phase, product(phase, phase)};
}

struct run_amplitudes {
    Tcomplex refl;
    Tcomplex trans;
};

// Light travelling up: the part above boundary q + 1 gets boundary q and the film q between them.
// Its reflection alone serves runs whose transmission is not read.
inline Tcomplex reflection_with_boundary_below(const boundary_coefficients& b, const film_phase& film, Tcomplex refl)
{
    const Tcomplex round_trip = product(refl, film.phase_2);
    return b.rho + divided(product(b.tau_product, round_trip), 1.0 + product(b.rho, round_trip));
}

inline void add_boundary_below(const boundary_coefficients& b, const film_phase& film, run_amplitudes& a)
{
    const Tcomplex denominator = 1.0 + product(b.rho, product(a.refl, film.phase_2));
    const Tcomplex transmitted = divided(product(product(b.tau, film.phase), a.trans), denominator);
    a.refl = reflection_with_boundary_below(b, film, a.refl);
    a.trans = transmitted;
}

// Light travelling down: the part below boundary q - 1 gets boundary q and the film q - 1 between
// them. Its reflection alone, as above.
inline Tcomplex reflection_with_boundary_above(const boundary_coefficients& b, const film_phase& film, Tcomplex refl)
{
    const Tcomplex round_trip = product(refl, film.phase_2);
    return -b.rho + divided(product(b.tau_product, round_trip), 1.0 - product(b.rho, round_trip));
}

inline void add_boundary_above(const boundary_coefficients& b, const film_phase& film, run_amplitudes& a)
{
    const Tcomplex denominator = 1.0 - product(b.rho, product(a.refl, film.phase_2));
    const Tcomplex transmitted = divided(product(product(b.tau_back, film.phase), a.trans), denominator);
    a.refl = reflection_with_boundary_above(b, film, a.refl);
    a.trans = transmitted;
}

// A boundary without reflection and transmission factors of its own (between layers of admittance
// lower and upper) and the film before it added to the amplitudes of a run in one quotient. With
// N = lower - upper, D = lower + upper (so rho = N / D, tau = 2 lower / D, tau_back = 2 upper / D)
// and the round trip X = r e^{2i delta}, light going down (Down) gets r' = (D X - N) / (D - N X) and
// t' = 2 upper e^{i delta} t / (D - N X), light going up r' = (D X + N) / (D + N X) and
// t' = 2 lower e^{i delta} t / (D + N X): add_boundary_above and add_boundary_below with rho, tau and
// tau_back written out, one division in place of the boundary's and the run's. Media of equal
// admittance form no boundary; a zero divisor gives 1e10 + 1e10 i. Without Transmission only the
// reflection amplitude is computed.
template <bool Down, bool Transmission>
inline void add_plain_boundary(Tcomplex lower, Tcomplex upper, const film_phase& film, run_amplitudes& a)
{
    const Tcomplex n = {lower.real() - upper.real(), lower.imag() - upper.imag()};
    const Tcomplex d = {lower.real() + upper.real(), lower.imag() + upper.imag()};
    const Tcomplex round_trip = product(a.refl, film.phase_2);
    const Tcomplex n_round_trip = product(n, round_trip);
    const Tcomplex d_round_trip = product(d, round_trip);
    const double sign = Down ? -1.0 : 1.0;
    const Tcomplex denominator = {d.real() + sign * n_round_trip.real(), d.imag() + sign * n_round_trip.imag()};
    const Tcomplex numerator = {d_round_trip.real() + sign * n.real(), d_round_trip.imag() + sign * n.imag()};
    const double divisor = denominator.real() * denominator.real() + denominator.imag() * denominator.imag();
    const bool usable = divisor > 0;
    const double inverse = 1.0 / (usable ? divisor : 1.0);
    const Tcomplex reciprocal = {denominator.real() * inverse, -denominator.imag() * inverse};
    const bool same = lower.real() == upper.real() && lower.imag() == upper.imag();
    const Tcomplex refl = product(numerator, reciprocal);
    a.refl = {same ? round_trip.real() : (usable ? refl.real() : 1e10),
              same ? round_trip.imag() : (usable ? refl.imag() : 1e10)};
    if constexpr (Transmission) {
        const Tcomplex passed = product(film.phase, a.trans);
        const Tcomplex side = Down ? upper : lower;
        const Tcomplex trans = product(product({2.0 * side.real(), 2.0 * side.imag()}, passed), reciprocal);
        a.trans = {same ? passed.real() : (usable ? trans.real() : 1e10),
                   same ? passed.imag() : (usable ? trans.imag() : 1e10)};
    }
}

// The amplitudes of the coherent run between the layers index_1 < index_2 for light from index_1
// travelling up (reverse false) or from index_2 travelling down (reverse true); boundary_at(q)
// gives the coefficients of boundary q (between layers q - 1 and q), film_at(f) the phase factors
// of film f.
template <class Boundary, class Film>
run_amplitudes coherent_run(int32_t index_1, int32_t index_2, bool reverse, Boundary boundary_at, Film film_at)
{
    run_amplitudes a;
    if (reverse) {
        const boundary_coefficients b = boundary_at(index_1 + 1);
        a = {-b.rho, b.tau_back};
        for (int32_t q = index_1 + 2; q <= index_2; ++q)
            add_boundary_above(boundary_at(q), film_at(q - 1), a);
        return a;
    }
    const boundary_coefficients b = boundary_at(index_2);
    a = {b.rho, b.tau};
    for (int32_t q = index_2 - 1; q > index_1; --q)
        add_boundary_below(boundary_at(q), film_at(q), a);
    return a;
}

// The attenuation of one pass through an incoherent layer, exp(-4 pi nu Im(N cos theta) d); a
// screen print lets the unprinted part of its area through unattenuated.
inline double internal_transmittance_of(double wavenumber, double im_n_gen, float thickness, bool screen_print,
                                        float area_fraction)
{
    const double t = vector_exp(-4 * std::numbers::pi * wavenumber * im_n_gen * static_cast<double>(thickness));
    return screen_print ? area_fraction * t + (1 - area_fraction) : t;
}

// N cos(theta) of the older engines, sqrt(epsilon - tangential^2) with non-negative imaginary part;
// a dielectric function whose imaginary part is below real_below counts as real.
inline Tcomplex older_generalized_index(float re_epsilon, float im_epsilon, double tangential_squared,
                                        double real_below)
{
    const double x = re_epsilon - tangential_squared;
    if (im_epsilon < real_below)
        return x >= 0 ? Tcomplex{std::sqrt(x), 0} : Tcomplex{0, std::sqrt(-x)};
    return root_with_positive_imaginary_part({x, static_cast<double>(im_epsilon)});
}

// eta / epsilon (the older engines' p admittance), with |epsilon|^2 taken as at least 1e-10.
inline Tcomplex divided_by_epsilon(Tcomplex eta, Tcomplex epsilon)
{
    const double divisor = std::max(squared_modulus(epsilon), 1e-10);
    return {(eta.real() * epsilon.real() + eta.imag() * epsilon.imag()) / divisor,
            (eta.imag() * epsilon.real() - eta.real() * epsilon.imag()) / divisor};
}

// The tilted admittance of a layer for polarization 0 (s): N cos(theta), or 1 (p):
// epsilon / (N cos theta).
inline Tcomplex tilted_admittance(Tcomplex epsilon, Tcomplex n_gen, uint8_t polarization)
{
    return polarization == 0 ? n_gen : guarded_quotient(epsilon, n_gen);
}

// The power-flux factor that turns a squared transmission amplitude into a transmittance, for
// light from the incidence medium into the exit medium (each given by its dielectric function and
// generalized index): the real part of the exit medium's tilted admittance over the incidence
// medium's, which holds for absorbing exit media as well as for transparent ones.
// directed_cosine is the cosine of the angle of incidence, turned positive for light from the
// bottom. 0 where the incidence medium's index times that cosine or either real part is at most
// 1e-10 (grazing incidence, no light leaving) and for polarizations other than 0 and 1.
inline double transmittance_factor(Tcomplex incidence_epsilon, Tcomplex incidence_n_gen, Tcomplex exit_epsilon,
                                   Tcomplex exit_n_gen, uint8_t polarization, double directed_cosine)
{
    const double n = root_with_positive_imaginary_part(incidence_epsilon).real();
    const double incoming = tilted_admittance(incidence_epsilon, incidence_n_gen, polarization).real();
    const double outgoing = tilted_admittance(exit_epsilon, exit_n_gen, polarization).real();
    const bool none = (polarization > 1) | (directed_cosine * n <= 1e-10) | !(incoming > 1e-10) |
                      (exit_n_gen.real() <= 1e-10);
    return none ? 0.0 : outgoing / (none ? 1.0 : incoming);
}

// The four intensity values of a measured plate or coating from its measured spectra. The
// reflectances follow the side the entry shows downward; each transmittance loses the admittance
// factor of its own direction of light (the factor of q_correction_transmittance_2 from the
// group's lower to its upper medium, and back), which the combination applies once for the whole
// stack. A factor of 0 gives 0.
struct group_intensities {
    double refl_top;
    double refl_bottom;
    double trans_top;
    double trans_bottom;
};

inline group_intensities measured_intensities(float reflectance_top, float reflectance_bottom, double transmittance,
                                              bool top_side_down, bool from_top, double factor_lower_upper,
                                              double factor_upper_lower)
{
    const auto corrected = [transmittance](double factor) { return factor == 0 ? 0 : transmittance / factor; };
    return {top_side_down ? reflectance_top : reflectance_bottom,
            top_side_down ? reflectance_bottom : reflectance_top,
            corrected(from_top ? factor_upper_lower : factor_lower_upper),
            corrected(from_top ? factor_lower_upper : factor_upper_lower)};
}
