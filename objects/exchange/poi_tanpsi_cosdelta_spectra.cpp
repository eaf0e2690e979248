/*
 * Keeps measured tanPsi and cosDelta spectra and turns them into pseudo optical constants. Storing
 * and reading run in the same order, base data, angle, then pairs, since position alone identifies
 * a value. The conversion works point by point: each pair becomes a complex rho, then an epsilon,
 * then n and k.
 */
#include "objects/exchange/poi_tanpsi_cosdelta_spectra.h"

#include "foundation/byte_stream.h"
#include "foundation/spectral_unit.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

poi_tanpsi_cosdelta_spectra::poi_tanpsi_cosdelta_spectra()
{
    poi_type = poi_type_tanpsi_cosdelta_spectra;
}

void poi_tanpsi_cosdelta_spectra::store_config(QIODevice& stream) const
{
    poi_generic_spectrum::store_config(stream);
    write_single(stream, angle_of_incidence);
    // A pair takes 8 bytes, two singles of 4 bytes, which is the size point_stream_size reports.
    store_point_pairs(stream, tanpsi, cosdelta);
}

void poi_tanpsi_cosdelta_spectra::read_config(QIODevice& stream)
{
    poi_generic_spectrum::read_config(stream);
    angle_of_incidence = read_single(stream);
    load_point_pairs(stream, tanpsi, cosdelta);
}

QString poi_tanpsi_cosdelta_spectra::info() const
{
    return poi_generic_spectrum::info() + poi_line_break + QStringLiteral("Angle of incidence: ") +
           poi_number_text(angle_of_incidence) + poi_line_break +
           point_lines(tanpsi, QStringLiteral(" + i "), cosdelta);
}

void poi_tanpsi_cosdelta_spectra::set_no_points(int32_t new_no_points)
{
    poi_generic_spectrum::set_no_points(new_no_points);
    // The sizes follow no_points as it stands after the base call, so that call has to come first.
    tanpsi.resize(size_t(no_points));
    cosdelta.resize(size_t(no_points));
}

namespace {
namespace tanpsi_cosdelta_unit {

using complex_single = std::complex<float>;

complex_single two_phase_epsilon(float tan_psi, float cos_delta, float sin_delta, float theta)
{
    const complex_single rho = tan_psi * complex_single(cos_delta, sin_delta);
    const complex_single one(1.0f, 0.0f);
    // With tan_psi 0.5, cos_delta 1 and theta 60 degrees, rho is 0.5, ratio 1/3 and epsilon 0.75 *
    // (1 + 3 / 9) = 1.
    const complex_single ratio = (one - rho) / (one + rho);
    const float sin_theta = std::sin(theta);
    const float tan_theta = std::tan(theta);
    return sin_theta * sin_theta * (one + tan_theta * tan_theta * ratio * ratio);
}

}  // namespace tanpsi_cosdelta_unit
}  // namespace

std::unique_ptr<poi_nk_data> ellipsometry_pseudo_nk_data(const poi_tanpsi_cosdelta_spectra& spectra)
{
    auto result = std::make_unique<poi_nk_data>();
    result->set_spectral_range(spectra.min, spectra.max, spectra.no_points, spectra.spectral_unit);
    const float theta = spectra.angle_of_incidence * std::numbers::pi_v<float> / 180.0f;
    // The vectors are public and can differ in length, so the shortest sets the limit; k is
    // indexed by the same count and must be as long as n.
    const size_t points = std::min({result->n.size(), spectra.tanpsi.size(), spectra.cosdelta.size()});
    for (size_t i = 0; i < points; ++i) {
        const float cos_delta = spectra.cosdelta[i];
        // cosDelta leaves the sign of sinDelta open, so the non-negative root goes in first. A
        // cosDelta outside -1 to 1 makes the root NaN.
        two_phase_pseudo_n_k(spectra.tanpsi[i], cos_delta, std::sqrt(1.0f - cos_delta * cos_delta), theta,
                             result->n[i], result->k[i]);
    }
    return result;
}

void two_phase_pseudo_n_k(float tan_psi, float cos_delta, float sin_delta, float theta, float& n, float& k)
{
    tanpsi_cosdelta_unit::complex_single epsilon =
        tanpsi_cosdelta_unit::two_phase_epsilon(tan_psi, cos_delta, sin_delta, theta);
    // Changing the sign of sinDelta conjugates rho and with it epsilon, so an imaginary part of
    // -0.2 becomes +0.2. The real part stays the same.
    if (epsilon.imag() < 0.0f)
        epsilon = tanpsi_cosdelta_unit::two_phase_epsilon(tan_psi, cos_delta, -std::sqrt(1.0f - cos_delta * cos_delta),
                                                          theta);
    c_sqrt(epsilon.real(), epsilon.imag(), n, k);
}
