#pragma once

// The angle variation ("Angle variation"): the sweep of the colour variation with any value of the
// formula language at each angle (optical functions, integral quantities...), compared with the
// first wanted course only.

#include "integral_quantities/color_variation.h"

#include "foundation/numerics/equation.h"

class angle_variation : public color_variation {
public:
    angle_variation();

    // What is computed at each angle.
    QString the_formula;

    // The colour variation's stream, then the_formula.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The plot parameter dialog, then the angle variation dialog.
    void edit() override;

protected:
    bool prepare_sweep() override;
    bool compute_wanted_fields() override;
    // The dependent objects of the spectrum updated through the main window, then the_formula
    // evaluated; 0 without an update when it does not parse.
    bool values_at_point(TSpectrum_simulation& spectrum, int32_t i) override;
    float deviation_sum() const override;

private:
    formula_tree parsed_formula;
};
