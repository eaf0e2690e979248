#pragma once

#include "objects/exchange/poi_generic_spectrum.h"

#include <vector>

// Optical constants n and k on one axis; stored point by point as pairs n, k.
class poi_nk_data : public poi_kind<poi_nk_data, poi_generic_spectrum> {
public:
    poi_nk_data();

    std::vector<float> n;
    std::vector<float> k;

    void store_config(QIODevice& stream) const override;
    QString info() const override;
    void set_no_points(int32_t new_no_points) override;

protected:
    void read_config(QIODevice& stream) override;
    int64_t point_stream_size() const override { return 8; }
};
