#pragma once

// The general colour rendering index Ra of the light a glazing passes (CIE 13.3 test-colour
// method): D65 weighted by the spectrum is the test light, D65 itself the reference. The eight
// test colour samples are adapted to the reference (CIE 13.3 adaptation), compared in CIE 1964
// U*V*W*, and Ra is the mean of the eight special indices.
//
// The samples' reference coordinates under D65 are fixed constants of the method (reference());
// with the shipped tables a clear glazing scores 99.959, not exactly 100.

#include "integral_quantities/integral_quantity.h"
#include "objects/fields/color_factors.h"

#include <array>
#include <span>

class r_a : public integral_quantity {
public:
    static constexpr int32_t entries = color_factors::test_colour_samples + 1;
    using row = std::array<float, entries>;

    // U*, V*, W* of one sample.
    struct uvw {
        float u = 0;
        float v = 0;
        float w = 0;
    };
    using references = std::array<uvw, color_factors::test_colour_samples>;

    r_a();

    // Working values of the last computation: entry 0 the test light, 1 ... 8 the samples under
    // it (adapted values and U*V*W* only for 1 ... 8).
    row x{}, y{}, z{}, u{}, v{}, u_prime{}, v_prime{}, c{}, d{}, big_w{}, big_u{}, big_v{};

    // Without a spectrum the value stays; without data or tables, or when the test light has no
    // luminance (Y0 = 0), it stays and is invalid.
    void compute() override;

    // The working values for a test light of D65 times the factors at the 41 light points; false
    // when Y0 or a chromaticity denominator is 0.
    bool evaluate(const color_factors& tables, std::span<const float> factors);
    // The samples' coordinates after evaluate.
    references coordinates() const;
    // Ra of the last evaluation against the references, summed in single precision in sample order.
    float index_against(const references& reference) const;
    // U*, V*, W* of the eight samples under D65.
    static const references& reference();
};
