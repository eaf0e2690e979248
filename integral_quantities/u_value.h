#pragma once

// The thermal transmittance (U value) of the glazing that the layer stack of a spectrum describes:
// the stack read as pane groups separated by gas gaps (outside at the top), the emissivities of the
// faces towards the gaps and the surroundings from the stack's infrared reflectance or fixed by the
// user, a convective and a radiative conductance per gap, and 1/U as the sum of the surface, gap
// and pane resistances. u is the base of every thermal quantity: they inherit its reading of the
// stack, its emissivities, stream and dialog, and replace its final step.
//
// A spectrum owns a u of its own (through the spectra's U-value factory), which only carries
// emissivity settings that the thermal quantities may take over.

#include "integral_quantities/integral_quantity.h"
#include "spectra/u_value_object.h"

#include <QString>

#include <array>
#include <cstdint>

class Tlayer_controller;
class simple_layer;
class TSpectrum_simulation;

class u : public integral_quantity, public spectrum_u_value {
public:
    static constexpr int32_t max_gaps = 50;
    static constexpr int32_t max_groups = max_gaps + 1;
    static constexpr int32_t surface_positions = 103;

    u();

    float hi = 7.7f;
    float he = 25.0f;
    float ti = 290.5f;
    float ta = 275.5f;
    float tilt_angle = 90.0f;
    QString tilt_angle_formula;
    bool flag_kelvin = true;
    std::array<float, surface_positions> eps{};
    std::array<bool, surface_positions> compute_eps{};
    // Gaps k = 1 .. max_gaps and pane groups j = 1 .. max_groups at their own index; entry 0 unused.
    std::array<QString, max_gaps + 1> gas;
    std::array<QString, max_groups + 1> pane;
    std::array<int32_t, max_gaps + 1> gas_u{};
    std::array<int32_t, max_gaps + 1> gas_index{};
    std::array<float, max_gaps + 1> rho_u{};
    std::array<float, max_gaps + 1> mu_u{};
    std::array<float, max_gaps + 1> lambda_u{};
    std::array<float, max_gaps + 1> c_u{};
    std::array<float, max_gaps + 1> s_u{};
    std::array<float, max_gaps + 1> hg_u{};
    std::array<float, max_gaps + 1> hr_u{};
    std::array<float, max_gaps + 1> dt_u{};
    std::array<float, max_gaps + 1> delta_u{};
    std::array<float, max_groups + 1> d_u{};
    std::array<float, max_gaps + 1> h_gas_u{};
    int32_t gas_count = 0;
    int32_t space_count = 0;
    int32_t pane_count = 1;
    bool take_emissivity_settings_from_spectrum = false;
    bool show_take_emi_button = true;
    bool use_inside_emissivity = false;
    bool hi_he_2011 = true;

    void compute() override;
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;
    void edit() override;
    float get_internal_quantity(const QString& quantity_name) override;

    // The last step of compute: U from the conductances.
    virtual void final_computation();
    // hi and he after EN 673 (the 2011 values or the older ones).
    virtual void compute_hi_he();
    virtual void initialize_eps();

    // tilt_angle from tilt_angle_formula when there is one (0 for a formula that does not parse or
    // fails).
    void compute_tilt_angle();
    // The effective emissivity of the surface position computed from the spectrum's stack: the
    // reflectance of the position's coherent group at the 30 wavelengths of the normal-emissivity
    // method, converted. 0 for a position the stack does not have.
    float get_eps(int32_t position, TSpectrum_simulation& spectrum);
    // Fixes the 1-based position at the value; positions outside 1 .. 103 change nothing.
    void set_emissivity(int32_t position, float value);

    // ---- The spectrum's own U-value object ----
    void set_emissivity(const QString& position, float value) override;
    void edit_parameters() override;

    // The spectrum the quantity computes from, with its layer stack; null otherwise.
    TSpectrum_simulation* spectrum_with_stack() const;

protected:
    // The edit after the base dialog: compute, the U-value dialog, compute again.
    void edit_u_parameters();
    // The stack walk from the outside in: gaps, pane groups and their resistances. False, after a
    // message, for more gaps than the arrays hold.
    bool read_glazing(Tlayer_controller& stack);
    // What the walk finds: gap k's gas layer (its index in the flattened list, width in m), a new
    // pane group j, a layer of pane group j.
    virtual void take_gas(int32_t k, simple_layer& layer, int32_t index, float width);
    virtual void start_pane_group(int32_t j);
    virtual void add_to_pane_group(int32_t j, simple_layer& layer, float thickness_cm);
    // The emissivities of positions 0 .. 2 gas_count + 1: taken from the spectrum's own U-value
    // object when asked to, then those to be computed from the stack.
    void take_emissivities(TSpectrum_simulation& spectrum);
    // Convective and radiative conductance of gap k for the temperature difference dt_u[k].
    void gap_conductance(int32_t k);
    // The same for the temperature difference dt (K) and the Nusselt law Nu = A (Gr Pr)^n', at least
    // 1; A = 0 for a gap that does not convect.
    void gap_conductance(int32_t k, float dt, float a_coefficient, float n_exponent);
    // The labels of the pane groups 1 .. gas_count + 1.
    void label_pane_groups();

private:
    void gap_conductances_and_lambda_values();
};

// "U (10 deg)": a 10 K difference around the same mean temperature.
class u_10deg : public u {
public:
    u_10deg();
};

// A and n' of the Nusselt law Nu = A (Gr Pr)^n' of a gap for the tilt angle (degrees), linear
// between the horizontal, 45 degrees and the vertical; above 90 the angle 180 - tilt.
void get_a_n(float tilt, float& a_coefficient, float& n_exponent);

// Whether the stack's flattened list can be read as a glazing: both halfspaces and the groups
// between the incoherent layers (a stack not flattened since the configuration became unusable
// cannot).
bool glazing_flattened(const Tlayer_controller& stack);

// The spectra's U-value factory: every new spectrum gets a u of its own.
void register_u_value_factory();
