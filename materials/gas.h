#pragma once

// The material "Gas": the filling of a glazing cavity, a mixture of air, argon, SF6, krypton, xenon
// and one user-defined gas by volume fractions in percent, with a temperature. Optically it is the
// vacuum; it adds the thermal properties of the mixture, edited in the gas-properties dialog
// (gas_property_dialog.h), and the window-gas property formulas (window_gas_properties.h).
//
// gas_impl<Vacuum> holds the gas once over Tvacuum (Tgas, the older model) or nv_vacuum (nv_gas).

#include "materials/dielectric_function.h"
#include "materials/vacuum.h"
#include "materials/window_gas_properties.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <type_traits>
#include <utility>

// The stored values of a gas, in the order of its stream.
struct gas_values {
    float c_air = 0;
    float c_argon = 100;
    float c_sf6 = 0;
    float c_krypton = 0;
    float c_xenon = 0;
    float c_userdefined = 0;
    float user_thermal_conductivity = 0.01734f;  // W/(m K)
    float user_specific_heat = 519;              // J/(kg K)
    float user_density = 1.64f;                  // kg/m^3
    float user_dynamic_viscosity = 2.228e-5f;    // kg/(m s)
    float temperature = 20;                      // degrees Celsius

    gas_composition composition() const;
    gas_properties user_gas() const;
    // The fractions scaled to sum to 100 (summed in single precision); false, unchanged, when the
    // sum is not above 0.
    bool normalise();
};

// The thermal properties of the composition from the table of pure gases at 20, 10, 0 and -10
// degrees Celsius, interpolated linearly in t and extrapolated with the end segments; the user gas
// at its own values.
gas_properties tabulated_gas_properties(const gas_composition& c, const gas_properties& user_gas, float t);

// The self-test of the NFRC formulas: ten pure gases at given temperatures compared with reference
// values within 5 %. The labels and results of the cases that fail, each as one message line.
QStringList window_gas_self_test_failures();

template <class Vacuum>
class gas_impl : public Vacuum, public gas_values {
public:
    template <class... Args>
        requires std::is_constructible_v<Vacuum, Args...>
    explicit gas_impl(Args&&... args) : Vacuum(std::forward<Args>(args)...)
    {
        initialize();
    }

    // Which dialog edit_gas_properties opens: 1 the full one, otherwise the one without SF6, the
    // user gas and the name; 3 also fixes the temperature. Not stored.
    int32_t dialog_option = 1;
    // The results of compute_window_gas_properties.
    float window_k = 0, window_dk_dt = 0;
    float window_mu = 0, window_dmu_dt = 0;
    float window_rho = 0, window_drho_dt = 0;
    float window_pr = 0, window_dpr_dt = 0;

    // The dialog on the gas: on OK the name, the eleven values and the four properties are taken
    // over and the result is true; Cancel changes nothing and gives false.
    bool edit_gas_properties();

    // The material section, then (from generation 2.77 on; a stored 2.77 counts as below) the
    // eleven values; below it a warning and nothing more.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // ---- Window-gas formulas at T (kelvin) ----
    float iso15099_molecular_mass() const { return ::iso15099_molecular_mass(composition()); }
    float iso15099_density(float t) const { return ::iso15099_density(composition(), t); }
    float iso15099_specific_heat_capacity(float t) const { return ::iso15099_specific_heat_capacity(composition(), t); }
    float iso15099_dynamic_viscosity(float t) const { return ::iso15099_dynamic_viscosity(composition(), t); }
    float iso15099_thermal_conductivity(float t) const { return ::iso15099_thermal_conductivity(composition(), t); }
    float iso52022_density(float t) const { return ::iso52022_density(composition(), t); }
    float iso52022_dynamic_viscosity(float t) const { return ::iso52022_dynamic_viscosity(composition(), t); }
    float iso52022_thermal_conductivity(float t) const { return ::iso52022_thermal_conductivity(composition(), t); }
    float iso52022_specific_heat_capacity(float) const { return ::iso52022_specific_heat_capacity(composition()); }
    // density, dynamic_viscosity, thermal_conductivity and specific_heat of the material, with the
    // user gas.
    void compute_iso52022_3_properties(float t);
    // Each stores its slope (window_dk_dt ...) when a set applies; 0 otherwise.
    float nfrc_thermal_conductivity(float t) { return nfrc_with_slope(::nfrc_thermal_conductivity, t, window_dk_dt); }
    float nfrc_dynamic_viscosity(float t) { return nfrc_with_slope(::nfrc_dynamic_viscosity, t, window_dmu_dt); }
    float nfrc_density(float t) { return nfrc_with_slope(::nfrc_density, t, window_drho_dt); }
    float nfrc_prandtl(float t) { return nfrc_with_slope(::nfrc_prandtl, t, window_dpr_dt); }
    // All four values and slopes into the window_ fields; false, fields unchanged, when no set
    // applies.
    bool compute_window_gas_properties(float t);
    // The composition fits NFRC set A or B.
    bool gas_is_nfrc_compatible() const { return nfrc_set_for(composition()) != nfrc_set::none; }
    // The self-test with its messages; the composition is left at its last case, 100 % SF6.
    bool verify_window_gas_properties();

protected:
    // What runs after the dialog's values were taken over.
    virtual void after_edit() {}
    // Into density, dynamic_viscosity, thermal_conductivity and specific_heat.
    void take_properties(const gas_properties& p);

private:
    void initialize();
    float nfrc_with_slope(nfrc_value (*property)(const gas_composition&, float), float t, float& slope) const;
};

extern template class gas_impl<Tvacuum>;
extern template class gas_impl<nv_vacuum>;

// The older gas, a form captioned "gas" without panels, graphics, views and workbook menus.
class Tgas : public gas_impl<Tvacuum> {
    Q_OBJECT

public:
    explicit Tgas(QWidget* owner = nullptr);

protected:
    // The check of the window-gas formulas, on a copy: the user's composition stays.
    void after_edit() override;
};

// The newer gas, "Gas"; it has no view of its own.
class nv_gas : public gas_impl<nv_vacuum> {
public:
    explicit nv_gas(const QString& name);

    void show() override {}
    // The composition from the name: items "ar", "lu", "xe", "kr" (any letter case) followed by
    // their percentage; SF6 is set to 0, the user gas stays; 10 degrees Celsius; normalised, then
    // the properties from the table.
    void compute_properties_from_name();
};
