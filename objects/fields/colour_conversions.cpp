/*
 * Translates colour coordinates and observers between index and name, and turns CIELAB or CIE XYZ
 * values into screen components. The name searches walk the same tables that the index lookups
 * read, so a name's position in its table is its index. The CIELAB path first gets X, Y, Z from
 * the white point in the_color_factors and passes them to screen_rgb_from_xyz, while the XYZ path
 * runs through srgb_component and force_to_0_255.
 */
#include "objects/fields/colour_conversions.h"

#include "objects/fields/color_factors.h"
#include "objects/fields/spectrum_colour.h"

#include <array>
#include <cmath>

namespace {

constexpr std::array<const char16_t*, 19> coordinate_names = {
    u"L*", u"a*", u"b*", u"X", u"Y", u"Z", u"x", u"y", u"z", u"L", u"a", u"b", u"C*", u"h", u"u'", u"v'", u"sR", u"sG", u"sB"};

constexpr std::array<const char16_t*, 2> observer_names = {u"2\u00B0", u"10\u00B0"};

// Rows R, G, B of the linear sRGB matrix for observer 0 and 1.
constexpr float srgb_matrix[2][3][3] = {
    {{3.2406f, -1.5372f, -0.4986f}, {-0.9689f, 1.8758f, 0.0415f}, {0.0557f, -0.204f, 1.057f}},
    {{3.238259f, -1.534883f, -0.498862f}, {-0.968308f, 1.873817f, 0.041106f}, {0.056163f, -0.204967f, 1.073235f}},
};

int32_t srgb_component(float x, float y, float z, int32_t observer, int row)
{
    if (observer < 0 || observer > 1)
        return 0;
    // The row is not checked and must be 0, 1 or 2, as the three callers below pass it.
    const float* m = srgb_matrix[observer][row];
    const float v = m[0] * (x / 100) + m[1] * (y / 100) + m[2] * (z / 100);
    // The linear branch also takes zero and negative v, which keeps them away from the logarithm.
    // For v = 0.2 the other branch gives about 0.4845, which times 255 rounds to 124.
    const float companded = v <= 0.0031308f ? 12.92f * v : 1.055f * std::exp(std::log(v) / 2.4f) - 0.055f;
    return force_to_0_255(255 * companded);
}

} // namespace

QString colorcoordinate_string(int32_t index)
{
    return index >= 0 && index < static_cast<int32_t>(coordinate_names.size())
               ? QString::fromUtf16(coordinate_names[static_cast<size_t>(index)])
               : QString();
}

int32_t colorcoordinate(const QString& name)
{
    for (size_t i = 0; i < coordinate_names.size(); ++i)
        if (name == QString::fromUtf16(coordinate_names[i]))
            return static_cast<int32_t>(i);
    return -1;
}

// Smaller than the 19 names in the table: indexes 0 to 11 run from L* to b, so C* and the names
// after it lie beyond this bound.
int32_t no_colorcoordinates()
{
    return 12;
}

QString observation_angle_string(int32_t observer)
{
    return observer >= 0 && observer < 2 ? QString::fromUtf16(observer_names[static_cast<size_t>(observer)]) : QString();
}

int32_t observation_angle(const QString& text)
{
    for (int32_t a = 0; a < 2; ++a)
        if (text == observation_angle_string(a))
            return a;
    return -1;
}

int32_t force_to_0_255(float value)
{
    const float rounded = std::nearbyint(value);
    // The negated test also sends NaN to 0. Both limits apply before the cast, since converting a
    // float outside the int32 range is undefined.
    if (!(rounded > 0))
        return 0;
    return rounded > 255 ? 255 : static_cast<int32_t>(rounded);
}

bool xyz_from_lab_by_cubes(float l_star, float a_star, float b_star, int32_t illuminant, int32_t observer, float& x,
                           float& y, float& z)
{
    const color_factors* tables = the_color_factors;
    if (!tables || !tables->holds(illuminant, observer))
        return false;
    // With L* = 100 and a* = b* = 0 all three f values are 1 and the result is the white point
    // itself.
    const float fy = (l_star + 16) / 116;
    const float fx = fy + a_star / 500;
    const float fz = fy - b_star / 200;
    x = fx * fx * fx * tables->xn_at(illuminant, observer);
    y = fy * fy * fy * tables->yn_at(illuminant, observer);
    z = fz * fz * fz * tables->zn_at(illuminant, observer);
    return true;
}

void convert_lstar_astar_bstar_to_rgb(float l_star, float a_star, float b_star, int32_t illuminant, int32_t observer,
                                      int32_t& r, int32_t& g, int32_t& b)
{
    r = g = b = 0;
    float x = 0;
    float y = 0;
    float z = 0;
    if (!xyz_from_lab_by_cubes(l_star, a_star, b_star, illuminant, observer, x, y, z))
        return;
    // The observer counts only for the white point here; screen_rgb_from_xyz is not told which one
    // was used.
    const screen_rgb rgb = screen_rgb_from_xyz(x, y, z);
    r = rgb.r;
    g = rgb.g;
    b = rgb.b;
}

int32_t sR_from_XYZ(float x, float y, float z, int32_t observer)
{
    return srgb_component(x, y, z, observer, 0);
}

int32_t sG_from_XYZ(float x, float y, float z, int32_t observer)
{
    return srgb_component(x, y, z, observer, 1);
}

int32_t sB_from_XYZ(float x, float y, float z, int32_t observer)
{
    return srgb_component(x, y, z, observer, 2);
}
