#pragma once

// The colour comparisons of a spectrum object's measured data with its simulation: the difference
// of one colour coordinate (measured minus simulated) and the CIELAB colour distance delta E. Both
// run the colour coordinate's computation with the data switched in between; afterwards the
// quantity reads the measured data (spectrum_internal 1), as it is then stored.

#include "integral_quantities/color_coordinate.h"

class delta_color_coordinate : public color_coordinate {
public:
    delta_color_coordinate();

    // The measured minus the simulated coordinate; valid as the measured computation left it.
    void compute() override;
    // "Delta " with the label of coordinates 0 ... 15, the illuminant named for A, D65 and C only,
    // and the observer.
    QString quantity() const override;
};

class delta_e : public color_coordinate {
public:
    delta_e();

    // The root of the squared differences of L*, a* and b* (simulated minus measured), summed in
    // single precision; valid when all six computations were. Leaves colcord at 2 (b*).
    void compute() override;
    // "Delta E".
    QString quantity() const override;
};
