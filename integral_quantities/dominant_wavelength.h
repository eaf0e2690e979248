#pragma once

// Dominant wavelength and excitation purity: where the colour of a spectrum lies in the CIE 1931
// chromaticity diagram seen from the white point of illuminant A, D65 or C (2-degree observer). The
// dominant wavelength is that of the spectral colour in the sample's direction, negative (the
// complementary wavelength) when the direction points to the purples; the purity is the sample's
// distance from the white point relative to that spectral colour's. Both show the construction in
// their colour plot, whose illuminant choice is theirs (not stored: D65 after loading).

#include "integral_quantities/color_plot.h"
#include "integral_quantities/integral_quantity.h"

#include <array>
#include <memory>

class dominant_wavelength : public integral_quantity {
public:
    static constexpr int32_t locus_points = 65;

    dominant_wavelength();
    ~dominant_wavelength() override;

    std::unique_ptr<Tcolor_plot> the_window;
    // Row k (A, D65, C): the hue angle of locus point j around the white point of illuminant k;
    // entries 65 ... 70 stay 0.
    std::array<std::array<float, 71>, 3> dw_angles{};

    // The wavelength in nm, negative for the complementary wavelength of a purple. Invalid, value
    // and markers unchanged, without a spectrum or its data, for a black sample, a sample on the
    // white point and one level with it (y = yw).
    void compute() override;
    // The base dialog; unless cancelled the plot window is shown (not modally).
    void edit() override;
    // The hue angle in degrees of (x_in, y_in) around (x_w, y_w), clockwise from straight below.
    virtual float get_angle(float x_in, float y_in, float x_w, float y_w) const;

protected:
    // Where the sample lies: its chromaticity, the white point's, and the locus segment j - 1 ... j
    // with the fraction t in the sample's direction (in the opposite direction for a purple).
    struct locus_direction {
        float x = 0;
        float y = 0;
        float xw = 0;
        float yw = 0;
        bool purple = false;
        int32_t j = 1;
        float t = 0;
    };
    // The sample found and both markers placed and redrawn; false (markers unchanged) when the
    // sample has no direction.
    bool locate(locus_direction& found);
};

class purity : public dominant_wavelength {
public:
    purity();

    // The distance of the sample from the white point relative to that of the locus point in its
    // direction (for a purple the complementary one on the far side); invalid as the dominant
    // wavelength is.
    void compute() override;
};
