#pragma once

// The total solar energy transmittance (g value) of a glazing after EN 410 and the quantities of
// its computation: g = tau_e + qi, the direct solar transmittance plus the secondary internal heat
// transfer factor, which follows from the solar absorptance of every pane group and the thermal
// conductances of the U-value computation. One class serves the whole family: a solar weighting
// (EN 410, ISO 9050, DIN 67507), the value it reports (g, qi, qe, b, the selectivity or the
// absorptance of one pane group) and its type name.

#include "integral_quantities/u_value.h"
#include "layers/flattened_stack.h"

#include <QString>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class solar_weighting { en410, iso9050, din67507 };
enum class solar_report { g, qi, qe, b, selectivity, pane_absorption };

class g_en410 : public u {
public:
    // "g (EN 410)".
    g_en410();
    // A member of the family; pane (1 .. 6) only for the pane absorptances.
    g_en410(const QString& type_name, solar_weighting weighting, solar_report reported, int32_t pane = 0);

    bool flag_en410 = true;
    bool flag_iso9050 = false;
    float r_e = 0.0f;
    float t_e = 0.0f;
    float qi = 0.0f;
    // Pane groups 1 .. 51 at their own index (group 1 outermost); entry 0 unused.
    std::array<float, max_groups + 1> ae_u{};

    // The U-value computation, then the reported value. Without a result the value stays.
    void compute() override;
    // The solar step: tau_e, rho_e, the pane absorptances from the net fluxes through the gaps,
    // qi and g.
    void final_computation() override;

    solar_report reported_value() const { return reported_; }

protected:
    // The wavenumbers and weights of the chosen weighting; false, after the tables' report, when
    // its table is missing.
    bool solar_table(std::span<const float>& wavenumbers, std::span<const float>& weights);
    // R and T of the whole stack at the solar point, light from the outside, added with the weight to
    // t_e and r_e.
    void add_solar_point(Tlayer_controller& stack, float wavenumber, float weight, float& refl, float& trans);
    // qi from ae_u, hi, he and the gaps' conductances lambda (1-based, count gaps).
    float internal_heat_transfer(std::span<const float> lambda, int32_t gaps) const;

private:
    solar_report reported_ = solar_report::g;
    int32_t pane_ = 0;
    // tau_v (D65) of the spectrum's data divided by g; false when there is none.
    bool selectivity(float g, float& value);
};

// The fractions of the light from the outside absorbed in pane groups 1 .. gaps + 1 into
// absorbed[1 ..], at the point where the stack's R and T were computed and, with gaps, its
// intensity flows: the net fluxes through the gaps (gap k in the incoherent layer gas_u[k])
// taken between them.
void pane_group_absorptances(const flattened_stack& list, std::span<const int32_t> gas_u, int32_t gaps, float refl,
                             float trans, std::span<float> absorbed);

// One solar point for light from the outside at normal incidence: the stack prepared for the
// wavenumber, its R and T, and with gaps its intensity flows, then pane_group_absorptances.
void solar_point_absorptances(Tlayer_controller& stack, std::span<const int32_t> gas_u, int32_t gaps,
                              float wavenumber, float& refl, float& trans, std::span<float> absorbed);

struct solar_factor_kind {
    QString type_name;
    solar_weighting weighting;
    solar_report reported;
    int32_t pane;
};

// The 33 members of the family by type name.
const std::vector<solar_factor_kind>& solar_factor_kinds();
