#pragma once

// exp, sin and cos in plain arithmetic, so that loops over arrays that call them vectorise (the
// library's functions are calls the compiler cannot vectorise without fast math). Every operation
// is an IEEE addition, multiplication or division or an exact bit operation, so a value comes out
// bit for bit the same in a vector lane, in scalar code and under every instruction set that
// run_with_instruction_set (instruction_sets.h) builds the loops for.
// Accuracy: within about one unit in the last place over the ranges stated.

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace vector_maths {

// Rounds to the nearest integer (ties to even) for |x| < 2^51 by the addition of 1.5 * 2^52; the
// sum's low mantissa bits then hold the integer in two's complement.
inline constexpr double round_shift = 0x1.8p52;

inline double rounded(double x)
{
    return (x + round_shift) - round_shift;
}

inline int64_t rounded_integer(double x)
{
    // The difference is taken in unsigned arithmetic, which wraps: an argument beyond the range
    // (huge, infinite, not a number) gives some integer, never an overflow.
    return int64_t(std::bit_cast<uint64_t>(x + round_shift) - std::bit_cast<uint64_t>(round_shift));
}

}  // namespace vector_maths

// e^x; 0 below -708, +infinity above 709.
inline double vector_exp(double x)
{
    constexpr double log2e = 1.4426950408889634073599;
    constexpr double ln2_high = 6.93145751953125E-1;
    constexpr double ln2_low = 1.42860682030941723212E-6;
    const double clamped = x < -708.0 ? -708.0 : (x > 709.0 ? 709.0 : x);
    const double k = vector_maths::rounded(clamped * log2e);
    const int64_t k_integer = vector_maths::rounded_integer(clamped * log2e);
    const double r = (clamped - k * ln2_high) - k * ln2_low;
    // The rational approximation e^r = 1 + 2 r P(r^2) / (Q(r^2) - r P(r^2)) on |r| <= ln 2 / 2.
    const double r2 = r * r;
    const double p = r * ((1.26177193074810590878E-4 * r2 + 3.02994407707441961300E-2) * r2
                          + 9.99999999999999999910E-1);
    const double q = ((3.00198505138664455042E-6 * r2 + 2.52448340349684104192E-3) * r2
                      + 2.27265548208155028766E-1) * r2
                     + 2.00000000000000000009E0;
    const double mantissa = 1.0 + 2.0 * (p / (q - p));
    const double scale = std::bit_cast<double>(static_cast<uint64_t>(k_integer + 1023) << 52);
    const double value = mantissa * scale;
    return x < -708.0 ? 0.0 : (x > 709.0 ? HUGE_VAL : value);
}

// Arguments up to this size are reduced exactly enough by vector_sincos; larger ones need the
// library's reduction.
inline constexpr double vector_sincos_limit = 1e8;

// sin x and cos x for |x| <= vector_sincos_limit.
inline void vector_sincos(double x, double& sine, double& cosine)
{
    constexpr double two_over_pi = 0.63661977236758134308;
    // pi / 2 in three parts; the first two have short mantissas, so k times them is exact.
    constexpr double half_pi_1 = 1.57079625129699707031E0;
    constexpr double half_pi_2 = 7.54978941586159635335E-8;
    constexpr double half_pi_3 = 5.39030285815811905290E-15;
    const double k = vector_maths::rounded(x * two_over_pi);
    // The quadrant k mod 4, 0 to 3, in double precision: the basic instruction set compares no
    // 64-bit integers in vectors. (k - 1.5) / 4 lies within 3/8 of the integer floor(k / 4).
    const double quadrant = k - 4.0 * vector_maths::rounded((k - 1.5) * 0.25);
    const double r = ((x - k * half_pi_1) - k * half_pi_2) - k * half_pi_3;
    const double z = r * r;
    const double s = r + r * z * (((((1.58962301576546568060E-10 * z - 2.50507477628578072866E-8) * z
                                     + 2.75573136213857245213E-6) * z - 1.98412698295895385996E-4) * z
                                   + 8.33333333332211858878E-3) * z - 1.66666666666666307295E-1);
    const double c = 1.0 - 0.5 * z + z * z * (((((-1.13585365213876817300E-11 * z + 2.08757008419747316778E-9) * z
                                                 - 2.75573141792967388112E-7) * z + 2.48015872888517045348E-5) * z
                                               - 1.38888888888730564116E-3) * z
                                              + 4.16666666666665929218E-2);
    const bool odd = quadrant == 1.0 || quadrant == 3.0;
    const bool negative_sine = quadrant >= 2.0;
    const bool negative_cosine = quadrant == 1.0 || quadrant == 2.0;
    const double sine_part = odd ? c : s;
    const double cosine_part = odd ? s : c;
    sine = negative_sine ? -sine_part : sine_part;
    cosine = negative_cosine ? -cosine_part : cosine_part;
}

// arctan x, in (-pi/2, pi/2).
inline double vector_atan(double x)
{
    constexpr double tan_3_pi_8 = 2.41421356237309504880;
    constexpr double more_bits = 6.123233995736765886130E-17;
    const double magnitude = std::fabs(x);
    const bool large = magnitude > tan_3_pi_8;
    const bool middle = !large && magnitude > 0.66;
    // atan |x| = base + atan(reduced): pi/2 - atan(1/|x|), pi/4 + atan((|x| - 1)/(|x| + 1)) or atan |x|.
    const double reduced = large ? -1.0 / (large ? magnitude : 1.0)
                                 : (middle ? (magnitude - 1.0) / (magnitude + 1.0) : magnitude);
    const double base = large ? std::numbers::pi / 2 : (middle ? std::numbers::pi / 4 : 0.0);
    const double correction = large ? more_bits : (middle ? 0.5 * more_bits : 0.0);
    const double z = reduced * reduced;
    const double p = (((-8.750608600031904122785E-1 * z - 1.615753718733365076637E1) * z
                       - 7.500855792314704667340E1) * z - 1.228866684490136173410E2) * z
                     - 6.485021904942025371773E1;
    const double q = ((((z + 2.485846490142306297962E1) * z + 1.650270098316988542046E2) * z
                       + 4.328810604912902668951E2) * z + 4.853903996359136964868E2) * z
                     + 1.945506571482613964425E2;
    const double value = base + ((reduced * (z * p / q) + reduced) + correction);
    return x < 0 ? -value : value;
}
