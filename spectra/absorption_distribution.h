#pragma once

// Where in a layer stack the light is absorbed: the absorbed fraction of the incident power per
// micron of depth, dA/dz, over depth and spectral position. A field distribution in everything but
// the quantity stored per depth: k0 Im(eps) |E/E_inc|^2 / Re(q0), the same for s and p.

#include "spectra/electric_field_distribution.h"

class TAbsorption_distribution : public TElectric_field_distribution {
    Q_OBJECT

public:
    explicit TAbsorption_distribution(QWidget* owner = nullptr);

    // 2 Re(q_j) Im(q_j) k0 value^2 / Re(q_0) / 1e4, the entry j at depth z (cm) and the
    // incidence medium updated at the wavenumber.
    float recompute(float value, double wavenumber, double z) override;
};
