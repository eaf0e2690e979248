#pragma once

// The optical engine of the photoluminescence spectrum: an absorption distribution that belongs to
// one PL spectrum and takes all its settings from it. On the stack's flipped list (entry 0 the top
// halfspace) it answers how much excitation light the active layer absorbs at given depths, and
// what fraction of the light emitted by a source at a given depth leaves the stack into the
// observed halfspace at the observation angle. Its p-polarized interface coefficients are formed
// from the admittances q/epsilon.
//
// recalc does what recalc_mode says: 0 the absorption profile, 1 the matrix lists of one emission
// wavenumber (calc_lists), 2 the reflection and transmission amplitudes seen from the active layer
// (calc_T). The lists of calc_lists are kept, and their storage reused, until cleanup.

#include "spectra/absorption_distribution.h"

#include <cstdint>

class TPL_Absorption_distribution : public TAbsorption_distribution {
    Q_OBJECT

public:
    explicit TPL_Absorption_distribution(QWidget* owner = nullptr);

    // The active (emitting) layer's index in the flipped list.
    int32_t PL_active_layer = 1;
    // Seen from inside the active layer: the reflection amplitudes of the part above it (towards
    // the top halfspace) and below it, and the transmission amplitudes into the two halfspaces.
    Tcomplex PL_rho1{0, 0};
    Tcomplex PL_rho2{0, 0};
    Tcomplex PL_tau1{1, 0};
    Tcomplex PL_tau2{1, 0};
    // 0 outside a call of calc_lists (1) or calc_T (2).
    int32_t recalc_mode = 0;
    // Set after "Transmittance too low!" was shown; the owner clears it before each computation,
    // so that an opaque stack is reported once per computation.
    bool low_transmission_reported = false;
    // Set by the owner while the stack's list stays prepared and flipped from the last absorption
    // profile, so that calc_lists need not flatten it again for every emission point.
    bool keep_prepared_list = false;

    void recalc() override;
    // The matrix lists for the emission wavenumber, angle (degrees) and polarization (0 s, 1 p).
    void calc_lists(float langle, float lwavenumber, int32_t lpol);
    // The outcoupling factor of a source at distance z (cm) from the active layer's interface on
    // the observed side: the top halfspace when reflectance, else the bottom one. Needs the lists
    // of a calc_lists at the same wavenumber.
    float calc_T(double z, float lwavenumber, int32_t lpol, bool reflectance);
    // The absorption profile at the depth (micron); "Something wrong in calc_absorbance" and 0
    // unless exactly one curve is collected.
    float calc_absorbance(float lz);
    // The end of the lists of calc_lists.
    void cleanup();
    // The collected curves and the point count.
    void clearlist() override;
    void Update1Click() override;
    // dA/dz; of p-polarized light from the magnetic field's two waves, which the q/epsilon
    // matrices carry: k0 Im(eps) (|q|^2 |H+ - H-|^2 + kx^2 |H+ + H-|^2) / |eps|^2 / Re(q0 / eps0).
    float depth_value(double z, double amplitude, double wavenumber) override;

    // The partial transfer matrix from the active layer's boundary towards entry lend (both
    // clamped to the list); the unit matrix for equal indexes.
    field_matrix calc_partial_transfer(int32_t lstart, int32_t lend) const;

private:
    bool lists_built_ = false;

    void calc_rho_and_tau();
};
