#include "layers/stack_waves.h"

#include "foundation/user_dialogs.h"
#include "layers/compute_r_t.h"
#include "layers/stack_arithmetic.h"

#include <algorithm>

namespace {
namespace stack_waves_unit {

// Whether a layer kind inside the run keeps the amplitudes from being computed.
bool averaged_or_anisotropic(const flattened_stack& stack, const an_interface& group)
{
    for (int32_t j = group.layer_index_top; j <= group.layer_index_bottom; ++j) {
        const int32_t type = stack.layers[static_cast<size_t>(j)].type_id;
        if (type == layer_type::thickness_averaging || type == layer_type::anisotropic_layer)
            return true;
    }
    return false;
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
