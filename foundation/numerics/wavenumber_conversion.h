#pragma once

// Spectral positions as wavenumbers with the physical constants of the optical computation.

#include "foundation/spectral_unit.h"

// x in the given unit as wavenumber in 1/cm: nm 1e7/x, eV x*8065.452, micron 1e4/x,
// THz x/0.02997925, any other unit x unchanged. Wavelengths at or below 1e-10 give 1e10.
float convert_to_wn(float x, spec_unit_type unit);
