/*
 * Turns unit words and spectral positions into wavenumbers and supplies complex arithmetic, random
 * numbers, pair sorting and interval mapping. The arithmetic widens its inputs to long double and
 * rounds once when the result is stored. The square roots share one path: modulus and half phase
 * come from sqrt_at_half_phase, which asks c_phase for the angle, and c_sqrt and cd_sqrt then
 * choose the sign. Uniform and normal draws take their numbers from one engine, so a call of
 * either kind moves the sequence of both.
 */
#include "foundation/spectral_unit.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr long double spectral_pi = std::numbers::pi_v<long double>;

}  // namespace

spec_unit_type unit_from_string(const QString& word)
{
    // Compared before the word is lowered, so these spellings must match exactly: "1/CM" falls
    // through every test and ends as none.
    if (word == QLatin1String("cm^-1^") || word == QLatin1String("1/cm"))
        return spec_unit_type::wavenumber;
    if (word == QLatin1String("|m|m"))
        return spec_unit_type::micron;
    const QString lower = word.toLower();
    if (lower == QLatin1String("wavenumber") || lower == QLatin1String("wave number"))
        return spec_unit_type::wavenumber;
    if (lower == QLatin1String("nm") || lower == QLatin1String("nanometer") || lower == QLatin1String("nanometers"))
        return spec_unit_type::nanometer;
    if (lower == QLatin1String("ev") || lower == QLatin1String("electronvolt") || lower == QLatin1String("electron volt"))
        return spec_unit_type::electronvolt;
    if (lower == QLatin1String("micron") || lower == QLatin1String("microns") || lower == QLatin1String("micrometer"))
        return spec_unit_type::micron;
    if (lower == QLatin1String("thz"))
        return spec_unit_type::terahertz;
    return spec_unit_type::none;
}

QString unitstring_from_unit(spec_unit_type unit)
{
    switch (unit) {
    case spec_unit_type::wavenumber: return QStringLiteral("1/cm");
    case spec_unit_type::nanometer: return QStringLiteral("nm");
    case spec_unit_type::electronvolt: return QStringLiteral("eV");
    case spec_unit_type::micron: return QStringLiteral("micron");
    case spec_unit_type::terahertz: return QStringLiteral("THz");
    default: return QString();
    }
}

QString axisstring_from_unit(spec_unit_type unit)
{
    switch (unit) {
    case spec_unit_type::wavenumber: return QStringLiteral("Wavenumber");
    case spec_unit_type::nanometer:
    case spec_unit_type::micron: return QStringLiteral("Wavelength");
    case spec_unit_type::electronvolt: return QStringLiteral("Energy");
    case spec_unit_type::terahertz: return QStringLiteral("Frequency");
    default: return QString();
    }
}

float wavenumber_from_spectral_position(spec_unit_type unit, float x)
{
    // Widened so that the result is rounded only once, on return. 500 nm gives 1e7 / 500 = 20000,
    // 2 eV gives 16130 and 10 micron gives 1000.
    const long double v = x;
    switch (unit) {
    case spec_unit_type::nanometer: return static_cast<float>(1e7L / v);
    case spec_unit_type::electronvolt: return static_cast<float>(v * 8065.0L);
    case spec_unit_type::micron: return static_cast<float>(10000.0L / v);
    case spec_unit_type::terahertz: return static_cast<float>(v / 0.02998L);
    default: return x;
    }
}

bool wavenumber_from_strings(const QString& number_text, const QString& unit_text, float& wavenumber)
{
    float x = 0;
    // The number is checked before the unit, so when both texts are wrong only the message about
    // the number appears.
    if (!number_from_string(number_text, x)) {
        show_message(QStringLiteral("Error in function argument! \"n at\" must be followed by a number!"));
        return false;
    }
    const spec_unit_type unit = unit_from_string(unit_text);
    if (unit == spec_unit_type::none) {
        show_message(QStringLiteral("Error identifying spectral unit from string \"") + unit_text +
                     QStringLiteral("\" !"));
        return false;
    }
    wavenumber = wavenumber_from_spectral_position(unit, x);
    return true;
}

void c_add(float re1, float im1, float re2, float im2, float& re, float& im)
{
    re = static_cast<float>(static_cast<long double>(re1) + re2);
    im = static_cast<float>(static_cast<long double>(im1) + im2);
}

void c_sub(float re1, float im1, float re2, float im2, float& re, float& im)
{
    re = static_cast<float>(static_cast<long double>(re1) - re2);
    im = static_cast<float>(static_cast<long double>(im1) - im2);
}

void c_mult(float re1, float im1, float re2, float im2, float& re, float& im)
{
    const long double a = re1, b = im1, c = re2, d = im2;
    // (1 + 2i)(3 + 4i) gives 3 - 8 = -5 here and 4 + 6 = 10 for the imaginary part.
    re = static_cast<float>(a * c - b * d);
    im = static_cast<float>(a * d + b * c);
}

void c_div(float re1, float im1, float re2, float im2, float& re, float& im)
{
    const long double a = re1, b = im1, c = re2, d = im2;
    // Multiplying by the conjugate makes the divisor real: (1 + 2i) / (3 + 4i) has divisor 25 and
    // gives 11 / 25 = 0.44 and 2 / 25 = 0.08.
    const long double divisor = c * c + d * d;
    re = static_cast<float>((a * c + b * d) / divisor);
    im = static_cast<float>((b * c - a * d) / divisor);
}

void cd_add(double re1, double im1, double re2, double im2, double& re, double& im)
{
    re = static_cast<double>(static_cast<long double>(re1) + re2);
    im = static_cast<double>(static_cast<long double>(im1) + im2);
}

void cd_mult(double re1, double im1, double re2, double im2, double& re, double& im)
{
    const long double a = re1, b = im1, c = re2, d = im2;
    re = static_cast<double>(a * c - b * d);
    im = static_cast<double>(a * d + b * c);
}

void cd_div(double re1, double im1, double re2, double im2, double& re, double& im)
{
    const long double a = re1, b = im1, c = re2, d = im2;
    const long double divisor = c * c + d * d;
    // The negated comparison also catches a divisor that is not a number, which a test for
    // equality with zero would let through.
    if (!(divisor > 0)) {
        re = 1e10;
        im = 1e10;
        return;
    }
    re = static_cast<double>((a * c + b * d) / divisor);
    im = static_cast<double>((b * c - a * d) / divisor);
}

namespace {

long double phase_extended(float re, float im)
{
    // The imaginary axis is settled here because im / re would divide by zero. These returns skip
    // the shift by 2 pi below, which is why the negative half keeps -pi/2.
    if (re == 0) {
        if (im > 0)
            return spectral_pi / 2;
        if (im < 0)
            return -spectral_pi / 2;
        return 0;
    }
    long double phi = std::atan(static_cast<long double>(im) / re);
    // The arctangent only covers the right half plane, so points on the left are moved by pi. For
    // (-1, -1) it gives pi/4, this step makes it -3 pi/4 and the next 5 pi/4.
    if (re < 0)
        phi += im >= 0 ? spectral_pi : -spectral_pi;
    if (phi < 0)
        phi += 2 * spectral_pi;
    return phi;
}

// Steps 1 to 3 of the square root by modulus and half phase; the phase always from the
// single-precision c_phase.
void sqrt_at_half_phase(long double re, long double im, long double& re_out, long double& im_out)
{
    // The modulus of the root is the fourth root of re² + im²: 3 + 4i gives 25, then 5, then about
    // 2.236.
    const long double r = std::sqrt(std::sqrt(re * re + im * im));
    if (r == 0) {
        re_out = 0;
        im_out = 0;
        return;
    }
    long double phi = static_cast<long double>(c_phase(static_cast<float>(re), static_cast<float>(im))) / 2;
    // Reached only from the negative imaginary axis. For -4i the half phase -pi/4 becomes 3 pi/4,
    // and with r = 2 the root is about -1.414 + 1.414i.
    if (phi < 0)
        phi += spectral_pi;
    re_out = r * std::cos(phi);
    im_out = r * std::sin(phi);
}

void sqrt_with_non_negative_imag(long double re, long double im, long double& re_out, long double& im_out)
{
    sqrt_at_half_phase(re, im, re_out, im_out);
    // A phase just under 2 pi can round up to slightly more than 2 pi as a single, so its half
    // passes pi and the sine turns negative. Negating both parts gives the other root, which has
    // the same square.
    if (im_out < 0) {
        re_out = -re_out;
        im_out = -im_out;
    }
}

}  // namespace

// The square roots take their angle from here, so a change of range or rounding changes their
// results as well.
float c_phase(float re, float im)
{
    return static_cast<float>(phase_extended(re, im));
}

void c_sqrt(float re, float im, float& re_out, float& im_out)
{
    long double r, i;
    sqrt_with_non_negative_imag(re, im, r, i);
    re_out = static_cast<float>(r);
    im_out = static_cast<float>(i);
}

void cd_sqrt(double re, double im, double& re_out, double& im_out)
{
    long double r, i;
    sqrt_with_non_negative_imag(re, im, r, i);
    re_out = static_cast<double>(r);
    im_out = static_cast<double>(i);
}

void cd_sqrt_no_imag_correction(double re, double im, double& re_out, double& im_out)
{
    long double r, i;
    sqrt_at_half_phase(re, im, r, i);
    re_out = static_cast<double>(r);
    im_out = static_cast<double>(i);
}

float foundation::atan2(float y, float x)
{
    if (x == 0) {
        if (y > 0)
            return static_cast<float>(spectral_pi / 2);
        if (y < 0)
            return static_cast<float>(-spectral_pi / 2);
        return 0;
    }
    long double angle = std::atan(static_cast<long double>(y) / x);
    // No shift by 2 pi follows, unlike in phase_extended: x = -1, y = -1 stays at -3 pi/4, and y =
    // 0 with negative x gives pi.
    if (x < 0)
        angle += y >= 0 ? spectral_pi : -spectral_pi;
    return static_cast<float>(angle);
}

float si(float x)
{
    const long double v = x;
    // Avoids 0 / 0 at zero. The quotient differs from 1 by about x² / 6, under 2e-13 here, which a
    // single cannot show.
    if (std::fabs(v) < 1e-6L)
        return 1;
    return static_cast<float>(std::sin(v) / v);
}

float grey_body_emission_t_eps(float t, float eps)
{
    const long double v = t;
    // Stefan-Boltzmann law: t = 300 and eps = 1 give about 459.3 W/m2.
    return static_cast<float>(eps * 5.670373e-8L * v * v * v * v);
}

std::mt19937_64& random_gauss_engine()
{
    // Built and seeded on the first call; later calls return the same object.
    static std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

void seed_random_gauss(uint64_t seed)
{
    // Restarts the sequence for random_uniform and random_gauss alike. The same seed repeats the
    // same numbers only if both are called in the same order.
    random_gauss_engine().seed(seed);
}

float random_uniform()
{
    // A double draw below 1 may round up to 1 as a single; it is kept below.
    const auto u = static_cast<float>(std::uniform_real_distribution<double>(0.0, 1.0)(random_gauss_engine()));
    return u < 1.0f ? u : std::nextafter(1.0f, 0.0f);
}

// The distribution object is new on each call, so no spare value survives from an earlier draw and
// reseeding takes full effect at once.
float random_gauss(float mean, float standard_deviation)
{
    // Drawn from the standard distribution and scaled, so that a zero or negative deviation
    // needs no special case.
    std::normal_distribution<double> standard(0.0, 1.0);
    return static_cast<float>(mean + standard_deviation * standard(random_gauss_engine()));
}

void sort_xy_fields_by_x(std::vector<float>& x, std::vector<float>& y, int32_t n)
{
    // Limited to the shorter vector, so a large n cannot index past either end; a zero or negative
    // n leaves the pairs as they are.
    const auto count = std::min<int64_t>({static_cast<int64_t>(n), static_cast<int64_t>(x.size()),
                                          static_cast<int64_t>(y.size())});
    bool swapped = true;
    // Passes repeat until one makes no swap: 3, 1, 2 becomes 1, 2, 3 in the first pass and the
    // second confirms it. The strict comparison below keeps equal x in order and lets the loop
    // end.
    while (swapped) {
        swapped = false;
        for (int64_t i = 0; i + 1 < count; ++i) {
            if (x[i] > x[i + 1]) {
                std::swap(x[i], x[i + 1]);
                std::swap(y[i], y[i + 1]);
                swapped = true;
            }
        }
    }
}

double inf_to_finite(double value, double a, double b)
{
    const long double low = a, high = b;
    // The arctangent spans a width of pi, scaled here to b - a. With limits 0 and 10, the value 1
    // gives 5 + 10 / 4 = 7.5.
    return static_cast<double>((low + high) / 2 + std::atan(static_cast<long double>(value)) * (high - low) / spectral_pi);
}

double finite_to_inf(double value, double a, double b)
{
    const long double low = a, high = b;
    // Needs a and b to differ and the value strictly between them. With limits 0 and 10, 7.5 gives
    // tan(pi/4) = 1, while 12.5 lands in the next period of the tangent and gives -1.
    return static_cast<double>(std::tan((value - (low + high) / 2) * spectral_pi / (high - low)));
}
