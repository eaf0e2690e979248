/*
 * Integrates reflectance, transmittance and the absorption of each pane group over a solar table,
 * and derives the reported solar quantities from these sums. For a wavenumber the stack is
 * prepared, its R and T are computed, and the intensity flow in the gaps then tells how much light
 * each group keeps. final_computation accumulates these fractions in ae_u and turns them into qi
 * with the gap conductances. compute relies on g being in thevalue after the base computation and
 * replaces it where another quantity is asked for. The free functions serve callers that need the
 * absorptances without the class.
 */
#include "integral_quantities/solar_factor.h"

#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "objects/fields/generic_y_field.h"
#include "spectra/spectrum_simulation.h"

#include <QStringList>

namespace {
namespace solar_factor_unit {

// Each standard contributes eleven entries, five quantities and six panes, which makes 33 in the
// order of the table above.
std::vector<solar_factor_kind> make_kinds()
{
    struct standard {
        const char* name;
        solar_weighting weighting;
    };
    const standard standards[] = {
        {"EN 410", solar_weighting::en410},
        {"ISO 9050", solar_weighting::iso9050},
        {"DIN 67507", solar_weighting::din67507},
    };
    const QStringList ordinals{QStringLiteral("1st"), QStringLiteral("2nd"), QStringLiteral("3rd"),
                               QStringLiteral("4th"), QStringLiteral("5th"), QStringLiteral("6th")};
    std::vector<solar_factor_kind> kinds;
    for (const standard& s : standards) {
        const QString suffix = QStringLiteral(" (") + QString::fromUtf8(s.name) + u')';
        kinds.push_back({QStringLiteral("g") + suffix, s.weighting, solar_report::g, 0});
        kinds.push_back({QStringLiteral("qi") + suffix, s.weighting, solar_report::qi, 0});
        kinds.push_back({QStringLiteral("qe") + suffix, s.weighting, solar_report::qe, 0});
        kinds.push_back({QStringLiteral("b") + suffix, s.weighting, solar_report::b, 0});
        kinds.push_back({QStringLiteral("Selectivity") + suffix, s.weighting, solar_report::selectivity, 0});
        for (int32_t pane = 1; pane <= 6; ++pane)
            kinds.push_back({QStringLiteral("Abs. ") + ordinals[pane - 1] + QStringLiteral(" pane") + suffix,
                             s.weighting, solar_report::pane_absorption, pane});
    }
    return kinds;
}

}  // namespace solar_factor_unit
}  // namespace

const std::vector<solar_factor_kind>& solar_factor_kinds()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<solar_factor_kind> kinds = solar_factor_unit::make_kinds();
    return kinds;
}

// A group's absorptance is the net flux entering it minus the net flux leaving it. For two gaps
// with refl 0.1, net fluxes 0.8 and 0.75 and trans 0.7 the groups absorb 0.1, 0.05 and 0.05,
// together 1 - refl - trans. Entry 0 is not written, and absorbed needs room up to index gaps + 1.
void pane_group_absorptances(const flattened_stack& list, std::span<const int32_t> gas_u, int32_t gaps, float refl,
                             float trans, std::span<float> absorbed)
{
    if (gaps == 0) {
        absorbed[1] = 1.0f - refl - trans;
        return;
    }
    // gas_u maps the gap number to the gap's place in the list. The difference of the two flows is
    // formed before the result is narrowed to float.
    const auto net_flux = [&list, gas_u](int32_t k) {
        const a_space& space = list.space_list[size_t(gas_u[size_t(k)])];
        return float(space.s_inc_q_correction - space.s_ainc_q_correction);
    };
    float flux_above = net_flux(1);
    absorbed[1] = 1.0f - refl - flux_above;
    for (int32_t j = 2; j <= gaps; ++j) {
        const float flux_below = net_flux(j);
        absorbed[size_t(j)] = flux_above - flux_below;
        flux_above = flux_below;
    }
    absorbed[size_t(gaps + 1)] = flux_above - trans;
}

void solar_point_absorptances(Tlayer_controller& stack, std::span<const int32_t> gas_u, int32_t gaps,
                              float wavenumber, float& refl, float& trans, std::span<float> absorbed)
{
    stack.prepare_wavenumber_new(wavenumber, 0.0f);
    stack.compute_r_t(wavenumber, 0.0f, 0, refl, trans);
    // The flow must be computed before the absorptances are read from the list. Without gaps R and
    // T suffice, and this step is saved.
    if (gaps > 0)
        stack.compute_intensity_flow(0.0f, 0);
    pane_group_absorptances(stack.simple_layer_list, gas_u, gaps, refl, trans, absorbed);
}

g_en410::g_en410() : g_en410(QStringLiteral("g (EN 410)"), solar_weighting::en410, solar_report::g) {}

g_en410::g_en410(const QString& type_name, solar_weighting weighting, solar_report reported, int32_t pane)
    : reported_(reported), pane_(pane)
{
    type_spec.assign(type_name);
    // DIN 67507 has no flag of its own: it is the case in which both flags are false.
    flag_en410 = weighting == solar_weighting::en410;
    flag_iso9050 = weighting == solar_weighting::iso9050;
    flag_kelvin = true;
}

// The spans may already be set when the result is false, so a caller has to test the result before
// using them.
bool g_en410::solar_table(std::span<const float>& wavenumbers, std::span<const float>& weights)
{
    if (!the_color_factors)
        return false;
    const color_factors& tables = *the_color_factors;
    if (flag_en410) {
        wavenumbers = tables.s_wavenumber_en410;
        weights = tables.sol_en410;
        return require_table(weighting_table::solar_en410);
    }
    if (flag_iso9050) {
        wavenumbers = tables.iso9050_table2_wz;
        weights = tables.iso9050_table2_sldl;
        return require_table(weighting_table::iso9050_solar);
    }
    wavenumbers = tables.s_wavenumber_67507;
    weights = tables.sol_67507;
    return require_table(weighting_table::solar_din67507);
}

float g_en410::internal_heat_transfer(std::span<const float> lambda, int32_t gaps) const
{
    // A single pane passes on the fraction hi / (hi + he): an absorptance of 0.1 with 8 and 23
    // gives 0.026.
    if (gaps == 0)
        return ae_u[1] * hi / (hi + he);
    float outer = 0.0f;
    float numerator = 0.0f;
    float denominator = 0.0f;
    // Walking from the room outwards, outer holds the absorptance of the panes on the room side of
    // gap k, whose heat must cross that gap to get outside. With absorptances 0.1 and 0.05, a gap
    // conductance of 2, hi 8 and he 23, the result is (0.05 / 2 + 0.15 / 23) / 0.6685 = 0.047.
    for (int32_t k = gaps; k >= 1; --k) {
        outer += ae_u[size_t(k + 1)];
        numerator += outer / lambda[size_t(k)];
        denominator += 1.0f / lambda[size_t(k)];
    }
    outer += ae_u[1];
    numerator += outer / he;
    return numerator / (1.0f / he + 1.0f / hi + denominator);
}

// Adds to t_e and r_e without clearing them, so they must be zeroed before the first point.
void g_en410::add_solar_point(Tlayer_controller& stack, float wavenumber, float weight, float& refl, float& trans)
{
    stack.prepare_wavenumber_new(wavenumber, 0.0f);
    stack.compute_r_t(wavenumber, 0.0f, 0, refl, trans);
    t_e += weight * trans;
    r_e += weight * refl;
}

void g_en410::final_computation()
{
    TSpectrum_simulation* spectrum = spectrum_with_stack();
    std::span<const float> wavenumbers;
    std::span<const float> weights;
    if (!spectrum || !solar_table(wavenumbers, weights)) {
        thevalue = 0.0f;
        valid_result = false;
        return;
    }
    Tlayer_controller& stack = *spectrum->layer_stack;
    stack.prepare_layer_list_new();
    if (!glazing_flattened(stack)) {
        thevalue = 0.0f;
        valid_result = false;
        return;
    }
    // The loop below adds to these members, so values from an earlier computation have to go
    // first.
    t_e = 0.0f;
    r_e = 0.0f;
    ae_u.fill(0.0f);
    const int32_t n = gas_count;
    std::array<float, max_groups + 1> absorbed{};
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        const float w = weights[i];
        float refl = 0.0f;
        float trans = 0.0f;
        solar_point_absorptances(stack, gas_u, n, wavenumbers[i], refl, trans, absorbed);
        t_e += w * trans;
        r_e += w * refl;
        for (int32_t j = 1; j <= n + 1; ++j)
            ae_u[size_t(j)] += w * absorbed[size_t(j)];
    }
    qi = internal_heat_transfer(delta_u, n);
    thevalue = t_e + qi;
    valid_result = true;
}

// On false the value is left as it was; a g of 0 is refused because it is the divisor.
bool g_en410::selectivity(float g, float& value)
{
    const Tgeneric_y_field* data = spectrum_data();
    if (!data || !the_color_factors || !the_color_factors->require(weighting_table::light_d65) || g == 0.0f)
        return false;
    const color_factors& tables = *the_color_factors;
    float tau_v = 0.0f;
    for (int32_t j = 0; j < color_factors::light_points; ++j)
        tau_v += data->interpol(tables.t_wavenumber[size_t(j)]) * tables.sv_at(1, j);
    // The luminous sum is divided by the norm of the same table row, 1, that supplied the weights.
    tau_v /= tables.norm_sv[1];
    value = tau_v / g;
    return true;
}

void g_en410::compute()
{
    u::compute();
    if (!valid_result)
        return;
    switch (reported_) {
    case solar_report::g:
        break;
    case solar_report::qi:
        thevalue = qi;
        break;
    case solar_report::qe:
        // What is neither reflected, transmitted nor passed to the room leaves outwards: 1 - 0.1 -
        // 0.7 - 0.05 = 0.15.
        thevalue = 1.0f - r_e - t_e - qi;
        break;
    case solar_report::b:
        thevalue = thevalue / 0.8f;
        break;
    case solar_report::selectivity:
        // g is passed by value, so writing the result into the same member is harmless. On failure
        // thevalue still holds g but is marked invalid.
        valid_result = selectivity(thevalue, thevalue);
        break;
    case solar_report::pane_absorption:
        // ae_u is cleared before the sums, so a pane number beyond the last group reports 0 and
        // stays valid.
        thevalue = ae_u[size_t(pane_)];
        break;
    }
}
