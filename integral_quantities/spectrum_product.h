#pragma once

// The integral of the assigned spectrum times an input spectrum the user supplies, over the input
// field's own x axis (so the result's unit follows the unit the input was set up in). The input
// field is owned, hidden, shown modally from edit and kept in the configuration stream.

#include "integral_quantities/integral_quantity.h"

#include <memory>

class nv_y_field;

class spectrum_product : public integral_quantity {
public:
    spectrum_product();
    ~spectrum_product() override;

    std::unique_ptr<nv_y_field> the_window;

    // The trapezoid of S(nu_i) w_i over the input's points. Without a spectrum the value stays;
    // without data or with fewer than two input points it stays and is invalid.
    void compute() override;
    // The base dialog, then (unless cancelled) the input window modally.
    void edit() override;
    // The base stream, then the input field's.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The input's points that hold a value.
    int32_t input_points() const;
};
