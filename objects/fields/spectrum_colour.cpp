/*
 * Computes colour numbers from spectral samples. tristimulus_from_samples weights the samples with
 * an illuminant and an observer and returns both the raw sums and the values scaled to 100; the
 * other functions work from that result and never see the samples again. Illuminant and observer
 * must be the same in both steps, because the white point is looked up from them anew. Divisions
 * go through quotient, which turns a zero divisor into 0, and colour_coordinate_defined tells such
 * a 0 from a real one for the coordinates it checks.
 */
#include "objects/fields/spectrum_colour.h"

#include "foundation/spectral_unit.h"
#include "objects/fields/colour_conversions.h"

#include <cmath>

namespace {

constexpr int32_t points = color_factors::sample_points;

// a / b rounded to single; 0 when b is zero.
float quotient(long double a, long double b)
{
    return b == 0 ? 0.0f : static_cast<float>(a / b);
}

// The square root; 0 for numbers that are not positive.
long double root(long double v)
{
    return v > 0 ? std::sqrt(v) : 0.0L;
}

struct white_point {
    float xn;
    float yn;
    float zn;
};

// The white points are stored by illuminant, with the observers side by side: with two observers,
// illuminant 3 and angle 1 give index 7. So angle is an index from 0, not a number of degrees.
white_point white_point_of(const color_factors& tables, int32_t illu_type, int32_t angle)
{
    const size_t k = static_cast<size_t>(illu_type) * color_factors::observers + static_cast<size_t>(angle);
    return {tables.xn[k], tables.yn[k], tables.zn[k]};
}

struct lab_values {
    float l_star;
    float a_star;
    float b_star;
};

// A sample equal to the white point has all three f values at 1, which gives L* = 100 and a* = b*
// = 0. With Y = 0, f is 16/116 and L* comes out as 0.
lab_values lab_of(const tristimulus_values& v, const white_point& w)
{
    const long double fx = lab_f(quotient(v.x, w.xn));
    const long double fy = lab_f(quotient(v.y, w.yn));
    const long double fz = lab_f(quotient(v.z, w.zn));
    return {static_cast<float>(116 * fy - 16), static_cast<float>(500 * (fx - fy)),
            static_cast<float>(200 * (fy - fz))};
}

// Takes a percentage, so 100 becomes 255 and 20 becomes 51. The negated comparison also sends NaN
// to 0, which must not reach the integer cast; values outside the range are cut off at 0 and 255.
int32_t rgb_component(long double value)
{
    const long double scaled = 2.55L * value;
    if (!(scaled > 0))
        return 0;
    if (scaled >= 255)
        return 255;
    return static_cast<int32_t>(std::nearbyint(scaled));
}

}  // namespace

// Needs one sample for each of the table's points, on the same wavelength grid. The tables hold
// one run of that length after another, so s0 and o0 are the starts of the chosen illuminant and
// observer.
tristimulus_values tristimulus_from_samples(const color_factors& tables, colour_samples values, int32_t illu_type,
                                            int32_t angle)
{
    const size_t s0 = static_cast<size_t>(illu_type) * points;
    const size_t o0 = static_cast<size_t>(angle) * points;
    tristimulus_values t;
    for (int32_t i = 0; i < points; ++i) {
        const long double s = tables.illuminant[s0 + i];
        const long double v = values[i];
        // Each sum is rounded to single after every sample. Summing in the wider type and rounding
        // once at the end would change the last digits of the results.
        t.n = static_cast<float>(t.n + s * tables.y[o0 + i]);
        t.sx = static_cast<float>(t.sx + s * v * tables.x[o0 + i]);
        t.sy = static_cast<float>(t.sy + s * v * tables.y[o0 + i]);
        t.sz = static_cast<float>(t.sz + s * v * tables.z[o0 + i]);
    }
    // t.n is the Y sum of a sample that is 1 everywhere, so such a sample is scaled to Y = 100. If
    // t.n is 0 the factor is 0 and so are x, y and z, while the raw sums stay.
    const float factor = quotient(100, t.n);
    t.x = static_cast<float>(static_cast<long double>(t.sx) * factor);
    t.y = static_cast<float>(static_cast<long double>(t.sy) * factor);
    t.z = static_cast<float>(static_cast<long double>(t.sz) * factor);
    return t;
}

// A cube root above the threshold and a straight line below it; both give about 0.2069 where they
// meet. The logarithm is taken only of positive numbers, since 0 and negative ratios go to the
// line. For t = 0.125 the result is 0.5.
long double lab_f(float t)
{
    if (t >= 0.008856f)
        return std::exp(std::log(static_cast<long double>(t)) / 3);
    return 7.787L * t + 0.13793103448275862L;
}

float colour_coordinate(const color_factors& tables, const tristimulus_values& v, int32_t coordinate,
                        int32_t illu_type, int32_t angle)
{
    const white_point w = white_point_of(tables, illu_type, angle);
    // The chromaticities use the raw sums, as the common factor cancels in the ratio.
    const long double sum = static_cast<long double>(v.sx) + v.sy + v.sz;
    switch (static_cast<colour_coordinate_number>(coordinate)) {
    // L*, a* and b* alone take only the f values they need.
    case colour_coordinate_number::l_star: return static_cast<float>(116 * lab_f(quotient(v.y, w.yn)) - 16);
    case colour_coordinate_number::a_star:
        return static_cast<float>(500 * (lab_f(quotient(v.x, w.xn)) - lab_f(quotient(v.y, w.yn))));
    case colour_coordinate_number::b_star:
        return static_cast<float>(200 * (lab_f(quotient(v.y, w.yn)) - lab_f(quotient(v.z, w.zn))));
    case colour_coordinate_number::x_tristimulus: return v.x;
    case colour_coordinate_number::y_tristimulus: return v.y;
    case colour_coordinate_number::z_tristimulus: return v.z;
    case colour_coordinate_number::x_chromaticity: return quotient(v.sx, sum);
    case colour_coordinate_number::y_chromaticity: return quotient(v.sy, sum);
    case colour_coordinate_number::z_chromaticity: return quotient(v.sz, sum);
    case colour_coordinate_number::hunter_l: return static_cast<float>(100 * root(quotient(v.y, w.yn)));
    case colour_coordinate_number::hunter_a: {
        // For Y = 0 the quotient in the radicand is 0, and with it the whole coordinate;
        // colour_coordinate_defined reports that case for both a and b.
        const long double difference = static_cast<long double>(quotient(v.x, w.xn)) - quotient(v.y, w.yn);
        const long double radicand = static_cast<long double>(quotient(0.0102L * w.xn, v.y)) * w.yn;
        return static_cast<float>(difference * 175 * root(radicand));
    }
    case colour_coordinate_number::hunter_b: {
        const long double difference = static_cast<long double>(quotient(v.y, w.yn)) - quotient(v.z, w.zn);
        const long double radicand = static_cast<long double>(quotient(0.00847L * w.zn, v.y)) * w.yn;
        return static_cast<float>(difference * 70 * root(radicand));
    }
    case colour_coordinate_number::c_star: {
        const lab_values lab = lab_of(v, w);
        return std::sqrt(lab.a_star * lab.a_star + lab.b_star * lab.b_star);
    }
    case colour_coordinate_number::hue: {
        const lab_values lab = lab_of(v, w);
        // Converts radians to degrees and moves negative angles up by a full turn: a* = 0 with b*
        // = -10 gives -90, returned as 270.
        const float h = foundation::atan2(lab.b_star, lab.a_star) * 57.29577951308232f;
        return h < 0 ? h + 360 : h;
    }
    case colour_coordinate_number::u_prime:
    case colour_coordinate_number::v_prime: {
        const float x = quotient(v.sx, sum);
        const float y = quotient(v.sy, sum);
        // For x = y = 1/3 the denominator is 6.333, giving u' = 0.2105 and v' = 0.4737. When the
        // raw sums add up to 0, x and y are 0 and the denominator is 3, so both results are 0.
        const float denominator = -2 * x + 12 * y + 3;
        return coordinate == static_cast<int32_t>(colour_coordinate_number::u_prime) ? quotient(4 * x, denominator)
                                                                                     : quotient(9 * y, denominator);
    }
    case colour_coordinate_number::s_red: return static_cast<float>(sR_from_XYZ(v.x, v.y, v.z, angle));
    case colour_coordinate_number::s_green: return static_cast<float>(sG_from_XYZ(v.x, v.y, v.z, angle));
    case colour_coordinate_number::s_blue: return static_cast<float>(sB_from_XYZ(v.x, v.y, v.z, angle));
    }
    // Reached by numbers that match no case.
    return 0.0f;
}

// Tests the same divisors that colour_coordinate uses for these cases, so the two switches have to
// be kept in step. s_blue serves as the upper limit for valid numbers.
bool colour_coordinate_defined(const tristimulus_values& v, int32_t coordinate)
{
    switch (static_cast<colour_coordinate_number>(coordinate)) {
    case colour_coordinate_number::x_chromaticity:
    case colour_coordinate_number::y_chromaticity:
    case colour_coordinate_number::z_chromaticity:
    case colour_coordinate_number::u_prime:
    case colour_coordinate_number::v_prime:
        return static_cast<long double>(v.sx) + v.sy + v.sz != 0;
    case colour_coordinate_number::hunter_a:
    case colour_coordinate_number::hunter_b: return v.y != 0;
    default: return coordinate >= 0 && coordinate <= static_cast<int32_t>(colour_coordinate_number::s_blue);
    }
}

// L*, a* and b* are worked out together by lab_of, so each f value is computed once. The screen
// colour depends on x, y and z alone and not on the white point.
lab_rgb_values lab_rgb_from_tristimulus(const color_factors& tables, const tristimulus_values& v, int32_t illu_type,
                                        int32_t angle)
{
    const lab_values lab = lab_of(v, white_point_of(tables, illu_type, angle));
    const long double x = v.x;
    const long double y = v.y;
    const long double z = v.z;
    lab_rgb_values result;
    result.l_star = lab.l_star;
    result.a_star = lab.a_star;
    result.b_star = lab.b_star;
    result.x = v.x;
    result.y = v.y;
    result.z = v.z;
    const screen_rgb rgb = screen_rgb_from_xyz(x, y, z);
    result.r = rgb.r;
    result.g = rgb.g;
    result.b = rgb.b;
    return result;
}

// Expects X, Y and Z on the scale to 100. X = 20 with Y = Z = 0 gives red 61.254, which becomes
// 156, a negative green, which is cut to 0, and blue 1.17, which becomes 3.
screen_rgb screen_rgb_from_xyz(long double x, long double y, long double z)
{
    return {rgb_component(3.0627L * x - 1.3928L * y - 0.4759L * z),
            rgb_component(-0.9689L * x + 1.8756L * y + 0.0417L * z),
            rgb_component(0.0585L * x - 0.2286L * y + 1.069L * z)};
}
