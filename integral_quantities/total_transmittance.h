#pragma once

// The total solar transmittance tau_e + qi of a glazing after ISO 13837, for its solar conventions
// A and B and its conditions V1 to V4 (which differ in the outside heat transfer coefficient): at
// most two gas gaps, a vertical-gap Nusselt law without tilt, the whole temperature difference
// across every gap, and pane absorptances from explicit interreflection formulas over the parts of
// the stack between the gaps. The fields, stream and dialog are those of the U-value quantities;
// hi and he keep the values of the condition.

#include "integral_quantities/solar_factor.h"

#include <QString>

enum class iso_13837_convention { a, b };

class total_trans_ISO_13837 : public g_en410 {
public:
    // The convention and condition V1 .. V4.
    total_trans_ISO_13837(iso_13837_convention convention, int32_t condition);

    void compute() override;

    iso_13837_convention convention() const { return convention_; }

private:
    iso_13837_convention convention_;
    // Gaps, their gas data and the pane groups' resistances; false for more than two gaps.
    bool read_glazing_of_at_most_two_gaps(Tlayer_controller& stack);
    // hg + hr of gap k (1 or 2) and its conductance with the adjoining pane groups.
    float gap_lambda(int32_t k);
    // The weighted sums over the solar points: tau_e, rho_e and the pane absorptances.
    void solar_sums(Tlayer_controller& stack, std::span<const float> wavenumbers, std::span<const float> weights);
};

// "Total transm. A V1 (ISO 13837)" .. "Total transm. B V4 (ISO 13837)".
QString total_transmittance_type_name(iso_13837_convention convention, int32_t condition);
