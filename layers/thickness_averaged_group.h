#pragma once

// Coherent groups with a layer whose thickness spreads over a distribution: the multiple
// reflections inside the spread layer are summed incoherently, and the first four harmonics of
// their interference are added, each damped by the Fourier transform of the distribution.

#include "layers/compute_r_t.h"

#include <array>
#include <cstdint>

// The damping of harmonic n (1 .. 4) of the interference in a layer of real generalized index
// n_re whose thickness spreads over delta (cm): profile 1 (rectangular) si(2 pi n nu n_re delta),
// the argument rounded to single precision, si(x) = sin x / x and 1 for |x| < 1e-6; profile 2
// (Gaussian) exp(-(pi n nu n_re delta)^2); 0 for other profiles.
double thickness_spread_factor(int32_t profile, int order, double wavenumber, double n_re, double delta);

// What one pass through the spread layer does at a wavenumber: the intensity attenuation
// exp(-4 pi nu d Im N), the round-trip phase angle 4 pi nu d Re N and the damping factors of the
// harmonics 1 .. 4, with N the generalized index the layer holds.
struct spread_layer_pass {
    double attenuation;
    double phase;
    std::array<double, 4> damping;
};

spread_layer_pass spread_layer_pass_of(const flattened_layer& layer, double wavenumber);

// Light meeting the spread layer through the part of the group on its side: reflection of that
// part seen from outside (r_o) and from inside the layer (r_i), transmission into the layer (t_in)
// and back out (t_out), and reflection and transmission of the far part seen from inside the
// layer (r_b, t_b).
struct spread_layer_coefficients {
    Tcomplex r_o;
    Tcomplex t_in;
    Tcomplex r_i;
    Tcomplex t_out;
    Tcomplex r_b;
    Tcomplex t_b;
};

// Reflectance and transmittance (without the admittance factor of the outer media) through the
// spread layer. When the incoherent series has no finite sum (a lossless layer
// between two total reflectors) nothing passes the layer and nothing comes back from it.
intensity_pair damped_interference(const spread_layer_coefficients& c, const spread_layer_pass& pass);

// The four intensity values of a group that holds a thickness-averaged layer (its
// var_thick_layer_index), from the generalized indices of the layers as they stand. The group's
// top amplitudes are scratch space; no amplitude of the group is meaningful afterwards.
void var_thick_calculation(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber);
