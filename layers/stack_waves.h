#pragma once

// What a computation of a flattened stack leaves besides R and T: the complex partial waves inside
// every coherent group, and the forward and backward intensities in every incoherent layer. Both
// read the values compute_r_t left in the layers, groups and spaces (generalized indices, group
// intensities, internal transmittances, r_total_top or r_total_bottom), so they run right after
// compute_r_t at the same wavenumber, angle and polarization. Angles of 90 and above mean light
// travelling upward here, from the bottom halfspace (flattened index 0).

#include "layers/flattened_stack.h"

#include <cstdint>

// Sizes the wave arrays to the flattened count; every group computes its amplitudes for
// 180 - angle, which are kept as the reverse waves, then for the angle. A measured group shows
// "Wave amplitudes cannot be computed for measured coating properties", a group with a
// thickness-averaged or anisotropic layer "Wave amplitudes cannot be computed for stacks with
// variable thickness layers"; such a group keeps its previous values.
void compute_waves(flattened_stack& stack, uint8_t polarization, float wavenumber, float angle);

// The amplitudes of the coherent run from flattened layer index_1 up to index_2 (index_1 < index_2)
// for light from index_1 (angle of 90 or more) or from index_2.
void compute_wave_amplitudes(flattened_stack& stack, int32_t index_1, int32_t index_2, float angle,
                             uint8_t polarization, float wavenumber);

// The intensities of every incoherent layer relative to an incident intensity of 1; nothing without
// incoherent layers.
void compute_intensity_flow(flattened_stack& stack, float angle, uint8_t polarization);

// The attenuation of the intensity over a distance (cm, along the normal) inside an incoherent
// layer: exp(-4 pi nu Im(N cos theta) distance) with the generalized index the layer holds, so
// that the whole thickness gives its internal transmittance; a screen print lets the unprinted
// part of its area through. The angle (degrees) is not needed: the generalized index carries it.
float intensity_decay(const flattened_stack& stack, const a_space& space, float wavenumber, float distance,
                      float angle);

// The power absorbed in an incoherent layer relative to the incident light, from the intensities
// of compute_intensity_flow: (s_inc_q_correction + s_ainc_q_correction) (1 - internal_transmittance).
float absorption(const a_space& space);

// R and T of the part of the stack from group interface_top up to group interface_bottom (indices
// into interface_list) with the spaces between them, light from its lower end above 90 degrees,
// else from its upper end. The layers of the part take their dielectric functions from their
// materials at the wavenumber; T is built from the group transmissions toward the incidence side
// and divided by the admittance factor of the incidence direction, which equals the transmittance
// of the incidence direction (reciprocity). Always 0; an empty part gives R and T of 0.
int32_t compute_partial_r_t(flattened_stack& stack, int32_t interface_top, int32_t interface_bottom,
                            float wavenumber, float incidence_angle, uint8_t polarization, float& refl, float& trans);

// The space intensities and the wave arrays on the message board, one line per item.
void intensity_info(const flattened_stack& stack);
