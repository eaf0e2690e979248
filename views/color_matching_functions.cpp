/*
 * Looks up the tristimulus values of a spectral colour, projects them to chart coordinates, and
 * solves for the weights of a display's primaries that mix to a colour. The lookups build on each
 * other: u, v come from x, y, which come from the triple, so the exception for missing tables
 * passes through all of them. XYZtoRGB and InsideGamut belong together, since the signs of the
 * weights tell whether the display can show the colour.
 */
#include "views/color_matching_functions.h"

#include "objects/fields/weighting_table_data.h"

#include <algorithm>
#include <span>

namespace {

constexpr int first_wavelength = 360;
constexpr int last_wavelength = 830;

struct observer_table {
    // Views without ownership: the table data must outlive them.
    std::span<const double> x, y, z;
};

observer_table table_of(TCIEStandardObserver observer)
{
    const std::string_view file =
        observer == CIEStandardObserver1931 ? "cmf_cie1931_2deg_1nm.csv" : "cmf_cie1964_10deg_1nm.csv";
    return {weighting_table_precise_values(file, "xbar"), weighting_table_precise_values(file, "ybar"),
            weighting_table_precise_values(file, "zbar")};
}

}  // namespace

TColorMatch GetColorMatchTriple(TCIEStandardObserver observer, int wavelength)
{
    const observer_table table = table_of(observer);
    constexpr size_t entries = last_wavelength - first_wavelength + 1;
    if (table.x.size() != entries || table.y.size() != entries || table.z.size() != entries)
        throw EChromaticityError("CIE 1 nm colour-matching tables are not installed");
    // The size check above makes this index valid: 400 nm gives 40, and 900 nm is clamped to 830
    // and gives 470, the last of 471 entries.
    const size_t i = static_cast<size_t>(std::clamp(wavelength, first_wavelength, last_wavelength) - first_wavelength);
    return {table.x[i], table.y[i], table.z[i]};
}

void xyChromaticityCoordinates(TCIEStandardObserver observer, int wavelength, double& x, double& y)
{
    const TColorMatch m = GetColorMatchTriple(observer, wavelength);
    const double sum = m.x + m.y + m.z;
    x = m.x / sum;
    y = m.y / sum;
}

void uvChromaticityCoordinates(TCIEChart chart, TCIEStandardObserver observer, int wavelength, double& u, double& v)
{
    if (chart == CIEChart1931)
        throw EChromaticityError("Invalid year 1931 for uv coordinates");
    double x = 0;
    double y = 0;
    xyChromaticityCoordinates(observer, wavelength, x, y);
    // For x = y = 1/3, d is 6.333 and u is 0.2105; v is 0.3158 on the 1960 chart and 0.4737 on the
    // 1976 chart.
    const double d = -2 * x + 12 * y + 3;
    u = 4 * x / d;
    v = (chart == CIEChart1960 ? 6 : 9) * y / d;
}

float Clamp(float value, float low, float high)
{
    // A NaN fails both comparisons and is returned unchanged.
    if (value < low)
        return low;
    if (value > high)
        return high;
    return value;
}

void XYZtoRGB(const TColorSystem& system, float xc, float yc, float zc, float& R, float& G, float& B)
{
    // The three chromaticities of a primary sum to 1, which gives z.
    const double xr = system.xRed, yr = system.yRed, zr = 1 - xr - yr;
    const double xg = system.xGreen, yg = system.yGreen, zg = 1 - xg - yg;
    const double xb = system.xBlue, yb = system.yBlue, zb = 1 - xb - yb;
    // The determinant with one primary per column; it is 0 when the primaries lie on one line, so
    // they must form a triangle. R, G and B each put the colour in place of their own column, so
    // the red primary itself yields 1, 0, 0.
    const double d = xr * yg * zb - xg * yr * zb - xr * yb * zg + xb * yr * zg + xg * yb * zr - xb * yg * zr;
    R = static_cast<float>((xc * yg * zb - xg * yc * zb - xc * yb * zg + xb * yc * zg + xg * yb * zc - xb * yg * zc) /
                           d);
    G = static_cast<float>((xr * yc * zb - xc * yr * zb - xr * yb * zc + xb * yr * zc + xc * yb * zr - xb * yc * zr) /
                           d);
    B = static_cast<float>((xr * yg * zc - xg * yr * zc - xr * yc * zg + xc * yr * zg + xg * yc * zr - xc * yg * zr) /
                           d);
}

bool InsideGamut(float R, float G, float B)
{
    // A negative weight means that the colour lies outside the triangle of the primaries. There is
    // no upper limit here.
    return R >= 0 && G >= 0 && B >= 0;
}
