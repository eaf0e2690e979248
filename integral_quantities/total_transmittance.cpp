/*
 * Computes the total solar transmittance of a glazing as the directly transmitted share plus qi,
 * the share of absorbed heat passed to the inside. The calculation first reads gaps and pane
 * groups from the flattened stack, then sums reflection, transmission and pane absorption over
 * weighted solar points, and finally combines the absorptances with the gap conductances. The
 * order matters: the group indices kept in gas_u while reading select the partial stacks of the
 * solar sums, and the emissivities must be set before a gap conductance is asked for. A third gap
 * ends the calculation without a valid result.
 */
#include "integral_quantities/total_transmittance.h"

#include "foundation/number_text.h"
#include "foundation/sprachen.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <array>

namespace {
namespace total_transmittance_unit {

constexpr std::array<float, 4> outside_coefficients{21.0f, 61.0f, 106.0f, 146.0f};

// R, T and the reflectance for light from below of a part of the stack between gaps.
struct stack_part {
    float r = 0.0f;
    float t = 0.0f;
    float r_back = 0.0f;
};

// Both group limits are inclusive. The incidence angle picks the side, 0 degrees from above and
// 180 from below; without from_below_too, r_back stays 0, which suffices for the lowest part.
stack_part part_of(Tlayer_controller& stack, int32_t lowest_group, int32_t highest_group, float wavenumber,
             bool from_below_too)
{
    stack_part computed;
    stack.compute_partial_r_t(lowest_group, highest_group, wavenumber, 0.0f, 0, computed.r, computed.t);
    if (from_below_too) {
        float trans = 0.0f;
        stack.compute_partial_r_t(lowest_group, highest_group, wavenumber, 180.0f, 0, computed.r_back, trans);
    }
    return computed;
}

void refuse_third_gap()
{
    if (language == 1)
        show_message(QStringLiteral("Too many gas layers in the stack. Please correct!"));
    else if (language == 2)
        show_message(QStringLiteral("Zu viele Füllgase im Aufbau. Erlaubt sind maximal 2 Gaszwischenräume!"));
}

}  // namespace total_transmittance_unit
}  // namespace

QString total_transmittance_type_name(iso_13837_convention convention, int32_t condition)
{
    return QStringLiteral("Total transm. ") + (convention == iso_13837_convention::a ? u'A' : u'B') +
           QStringLiteral(" V") + QString::number(condition) + QStringLiteral(" (ISO 13837)");
}

total_trans_ISO_13837::total_trans_ISO_13837(iso_13837_convention convention, int32_t condition)
    : convention_(convention)
{
    type_spec.assign(total_transmittance_type_name(convention, condition));
    hi = 8.0f;
    // The condition must lie in 1 to 4, as it indexes the table directly; condition 2 takes 61.
    he = total_transmittance_unit::outside_coefficients[size_t(condition - 1)];
}

bool total_trans_ISO_13837::read_glazing_of_at_most_two_gaps(Tlayer_controller& stack)
{
    const flattened_stack& list = stack.simple_layer_list;
    // The counter drops at each incoherent layer that is not a measured plate, so at a gas layer
    // it names the interface group just below the gap. With a count of 3 for pane, gas, pane it
    // reaches 1 at the gas: groups 0 and 1 lie below, 2 and 3 above.
    int32_t counter = list.no_incoherent_layers;
    for (int32_t i = list.last_index() - 1; i >= 1; --i) {
        const flattened_layer& layer = list.layers[size_t(i)];
        simple_layer* entry = layer.entry;
        if (!entry)
            continue;
        const float width = layer.thickness * 0.01f;
        if (!layer.coherent && layer.type_id != layer_type::plate_measured)
            --counter;
        if (layer.coherent || !entry->is_gas_layer()) {
            // The thickness in cm became metres above, so this adds a resistance: 0.4 cm at
            // conductivity 1 gives 0.004. Groups beyond the third are not filled.
            if (gas_count <= 2)
                d_u[size_t(gas_count + 1)] += width / entry->external_thermal_conductivity;
            continue;
        }
        if (++gas_count > 2) {
            configuration_still_ok = false;
            total_transmittance_unit::refuse_third_gap();
            continue;
        }
        gas_u[size_t(gas_count)] = counter;
        take_gas(gas_count, *entry, i, width);
    }
    return gas_count <= 2;
}

float total_trans_ISO_13837::gap_lambda(int32_t k)
{
    // The constants equal what get_a_n yields at 90 degrees. If ti does not exceed ta, the Grashof
    // number is not positive and the gap only conducts and radiates.
    gap_conductance(k, ti - ta, 0.035f, 0.38f);
    h_gas_u[size_t(k)] = hg_u[size_t(k)] + hr_u[size_t(k)];
    return 1.0f / (d_u[size_t(k)] + d_u[size_t(k + 1)] + 1.0f / h_gas_u[size_t(k)]);
}

void total_trans_ISO_13837::solar_sums(Tlayer_controller& stack, std::span<const float> wavenumbers,
                                       std::span<const float> weights)
{
    using total_transmittance_unit::part_of;
    using total_transmittance_unit::stack_part;
    const int32_t top = static_cast<int32_t>(stack.simple_layer_list.interface_list.size()) - 1;
    const int32_t g1 = gas_u[1];
    const int32_t g2 = gas_u[2];
    for (size_t i = 0; i < wavenumbers.size(); ++i) {
        const float wavenumber = wavenumbers[i];
        const float w = weights[i];
        float refl = 0.0f;
        float trans = 0.0f;
        add_solar_point(stack, wavenumber, w, refl, trans);
        if (gas_count == 0)
            continue;
        const stack_part p1 = part_of(stack, g1 + 1, top, wavenumber, true);
        if (gas_count == 1) {
            const stack_part p2 = part_of(stack, 0, g1, wavenumber, false);
            // Sums the endless reflections between the two parts as a geometric series; with both
            // facing reflectances 0.1 it is 1 / 0.99, about 1.01.
            const float f = 1.0f / (1.0f - p1.r_back * p2.r);
            ae_u[2] += w * (1.0f - p2.r - p2.t) * p1.t * f;
            // The upper pane absorbs on first incidence and again from the light that the lower
            // part throws back, hence its absorptance from below in the second term.
            ae_u[1] += w * ((1.0f - p1.r - p1.t) + (1.0f - p1.r_back - p1.t) * p1.t * p2.r * f);
            continue;
        }
        const stack_part p2 = part_of(stack, g2 + 1, g1, wavenumber, true);
        const stack_part p3 = part_of(stack, 0, g2, wavenumber, false);
        // The last product couples both gaps through the middle part, which the light crosses
        // twice. With p3.r = 0 the whole shrinks to the one-gap denominator 1 - p1.r_back * p2.r.
        const float d = (1.0f - p1.r_back * p2.r) * (1.0f - p2.r_back * p3.r) - p2.t * p2.t * p1.r_back * p3.r;
        ae_u[3] += w * p1.t * p2.t * (1.0f - p3.r - p3.t) / d;
        ae_u[2] += w * (p1.t * p2.t * (1.0f - p2.r_back - p2.t) * p3.r +
                        p1.t * (1.0f - p2.r - p2.t) * (1.0f - p2.r_back * p3.r)) / d;
        ae_u[1] += w * ((1.0f - p1.r - p1.t) + (p2.t * p2.t * p1.t * (1.0f - p1.r_back - p1.t) * p3.r +
                                                p1.t * (1.0f - p1.r_back - p1.t) * p2.r * (1.0f - p2.r_back * p3.r)) /
                                                   d);
    }
}

void total_trans_ISO_13837::compute()
{
    valid_result = false;
    gas_count = 0;
    gas_u[1] = -1;
    gas_u[2] = -1;
    for (size_t j = 1; j <= 3; ++j)
        d_u[j] = 0.0f;
    TSpectrum_simulation* spectrum = spectrum_with_stack();
    const color_factors* tables = the_color_factors;
    const bool convention_a = convention_ == iso_13837_convention::a;
    const bool table_there =
        require_table(convention_a ? weighting_table::iso13837_solar_a : weighting_table::iso13837_solar_b);
    if (spectrum && table_there) {
        const std::span<const float> wavenumbers =
            convention_a ? std::span<const float>(tables->iso_13837_table2_wz) : tables->iso_13837_table4_wz;
        const std::span<const float> weights =
            convention_a ? std::span<const float>(tables->iso_13837_table2_e_prime) : tables->iso_13837_table4_e_prime;
        Tlayer_controller& stack = *spectrum->layer_stack;
        stack.flip_stack = false;
        stack.prepare_layer_list_new();
        t_e = 0.0f;
        r_e = 0.0f;
        ae_u.fill(0.0f);
        if (!glazing_flattened(stack)) {
            qi = 0.0f;
        } else if (read_glazing_of_at_most_two_gaps(stack)) {
            // Gap k lies between surfaces 2k - 1 and 2k, so one gap needs positions 1 and 2.
            // Surfaces with a fixed emissivity keep it.
            for (int32_t p = 1; p <= 2 * gas_count; ++p)
                if (compute_eps[size_t(p)])
                    eps[size_t(p)] = get_eps(p, *spectrum);
            solar_sums(stack, wavenumbers, weights);
            // Without a gap the solar loop skips the pane formulas, so the single group takes
            // whatever is neither reflected nor transmitted.
            if (gas_count == 0)
                ae_u[1] = 1.0f - r_e - t_e;
            std::array<float, 3> lambda{};
            for (int32_t k = 1; k <= gas_count; ++k)
                lambda[size_t(k)] = gap_lambda(k);
            qi = internal_heat_transfer(lambda, gas_count);
            thevalue = t_e + qi;
            valid_result = true;
        } else {
            qi = 0.0f;
            thevalue = 0.0f;
        }
    }
    for (size_t j = 1; j <= 3; ++j)
        pane[j] = QStringLiteral("Group ") + QString::number(j) + QStringLiteral("  (") +
                  single_to_string(d_u[j] * 1000.0f, 3, 1) + QStringLiteral(" mm)");
}
