#pragma once

// The electrical sheet resistance of the conducting layers of the quantity's layer stack, in
// ohm per square; 1e20 when nothing conducts.

#include "integral_quantities/integral_quantity.h"

class sheet_resistance : public integral_quantity {
public:
    // "Sheet resistance".
    sheet_resistance();

    // Without a spectrum with a layer stack: 0 and invalid.
    void compute() override;
};
