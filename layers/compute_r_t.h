#pragma once

// Reflectance and transmittance of a flattened stack at one point: every coherent group is solved
// with complex amplitudes (thin-film interference), the groups and the incoherent layers between
// them are combined with intensities (multiple reflections without phase).
//
// Units: wavenumber in 1/cm, thickness in cm, angle in degrees; an angle above 90 means light
// arriving from the bottom halfspace (flattened index 0), up to 90 light from the top halfspace.
// Polarization 0 is s, 1 is p. Before a call the layers hold their dielectric function at the
// wavenumber (re_epsilon, im_epsilon) and their rough-interface factors; the groups and spaces come
// from the flattening. A call overwrites epsilon_c and n_gen_c of every layer, all values of every
// group and space and the r_total_top or r_total_bottom of the spaces, which the field and
// partial-stack computations read right afterwards.

#include "layers/flattened_stack.h"

#include <cstdint>

// R and T of the whole stack. Polarization 0 s, 1 p, any other value the mean of both (the layers,
// groups and spaces then hold the values of the p computation). A stack with two channels
// (no_channels 2) is computed by the two-channel computation (two_channel.h). Always 0.
int32_t compute_r_t(flattened_stack& stack, float wavenumber, float incidence_angle, uint8_t polarization,
                    float& refl, float& trans);

// The means of an s and a p computation, compute(polarization, refl, trans), as singles.
template <class Compute>
void mean_of_s_and_p(Compute compute, float& refl, float& trans)
{
    float r[2];
    float t[2];
    for (uint8_t p = 0; p < 2; ++p)
        compute(p, r[p], t[p]);
    refl = static_cast<float>((static_cast<double>(r[0]) + r[1]) / 2);
    trans = static_cast<float>((static_cast<double>(t[0]) + t[1]) / 2);
}

// Whether the stack is computed group by group through its records (groups with a
// thickness-averaged or anisotropic layer, two channels) rather than by the computation of points
// of stack_spectrum.h.
bool computed_through_records(const flattened_stack& stack);

// The factors on the amplitude reflection and transmission of boundary q (between layers q - 1 and
// q) of a coherent run that starts at index_1: the stack's scattering-loss formula while it is on,
// else the rough interface of layer q - 1, else 1.
void boundary_factors(const flattened_stack& stack, int32_t index_1, int32_t q, float wavenumber, double& reflection,
                      double& transmission);

// Whether one of the group's layers is an anisotropic layer.
bool holds_anisotropic_layer(const flattened_stack& stack, const an_interface& group);

// The single-channel computation group by group: generalized indices, every group's values,
// every space's internal transmittance, then the groups combined with intensities and T corrected
// by the admittance factor of the whole stack. Polarization 0 or 1.
void compute_r_t_through_records(flattened_stack& stack, float wavenumber, float incidence_angle,
                                 uint8_t polarization, float& refl, float& trans);

// The groups first .. last (indices into interface_list) and the spaces between them combined with
// intensities for light from the bottom or from the top, from the values they hold: R, and T
// without the admittance factor. T is built from the group transmissions of the direction of the
// light, or with transmission_toward_incidence from those of the opposite direction. With
// keep_r_total every space records the reflectance beyond it (r_total_top from the bottom,
// r_total_bottom from the top).
struct intensity_pair {
    double refl;
    double trans;
};

intensity_pair combine_groups(flattened_stack& stack, int32_t first, int32_t last, bool from_bottom,
                              bool transmission_toward_incidence, bool keep_r_total);

// n0 sin(theta) of the stack's incidence medium (flattened layer 0 above 90 degrees, else the last),
// n0 its real refractive index as a single.
double tangential_index(const flattened_stack& stack, float angle_of_incidence);

// epsilon_c and n_gen_c of every layer: n_gen_c = sqrt(epsilon_c - (n0 sin theta)^2) with the
// non-negative imaginary part, n0 the real refractive index of the incidence medium. The values
// depend on the angle only through its sine, so they serve both directions of the light.
void compute_generalized_refractive_index_values(flattened_stack& stack, float angle_of_incidence);

// Amplitude reflection and transmission of the coherent run between the flattened layers index_1
// and index_2 (index_1 < index_2) for light from index_1 travelling up (reverse false) or from
// index_2 travelling down (reverse true). Uses n_gen_c and epsilon_c as they stand.
void coherent_refl_trans(flattened_stack& stack, int32_t index_1, int32_t index_2, bool reverse, uint8_t polarization,
                         float wavenumber, Tcomplex& refl, Tcomplex& trans);

// The power-flux factor that turns a squared transmission amplitude into a transmittance
// (transmittance_factor of stack_arithmetic.h): for angles up to 90 for light travelling from
// layer index_2 into layer index_1, above 90 from index_1 into index_2. Uses epsilon_c and
// n_gen_c as they stand.
double q_correction_transmittance_2(const flattened_stack& stack, int32_t index_1, int32_t index_2,
                                    uint8_t polarization, float angle);

// The four intensity values of a group (and its amplitudes, for thin-film groups): measured
// groups from their spectra, groups with a thickness-averaged layer by var_thick_calculation,
// groups with an anisotropic layer by the 4x4 computation of each direction of the light.
void compute_refl_trans(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber,
                        float angle);

// internal_transmittance of an incoherent layer: exp(-4 pi nu Im(n_gen_c) d); a screen print lets
// the unprinted part of the area through unattenuated.
void compute_numbers(const flattened_stack& stack, a_space& space, float wavenumber);
