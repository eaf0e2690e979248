#pragma once

#include "objects/fields/generic_complex_field.h"

#include <QString>

// The Kubelka-Munk scattering properties of a scattering layer over wavelength: the real part is
// the absorption coefficient K, the imaginary part the scattering coefficient S, both in 1/cm.
class nv_KM_scatterer : public nv_generic_complex_field {
public:
    // Type "KM scatterer", required generation 3.71, both plots titled "Scattering properties K
    // and S" over 200 to 2500 nm.
    explicit nv_KM_scatterer(const QString& name);
};
