#pragma once

// Spectral units of the spectra and the small numeric helpers of the foundation.

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

// The unit of a spectrum's axis, stored in one byte. Spectral positions are compared and
// interpolated as wavenumbers in 1/cm.
enum class spec_unit_type : uint8_t { wavenumber = 0, nanometer = 1, electronvolt = 2, micron = 3, terahertz = 4, none = 5 };

// The unit a word names; spec_unit_type::none for every unknown word. "cm^-1^", "1/cm" and "|m|m"
// (vector-text notation) are matched exactly, the other words in any letter case.
spec_unit_type unit_from_string(const QString& word);
// "1/cm", "nm", "eV", "micron", "THz"; empty for none and for numbers outside 0 to 4.
QString unitstring_from_unit(spec_unit_type unit);
// "Wavenumber", "Wavelength", "Energy", "Wavelength", "Frequency"; empty otherwise.
QString axisstring_from_unit(spec_unit_type unit);

// x in the given unit as wavenumber in 1/cm (1e7/x, x*8065, 1e4/x, x/0.02998; unchanged for
// wavenumber, none and unknown numbers).
float wavenumber_from_spectral_position(spec_unit_type unit, float x);
// The number text converted from the unit the unit text names. Reports a number text that is no
// number or an unknown unit in a message box and returns false, leaving wavenumber unchanged.
bool wavenumber_from_strings(const QString& number_text, const QString& unit_text, float& wavenumber);

// ---- Complex numbers as separate real and imaginary parts ----
// Single-precision routines compute in extended precision and round their results to single.

void c_add(float re1, float im1, float re2, float im2, float& re, float& im);
void c_sub(float re1, float im1, float re2, float im2, float& re, float& im);
void c_mult(float re1, float im1, float re2, float im2, float& re, float& im);
// The divisor must not be zero.
void c_div(float re1, float im1, float re2, float im2, float& re, float& im);
void cd_add(double re1, double im1, double re2, double im2, double& re, double& im);
void cd_mult(double re1, double im1, double re2, double im2, double& re, double& im);
// Both results are 1e10 when the divisor is zero.
void cd_div(double re1, double im1, double re2, double im2, double& re, double& im);

// The phase in [0, 2 pi), except for points on the negative imaginary axis, which give -pi/2.
float c_phase(float re, float im);
// The square root with non-negative imaginary part.
void c_sqrt(float re, float im, float& re_out, float& im_out);
void cd_sqrt(double re, double im, double& re_out, double& im_out);
// The square root at half the phase of c_phase, whatever the sign of its imaginary part.
void cd_sqrt_no_imag_correction(double re, double im, double& re_out, double& im_out);

// ---- Other helpers ----

// A global atan2 (float, float) would collide with the C library's overloads, hence the namespace.
namespace foundation {
// The angle of (x, y) in (-pi, pi].
float atan2(float y, float x);
}  // namespace foundation

// sin(x)/x; 1 for |x| < 1e-6.
float si(float x);
// The power emitted by a grey body in W/m2 at temperature t (K) with emissivity eps.
float grey_body_emission_t_eps(float t, float eps);

// One normally distributed pseudo-random number.
float random_gauss(float mean, float standard_deviation);
// The process-wide generator behind random_gauss; seeded from the system at first use.
std::mt19937_64& random_gauss_engine();
void seed_random_gauss(uint64_t seed);
// One uniformly distributed pseudo-random number in [0, 1), from the same generator.
float random_uniform();

// Sorts the first n pairs (x[i], y[i]) by x ascending; pairs with equal x keep their order.
void sort_xy_fields_by_x(std::vector<float>& x, std::vector<float>& y, int32_t n);

// Maps every real value into the open interval (a, b), 0 onto its midpoint, and back: lets a fit
// vary an unbounded parameter while the physical one stays within its limits.
double inf_to_finite(double value, double a, double b);
double finite_to_inf(double value, double a, double b);
