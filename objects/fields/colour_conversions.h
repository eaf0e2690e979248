#pragma once

// The vocabulary of colorimetry: the names of the 19 colour coordinates and of the two observers,
// and the conversions from CIELAB and from CIE XYZ to 0 ... 255 screen components.

#include <QString>

#include <cstdint>

// The name of coordinate index 0 ... 18 ("L*", "a*", "b*", "X", ... "sB"); empty for any other index.
QString colorcoordinate_string(int32_t index);
// The index whose name equals the text exactly; -1 for any other text.
int32_t colorcoordinate(const QString& name);
// The bound of the coordinate names spectra offer in requests.
int32_t no_colorcoordinates();

// "2°" for observer 0, "10°" for observer 1; empty for any other index.
QString observation_angle_string(int32_t observer);
// 0 for "2°", 1 for "10°", -1 for anything else.
int32_t observation_angle(const QString& text);

// The value rounded to the nearest integer, halves to the even neighbour, limited to 0 ... 255.
int32_t force_to_0_255(float value);

// X, Y, Z of a CIELAB colour with the white point of the illuminant and observer of
// the_color_factors, by the cubes of the f values (no linear branch); false (nothing set) when the
// tables do not hold them.
bool xyz_from_lab_by_cubes(float l_star, float a_star, float b_star, int32_t illuminant, int32_t observer, float& x,
                           float& y, float& z);

// A CIELAB colour as screen components, with the white point of the illuminant and observer of
// the_color_factors (all three 0 when the tables do not hold them).
void convert_lstar_astar_bstar_to_rgb(float l_star, float a_star, float b_star, int32_t illuminant, int32_t observer,
                                      int32_t& r, int32_t& g, int32_t& b);

// One sRGB component, 0 ... 255, of X, Y, Z (white Y = 100) for observer 0 or 1; 0 for another observer.
int32_t sR_from_XYZ(float x, float y, float z, int32_t observer);
int32_t sG_from_XYZ(float x, float y, float z, int32_t observer);
int32_t sB_from_XYZ(float x, float y, float z, int32_t observer);
