/*
 * Computes density, viscosity, conductivity and related properties of window gas mixtures by three
 * separate rule sets: ISO 15099, ISO 52022-3 and NFRC. Compositions come in as percentages and
 * temperatures in kelvin; the work is done in double and narrowed to float at the end. ISO 15099
 * combines pure-gas values through pairwise interaction weights, ISO 52022-3 adds table lines
 * weighted by percentage, and NFRC evaluates polynomials in the fractions after choosing a
 * coefficient set. Nothing is normalised or checked for a total of 100, and the functions keep no
 * state between calls.
 */
#include "materials/window_gas_properties.h"

#include <array>
#include <cmath>

namespace {
namespace window_gas_properties_unit {

constexpr double gas_constant = 8.3144621;

// The ISO 15099 gases in the order of its sums.
struct iso15099_gas {
    // In g/mol, which is why the density and conductivity formulas carry a factor of 1000.
    double molar_mass;
    // Viscosity in Pa s is mu_a + mu_b T; the conductivity below follows the same pattern in W/(m
    // K).
    double mu_a, mu_b;
    double lambda_a, lambda_b;
};
// Rows are air, argon, krypton, xenon and must match iso15099_fractions, as both are indexed
// together. The molar masses are repeated as literals in the molecular mass and specific heat
// functions, so a change has to be made there too.
constexpr std::array<iso15099_gas, 4> iso15099_gases{{
    {28.97, 3.723e-6, 4.94e-8, 0.002837, 7.76e-5},
    {39.948, 3.379e-6, 6.451e-8, 0.002285, 5.149e-5},
    {83.8, 2.213e-6, 7.777e-8, 0.0009433, 2.826e-5},
    {131.3, 1.069e-6, 7.414e-8, 0.0004538, 1.723e-5},
}};

// SF6 and the user gas are left out, so they have no influence on the mixing sums.
std::array<double, 4> iso15099_fractions(const gas_composition& c)
{
    return {c.air / 100.0, c.argon / 100.0, c.krypton / 100.0, c.xenon / 100.0};
}

// Taken through the logarithm, so x must not be negative. The last digits may differ from
// std::sqrt.
double square_root(double x)
{
    return std::exp(std::log(x) / 2);
}

double fourth_root(double x)
{
    return std::exp(std::log(x) / 4);
}

// (1 + (p_i / p_j)^(1/2) (m_ratio)^(1/4))^2 / (8 (1 + M_i / M_j))^(1/2).
double interaction(double p_i, double p_j, double mass_ratio, double mass_i_over_j)
{
    // Equal properties and equal masses give s = 2 and 4 / sqrt(16) = 1; with all weights at 1,
    // mixed returns the fraction-weighted mean.
    const double s = 1 + square_root(p_i / p_j) * fourth_root(mass_ratio);
    return s * s / square_root(8 * (1 + mass_i_over_j));
}

// sum over i of value_i / (1 + sum over j != i of weight(i, j) x_j / x_i), over the gases present.
template <class Weight>
double mixed(const std::array<double, 4>& x, const std::array<double, 4>& value, Weight weight)
{
    double sum = 0;
    for (size_t i = 0; i < 4; ++i) {
        // Skips absent gases, because x[i] is a divisor below; with none present the sum stays 0.
        // Only ratios of fractions enter, so argon at 50 % alone gives the same result as at 100
        // %.
        if (!(x[i] > 0))
            continue;
        double denominator = 1;
        for (size_t j = 0; j < 4; ++j)
            if (j != i && x[j] > 0)
                denominator += weight(i, j) * x[j] / x[i];
        sum += value[i] / denominator;
    }
    return sum;
}

std::array<double, 4> pure_viscosities(double t)
{
    std::array<double, 4> mu{};
    for (size_t i = 0; i < 4; ++i)
        mu[i] = iso15099_gases[i].mu_a + iso15099_gases[i].mu_b * t;
    return mu;
}

// ISO 52022-3: value at 293 K and slope per kelvin, in the units of the table.
struct tabulated {
    double value, slope;
};
// Viscosity is tabulated in 1e-5 Pa s, conductivity in 1e-2 W/(m K) and specific heat in kJ/(kg
// K); the public functions undo these scalings.
struct iso52022_gas {
    tabulated density, viscosity, conductivity;
    double specific_heat;
};
// air, SF6, argon, krypton, xenon
constexpr std::array<iso52022_gas, 5> iso52022_gases{{
    {{1.189, -0.0044}, {1.811, 0.005}, {2.576, 0.008}, 1.008},
    {{6.118, -0.0242}, {1.497, 0.0038}, {1.354, 0.0079}, 0.614},
    {{1.64, -0.006}, {2.228, 0.0064}, {1.734, 0.005}, 0.519},
    {{3.43, -0.013}, {2.47, 0.007}, {0.926, 0.0026}, 0.245},
    {{5.495, -0.0209}, {2.299, 0.0074}, {0.546, 0.0017}, 0.161},
}};

// The order must follow the table rows. Values stay in percent, unlike in iso15099_fractions, and
// the user gas is left for iso52022_3_properties to add.
std::array<double, 5> iso52022_fractions(const gas_composition& c)
{
    return {c.air, c.sf6, c.argon, c.krypton, c.xenon};
}

// The fraction-weighted sum of one tabulated property at T, before the division by 100.
template <class Property>
double iso52022_sum(const gas_composition& c, double t, Property property)
{
    const std::array<double, 5> f = iso52022_fractions(c);
    double sum = 0;
    for (size_t i = 0; i < 5; ++i) {
        // Pure air at 303 K contributes 100 * (1.189 - 0.0044 * 10) = 114.5 to the density sum,
        // which the caller divides down to 1.145.
        const tabulated p = property(iso52022_gases[i]);
        sum += f[i] * (p.value + p.slope * (t - 293));
    }
    return sum;
}

// The table has no slope for the specific heat, hence no temperature argument.
double iso52022_specific_heat_sum(const gas_composition& c)
{
    const std::array<double, 5> f = iso52022_fractions(c);
    double sum = 0;
    for (size_t i = 0; i < 5; ++i)
        sum += f[i] * iso52022_gases[i].specific_heat;
    return sum;
}

// P0 and dP/dT of one NFRC property.
struct nfrc_coefficients {
    double p0, slope;
};

// P0 + (T - 273.15) dP/dT by the set that the composition chooses: set_a of the air, argon and
// krypton fractions, set_b of the argon fraction; {0, 0} when the set does not apply.
template <class SetA, class SetB>
nfrc_value nfrc_evaluate(const gas_composition& c, float t, SetA set_a, SetB set_b)
{
    nfrc_coefficients p{};
    switch (nfrc_set_for(c)) {
    case nfrc_set::a:
        p = set_a(c.air / 100.0, c.argon / 100.0, c.krypton / 100.0);
        break;
    case nfrc_set::b:
        p = set_b(c.argon / 100.0);
        break;
    case nfrc_set::none:
        return {};
    }
    // For 90 % argon with 10 % SF6 the conductivity is 0.0161242 at 273.15 K; at 283.15 K the
    // slope 5.21e-5 adds 0.000521.
    return {float(p.p0 + (double(t) - 273.15) * p.slope), float(p.slope)};
}

}  // namespace window_gas_properties_unit
}  // namespace

using namespace window_gas_properties_unit;

// ---- ISO 15099 ----

float iso15099_molecular_mass(const gas_composition& c)
{
    return float((28.97 * c.air + 39.948 * c.argon + 83.8 * c.krypton + 131.3 * c.xenon) / 100);
}

// Ideal gas law at 101300 Pa, in kg/m3: pure argon at 273.15 K gives about 1.782. The temperature
// must not be 0.
float iso15099_density(const gas_composition& c, float t)
{
    return float(double(iso15099_molecular_mass(c)) * 101300 / t / gas_constant / 1000);
}

float iso15099_specific_heat_capacity(const gas_composition& c, float t)
{
    // Weights by mass, not by volume: equal parts of air and argon at 300 K give about 725.6 J/(kg
    // K), below the plain mean of 764.2. Since m is already divided by 100 and the weighted sum is
    // not, the result needs one more division by 100.
    const double m = iso15099_molecular_mass(c);
    if (m == 0)
        return 0;
    const double weighted = 28.97 * c.air * (1002.737 + 0.012324 * t) + 39.948 * c.argon * 521.9285 +
                            83.8 * c.krypton * 248.0907 + 131.3 * c.xenon * 158.3397;
    return float(weighted / m / 100);
}

float iso15099_dynamic_viscosity(const gas_composition& c, float t)
{
    const std::array<double, 4> mu = pure_viscosities(t);
    // The fourth root takes M_j / M_i here but M_i / M_j in the conductivity, which is why
    // interaction has two separate mass arguments.
    return float(mixed(iso15099_fractions(c), mu, [&mu](size_t i, size_t j) {
        const double mi = iso15099_gases[i].molar_mass, mj = iso15099_gases[j].molar_mass;
        return interaction(mu[i], mu[j], mj / mi, mi / mj);
    }));
}

float iso15099_thermal_conductivity(const gas_composition& c, float t)
{
    const std::array<double, 4> mu = pure_viscosities(t);
    std::array<double, 4> single{}, double_prime{};
    // Splits each pure conductivity into a part derived from its viscosity and the remainder, so
    // that the two add up to lambda_a + lambda_b T. The remainder can be negative, about -1.8e-5
    // for argon at 293.15 K, so it must not be passed to interaction, which takes logarithms.
    for (size_t i = 0; i < 4; ++i) {
        const iso15099_gas& g = iso15099_gases[i];
        single[i] = 15.0 / 4.0 * gas_constant * 1000 * mu[i] / g.molar_mass;
        double_prime[i] = g.lambda_a + g.lambda_b * t - single[i];
    }
    const auto phi_prime = [&single](size_t i, size_t j) {
        const double mi = iso15099_gases[i].molar_mass, mj = iso15099_gases[j].molar_mass;
        return interaction(single[i], single[j], mi / mj, mi / mj);
    };
    // Corrects phi_prime for unequal masses; with equal masses the added term is 0 and both
    // weights agree.
    const auto psi = [&phi_prime](size_t i, size_t j) {
        const double mi = iso15099_gases[i].molar_mass, mj = iso15099_gases[j].molar_mass;
        return phi_prime(i, j) * (1 + 2.41 * (mi - mj) * (mi - 0.142 * mj) / ((mi + mj) * (mi + mj)));
    };
    const std::array<double, 4> x = iso15099_fractions(c);
    // Each part is mixed with its own weight, so the parts cannot be added before mixing.
    return float(mixed(x, single, psi) + mixed(x, double_prime, phi_prime));
}

// ---- ISO 52022-3 ----

float iso52022_density(const gas_composition& c, float t)
{
    return float(iso52022_sum(c, t, [](const iso52022_gas& g) { return g.density; }) / 100);
}

float iso52022_dynamic_viscosity(const gas_composition& c, float t)
{
    return float(iso52022_sum(c, t, [](const iso52022_gas& g) { return g.viscosity; }) / 100 * 1e-5);
}

float iso52022_thermal_conductivity(const gas_composition& c, float t)
{
    return float(iso52022_sum(c, t, [](const iso52022_gas& g) { return g.conductivity; }) / 100 * 0.01);
}

float iso52022_specific_heat_capacity(const gas_composition& c)
{
    return float(iso52022_specific_heat_sum(c) / 100 * 1000);
}

// The user gas comes in SI units and is scaled to the table's units before adding, so one final
// factor serves both. Half air and half a gas of 0.01734 W/(m K) give (50 * 2.576 + 50 * 1.734) /
// 100 * 0.01 = 0.02155 at 293 K. Its values have no slope and are used unchanged at any
// temperature.
gas_properties iso52022_3_properties(const gas_composition& c, const gas_properties& user_gas, float t)
{
    const double u = c.userdefined;
    gas_properties p;
    p.density = float((iso52022_sum(c, t, [](const iso52022_gas& g) { return g.density; }) + u * user_gas.density) / 100);
    p.dynamic_viscosity = float((iso52022_sum(c, t, [](const iso52022_gas& g) { return g.viscosity; }) +
                                 u * user_gas.dynamic_viscosity * 1e5) / 100 * 1e-5);
    p.thermal_conductivity = float((iso52022_sum(c, t, [](const iso52022_gas& g) { return g.conductivity; }) +
                                    u * user_gas.thermal_conductivity * 100) / 100 * 0.01);
    p.specific_heat = float((iso52022_specific_heat_sum(c) + u * user_gas.specific_heat / 1000) / 100 * 1000);
    return p;
}

// ---- NFRC ----

nfrc_set nfrc_set_for(const gas_composition& c)
{
    // The comparisons are exact, so even a trace of an excluded gas rules a set out. Pure argon
    // belongs to set A, and set B needs some SF6 with at most argon beside it.
    if (c.sf6 == 0)
        return c.xenon == 0 && c.userdefined == 0 ? nfrc_set::a : nfrc_set::none;
    return c.air == 0 && c.krypton == 0 && c.xenon == 0 && c.userdefined == 0 ? nfrc_set::b : nfrc_set::none;
}

// The polynomials have constant terms, so results do not scale with the fractions. Pure air gives
// (0.857 + 1.438 + 0.0957) / 100 = 0.023907 at 273.15 K.
nfrc_value nfrc_thermal_conductivity(const gas_composition& c, float t)
{
    return nfrc_evaluate(
        c, t,
        [](double a, double r, double k) {
            return nfrc_coefficients{
                (0.857 + 1.438 * a + 0.0957 * a * a + 0.897 * r - 0.097 * r * r - 0.272 * k + 0.282 * k * k) / 100,
                (2.123 + 4.969 * a - 0.235 * a * a + 2.723 * r + 0.406 * r * r + 0.813 * k - 0.157 * k * k) / 1e5};
        },
        [](double r) { return nfrc_coefficients{(1.303 + 0.153 * r + 0.212 * r * r) / 100, (7.1 - 2.1 * r) / 1e5}; });
}

// Value and slope have different scales, 1e-5 and 1e-7: pure air gives 1.75e-5 and 4.94e-8 per
// kelvin.
nfrc_value nfrc_dynamic_viscosity(const gas_composition& c, float t)
{
    return nfrc_evaluate(
        c, t,
        [](double a, double r, double k) {
            return nfrc_coefficients{
                (1.061 + 0.855 * a - 0.166 * a * a + 0.958 * r + 0.131 * r * r + 1.58 * k - 0.335 * k * k) / 1e5,
                (0.28 + 0.28 * a - 0.066 * a * a + 0.341 * r + 0.046 * r * r + 0.676 * k - 0.17 * k * k) / 1e7};
        },
        [](double r) { return nfrc_coefficients{(1.417 + 0.197 * r + 0.52 * r * r) / 1e5, (0.4 + 0.2 * r) / 1e7}; });
}

// Set B takes only the argon fraction and treats SF6 as the rest: 90 % argon gives 6.6 - 4.41 =
// 2.19 at 273.15 K.
nfrc_value nfrc_density(const gas_composition& c, float t)
{
    return nfrc_evaluate(
        c, t,
        [](double a, double r, double k) {
            return nfrc_coefficients{1.29 * a + 1.78 * r + 3.74 * k, (-4.4 * a - 6 * r - 13.7 * k) / 1000};
        },
        [](double r) { return nfrc_coefficients{6.6 - 4.9 * r, (18 * r - 24) / 1000}; });
}

nfrc_value nfrc_prandtl(const gas_composition& c, float t)
{
    return nfrc_evaluate(
        c, t,
        [](double a, double r, double k) {
            return nfrc_coefficients{0.72 * a + 0.68 * r + 0.66 * k, (1.8 * a + 0.66 * r + 0.02 * k) / 1000};
        },
        [](double r) { return nfrc_coefficients{0.69 - 0.01 * r, (2.7 - 2.03 * r) / 1000}; });
}

bool nfrc_window_gas_values(const gas_composition& c, float t, window_gas_values& values)
{
    // Tested before the assignment so that a refusal leaves the caller's values as they were. Past
    // this point the four calls choose the same set again, so none returns the empty result.
    if (nfrc_set_for(c) == nfrc_set::none)
        return false;
    // The braces fill the members by position, so this order must match their declaration.
    values = {nfrc_thermal_conductivity(c, t), nfrc_dynamic_viscosity(c, t), nfrc_density(c, t), nfrc_prandtl(c, t)};
    return true;
}
