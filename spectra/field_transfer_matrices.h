#pragma once

// The transfer matrices of a layer stack for the field inside it, at one wavenumber, angle and
// polarization. The layers run from the incidence medium (entry 0) to the exit halfspace (entry
// N - 1); every entry but the two halfspaces has a thickness. Depths z (cm) are measured from the
// interface between the exit halfspace and the last layer towards the incidence side: negative z
// lies in the exit halfspace, z beyond the total thickness in the incidence medium.
//
// The interface matrices I_j (from entry j to j + 1) and their reverses (from j + 1 to j), the
// propagation matrices P_j = diag(1/phi_j, phi_j) with phi_j = exp(i k0 d_j q_j) (the unit matrix
// for the incidence medium) and the partial products T(j) = I_j P_j+1 I_j+1 ... P_N-2 I_N-2 are
// built once per build(), so that the field at any number of depths costs one 2x2 product each;
// a build reuses the storage of the previous one and allocates nothing for a stack of the same
// size or smaller.

#include "foundation/numerics/complex_numbers.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// A 2x2 complex matrix, row first: m[0] m[1] / m[2] m[3].
using field_matrix = std::array<Tcomplex, 4>;

// The position in 1/cm: nm 1e7/x, eV x * 8065.452, micron 1e4/x, THz x / 0.02997925, otherwise
// unchanged; nm and micron positions at or below 1e-10 give 1e10.
double convert_to_wn(double x, uint8_t unit);

// q = sqrt(epsilon - incidence_epsilon_real * sin^2) with non-negative imaginary part.
Tcomplex normal_wavevector_factor(Tcomplex epsilon, double incidence_epsilon_real, double sin2);

// The interface coefficients of p polarization: from the admittances epsilon/q (the field
// distributions) or q/epsilon (the luminescence engines). s polarization uses q in both.
enum class p_admittance : uint8_t { epsilon_over_q, q_over_epsilon };

// m = m x, the product taken on the right.
void multiply_on_the_right(field_matrix& m, const field_matrix& x);

class field_transfer_matrices {
public:
    // The matrices for the entries' dielectric functions and thicknesses (cm; those of the two
    // halfspaces are not used), wavenumber in 1/cm, angle in degrees (its sin^2 enters), polarization
    // 1 p, anything else s. Fewer than two entries build nothing (count() 0, transmission 0).
    void build(std::span<const Tcomplex> epsilon, std::span<const float> thickness, double wavenumber,
               double angle, int32_t polarization, p_admittance admittance = p_admittance::epsilon_over_q);

    int32_t count() const { return static_cast<int32_t>(q_.size()); }
    // t = 1 / T(0)_11, 0 when T(0)_11 is 0: the transmitted amplitude for a unit incident amplitude.
    Tcomplex transmission() const { return t_; }
    Tcomplex q(int32_t entry) const { return q_[static_cast<size_t>(entry)]; }
    const field_matrix& partial_product(int32_t entry) const { return partial_[static_cast<size_t>(entry)]; }
    // For entries 0 ... count() - 2.
    const field_matrix& interface_matrix(int32_t entry) const { return interface_[static_cast<size_t>(entry)]; }
    const field_matrix& reverse_interface_matrix(int32_t entry) const
    {
        return reverse_interface_[static_cast<size_t>(entry)];
    }
    const field_matrix& propagation_matrix(int32_t entry) const { return propagation_[static_cast<size_t>(entry)]; }

    // The entry at depth z: N - 1 for z <= 0; otherwise the entry, counted from N - 2 towards 0,
    // where the summed thicknesses reach z (a depth on an interface belongs to the entry nearer
    // the exit); 0 beyond all layers.
    int32_t index_of_layer(double z) const;
    // The forward and backward amplitudes at depth z, which lies in the entry; the entry must be
    // in 0 .. count() - 1.
    void wave_amplitudes(double z, int32_t entry, Tcomplex& forward, Tcomplex& backward) const;
    // |E+ + E-| at depth z.
    double field_amplitude(double z, int32_t entry) const;

private:
    std::vector<Tcomplex> q_;
    std::vector<field_matrix> partial_;
    std::vector<field_matrix> interface_;
    std::vector<field_matrix> reverse_interface_;
    std::vector<field_matrix> propagation_;
    // Per entry the summed thickness of the entries between it and the exit halfspace, cm.
    std::vector<double> exit_side_depth_;
    double k0_ = 0;  // 2 pi wavenumber
    Tcomplex t_{0, 0};
};
