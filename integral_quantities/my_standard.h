#pragma once

// The mean of the assigned spectrum weighted with a curve of x-y pairs the user supplies (owned,
// hidden, shown modally from edit and kept in the configuration stream).

#include "integral_quantities/integral_quantity.h"

#include <memory>

class nv_generic_xy_field;

class my_standard : public integral_quantity {
public:
    my_standard();
    ~my_standard() override;

    std::unique_ptr<nv_generic_xy_field> the_window;

    // sum S(nu_i) y_i / sum y_i. Without a spectrum the value stays; weights summing to 0 give 0,
    // invalid.
    void compute() override;
    // The base dialog, then (unless cancelled) the curve's window modally.
    void edit() override;
    // The base stream, then the curve's.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
