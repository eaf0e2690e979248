#pragma once

// The temperature of one pane group of a glazing (group 1 outermost) under a climate: outside and
// inside temperature, the two heat transfer coefficients and an absorbed solar power density. The
// U-value preparation gives the gaps' conductances, the solar step the pane absorptances; the
// steady heat balance of the pane groups is solved for their temperatures. hi and he are climate
// values here, never set by the EN 673 rules.

#include "integral_quantities/solar_factor.h"

#include <array>
#include <cstdint>

class first_pane_temperature : public g_en410 {
public:
    // "Temperature 1st pane".
    first_pane_temperature();
    // The quantity of pane group 1 .. 6.
    first_pane_temperature(const QString& type_name, int32_t pane_group);

    float input_power = 1200.0f;
    // The temperatures (K) of pane groups 1 .. 100 at their own index after compute.
    std::array<double, 101> v{};

    void compute() override;
    void edit() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void compute_hi_he() override {}
    // The climate and U-value dialog.
    virtual void edit_extended();

private:
    int32_t pane_group_ = 1;
    // Solves the heat balance into v; false when it has no solution.
    bool solve_heat_balance(int32_t gaps);
};

// The type names "Temperature 1st pane" .. "Temperature 6th pane".
QStringList pane_temperature_type_names();
