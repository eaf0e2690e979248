#pragma once

// The older multilayer engines: R and T of the older flattened list of a stack, bottom-up, light
// always from the top halfspace (the last layer). Polarization 0 is s, 1 p, 2 the mean of both;
// a wavenumber of 0 is computed as 0.00001 1/cm. Results are singles, the work is in double
// precision.

#include "layers/flattened_stack.h"

#include <cstdint>

// Coherent groups (between consecutive layers whose coherent flag is off) combined through the
// incoherent layers in closed form. The layers hold their dielectric function at the wavenumber,
// their rough-interface factors and, incoherent ones, their orders of multiple reflection. Writes
// epsilon_c and n_gen_c of every layer. A polarization above 2 leaves R and T unchanged.
void plain_multilayer_calculation(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization,
                                  float& refl, float& trans);

// The stack as the older engines drive it: the preparation steps and the engines for anisotropic
// and variable-thickness stacks come from the stack; the dispatch and calculate_rt are common.
class older_engine_stack {
public:
    virtual ~older_engine_stack() = default;

    // Every entry of the editable list updates its optical values for the point.
    virtual void prepare_wavenumber(float wavenumber, float angle) = 0;
    // The older flattening into older_layer_list(), with messages only when shout is on; false when
    // the stack cannot be computed. Once both preparations have run, the list holds the values of
    // the point.
    virtual bool prepare_layer_list(bool shout) = 0;
    virtual flattened_stack& older_layer_list() = 0;
    // The engines for anisotropic and variable-thickness stacks and the partial-stack engine
    // (older_coherent_engines.h); false when the stack cannot be computed (R and T then keep their
    // values).
    virtual bool anisotropic1_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                          float& trans) = 0;
    virtual bool anisotropic2_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                          float& trans) = 0;
    virtual bool var_thick_multilayer_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                                  float& trans) = 0;
    virtual bool partial_stack_calculation(int32_t low, int32_t high, float wavenumber, float angle,
                                           uint8_t polarization, float& refl, float& trans,
                                           float& refl_from_below) = 0;

    // By the engine choice of the last older flattening: the anisotropic engines for choices 1 and
    // 2; otherwise the plain engine without variable-thickness layers, the variable-thickness
    // engine with exactly one. With more nothing is computed: R and T keep their values and the
    // message board gets "Error: More than one layer with variable thickness defined!". False when
    // the stack was not computed.
    bool basic_multilayer_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                      float& trans);
    // The same, with the partial-stack engine over the entries 0 .. 3 in place of the plain and
    // variable-thickness engines.
    bool basic_multilayer_calculation_2(float wavenumber, float angle, uint8_t polarization, float& refl,
                                        float& trans);
    // Prepares the point, flattens with messages and computes; a stack that cannot be flattened
    // gives "Check layer parameters" (in a message box when error pop-ups are on, in German for
    // language 2; else on the message board) and leaves R and T unchanged. False when the stack
    // was not computed.
    bool calculate_rt(float wavenumber, float angle, uint8_t polarization, float& refl, float& trans);

private:
    bool dispatch(float wavenumber, float angle, uint8_t polarization, float& refl, float& trans, bool partial_stack);
};
