#include "layers/plain_engine.h"

#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "layers/stack_arithmetic.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Intensities of the part of the stack below the current group, seen from the incoherent layer
// under the group.
struct accumulated_part {
    double refl = 0;  // for light from above
    double refl_from_below = 0;
    double trans = 1;  // downward
    double trans_upward = 1;
};

struct group_amplitudes {
    Tcomplex refl{0, 0};  // light from above
    Tcomplex refl_from_below{0, 0};
    Tcomplex trans{1, 0};  // downward
    Tcomplex trans_upward{1, 0};
};

// The coherent group between the layers a and b (a < b), built boundary by boundary from the
// bottom with the admittances in the workspace.
group_amplitudes older_group(const flattened_stack& stack, int32_t a, int32_t b, double phase_per_thickness)
{
    const coherent_workspace& w = stack.workspace;
    group_amplitudes g;
    Tcomplex phase{1, 0};
    Tcomplex phase_2{1, 0};
    for (int32_t j = a + 1; j <= b; ++j) {
        const auto i = static_cast<size_t>(j);
        const flattened_layer& below = stack.layers[i - 1];
        // Light from layer j (above) into layer j - 1.
        const Tcomplex rho_raw = boundary_reflection(w.admittance[i], w.admittance[i - 1]);
        double reflection_factor = 1;
        double transmission_factor = 1;
        if (below.has_rough_interface) {
            reflection_factor = below.rho_correction;
            transmission_factor = below.tau_correction;
        }
        const Tcomplex rho = rho_raw * reflection_factor;
        const Tcomplex tau = (1.0 + rho_raw) * transmission_factor;
        const Tcomplex tau_back = (1.0 - rho_raw) * transmission_factor;

        const Tcomplex round_trip = product(g.refl, phase_2);
        const Tcomplex divisor = 1.0 + product(rho, round_trip);
        Tcomplex refl = product(product(tau, tau_back), round_trip);
        Tcomplex refl_from_below = -product(product(product(g.trans, g.trans_upward), phase_2), rho);
        Tcomplex trans = product(product(tau, phase), g.trans);
        Tcomplex trans_upward = product(product(tau_back, phase), g.trans_upward);
        const double modulus = squared_modulus(divisor);
        if (modulus > 0) {
            const Tcomplex reciprocal{divisor.real() / modulus, -divisor.imag() / modulus};
            refl = product(refl, reciprocal);
            refl_from_below = product(refl_from_below, reciprocal);
            trans = product(trans, reciprocal);
            trans_upward = product(trans_upward, reciprocal);
        } else {
            refl = refl_from_below = trans = trans_upward = {1e10, 1e10};
        }
        g.refl = rho + refl;
        g.refl_from_below += refl_from_below;
        g.trans = trans;
        g.trans_upward = trans_upward;

        if (j < b) {
            const Tcomplex delta = phase_per_thickness * static_cast<double>(stack.layers[i].thickness)
                                   * stack.layers[i].n_gen_c;
            if (delta.imag() >= 100) {
                phase = phase_2 = {0, 0};
            } else {
                phase = phase_factor(delta);
                phase_2 = product(phase, phase);
            }
        }
    }
    return g;
}

// The group combined with the part below it through the incoherent layer between them, whose
// intensity attenuation for one pass is `attenuation`.
void add_group(accumulated_part& part, const group_amplitudes& g, const flattened_layer& incoherent,
               double attenuation)
{
    const double refl = squared_modulus(g.refl);
    const double refl_from_below = squared_modulus(g.refl_from_below);
    const double trans = squared_modulus(g.trans);
    const double trans_upward = squared_modulus(g.trans_upward);
    const double a2 = attenuation * attenuation;
    const double round_trip = a2 * refl_from_below * part.refl;
    double series;
    double first_reflection = refl;
    if (incoherent.incoherent_all_reflections) {
        // A series that does not converge (lossless layer between total reflectors) returns nothing.
        series = 1 - round_trip > 0 ? 1 / (1 - round_trip) : 0;
    } else {
        const std::array<float, 7>& w = incoherent.incoherent_reflection_factors;
        series = 0;
        double power = 1;
        for (size_t k = 1; k <= 6; ++k) {
            series += w[k] * power;
            power *= round_trip;
        }
        first_reflection = w[0] * refl;
    }
    const double new_refl = first_reflection + trans * trans_upward * a2 * series * part.refl;
    part.refl_from_below += part.trans * part.trans_upward * refl_from_below * a2 * series;
    part.trans = part.trans * trans * attenuation * series;
    part.trans_upward = part.trans_upward * trans_upward * attenuation * series;
    part.refl = new_refl;
}

struct older_result {
    double refl = 0;
    double trans = 0;
};

older_result older_single_polarization(flattened_stack& stack, int32_t groups_end, uint8_t polarization,
                                       double wavenumber, double theta)
{
    coherent_workspace& w = stack.workspace;
    for (size_t i = 0; i < stack.layers.size(); ++i) {
        const flattened_layer& layer = stack.layers[i];
        w.admittance[i] = polarization == 0 ? layer.n_gen_c : divided_by_epsilon(layer.n_gen_c, layer.epsilon_c);
    }

    const double phase_per_thickness = 2 * std::numbers::pi * wavenumber;
    const int32_t top = stack.last_index();
    accumulated_part part;
    double attenuation = 1;
    for (int32_t g = 0; g + 1 < groups_end; ++g) {
        const int32_t a = w.number_array[static_cast<size_t>(g)];
        const int32_t b = w.number_array[static_cast<size_t>(g) + 1];
        add_group(part, older_group(stack, a, b, phase_per_thickness),
                  stack.layers[static_cast<size_t>(a)], attenuation);
        if (b != top) {
            const flattened_layer& layer = stack.layers[static_cast<size_t>(b)];
            const double x = 4 * std::numbers::pi * wavenumber * static_cast<double>(layer.thickness)
                             * layer.n_gen_c.imag();
            attenuation = x >= 20 ? 0 : std::exp(-x);
        }
    }

    const flattened_layer& incidence = stack.layers.back();
    const flattened_layer& exit = stack.layers.front();
    const double n_in = root_with_positive_imaginary_part(incidence.epsilon_c).real();
    const double tangential = n_in * std::sin(theta);
    const Tcomplex eta_out = root_with_positive_imaginary_part(exit.epsilon_c - tangential * tangential);
    const double incident_flux = std::cos(theta) * n_in;
    older_result result{part.refl, 0};
    if (incident_flux > 1e-10)
        result.trans = polarization == 0
                           ? part.trans * eta_out.real() / incident_flux
                           : part.trans * n_in * n_in * divided_by_epsilon(eta_out, exit.epsilon_c).real()
                                 / incident_flux;
    return result;
}

}  // namespace

void plain_multilayer_calculation(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization,
                                  float& refl, float& trans)
{
    if (polarization > 2 || stack.layers.size() < 2)
        return;
    const double nu = wavenumber == 0 ? 0.00001 : static_cast<double>(wavenumber);
    const double theta = angle * (std::numbers::pi / 180);
    const flattened_layer& incidence = stack.layers.back();
    const double eps_0 = incidence.re_epsilon == 0 ? 1.0 : static_cast<double>(incidence.re_epsilon);
    const double sine = std::sin(theta);
    const double tangential_squared = eps_0 * sine * sine;
    for (flattened_layer& layer : stack.layers) {
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = older_generalized_index(layer.re_epsilon, layer.im_epsilon, tangential_squared, 1e-8);
    }

    coherent_workspace& w = stack.workspace;
    w.reserve_for(stack.layers.size());
    int32_t count = 0;
    w.number_array[static_cast<size_t>(count++)] = 0;
    for (int32_t i = 1; i < stack.last_index(); ++i)
        if (!stack.layers[static_cast<size_t>(i)].coherent)
            w.number_array[static_cast<size_t>(count++)] = i;
    w.number_array[static_cast<size_t>(count++)] = stack.last_index();

    if (polarization != 2) {
        const older_result r = older_single_polarization(stack, count, polarization, nu, theta);
        refl = static_cast<float>(r.refl);
        trans = static_cast<float>(r.trans);
        return;
    }
    const older_result s = older_single_polarization(stack, count, 0, nu, theta);
    const older_result p = older_single_polarization(stack, count, 1, nu, theta);
    refl = static_cast<float>((s.refl + p.refl) / 2);
    trans = static_cast<float>((s.trans + p.trans) / 2);
}

bool older_engine_stack::basic_multilayer_calculation(float wavenumber, float angle, uint8_t polarization,
                                                      float& refl, float& trans)
{
    return dispatch(wavenumber, angle, polarization, refl, trans, false);
}

bool older_engine_stack::basic_multilayer_calculation_2(float wavenumber, float angle, uint8_t polarization,
                                                        float& refl, float& trans)
{
    return dispatch(wavenumber, angle, polarization, refl, trans, true);
}

bool older_engine_stack::dispatch(float wavenumber, float angle, uint8_t polarization, float& refl, float& trans,
                                  bool partial_stack)
{
    flattened_stack& list = older_layer_list();
    if (list.sort_anisotropic == 1)
        return anisotropic1_calculation(wavenumber, angle, polarization, refl, trans);
    if (list.sort_anisotropic == 2)
        return anisotropic2_calculation(wavenumber, angle, polarization, refl, trans);
    if (partial_stack) {
        float refl_from_below = 0;
        return partial_stack_calculation(0, 3, wavenumber, angle, polarization, refl, trans, refl_from_below);
    }
    if (list.no_var_thick_layers == 0) {
        plain_multilayer_calculation(list, wavenumber, angle, polarization, refl, trans);
        return true;
    }
    if (list.no_var_thick_layers == 1)
        return var_thick_multilayer_calculation(wavenumber, angle, polarization, refl, trans);
    message_board_message(QStringLiteral("Error: More than one layer with variable thickness defined!"));
    return false;
}

bool older_engine_stack::calculate_rt(float wavenumber, float angle, uint8_t polarization, float& refl,
                                      float& trans)
{
    prepare_wavenumber(wavenumber, angle);
    if (prepare_layer_list(true))
        return basic_multilayer_calculation(wavenumber, angle, polarization, refl, trans);
    const bool german = show_error_message_popups && language == 2;
    show_error_message(german ? QStringLiteral("Überprüfen Sie bitte den Schichtaufbau!")
                              : QStringLiteral("Check layer parameters"));
    return false;
}
