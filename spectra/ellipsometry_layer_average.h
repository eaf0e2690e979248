#pragma once

// The ellipsometry stack average ("Ellipsometry stack average"): an ellipsometry spectrum whose
// simulated pair is the weighted sum of the pairs of the stacks of its layer list, for a sample
// whose light spot covers areas with different layer stacks. Each stack's pair passes through the
// two formulas before it is weighted; the weights are used as they stand.

#include "spectra/ellipsometry.h"
#include "spectra/stack_weighted.h"

extern template class stack_weighted<TEllipsometry>;

class TEllipsometry_layer_average : public stack_weighted<TEllipsometry> {
    Q_OBJECT

public:
    explicit TEllipsometry_layer_average(QWidget* owner = nullptr);

    // Adds up the pairs of the entries in list order: Psi and Delta in degrees for type 1,
    // sin 2Psi cos Delta and sin 2Psi sin Delta (of the angle Delta) for type 2, tan Psi and
    // cos Delta for every other type. An entry without a stack adds nothing, one that cannot be
    // computed is reported and adds nothing. Then the smoothing and the deviation of the
    // ellipsometry spectrum; the spectrum's stack is the last entry's afterwards.
    void recalc() override;

private:
    void add_entry(const tlayer_entry& entry);
};
