#pragma once

// The NEN 2675 light transmittance for diffuse light: at each of the table's wavelengths the
// transmittance of the assigned spectrum's layer stack averaged over 18 angle bands of 5 degrees
// (weights sin^2 of the band's upper edge minus sin^2 of its lower edge, mixed polarization), then
// weighted like the normal NEN 2675 value. It asks the stack, never the spectrum's values, so the
// choice of simulated or measured data does not matter.

#include "integral_quantities/weighted_value.h"

class nen2675_t_hemi : public weighted_value {
public:
    nen2675_t_hemi();

    // Without a spectrum the value stays; without a layer stack, with the NEN 2675 table missing or
    // a stack the engine refuses, it stays and is invalid.
    void compute() override;
};
