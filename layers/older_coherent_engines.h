#pragma once

// Engines of the older family that take a stack, or a part of it, as one coherent run: the engine
// for one variable-thickness layer (the fringes of that layer damped by its thickness
// distribution) and the partial-stack engine. The conventions of plain_engine.h hold: the list
// runs bottom-up, light comes from the last layer, a wavenumber of 0 is computed as 0.00001 1/cm,
// polarization 2 is the mean of s and p. The amplitudes are those of the tangential electric field
// for s and of the tangential magnetic field for p (admittance N cos(theta) / epsilon), so that
// every transmittance takes the factor Re(eta_out) / Re(eta_in).

#include "layers/flattened_stack.h"

#include <cstdint>

// The whole list taken as coherent except its one variable-thickness or thickness-averaging layer.
// Writes epsilon_c (negative imaginary parts set to 0) and n_gen_c of every layer and the boundary
// coefficients into the workspace. False, with R and T unchanged, when the list does not hold
// exactly one such layer.
bool var_thick_multilayer_calculation(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization,
                                      float& refl, float& trans);
// The same from the generalized indices and boundary coefficients the last call left.
bool var_thick_multilayer_calculation_2(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization,
                                        float& refl, float& trans);

// The layers low .. high of the list as one coherent run, high the incidence medium and low the
// exit medium: R, T and the reflectance from below. Indices beyond the list are taken as its
// ends; false, with the values unchanged, when no run remains.
bool partial_stack_calculation(flattened_stack& stack, int32_t low, int32_t high, float wavenumber, float angle,
                               uint8_t polarization, float& refl, float& trans, float& refl_from_below);
