#pragma once

// The colour of a reflectance or transmittance spectrum from the colorimetric tables: CIE
// tristimulus values and chromaticity, CIE L*a*b*, Hunter Lab and an RGB triple for the screen.
// The spectrum enters as its values at the 81 sample points of the tables.
//
// Sums are accumulated in single precision in increasing order; intermediate quotients are
// rounded to singles. Where a denominator is zero (a black spectrum, an all-zero illuminant or
// white point) the quotient counts as 0, and roots of negative numbers as 0, so no infinity or
// NaN comes out of a finite spectrum.

#include "objects/fields/color_factors.h"

#include <array>
#include <cstdint>
#include <span>

// The coordinate numbers of colour_coordinate (the texts of the colour subsystem).
enum class colour_coordinate_number : int32_t {
    l_star = 0,      // "L*"
    a_star = 1,      // "a*"
    b_star = 2,      // "b*"
    x_tristimulus = 3,  // "X"
    y_tristimulus = 4,  // "Y"
    z_tristimulus = 5,  // "Z"
    x_chromaticity = 6,  // "x"
    y_chromaticity = 7,  // "y"
    z_chromaticity = 8,  // "z"
    hunter_l = 9,    // "L"
    hunter_a = 10,   // "a"
    hunter_b = 11,   // "b"
    c_star = 12,     // "C*"
    hue = 13,        // "h", degrees in 0 ... 360
    u_prime = 14,    // "u'"
    v_prime = 15,    // "v'"
    s_red = 16,      // "sR", 0 ... 255
    s_green = 17,    // "sG"
    s_blue = 18,     // "sB"
};

using colour_samples = std::span<const float, color_factors::sample_points>;

// N = sum S ybar; SX, SY, SZ = sums of S v xbar, S v ybar, S v zbar; X, Y, Z = SX, SY, SZ times
// 100 / N (that factor rounded to single first).
struct tristimulus_values {
    float n = 0;
    float sx = 0;
    float sy = 0;
    float sz = 0;
    float x = 0;
    float y = 0;
    float z = 0;
};

// For illuminant illu_type and observer angle, which the tables must hold (color_factors::holds).
tristimulus_values tristimulus_from_samples(const color_factors& tables, colour_samples values, int32_t illu_type,
                                            int32_t angle);

// f of the L*a*b* formulas: the cube root from 0.008856 on, 7.787 t + 16/116 below.
long double lab_f(float t);

// One coordinate of the tristimulus values with the white point of illu_type and angle; 0 for a
// number outside 0 ... 18.
float colour_coordinate(const color_factors& tables, const tristimulus_values& values, int32_t coordinate,
                        int32_t illu_type, int32_t angle);

// Whether the coordinate has a value for these tristimulus values: the chromaticities and the
// Hunter a and b are undefined for a black spectrum (sums or Y zero), as is any number outside 0 ... 18.
bool colour_coordinate_defined(const tristimulus_values& values, int32_t coordinate);

struct lab_rgb_values {
    float l_star = 0;
    float a_star = 0;
    float b_star = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// L*, a*, b*, X, Y, Z and r, g, b in 0 ... 255 (this system's matrix, no gamma, ties to even).
lab_rgb_values lab_rgb_from_tristimulus(const color_factors& tables, const tristimulus_values& values,
                                        int32_t illu_type, int32_t angle);

struct screen_rgb {
    int32_t r = 0;
    int32_t g = 0;
    int32_t b = 0;
};

// This system's screen colour of X, Y, Z (white Y = 100): its matrix, no gamma, each component
// 2.55 times the row, rounded with ties to even and limited to 0 ... 255.
screen_rgb screen_rgb_from_xyz(long double x, long double y, long double z);
