#pragma once

// The U-factor of the centre of glass under the NFRC 100 conditions, by the detailed method of
// ISO 15099: the pane temperatures are relaxed until they are stable, with a radiosity matrix for
// the long-wave exchange between all surfaces, the room-side film and the gas gaps by their Nusselt
// correlations, a wind-dependent exterior film and the solar power absorbed in each pane. The
// solver also carries the solar heat gain coefficient and the ISO 52022-3 quantities.
//
// Numbering from the exterior: n gaps, panes 1 .. n + 1, surface 2k - 1 the exterior-side and 2k
// the room-side face of pane k, gap k between surfaces 2k and 2k + 1; link 0 joins the exterior to
// pane 1, link k pane k to pane k + 1, link n + 1 the last pane to the room. Per-pane and per-gap
// arrays hold entry k at index k; the per-surface vectors of the matrix hold surface i at i - 1.
//
// Every working array lives in the object, so a computation allocates nothing.

#include "foundation/numerics/mat_inv.h"
#include "integral_quantities/u_value.h"

#include <array>
#include <cstdint>

class nfrc_ufactor : public u {
public:
    // The flux matrix is inverted in a store of 1000 elements: at most 31 surfaces.
    static constexpr int32_t max_solver_gaps = 14;
    static constexpr int32_t max_passes = 100000;

    // "NFRC U-value".
    nfrc_ufactor();

    using per_pane = std::array<double, 101>;

    solver_matrix m{};
    solver_vector s{};
    per_pane w{};
    per_pane omega{};
    per_pane theta{};
    per_pane theta_last_iteration{};
    per_pane thetas{};
    per_pane thetas_last_iteration{};
    solver_vector qr{};
    per_pane hr_gap{};
    per_pane hc_gap{};
    per_pane rh{};
    per_pane rk{};
    per_pane r{};
    per_pane delta{};
    per_pane qabs{};
    float rh0 = 0, rk0 = 0, r0 = 0;
    float rah = 0;
    float theta_sky = 255.15f, emissivity_sky = 1.0f, qr_sky = 0;
    float theta_room = 293.15f, emissivity_room = 1.0f, qr_room = 0;
    float theta_amb = 0;
    float hr_out = 0, hr_in = 0, hc_out = 0, hc_in = 0;
    float windspeed = 5.5f;
    float solar_power = 0;
    float solar_t = 0;
    float delta_t_iteration = 0.0001f;
    // Passes of the last iteration.
    int32_t passes = 0;

    // The properties of the room air at T (K).
    virtual float air_density(float t);
    virtual float air_specific_heat_capacity(float t);
    virtual float air_thermal_conductivity(float t);
    virtual float air_dynamic_viscosity(float t);

    void compute() override;
    // The heat flux through the room-side film over the exterior-to-room difference; invalid, the
    // value unchanged, when there is no difference.
    void final_computation() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    // The tolerance in an input box, then the edit of the U value.
    void edit() override;
    float get_internal_quantity(const QString& quantity_name) override;

    // The net heat flux from the room-side surface into the room, W/m^2.
    float room_side_flux() const;

protected:
    // Steps shared with the ISO 52022-3 quantities: the start of a computation, the stack analysis
    // (false without a layer between the halfspaces or for more gaps than the arrays hold), and
    // the pane texts at the end.
    void start_computation();
    bool analyse_stack(TSpectrum_simulation& spectrum);
    void label_panes();
    // k when the lower-cased name is the prefix followed by a pane number k of 1 .. 6; else 0.
    static int32_t numbered_pane(const QString& name, const QString& prefix);
    // The surface emissivity of surface i (1-based).
    float emissivity(int32_t i) const { return eps[size_t(i - 1)]; }

    void take_gas(int32_t k, simple_layer& layer, int32_t index, float width) override;
    void start_pane_group(int32_t j) override;
    void add_to_pane_group(int32_t j, simple_layer& layer, float thickness_cm) override;

private:
    // The iteration of the ISO 15099 solver; false (after its message) for a singular flux matrix
    // or no convergence.
    bool solve_temperatures(Tlayer_controller& stack);
    // qabs and solar_t on the ASTM E891-87 direct spectrum; false without the table.
    bool absorb_sun(Tlayer_controller& stack);
    bool invert_flux_matrix();
    void one_pass(Tlayer_controller& stack);
    float room_film_coefficient();
    double gap_coefficient(Tlayer_controller& stack, int32_t k) const;

    // The pane fractions of the previous and the current solar point.
    std::array<float, max_groups + 1> absorbed_before_{};
    std::array<float, max_groups + 1> absorbed_{};
};

// "NFRC U-value (summer)".
class nfrc_ufactor_summer : public nfrc_ufactor {
public:
    nfrc_ufactor_summer();
};

// The Nusselt number of the room-side film for the Rayleigh number and the effective tilt
// (degrees, clamped to 0.01 .. 179.99): 0 for a Rayleigh number of 0.
double iso15099_room_film_nusselt(double rayleigh, double tilt);
// The Nusselt number of a gas gap of the width (m, height 1 m) for the Rayleigh number and the
// effective tilt (degrees, clamped to 0.1 .. 179.9): 1 for a Rayleigh number of 0.
double iso15099_gap_nusselt(double rayleigh, double tilt, double width);
