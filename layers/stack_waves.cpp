#include "layers/stack_waves.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/layer.h"
#include "layers/compute_r_t.h"
#include "layers/stack_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace stack_waves_unit {

// Whether a layer kind inside the run keeps the amplitudes from being computed.
bool averaged_or_anisotropic(const flattened_stack& stack, const an_interface& group)
{
    return group.contains_var_thick_layer || holds_anisotropic_layer(stack, group);
}

}  // namespace stack_waves_unit
}  // namespace

void compute_wave_amplitudes(flattened_stack& stack, int32_t index_1, int32_t index_2, float angle,
                             uint8_t polarization, float wavenumber)
{
    using namespace stack_waves_unit;
    if (index_1 < 0 || index_1 >= index_2 || index_2 > stack.last_index())
        return;
    partial_waves& w = stack.waves;
    const auto at = [](std::vector<Tcomplex>& values, int32_t index) -> Tcomplex& {
        return values[static_cast<size_t>(index)];
    };
    // Boundary q lies between layers q - 1 and q; a rough interface on layer q - 1 scales it.
    for (int32_t q = index_1 + 1; q <= index_2; ++q) {
        const flattened_layer& lower = stack.layers[static_cast<size_t>(q - 1)];
        const flattened_layer& upper = stack.layers[static_cast<size_t>(q)];
        const bool rough = lower.has_rough_interface;
        const boundary_coefficients b =
            boundary_between(tilted_admittance(lower.epsilon_c, lower.n_gen_c, polarization),
                             tilted_admittance(upper.epsilon_c, upper.n_gen_c, polarization),
                             rough ? lower.rho_correction : 1.0, rough ? lower.tau_correction : 1.0);
        at(w.rho, q) = b.rho;
        at(w.tau, q) = b.tau;
        at(w.rho_back, q) = -b.rho;
        at(w.tau_back, q) = b.tau_back;
    }
    const auto phase = [&](int32_t f) {
        return phase_factor(film_phase_angle(wavenumber, stack.layers[static_cast<size_t>(f)].thickness,
                                             stack.layers[static_cast<size_t>(f)].n_gen_c));
    };
    if (angle >= 90) {
        Tcomplex c = at(w.rho, index_2);
        at(w.refl_total_top, index_2 - 1) = c;
        Tcomplex d = at(w.tau, index_2);
        for (int32_t f = index_2 - 1; f > index_1; --f) {
            const Tcomplex b = phase(f);
            const Tcomplex b2 = b * b;
            at(w.nenner, f) = 1.0 - at(w.rho_back, f) * c * b2;
            at(w.phase_mem, f) = b;
            c = at(w.rho, f) + at(w.tau_back, f) * at(w.tau, f) * c * b2 / at(w.nenner, f);
            at(w.refl_total_top, f - 1) = c;
            d = at(w.tau, f) * b * d / at(w.nenner, f);
        }
        at(w.wave_inc, index_1) = 1.0;
        at(w.wave_ainc, index_1) = at(w.refl_total_top, index_1);
        Tcomplex a = 1.0;
        for (int32_t f = index_1 + 1; f < index_2; ++f) {
            at(w.wave_inc, f) = a * at(w.tau, f) / at(w.nenner, f);
            a = at(w.wave_inc, f) * at(w.phase_mem, f);
            at(w.wave_ainc, f) = a * at(w.refl_total_top, f);
        }
        at(w.wave_inc, index_2) = d;
        at(w.wave_ainc, index_2) = 0.0;
        return;
    }
    Tcomplex c = at(w.rho_back, index_1 + 1);
    at(w.refl_total_bottom, index_1 + 1) = c;
    Tcomplex d = at(w.tau_back, index_1 + 1);
    for (int32_t f = index_1 + 1; f < index_2; ++f) {
        const Tcomplex b = phase(f);
        const Tcomplex b2 = b * b;
        at(w.nenner, f) = 1.0 - at(w.rho, f + 1) * c * b2;
        at(w.phase_mem, f) = b;
        c = at(w.rho_back, f + 1) + at(w.tau_back, f + 1) * at(w.tau, f + 1) * c * b2 / at(w.nenner, f);
        at(w.refl_total_bottom, f + 1) = c;
        d = at(w.tau_back, f + 1) * b * d / at(w.nenner, f);
    }
    at(w.wave_inc, index_2) = 1.0;
    at(w.wave_ainc, index_2) = at(w.refl_total_bottom, index_2);
    Tcomplex a = 1.0;
    for (int32_t f = index_2 - 1; f > index_1; --f) {
        at(w.wave_inc, f) = a * at(w.tau_back, f + 1) / at(w.nenner, f);
        a = at(w.wave_inc, f) * at(w.phase_mem, f);
        at(w.wave_ainc, f) = a * at(w.refl_total_bottom, f);
    }
    at(w.wave_inc, index_1) = d;
    at(w.wave_ainc, index_1) = 0.0;
}

void compute_waves(flattened_stack& stack, uint8_t polarization, float wavenumber, float angle)
{
    using namespace stack_waves_unit;
    partial_waves& w = stack.waves;
    const size_t n = stack.layers.size();
    for (std::vector<Tcomplex>* values : {&w.wave_inc, &w.wave_ainc, &w.refl_total_top, &w.refl_total_bottom,
                                          &w.nenner, &w.phase_mem, &w.wave_inc_reverse, &w.wave_ainc_reverse,
                                          &w.rho, &w.tau, &w.rho_back, &w.tau_back})
        values->resize(n);
    const auto all_groups = [&](float direction) {
        for (const an_interface& group : stack.interface_list) {
            if (group.is_measured)
                show_message(QStringLiteral("Wave amplitudes cannot be computed for measured coating properties"));
            else if (averaged_or_anisotropic(stack, group))
                show_message(
                    QStringLiteral("Wave amplitudes cannot be computed for stacks with variable thickness layers"));
            else
                compute_wave_amplitudes(stack, group.layer_index_top, group.layer_index_bottom, direction,
                                        polarization, wavenumber);
        }
    };
    all_groups(180.0f - angle);
    std::copy(w.wave_inc.begin(), w.wave_inc.end(), w.wave_inc_reverse.begin());
    std::copy(w.wave_ainc.begin(), w.wave_ainc.end(), w.wave_ainc_reverse.begin());
    all_groups(angle);
}

void compute_intensity_flow(flattened_stack& stack, float angle, uint8_t polarization)
{
    const auto spaces = static_cast<int32_t>(stack.space_list.size());
    if (spaces == 0 || stack.interface_list.size() < stack.space_list.size() + 1)
        return;
    double incident = 1;
    const auto flow = [&](a_space& space, double transmitted, double reflected_back, double beyond, double q) {
        const double t = space.internal_transmittance;
        space.s_inc = incident * transmitted / (1 - t * t * reflected_back * beyond);
        space.s_ainc = beyond * space.s_inc * t;
        space.s_inc_q_correction = space.s_inc * q;
        space.s_ainc_q_correction = q * space.s_ainc;
        incident = space.s_inc * t;
    };
    if (angle >= 90) {
        for (int32_t k = 0; k < spaces; ++k) {
            a_space& space = stack.space_list[static_cast<size_t>(k)];
            const an_interface& group = stack.interface_list[static_cast<size_t>(k)];
            flow(space, group.intensity_trans_top, group.intensity_refl_bottom, space.r_total_top,
                 q_correction_transmittance_2(stack, 0, space.layer_index, polarization, angle));
        }
        return;
    }
    for (int32_t k = spaces - 1; k >= 0; --k) {
        a_space& space = stack.space_list[static_cast<size_t>(k)];
        const an_interface& group = stack.interface_list[static_cast<size_t>(k) + 1];
        flow(space, group.intensity_trans_bottom, group.intensity_refl_top, space.r_total_bottom,
             q_correction_transmittance_2(stack, space.layer_index, stack.last_index(), polarization, angle));
    }
}

float intensity_decay(const flattened_stack& stack, const a_space& space, float wavenumber, float distance, float)
{
    if (space.layer_index < 0 || space.layer_index > stack.last_index())
        return 1;
    const flattened_layer& layer = stack.layers[static_cast<size_t>(space.layer_index)];
    const double decay = std::exp(-4 * std::numbers::pi * wavenumber * layer.n_gen_c.imag() * distance);
    const double a = layer.area_fraction;
    return static_cast<float>(layer.type_id == layer_type::screen_print ? a * decay + (1 - a) : decay);
}

float absorption(const a_space& space)
{
    return static_cast<float>((space.s_inc_q_correction + space.s_ainc_q_correction)
                              * (1 - space.internal_transmittance));
}

int32_t compute_partial_r_t(flattened_stack& stack, int32_t interface_top, int32_t interface_bottom,
                            float wavenumber, float incidence_angle, uint8_t polarization, float& refl, float& trans)
{
    refl = trans = 0;
    const auto groups = static_cast<int32_t>(stack.interface_list.size());
    if (interface_top < 0 || interface_top > interface_bottom || interface_bottom >= groups
        || stack.space_list.size() + 1 != stack.interface_list.size())
        return 0;
    const int32_t lower = interface_top == 0 ? 0 : stack.space_list[static_cast<size_t>(interface_top - 1)].layer_index;
    const int32_t upper = interface_bottom == groups - 1
                              ? stack.last_index()
                              : stack.space_list[static_cast<size_t>(interface_bottom)].layer_index;
    for (int32_t j = lower; j <= upper; ++j) {
        flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        if (layer.entry)
            layer.entry->df_interpol(wavenumber, layer.re_epsilon, layer.im_epsilon);
    }
    const flattened_layer& incidence = stack.layers[static_cast<size_t>(incidence_angle > 90 ? lower : upper)];
    const auto n0 = static_cast<float>(
        root_with_positive_imaginary_part({incidence.re_epsilon, incidence.im_epsilon}).real());
    const double tangential = n0 * std::sin(incidence_angle * (std::numbers::pi / 180));
    for (int32_t j = lower; j <= upper; ++j) {
        flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = root_with_positive_imaginary_part(layer.epsilon_c - tangential * tangential);
    }
    for (int32_t g = interface_top; g <= interface_bottom; ++g)
        compute_refl_trans(stack, stack.interface_list[static_cast<size_t>(g)], polarization, wavenumber,
                           incidence_angle);
    for (int32_t k = interface_top; k < interface_bottom; ++k)
        compute_numbers(stack, stack.space_list[static_cast<size_t>(k)], wavenumber);
    const intensity_pair part =
        combine_groups(stack, interface_top, interface_bottom, incidence_angle > 90, true, false);
    const double factor = q_correction_transmittance_2(stack, lower, upper, polarization, incidence_angle);
    refl = static_cast<float>(part.refl);
    trans = static_cast<float>(factor > 0 ? part.trans / factor : 0.0);
    return 0;
}

void intensity_info(const flattened_stack& stack)
{
    const auto number = [](double value) { return single_to_string(static_cast<float>(value), 10, 6); };
    message_board_message(QString());
    message_board_message(QStringLiteral("Intensity coefficients"));
    for (size_t i = 0; i < stack.space_list.size(); ++i) {
        const a_space& space = stack.space_list[i];
        message_board_message(QStringLiteral("Space ") + integer_to_string(static_cast<int32_t>(i), 0));
        message_board_message(QStringLiteral("   r_total_bottom: ") + number(space.r_total_bottom));
        message_board_message(QStringLiteral("      inc_q_corr: ") + number(space.s_inc_q_correction));
        message_board_message(QStringLiteral("      ainc_q_corr: ") + number(space.s_ainc_q_correction));
        message_board_message(QStringLiteral(" "));
        message_board_message(QStringLiteral("      internal transmittance: : ")
                              + number(space.internal_transmittance));
        message_board_message(QStringLiteral("      absorption: ") + number(absorption(space)));
    }
    message_board_message(QStringLiteral("Wave amplitudes"));
    const partial_waves& w = stack.waves;
    const size_t layers = std::min(stack.layers.size(), w.wave_inc.size());
    for (size_t j = 0; j < layers; ++j) {
        const QString index = integer_to_string(static_cast<int32_t>(j), 0);
        const QString gap = QStringLiteral("   ");
        message_board_message(index + QStringLiteral("   wave amp          ") + number(w.wave_inc[j].real()) + gap
                              + number(w.wave_ainc[j].real()));
        message_board_message(index + QStringLiteral("   refl_tot_bottom   ") + number(w.refl_total_bottom[j].real())
                              + gap + number(w.refl_total_bottom[j].imag()));
        message_board_message(index + QStringLiteral("   refl_tot_top      ") + number(w.refl_total_top[j].real())
                              + gap + number(w.refl_total_top[j].imag()));
    }
}
