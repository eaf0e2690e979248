#pragma once

// The total solar energy transmittance g_tot of a glazing after ISO 52022-3 (detailed method):
// a pane model of its own beside the ISO 15099 solver, with sequential long-wave fluxes between the
// panes, the ISO 52022-3 gas properties, a Nusselt number after the tilt-dependent power law, the
// ISO 9050 solar spectrum, and fixed exterior and interior convective coefficients. The pane
// temperature quantities report the pane temperatures of the same computation under the ISO 52022
// climate of the quantity list.
//
// Spaces are numbered from the exterior: space 0 the exterior, space i the gap behind pane i,
// space n + 1 the room. The growable arrays keep their contents between computations; the
// long-wave fluxes start from them.

#include "integral_quantities/nfrc_shgc.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class g_tot_ISO52022_3 : public nfrc_shgc {
public:
    static constexpr int32_t passes_without_sun = 1000;
    static constexpr int32_t passes_with_sun = 10000;

    // "g_tot (ISO52022-3)".
    g_tot_ISO52022_3();

    float h_c_e = 18.0f;
    float h_c_i = 3.6f;
    float g_th = 0;
    float q_th_0 = 0;
    float g_c = 0;
    float q_c_0 = 0;
    float qi = 0;
    std::vector<float> pane_temperature;
    std::vector<float> gas_temperature;
    std::vector<float> eps_52022;
    std::vector<float> eps_prime_52022;
    std::vector<float> q_th;
    std::vector<float> q_th_prime;
    std::vector<float> h_g;
    std::vector<float> net_power_leaving_pane;

    // g_tot = solar_t + qi from a run without and one with sun. Without a solar power the gains
    // are not defined: a quantity that reports g_tot or a gain is then invalid, its value unchanged.
    void compute() override;
    // The internal quantity named by my_internal_quantity, when there is one, becomes the value.
    void final_computation() override;
    float get_internal_quantity(const QString& quantity_name) override;

private:
    // qabs and solar_t on the ISO 9050 solar spectrum; false without the table.
    bool absorb_sun(Tlayer_controller& stack);
    void start_values();
    // The pane temperatures relaxed until no pane moves by delta_t_iteration; false (after its
    // message) when the pass limit is reached first.
    bool iterate(Tlayer_controller& stack, int32_t pass_limit);
    double nusselt(Tlayer_controller& stack, int32_t k) const;
    bool solve(Tlayer_controller& stack);
    // The value reported depends on the solar gains.
    bool reports_solar_gain() const;

    std::array<float, max_groups + 1> absorbed_{};
};

// "g_tot (ISO52022-3, summer)".
class g_tot_ISO52022_3_summer : public g_tot_ISO52022_3 {
public:
    g_tot_ISO52022_3_summer();
};

// "Temperature pane 1 (ISO52022)" .. "Temperature pane 6 (ISO52022)": the temperature of the pane in
// degrees Celsius under the ISO 52022 climate handed over by the quantity list.
class pane_1_temperature_ISO52022_3 : public g_tot_ISO52022_3 {
public:
    explicit pane_1_temperature_ISO52022_3(int32_t pane_number = 1);

    // The climate: temperatures in degrees Celsius when celsius is set (else kelvin), coefficients
    // in W/(m^2 K), the solar power in W/m^2.
    void take_climate(float new_ti, float new_te, float new_hi, float new_he, float new_power, bool celsius);
};
