#pragma once

// The light an electroluminescence spectrum emits, integrated over the input spectrum's points and
// over the emission angles of the owned angle distribution's grid (its function values are not
// used): at the middle of each angle step the spectrum is recomputed for that emission angle.

#include "integral_quantities/integral_quantity.h"
#include "integral_quantities/user_function.h"

#include <memory>

class Ty_field;

class el_emission : public integral_quantity {
public:
    el_emission();
    ~el_emission() override;

    user_function_unit::angle_distribution the_angle_distribution;
    std::unique_ptr<Ty_field> the_window;

    // Without a spectrum 0, invalid. A spectrum of another kind: the error message, 0, valid.
    // Fewer than two angles: the value stays, invalid. Otherwise 2 pi times the sum over the angle
    // steps and the input's points of E / eta x y_j x (sin theta_i - sin theta_i-1); the spectrum's
    // angle text is put back and the spectrum recomputed at the end.
    void compute() override;
    // The base dialog, then (unless cancelled) the angle distribution's window and the input window,
    // each modally.
    void edit() override;
    // The base stream, then the angle distribution's and the input form's.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
};
