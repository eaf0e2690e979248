#pragma once

// The layer mix ("Layer mix"): the simulated spectrum of a sample whose illuminated area holds
// regions of different layer stacks, the weighted sum of the spectra of the stacks of its layer
// list. Each stack's value passes through the combining formula before it is weighted; the
// weights are used as they stand (a fit can determine them as area fractions).

#include "spectra/spectrum_simulation.h"
#include "spectra/stack_weighted.h"

#include <vector>

extern template class stack_weighted<TSpectrum_simulation>;

class Tlayer_average : public stack_weighted<TSpectrum_simulation> {
    Q_OBJECT

public:
    explicit Tlayer_average(QWidget* owner = nullptr);

    // Adds up the entries in list order, computed at the spectrum's angle or over its angle
    // distribution (after which incidence_angle holds the distribution's last angle); an entry
    // that cannot be computed is reported and adds nothing. Rp/Rs and None give 0. The deviation
    // follows without resolution smoothing, penalty shape or interval amplitude; the spectrum has
    // no stack of its own afterwards.
    void recalc() override;

    // The spectrum's companions, then the layer list.
    void create_treeview_item(QTreeWidgetItem* parent) override;

private:
    std::vector<float> sum_;
};
