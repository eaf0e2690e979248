#pragma once

#include "objects/exchange/poi_generic_spectrum.h"
#include "objects/exchange/poi_nk_data.h"

#include <memory>
#include <vector>

// Ellipsometric spectra tanPsi and cosDelta at one angle of incidence (degrees); stored after the
// angle point by point as pairs tanpsi, cosdelta.
class poi_tanpsi_cosdelta_spectra : public poi_kind<poi_tanpsi_cosdelta_spectra, poi_generic_spectrum> {
public:
    poi_tanpsi_cosdelta_spectra();

    std::vector<float> tanpsi;
    std::vector<float> cosdelta;
    float angle_of_incidence = 70.0f;

    void store_config(QIODevice& stream) const override;
    QString info() const override;
    void set_no_points(int32_t new_no_points) override;

protected:
    void read_config(QIODevice& stream) override;
    int64_t point_stream_size() const override { return 8; }
};

// The pseudo optical constants of the two-phase model (a bulk under the ambient), point by point,
// on the same axis: from rho = tanPsi e^(i Delta), epsilon = sin^2(theta) (1 + tan^2(theta)
// ((1 - rho) / (1 + rho))^2) and n + i k its square root with k >= 0. Delta is taken with
// sinDelta >= 0 unless that gives an epsilon with negative imaginary part.
std::unique_ptr<poi_nk_data> ellipsometry_pseudo_nk_data(const poi_tanpsi_cosdelta_spectra& spectra);

// n + i k (k >= 0) of that model at one point, theta in radians; when sin_delta gives an epsilon
// with negative imaginary part, -sqrt(1 - cos^2 Delta) is taken in its place.
void two_phase_pseudo_n_k(float tan_psi, float cos_delta, float sin_delta, float theta, float& n, float& k);
