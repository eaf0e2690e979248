#pragma once

// The photocurrent of the assigned spectrum (a quantum efficiency or absorptance) under an
// illumination of the input spectrum's shape and a given total power. Every edit takes the input
// spectrum's sum as its normalisation, so that it contributes only its shape.

#include "integral_quantities/spectrum_product.h"

class photocurrent : public spectrum_product {
public:
    photocurrent();

    float illumination_power = 1000.0f;
    float normalization_constant = 1.0f;

    // sum S(nu_i) w_i / nu_i x 10^7 / normalization x power x 806116 x 10^-9 / 10. Without a
    // spectrum the value stays; without data, input points or a normalisation it stays, invalid.
    void compute() override;
    // The product's edit, then the power (asked again until it is a number), the input window once
    // more, and the normalisation from the input's values.
    void edit() override;
    // The product's stream, then the power and the normalisation as singles.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
