#pragma once

// The spectral locus of the CIE 1931 2-degree observer for the chromaticity plot: 65 points at
// 380, 385 ... 700 nm, x and y to four decimals, from the full-precision 1 nm colour-matching functions.

#include <array>

struct chromaticity_point {
    float wavelength;
    double x;
    double y;
};

// Empty (all zero) when the 1 nm table is not installed.
const std::array<chromaticity_point, 65>& spectral_locus();
