#pragma once

// Reflectance and transmittance of a flattened stack at all the points of a spectrum in one call.
// The layers' values at every point are held as arrays over the points (stack.spectrum), and the
// computation runs over blocks of points in structure-of-arrays form: s and p in one pass sharing
// the generalized indices and phase factors, each coherent group solved only in the directions the
// combination of the groups reads. The computation is built for several instruction sets and runs
// with the one chosen when the program starts (foundation/numerics/instruction_sets.h); every
// instruction set gives the same numbers.
//
// compute_r_t at one point is this computation for a single point (compute_r_t.h), so the two
// agree to the last bit. Measured groups and the scattering-loss formula are evaluated point by
// point inside the same computation.

#include "layers/flattened_stack.h"

#include <cstdint>
#include <optional>
#include <vector>

// Which polarizations a computation of points covers.
enum class polarizations { s, p, both };

// Which intensities a computation delivers. Without the transmittance neither its factor nor its
// series over the incoherent layers is computed.
enum class intensities { reflectance, transmittance, both };

// What a caller reads of a spectrum's computation.
struct r_t_request {
    polarizations polarization = polarizations::both;
    intensities quantity = intensities::both;
};

struct r_t_spectrum {
    std::vector<float> refl_s;
    std::vector<float> trans_s;
    std::vector<float> refl_p;
    std::vector<float> trans_p;
};

// R and T for s and p at every wavenumber of stack.spectrum, whose arrays hold the layers' values
// at those points, at the angle of incidence in degrees (above 90 light from the bottom). The
// incidence medium's dielectric function is incidence_epsilon at every point when one is given
// (attenuated total reflection), else its prepared value; n0 follows from it as in compute_r_t.
// The result's arrays are sized to the points; those of the polarizations and intensities the
// request leaves out hold NaN, and what it asks for has the values of the full computation bit for
// bit, but for one film's reflectance alone, which one_film_reflectances (one_film_reflectance.h)
// computes to rounding. Stacks computed group by group (computed_through_records) run point by
// point through their records, which are put back afterwards: the stack's records are left as
// they are. 0; 2 when stack.spectrum does not hold values for every layer of the stack (flattened
// anew since it was prepared) or holds only dielectric functions where the stack reads more, all
// values NaN then.
int32_t compute_r_t_spectrum(flattened_stack& stack, float angle, r_t_spectrum& result,
                             std::optional<Tcomplex> incidence_epsilon = std::nullopt, r_t_request request = {});

// The value of the stack's scattering-loss formula at boundary q of the coherent run that starts
// at index_1: both factors of the boundary while the formula is on.
double scattering_loss_factor(const flattened_stack& stack, int32_t index_1, int32_t q, float wavenumber);

// The points [first, first + count) of the values, with the stack's groups and spaces: R and T of
// the polarizations asked for into refl[0], trans[0] (s) and refl[1], trans[1] (p), indexed from
// first; a null array is left out (a null trans[k]: no transmittance factor and series for that
// polarization). With keep_point_values (count 1 only) the computation writes its values back into the
// records as compute_r_t documents (groups and spaces those of the last polarization computed);
// otherwise each group is solved only in the directions the combination reads.
struct spectral_values_view {
    const float* wavenumbers;
    const float* re_epsilon;
    const float* im_epsilon;
    const float* rho_correction;
    const float* tau_correction;
    const float* measured_transmittance;
    const float* measured_reflectance_top;
    const float* measured_reflectance_bottom;
    size_t points;  // the values of layer j at point i lie at j * points + i
    // Per layer what is known of the constancy of its dielectric function over the points; null
    // when nothing is.
    const row_constancy* constancy;
};

void compute_points(flattened_stack& stack, const spectral_values_view& values, size_t first, size_t count,
                    float angle, polarizations asked, const std::optional<Tcomplex>& incidence_epsilon,
                    bool keep_point_values, float* refl[2], float* trans[2]);
