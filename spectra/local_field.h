#pragma once

// The electric field through a whole layer stack from the stack's own partial waves: its
// amplitude, or a snapshot of the oscillating field (both waves, the transmitted or the reflected
// one) at the time of day, so that repeated recomputation shows the wave moving. In incoherent
// layers the amplitude follows from the intensities whatever the quantity.

#include "spectra/local_absorption.h"

#include <functional>

class QComboBox;

class TLocal_field : public TLocal_absorption {
    Q_OBJECT

public:
    explicit TLocal_field(QWidget* owner = nullptr);

    // The time of day as a fraction of a day; the system clock unless a test replaces it.
    static std::function<double()> time_of_day;

    QComboBox* quantity_selection;
    // 0 "Maximum amplitude", 1 "Time dependent fields", 2 "Transmitted waves", 3 "Reflected waves".
    int32_t computed_quantity = 0;

    void set_computed_quantity(int32_t quantity_index);
    void quantity_selectionChange();
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    bool local_value(int32_t layer, double z, double wavenumber, float& value) override;
};
