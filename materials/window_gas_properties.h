#pragma once

// Thermal properties of the gas filling of a glazing cavity by three rule sets, for the U value and
// the total solar energy transmittance of glazings: ISO 15099 (pure-gas coefficients linear in the
// temperature, combined by the standard's mixing rules), ISO 52022-3 (values at 293 K with linear
// slopes, combined by volume fraction) and two NFRC coefficient sets (polynomials in the fractions,
// linear in the temperature). Fractions are in percent of volume, temperatures T in kelvin, results
// in SI units. Free of Qt; the gas material (gas.h) offers them as its operations.

#include <cstdint>

// The composition of a gas filling, in percent of volume.
struct gas_composition {
    float air = 0;
    float argon = 0;
    float sf6 = 0;
    float krypton = 0;
    float xenon = 0;
    float userdefined = 0;
};

// Density [kg/m^3], dynamic viscosity [kg/(m s)], thermal conductivity [W/(m K)] and specific heat
// [J/(kg K)] of a gas.
struct gas_properties {
    float density = 0;
    float dynamic_viscosity = 0;
    float thermal_conductivity = 0;
    float specific_heat = 0;
};

// ---- ISO 15099: air, argon, krypton and xenon (SF6 and the user gas are ignored) ----
// The molar mass of the mixture [kg/kmol]: (28.97 air + 39.948 argon + 83.8 krypton + 131.3 xenon) / 100.
float iso15099_molecular_mass(const gas_composition& c);
// M 101300 / T / 8.3144621 / 1000; 0 without any of the four gases.
float iso15099_density(const gas_composition& c, float t);
// The molar-mass weighted specific heats; 0 without any of the four gases (the molar mass is 0).
float iso15099_specific_heat_capacity(const gas_composition& c, float t);
// The standard's mixing rules over the gases present (powers as exp(ln x / 2) and exp(ln x / 4));
// a pure gas gives its own value, no gas 0.
float iso15099_dynamic_viscosity(const gas_composition& c, float t);
float iso15099_thermal_conductivity(const gas_composition& c, float t);

// ---- ISO 52022-3: air, SF6, argon, krypton and xenon by volume fraction ----
float iso52022_density(const gas_composition& c, float t);
float iso52022_dynamic_viscosity(const gas_composition& c, float t);
float iso52022_thermal_conductivity(const gas_composition& c, float t);
float iso52022_specific_heat_capacity(const gas_composition& c);
// All four, with the user-defined gas added at its own (temperature-independent) properties.
gas_properties iso52022_3_properties(const gas_composition& c, const gas_properties& user_gas, float t);

// ---- NFRC coefficient sets ----
// Set A when SF6 is 0, applicable when xenon and the user gas are 0 as well; set B when SF6 is
// present, applicable when air, krypton, xenon and the user gas are 0. none when the chosen set
// does not apply.
enum class nfrc_set : uint8_t { none, a, b };
nfrc_set nfrc_set_for(const gas_composition& c);

// A value P0 + (T - 273.15) dP/dT with its slope dP/dT.
struct nfrc_value {
    float value = 0;
    float slope = 0;
};
// {0, 0} when no set applies.
nfrc_value nfrc_thermal_conductivity(const gas_composition& c, float t);
nfrc_value nfrc_dynamic_viscosity(const gas_composition& c, float t);
nfrc_value nfrc_density(const gas_composition& c, float t);
nfrc_value nfrc_prandtl(const gas_composition& c, float t);

// The four NFRC values at once.
struct window_gas_values {
    nfrc_value k;
    nfrc_value mu;
    nfrc_value rho;
    nfrc_value pr;
};
// False, values untouched, when no set applies.
bool nfrc_window_gas_values(const gas_composition& c, float t, window_gas_values& values);
