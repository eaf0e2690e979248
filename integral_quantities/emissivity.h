#pragma once

// The thermal emissivity of a surface from its infrared reflectance spectrum: the normal
// emissivity after the 30-wavelength method of EN 12898, and the effective (hemispherical)
// emissivity derived from it with the ratio table of EN 673.

#include "integral_quantities/integral_quantity.h"

class emissivity_n : public integral_quantity {
public:
    emissivity_n();

    // 1 minus the mean reflectance at the 30 wavelengths (5.5 ... 50 um). Without a spectrum or data
    // the value stays, marked invalid.
    void compute() override;
};

class emissivity_e : public emissivity_n {
public:
    emissivity_e();

    // The normal emissivity converted; an invalid one stays as it was.
    void compute() override;
};
