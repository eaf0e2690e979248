#pragma once

// The ellipsometric quantities tan(psi), cos(Delta) and sin(Delta) of a stack in the older
// flattened list (bottom-up, light from the last layer): coherent groups between incoherent layers,
// s and p in one pass, with the cross term r_s conj(r_p) carried through the incoherent layers,
// so that they depolarize (cos^2 Delta + sin^2 Delta < 1). The p amplitudes are those of the
// admittance N cos(theta) / epsilon, so that Delta = arg r_s - arg r_p in that convention.

#include "layers/flattened_stack.h"

// A wavenumber of 0 is computed as 0.00001 1/cm, an angle of 90 degrees or more as 89.9. Writes
// epsilon_c and n_gen_c of every layer. A stack that reflects nothing (R_s + R_p < 1e-10) gives
// tan(psi) 0, cos(Delta) 1, sin(Delta) 0.
void ellipsometric_values(flattened_stack& stack, float wavenumber, float angle, float& tan_psi, float& cos_delta,
                          float& sin_delta);
