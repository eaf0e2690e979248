#pragma once

#include "objects/exchange/poi_generic_spectrum.h"

#include <vector>

// Reflectance and transmittance on one axis; stored point by point as pairs r, t.
class poi_rt_spectra : public poi_kind<poi_rt_spectra, poi_generic_spectrum> {
public:
    poi_rt_spectra();

    std::vector<float> r;
    std::vector<float> t;

    void store_config(QIODevice& stream) const override;
    void set_no_points(int32_t new_no_points) override;

protected:
    void read_config(QIODevice& stream) override;
    int64_t point_stream_size() const override { return 8; }
};
