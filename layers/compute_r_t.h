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
// groups and spaces then hold the values of the p computation). The result is 0; a stack with a
// thickness-averaged, variable-thickness or anisotropic layer, which this computation cannot do
// yet, is refused instead (refuse_unbuilt_kind) with the result 1.
int32_t compute_r_t(flattened_stack& stack, float wavenumber, float incidence_angle, uint8_t polarization,
                    float& refl, float& trans);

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

// The four intensity values of a group (and its amplitudes, for thin-film groups).
void compute_refl_trans(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber,
                        float angle);

// internal_transmittance of an incoherent layer: exp(-4 pi nu Im(n_gen_c) d); a screen print lets
// the unprinted part of the area through unattenuated.
void compute_numbers(const flattened_stack& stack, a_space& space, float wavenumber);
