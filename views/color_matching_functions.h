#pragma once

// The CIE standard observers' 1 nm colour-matching functions (360 to 830 nm) and the chromaticity
// of spectral colours from them; a display colour system given by the chromaticities of its
// primaries, and the R, G, B weights of a colour in it. The chromaticity charts draw with these,
// independent of the colorimetric weighting tables.

#include <stdexcept>
#include <string>

enum TCIEStandardObserver : unsigned char { CIEStandardObserver1931 = 0, CIESTandardObserver1964 = 1 };
enum TCIEChart : unsigned char { CIEChart1931 = 0, CIEChart1960 = 1, CIEChart1976 = 2 };

class EChromaticityError : public std::runtime_error {
public:
    explicit EChromaticityError(const std::string& message) : std::runtime_error(message) {}
};

struct TColorMatch {
    double x;
    double y;
    double z;
};

// The triple of the observer at the wavelength (nm, 360 ... 830, clamped into that range).
// Raises EChromaticityError when the 1 nm tables are not installed.
TColorMatch GetColorMatchTriple(TCIEStandardObserver observer, int wavelength);
void xyChromaticityCoordinates(TCIEStandardObserver observer, int wavelength, double& x, double& y);
// u, v of the 1960 chart or u', v' of the 1976 chart; the 1931 chart raises EChromaticityError.
void uvChromaticityCoordinates(TCIEChart chart, TCIEStandardObserver observer, int wavelength, double& u, double& v);

// The chromaticities of a display's three primaries and of its white point.
struct TColorSystem {
    float xRed, yRed, xGreen, yGreen, xBlue, yBlue, xWhite, yWhite;
};

inline constexpr TColorSystem DellPhosphors{0.625f, 0.340f, 0.275f, 0.605f, 0.150f, 0.065f, 0.3127f, 0.3291f};

float Clamp(float value, float low, float high);
// The weights R, G, B of the primaries that mix to (xc, yc, zc), by Cramer's rule; the white point
// is not used.
void XYZtoRGB(const TColorSystem& system, float xc, float yc, float zc, float& R, float& G, float& B);
bool InsideGamut(float R, float G, float B);
