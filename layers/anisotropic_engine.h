#pragma once

// Reflection and transmission of stacks with uniaxial layers whose optic axis is normal to the
// layers, by 4x4 transfer matrices: the ordinary dielectric function acts along x and y, the
// extraordinary one along the normal z; isotropic layers take one value in all three directions.
// Every computation runs on the stack's frame: nothing is allocated.

#include "layers/flattened_stack.h"

#include <cstddef>
#include <cstdint>

struct anisotropic_medium {
    Tcomplex epsilon_x{1, 0};  // in the plane
    Tcomplex epsilon_z{1, 0};  // along the normal
    double thickness = 0;      // cm
    bool anisotropic = false;
    bool coherent = true;
};

// The media of one computation in the order the light meets them: position 0 the incidence
// medium, the last position the exit medium.
class anisotropic_media {
public:
    virtual ~anisotropic_media() = default;
    virtual size_t count() const = 0;
    virtual anisotropic_medium at(size_t position) const = 0;
};

// Intensities of both polarizations. The transmittances are squared amplitudes of the tangential
// electric field (the convention of the scalar engines), without the admittance factor of the
// outer media.
struct anisotropic_intensities {
    double refl_s = 0;
    double trans_s = 0;
    double refl_p = 0;
    double trans_p = 0;
    // A phase factor grew beyond the range of doubles and was cut off.
    bool phases_cut_off = false;
};

// mean += weight * one, for the four intensities.
void add_share(anisotropic_intensities& mean, const anisotropic_intensities& one, double weight);

// The media at the wavenumber (1/cm) for light whose wave vector along the layers is
// 2 pi nu tangential (tangential = N sin(theta) of the incidence medium). When an inner medium is
// incoherent, the last one met is averaged over its thickness: the plain mean over the 101
// thicknesses d0 + i h, i = -50 .. 50, with h 0.005 cm up to 60 1/cm, 0.0005 cm up to 600 1/cm,
// 0.00005 cm up to 6000 1/cm and 0.000005 cm above; other incoherent media count as coherent.
// Phases too large for double precision are cut off where they no longer change the result
// (phases_cut_off).
anisotropic_intensities anisotropic_transfer(const anisotropic_media& media, double wavenumber, double tangential);

// The step of the thickness average at a wavenumber.
double thickness_average_step(double wavenumber);

// The medium of a flattened layer: its dielectric function, along the normal that of an
// anisotropic layer's second material.
anisotropic_medium medium_of(const flattened_layer& layer);

// The 4x4 computation of a coherent run of the flattened stack, from the values the layers hold
// (epsilon_c; re_epsilon2, im_epsilon2). Angles up to 90: light from index_bottom (the run's
// upper medium) into index_top; above 90 the other way. The angle enters only through its sine,
// with the refractive index of the stack's incidence medium. Polarization 0 s, 1 p, 2 the means.
// T is the squared amplitude without the admittance factor of the run's outer media.
void anisotropic3_calculation(flattened_stack& stack, int32_t index_top, int32_t index_bottom,
                              float wavenumber, float angle, uint8_t polarization, double& refl, double& trans);

// The same for a tangential index n0 sin(theta) given, light from the run's upper medium or from its
// lower one.
void anisotropic_run(flattened_stack& stack, int32_t index_top, int32_t index_bottom, float wavenumber,
                     double tangential, bool from_upper, uint8_t polarization, double& refl, double& trans);

// R and T from the intensities of an engine of the older family: the admittance factor of the
// outer media (incidence and exit dielectric functions) for the angle of incidence theta (degrees,
// at most 90) applied; polarization 2 the means of s and p.
void older_anisotropic_result(const anisotropic_intensities& values, Tcomplex incidence_epsilon,
                              Tcomplex exit_epsilon, float angle, uint8_t polarization, float& refl, float& trans);
