#pragma once

// The solar heat gain coefficient after NFRC 200: the ISO 15099 solver runs without and with the
// incident solar power, and the coefficient is the direct solar transmittance plus the extra heat
// flow into the room that the absorbed sunlight causes, divided by the solar power.

#include "integral_quantities/nfrc_ufactor.h"

class nfrc_shgc : public nfrc_ufactor {
public:
    // "NFRC SHGC": summer conditions, 783 W/m^2.
    nfrc_shgc();

    // Two independent runs; invalid, the value unchanged, when either fails or the solar power is 0.
    void compute() override;
    // The value is set by compute.
    void final_computation() override;
};

// "NFRC SHGC (winter)".
class nfrc_shgc_winter : public nfrc_shgc {
public:
    nfrc_shgc_winter();
};
