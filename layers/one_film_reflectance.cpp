#include "layers/one_film_reflectance.h"

#include "foundation/numerics/instruction_sets.h"
#include "layers/stack_arithmetic.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <numbers>
#include <type_traits>

namespace {

// The generalized index N cos(theta) of a layer of dielectric function eps.
[[gnu::always_inline]] inline Tcomplex generalized_index(Tcomplex eps, double tangential_2)
{
    return root_with_positive_imaginary_part({eps.real() - tangential_2, eps.imag()});
}

// The tilted admittance of the polarization.
template <uint8_t Polarization>
[[gnu::always_inline]] inline Tcomplex admittance(Tcomplex eps, Tcomplex xi)
{
    return Polarization == 0 ? xi : guarded_quotient(eps, xi);
}

template <uint8_t Polarization>
[[gnu::always_inline]] inline Tcomplex admittance(Tcomplex eps, double tangential_2)
{
    return admittance<Polarization>(eps, generalized_index(eps, tangential_2));
}

// The square of the tangential component of the wave vector, as the stack computation takes it:
// the incidence medium's real index a single.
[[gnu::always_inline]] inline double tangential_2_of(Tcomplex incidence_epsilon, double sine)
{
    const auto n0 = static_cast<float>(root_with_positive_imaginary_part(incidence_epsilon).real());
    const double tangential = n0 * sine;
    return tangential * tangential;
}

// The half-spaces' terms when both are the same at every point (at the first point otherwise),
// and the incidence medium's dielectric function when it replaces the row's.
struct constant_media {
    double tangential_2;
    Tcomplex incidence_y;
    Tcomplex exit_y;
    bool replaced;
    Tcomplex incidence_epsilon;
};

// Points per pass. The singles of a pass are taken as doubles first, so that its loops run on
// vectors of one width; its terms go through rows, each loop short enough that the processor
// overlaps the long divisions and roots of successive points.
constexpr size_t pass = 128;
// The rows of a pass are filled up to whole vectors of the widest instruction set by repeating its
// last point, so that its loops run no point by point remainder.
constexpr size_t widest_vector = 8;
static_assert(pass % widest_vector == 0);

using pass_row = std::array<double, pass>;

// A pass's rows: its values as doubles, the half-spaces' admittances, the film's generalized index
// and admittance, e^{2 i delta} and the reflectances.
struct pass_rows {
    pass_row nu, film_re, film_im, incidence_re, incidence_im, exit_re, exit_im;
    pass_row y_in_re, y_in_im, y_out_re, y_out_im, xi_re, xi_im, y_re, y_im, e_re, e_im, refl;
};

// The singles [0, count) as doubles, the last repeated up to filled.
[[gnu::always_inline]] inline void as_doubles(size_t count, size_t filled, const float* __restrict from,
                                              double* __restrict to)
{
    // vectorised in basic avx2 avx512f
    for (size_t i = 0; i < count; ++i)
        to[i] = from[i];
    std::fill(to + count, to + filled, to[count - 1]);
}

// The half-spaces' admittances at each point, the film's generalized index and, for p, its admittance (for
// s the admittance is the index itself).
template <uint8_t Polarization>
[[gnu::always_inline]] inline void media_terms(size_t count, const double* __restrict incidence_re,
                                               const double* __restrict incidence_im,
                                               const double* __restrict exit_re, const double* __restrict exit_im,
                                               const double* __restrict film_re, const double* __restrict film_im,
                                               const constant_media& media, const double sine,
                                               double* __restrict y_in_re, double* __restrict y_in_im,
                                               double* __restrict y_out_re, double* __restrict y_out_im,
                                               double* __restrict xi_re, double* __restrict xi_im,
                                               double* __restrict y_re, double* __restrict y_im)
{
    // Numbers rather than a bool, so that the vector code selects by comparisons.
    const double replaced = media.replaced ? 1.0 : 0.0;
    const double replacement_re = media.incidence_epsilon.real();
    const double replacement_im = media.incidence_epsilon.imag();
    // vectorised in avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex incidence{replaced != 0 ? replacement_re : incidence_re[i],
                                 replaced != 0 ? replacement_im : incidence_im[i]};
        const double tangential_2 = tangential_2_of(incidence, sine);
        const Tcomplex y_in = admittance<Polarization>(incidence, tangential_2);
        const Tcomplex y_out = admittance<Polarization>({exit_re[i], exit_im[i]}, tangential_2);
        const Tcomplex eps{film_re[i], film_im[i]};
        const Tcomplex xi = generalized_index(eps, tangential_2);
        y_in_re[i] = y_in.real();
        y_in_im[i] = y_in.imag();
        y_out_re[i] = y_out.real();
        y_out_im[i] = y_out.imag();
        xi_re[i] = xi.real();
        xi_im[i] = xi.imag();
        if constexpr (Polarization != 0) {
            const Tcomplex y = admittance<Polarization>(eps, xi);
            y_re[i] = y.real();
            y_im[i] = y.imag();
        }
    }
}

// The film's generalized index and, for p, its admittance between half-spaces the same at every point.
template <uint8_t Polarization>
[[gnu::always_inline]] inline void film_terms(size_t count, const double* __restrict film_re,
                                              const double* __restrict film_im, const double tangential_2,
                                              double* __restrict xi_re, double* __restrict xi_im,
                                              double* __restrict y_re, double* __restrict y_im)
{
    // vectorised in avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex eps{film_re[i], film_im[i]};
        const Tcomplex xi = generalized_index(eps, tangential_2);
        xi_re[i] = xi.real();
        xi_im[i] = xi.imag();
        if constexpr (Polarization != 0) {
            const Tcomplex y = admittance<Polarization>(eps, xi);
            y_re[i] = y.real();
            y_im[i] = y.imag();
        }
    }
}

// e^{2 i delta}, delta = 2 pi nu d xi; the number of points whose phase angle lies beyond the
// vector kernels' range.
[[gnu::always_inline]] inline size_t round_trip_phases(size_t count, const double* __restrict nu,
                                                       const double* __restrict xi_re,
                                                       const double* __restrict xi_im, const float thickness,
                                                       double* __restrict e_re, double* __restrict e_im)
{
    size_t beyond = 0;
    // vectorised in avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex delta = film_phase_angle(nu[i], thickness, {xi_re[i], xi_im[i]});
        const double twice_re = 2 * delta.real();
        const double modulus = vector_exp(-2 * delta.imag());
        double sine;
        double cosine;
        vector_sincos(twice_re, sine, cosine);
        e_re[i] = modulus * cosine;
        e_im[i] = modulus * sine;
        beyond += std::fabs(twice_re) <= vector_sincos_limit ? 0 : 1;
    }
    return beyond;
}

// With r_in = (y_in - y) / (y_in + y) and r_out = (y - y_out) / (y + y_out) at the film's two
// boundaries, the amplitude (r_in + r_out e) / (1 + r_in r_out e) is (m q + p w e) / (p q + m w e)
// with m = y_in - y, p = y_in + y, q = y + y_out, w = y - y_out. Points without a finite value NaN;
// their number. Between half-spaces the same at every point their admittances come from media, not rows.
template <bool ConstantMedia>
[[gnu::always_inline]] inline size_t airy_reflectances(size_t count, const double* __restrict y_in_re,
                                                       const double* __restrict y_in_im,
                                                       const double* __restrict y_out_re,
                                                       const double* __restrict y_out_im,
                                                       const double* __restrict y_re, const double* __restrict y_im,
                                                       const double* __restrict e_re, const double* __restrict e_im,
                                                       const constant_media& media, double* __restrict refl)
{
    constexpr double largest = std::numeric_limits<double>::max();
    const double constant_in_re = media.incidence_y.real();
    const double constant_in_im = media.incidence_y.imag();
    const double constant_out_re = media.exit_y.real();
    const double constant_out_im = media.exit_y.imag();
    size_t left = 0;
    // vectorised in avx2 avx512f
    for (size_t i = 0; i < count; ++i) {
        const Tcomplex y{y_re[i], y_im[i]};
        const Tcomplex e{e_re[i], e_im[i]};
        const Tcomplex y_in{ConstantMedia ? constant_in_re : y_in_re[i], ConstantMedia ? constant_in_im : y_in_im[i]};
        const Tcomplex y_out{ConstantMedia ? constant_out_re : y_out_re[i],
                             ConstantMedia ? constant_out_im : y_out_im[i]};
        const Tcomplex m{y_in.real() - y.real(), y_in.imag() - y.imag()};
        const Tcomplex p{y_in.real() + y.real(), y_in.imag() + y.imag()};
        const Tcomplex q{y.real() + y_out.real(), y.imag() + y_out.imag()};
        const Tcomplex w{y.real() - y_out.real(), y.imag() - y_out.imag()};
        const Tcomplex mq = product(m, q);
        const Tcomplex pwe = product(product(p, w), e);
        const Tcomplex pq = product(p, q);
        const Tcomplex mwe = product(product(m, w), e);
        const double numerator = squared_modulus({mq.real() + pwe.real(), mq.imag() + pwe.imag()});
        const double divisor = squared_modulus({pq.real() + mwe.real(), pq.imag() + mwe.imag()});
        const bool usable = divisor > 0 && divisor <= largest;
        const double r = numerator / (usable ? divisor : 1.0);
        const bool finite = usable && r <= largest;
        refl[i] = finite ? r : std::numeric_limits<double>::quiet_NaN();
        left += finite ? 0 : 1;
    }
    return left;
}

// The points of a pass whose phase angle lies beyond the vector kernels' range are left NaN; the
// number of those that were not.
[[gnu::always_inline]] inline size_t leave_points_beyond_range(size_t count, const double* nu, const double* xi_re,
                                                               const double* xi_im, float thickness, double* refl)
{
    size_t left = 0;
    for (size_t i = 0; i < count; ++i) {
        const double twice_re = 2 * film_phase_angle(nu[i], thickness, {xi_re[i], xi_im[i]}).real();
        if (std::fabs(twice_re) <= vector_sincos_limit || std::isnan(refl[i]))
            continue;
        refl[i] = std::numeric_limits<double>::quiet_NaN();
        ++left;
    }
    return left;
}

template <uint8_t Polarization, bool ConstantMedia>
[[gnu::always_inline]] inline size_t reflectances(size_t count, const one_film_values& v, const constant_media& media,
                                                  double sine, double* refl)
{
    pass_rows r;
    size_t left = 0;
    for (size_t start = 0; start < count; start += pass) {
        const size_t n = std::min(pass, count - start);
        const size_t filled = (n + widest_vector - 1) / widest_vector * widest_vector;
        as_doubles(n, filled, v.wavenumbers + start, r.nu.data());
        as_doubles(n, filled, v.film_re + start, r.film_re.data());
        as_doubles(n, filled, v.film_im + start, r.film_im.data());
        if constexpr (ConstantMedia) {
            film_terms<Polarization>(filled, r.film_re.data(), r.film_im.data(), media.tangential_2, r.xi_re.data(),
                                     r.xi_im.data(), r.y_re.data(), r.y_im.data());
        } else {
            as_doubles(n, filled, v.incidence_re + start, r.incidence_re.data());
            as_doubles(n, filled, v.incidence_im + start, r.incidence_im.data());
            as_doubles(n, filled, v.exit_re + start, r.exit_re.data());
            as_doubles(n, filled, v.exit_im + start, r.exit_im.data());
            media_terms<Polarization>(filled, r.incidence_re.data(), r.incidence_im.data(), r.exit_re.data(),
                                      r.exit_im.data(), r.film_re.data(), r.film_im.data(), media, sine,
                                      r.y_in_re.data(), r.y_in_im.data(), r.y_out_re.data(), r.y_out_im.data(),
                                      r.xi_re.data(), r.xi_im.data(), r.y_re.data(), r.y_im.data());
        }
        const size_t beyond = round_trip_phases(filled, r.nu.data(), r.xi_re.data(), r.xi_im.data(), v.thickness,
                                                r.e_re.data(), r.e_im.data());
        // The film's admittance for s is its generalized index.
        const pass_row& y_re = Polarization == 0 ? r.xi_re : r.y_re;
        const pass_row& y_im = Polarization == 0 ? r.xi_im : r.y_im;
        // A pass filled up to whole vectors computes into a row first.
        double* out = refl + start;
        double* computed = filled == n ? out : r.refl.data();
        const size_t not_finite = airy_reflectances<ConstantMedia>(
            filled, r.y_in_re.data(), r.y_in_im.data(), r.y_out_re.data(), r.y_out_im.data(), y_re.data(),
            y_im.data(), r.e_re.data(), r.e_im.data(), media, computed);
        // The repetitions of the last point are not counted.
        left += not_finite - (std::isnan(computed[n - 1]) ? filled - n : 0);
        if (computed != out)
            std::copy_n(computed, n, out);
        if (beyond != 0)
            left += leave_points_beyond_range(n, r.nu.data(), r.xi_re.data(), r.xi_im.data(), v.thickness, out);
    }
    return left;
}

}  // namespace

bool constant_medium(const float* re, const float* im, size_t count)
{
    uint32_t differing = 0;
    run_with_instruction_set(
        [count, &differing](const float* __restrict re, const float* __restrict im) {
            const uint32_t first_re = std::bit_cast<uint32_t>(re[0]);
            const uint32_t first_im = std::bit_cast<uint32_t>(im[0]);
            uint32_t bits = 0;
            // vectorised in basic avx2 avx512f
            for (size_t i = 0; i < count; ++i)
                bits |= (std::bit_cast<uint32_t>(re[i]) ^ first_re) | (std::bit_cast<uint32_t>(im[i]) ^ first_im);
            differing = bits;
        },
        re, im);
    return differing == 0;
}

size_t one_film_reflectances(const one_film_values& v, size_t count, float angle, uint8_t polarization,
                             double* refl)
{
    if (count == 0)
        return 0;
    const double sine = std::sin(angle * (std::numbers::pi / 180));
    const bool replaced = v.incidence_epsilon.has_value();
    const auto constant_row = [count](const std::optional<bool>& known, const float* re, const float* im) {
        return known ? *known : constant_medium(re, im, count);
    };
    const bool constant = (replaced || constant_row(v.constant_incidence, v.incidence_re, v.incidence_im))
                          && constant_row(v.constant_exit, v.exit_re, v.exit_im);
    const Tcomplex incidence = replaced ? *v.incidence_epsilon : Tcomplex{v.incidence_re[0], v.incidence_im[0]};
    const Tcomplex exit{v.exit_re[0], v.exit_im[0]};
    constant_media media{tangential_2_of(incidence, sine), {}, {}, replaced, incidence};
    const auto admittance_of = [&](Tcomplex eps) {
        return polarization == 0 ? admittance<0>(eps, media.tangential_2) : admittance<1>(eps, media.tangential_2);
    };
    media.incidence_y = admittance_of(incidence);
    media.exit_y = admittance_of(exit);
    size_t left = 0;
    const auto kernel = [&](auto polarization_constant, auto media_constant) {
        run_with_instruction_set(
            [&left, count, &v, &media, sine](double* __restrict out) {
                left = reflectances<decltype(polarization_constant)::value, decltype(media_constant)::value>(
                    count, v, media, sine, out);
            },
            refl);
    };
    const auto with_media = [&](auto polarization_constant) {
        if (constant)
            kernel(polarization_constant, std::true_type{});
        else
            kernel(polarization_constant, std::false_type{});
    };
    if (polarization == 0)
        with_media(std::integral_constant<uint8_t, 0>{});
    else
        with_media(std::integral_constant<uint8_t, 1>{});
    return left;
}
