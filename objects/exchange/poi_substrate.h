#pragma once

#include "objects/exchange/poi_rt_spectra.h"

// A substrate: its R and T spectra and its thickness in cm, stored after the R and T stream.
class poi_substrate : public poi_kind<poi_substrate, poi_rt_spectra> {
public:
    poi_substrate();

    float thickness_cm = 0.0f;

    void store_config(QIODevice& stream) const override;
    QString info() const override;

protected:
    void read_config(QIODevice& stream) override;
};
