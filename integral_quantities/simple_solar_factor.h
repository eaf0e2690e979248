#pragma once

// "g": the total solar energy transmittance of a single pane or a double glazing with the DIN 67507
// solar weighting, from given heat transfer coefficients and a given thermal conductance of the
// gap. The two panes' absorptances come from the parts of the stack above and below the gas layer,
// which it obtains by cutting the stack's flattened list at the gas layer.

#include "integral_quantities/integral_quantity.h"

class g : public integral_quantity {
public:
    g();

    // Thermal conductance of the gap, W/(m2 K).
    float delta = 1.0f;
    float hi = 8.0f;
    float he = 23.0f;

    // tau + qi; a stack with two or more gas layers gives 0, invalid.
    void compute() override;
    // The base dialog, then the prompt for delta.
    void edit() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
