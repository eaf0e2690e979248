#pragma once

// Stacks with a scattering layer carry two channels of light: channel 0 the specular (collimated)
// light, channel 1 the diffuse light. Every group and every incoherent layer is described by 2x2
// intensity matrices (element [out][in]), and the stack is combined by the matrix form of the
// incoherent multiple-reflection series. Groups do not mix the channels; scattering layers turn
// specular into diffuse light after the Kubelka-Munk model with collimated incidence; other
// incoherent layers only attenuate. The diffuse values of a group are averages of its specular
// values over 8 angles and both polarizations.

#include "layers/compute_r_t.h"

#include <array>
#include <cstdint>

// The angles of the diffuse averages: 8 mid-step angles over 0 .. 90 degrees (radians), the step
// diffuse_r_t_wtheta and the sines of the angles, which weight them, with their sum.
struct diffuse_angle_grid {
    static constexpr int diffuse_r_t_ntheta = 8;
    float diffuse_r_t_wtheta = 0;
    std::array<float, diffuse_r_t_ntheta> diffuse_r_t_sin_array{};
    float diffuse_r_t_no = 0;
};

diffuse_angle_grid pre_compute_diffuse_r_t_sinarray();
// The grid, built once when the program starts.
extern const diffuse_angle_grid diffuse_r_t;

// R and T of a stack with two channels: specular plus diffuse output for specular input. The group
// transmittances carry the admittance factor of their own direction of light, so no factor is
// applied to the whole. Polarization 0 s, 1 p, any other value the mean of both. Always 0.
int32_t compute_r_t_two_channels(flattened_stack& stack, float wavenumber, float incidence_angle,
                                 uint8_t polarization, float& refl, float& trans);

// The diffuse values of a group: its reflectances and transmittances (with the admittance factor)
// averaged over the angle grid and both polarizations, for light from either side.
void compute_diffuse_refl_trans(flattened_stack& stack, an_interface& group, float wavenumber);

// internal_diffuse_transmittance of a space, or the Kubelka-Munk numbers of a scattering layer.
void compute_diffuse_numbers(flattened_stack& stack, a_space& space, float wavenumber);

// The Kubelka-Munk numbers of a layer of thickness d (cm) with absorption K and scattering S
// (1/cm): diffuse reflectance and transmittance for diffuse light (rd, td) and for collimated
// light (rc, tc), and the collimated transmittance. S = 0 gives the numbers of an absorbing layer,
// g = 1 the limit of the formulas (numerical_limit).
struct kubelka_munk_numbers {
    double rd = 0;
    double td = 0;
    double rc = 0;
    double tc = 0;
    double t_coll = 0;
};

kubelka_munk_numbers kubelka_munk(float absorption, float scattering, float thickness, flattened_stack* report_to);
