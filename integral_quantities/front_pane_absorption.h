#pragma once

// The solar absorptance of the front pane of a glazing after DIN 67507 (of the whole stack for a
// single pane), from the layer stack of the quantity's spectrum: the front part above the topmost
// gas gap and the rest below it as partial stacks, with the interreflections between them.

#include "integral_quantities/integral_quantity.h"

class front_pane_absorption : public integral_quantity {
public:
    // "Front pane absorption".
    front_pane_absorption();

    // Without a spectrum with a layer stack, or without the DIN 67507 table, the value stays and
    // the result is invalid.
    void compute() override;
};
