#include "layers/older_coherent_engines.h"

#include "layers/stack_arithmetic.h"
#include "layers/thickness_averaged_group.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace older_coherent_engines_unit {

double computed_wavenumber(float wavenumber)
{
    return wavenumber == 0 ? 0.00001 : static_cast<double>(wavenumber);
}

// epsilon_c and n_gen_c of the layers low .. high for light from layer high at the angle, and
// the boundary coefficients of both polarizations into the workspace.
void prepare_run(flattened_stack& stack, int32_t low, int32_t high, float angle)
{
    const double theta = angle * (std::numbers::pi / 180);
    const flattened_layer& incidence = stack.layers[static_cast<size_t>(high)];
    const double n_in =
        root_with_positive_imaginary_part({incidence.re_epsilon, std::max(incidence.im_epsilon, 0.0f)}).real();
    const double tangential = n_in * std::sin(theta);
    for (int32_t j = low; j <= high; ++j) {
        flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        layer.epsilon_c = {layer.re_epsilon, std::max(layer.im_epsilon, 0.0f)};
        layer.n_gen_c = root_with_positive_imaginary_part(layer.epsilon_c - tangential * tangential);
    }
    coherent_workspace& w = stack.workspace;
    w.reserve_for(stack.layers.size());
    for (uint8_t p = 0; p < 2; ++p)
        for (int32_t j = low + 1; j <= high; ++j) {
            const flattened_layer& below = stack.layers[static_cast<size_t>(j - 1)];
            const flattened_layer& above = stack.layers[static_cast<size_t>(j)];
            const Tcomplex eta_below = p == 0 ? below.n_gen_c : divided_by_epsilon(below.n_gen_c, below.epsilon_c);
            const Tcomplex eta_above = p == 0 ? above.n_gen_c : divided_by_epsilon(above.n_gen_c, above.epsilon_c);
            const double rho_factor = below.has_rough_interface ? below.rho_correction : 1.0;
            const double tau_factor = below.has_rough_interface ? below.tau_correction : 1.0;
            w.boundary_rho[p][static_cast<size_t>(j)] =
                guarded_quotient(eta_above - eta_below, eta_above + eta_below) * rho_factor;
            w.boundary_tau[p][static_cast<size_t>(j)] =
                guarded_quotient(2.0 * eta_above, eta_above + eta_below) * tau_factor;
        }
}

Tcomplex older_eta(const flattened_layer& layer, uint8_t polarization)
{
    return polarization == 0 ? layer.n_gen_c : divided_by_epsilon(layer.n_gen_c, layer.epsilon_c);
}

// Boundary q in the form of the coherent runs: rho and tau for light from below, tau_back from
// above; the workspace holds the values for light from above, tau' = tau - 2 rho.
boundary_coefficients older_boundary(const flattened_stack& stack, int32_t q, uint8_t polarization)
{
    const Tcomplex rho = stack.workspace.boundary_rho[polarization][static_cast<size_t>(q)];
    const Tcomplex tau = stack.workspace.boundary_tau[polarization][static_cast<size_t>(q)];
    const Tcomplex tau_up = tau - 2.0 * rho;
    return {-rho, tau_up, tau, tau * tau_up};
}

// e^{i delta} and its square, delta = 2 pi nu d N cos(theta); both 0 from Im delta >= 100 on.
film_phase older_film(const flattened_stack& stack, int32_t f, double wavenumber)
{
    const flattened_layer& film = stack.layers[static_cast<size_t>(f)];
    const Tcomplex delta = film_phase_angle(wavenumber, film.thickness, film.n_gen_c);
    if (delta.imag() >= 100)
        return {{0, 0}, {0, 0}};
    return phase_of(phase_factor(delta));
}

run_amplitudes older_run(const flattened_stack& stack, int32_t low, int32_t high, bool down, uint8_t polarization,
                         double wavenumber)
{
    return coherent_run(
        low, high, down, [&](int32_t q) { return older_boundary(stack, q, polarization); },
        [&](int32_t f) { return older_film(stack, f, wavenumber); });
}

// Re(eta_out) / Re(eta_in), 0 when Re(eta_in) is at most 1e-10.
double flux_factor(const flattened_stack& stack, int32_t low, int32_t high, uint8_t polarization)
{
    const double incoming = older_eta(stack.layers[static_cast<size_t>(high)], polarization).real();
    if (!(incoming > 1e-10))
        return 0;
    return std::max(older_eta(stack.layers[static_cast<size_t>(low)], polarization).real(), 0.0) / incoming;
}

int32_t spread_layer_index(const flattened_stack& stack)
{
    int32_t found = -1;
    for (int32_t j = 0; j <= stack.last_index(); ++j) {
        const int32_t type = stack.layers[static_cast<size_t>(j)].type_id;
        if (type == layer_type::variable_thickness || type == layer_type::thickness_averaging) {
            if (found >= 0)
                return -1;
            found = j;
        }
    }
    return found;
}

intensity_pair var_thick_one(const flattened_stack& stack, int32_t v, double nu, uint8_t polarization)
{
    const int32_t top = stack.last_index();
    const run_amplitudes below = older_run(stack, 0, v, true, polarization, nu);
    const run_amplitudes above_down = older_run(stack, v, top, true, polarization, nu);
    const run_amplitudes above_up = older_run(stack, v, top, false, polarization, nu);
    const intensity_pair v_values = damped_interference(
        {above_down.refl, above_down.trans, above_up.refl, above_up.trans, below.refl, below.trans},
        spread_layer_pass_of(stack.layers[static_cast<size_t>(v)], nu));
    return {v_values.refl, v_values.trans * flux_factor(stack, 0, top, polarization)};
}

void store(const intensity_pair& s, const intensity_pair& p, uint8_t polarization, float& refl, float& trans)
{
    const intensity_pair& one = polarization == 0 ? s : p;
    if (polarization < 2) {
        refl = static_cast<float>(one.refl);
        trans = static_cast<float>(one.trans);
        return;
    }
    refl = static_cast<float>((s.refl + p.refl) / 2);
    trans = static_cast<float>((s.trans + p.trans) / 2);
}

}  // namespace older_coherent_engines_unit

using namespace older_coherent_engines_unit;

bool var_thick_multilayer_calculation(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization,
                                      float& refl, float& trans)
{
    if (polarization > 2 || stack.layers.size() < 3 || spread_layer_index(stack) < 0)
        return false;
    prepare_run(stack, 0, stack.last_index(), angle);
    return var_thick_multilayer_calculation_2(stack, wavenumber, angle, polarization, refl, trans);
}

bool var_thick_multilayer_calculation_2(flattened_stack& stack, float wavenumber, float, uint8_t polarization,
                                        float& refl, float& trans)
{
    const int32_t v = spread_layer_index(stack);
    if (polarization > 2 || v <= 0 || v >= stack.last_index()
        || stack.workspace.boundary_rho[0].size() < stack.layers.size())
        return false;
    const double nu = computed_wavenumber(wavenumber);
    const intensity_pair s = polarization != 1 ? var_thick_one(stack, v, nu, 0) : intensity_pair{0, 0};
    const intensity_pair p = polarization != 0 ? var_thick_one(stack, v, nu, 1) : intensity_pair{0, 0};
    store(s, p, polarization, refl, trans);
    return true;
}

bool partial_stack_calculation(flattened_stack& stack, int32_t low, int32_t high, float wavenumber, float angle,
                               uint8_t polarization, float& refl, float& trans, float& refl_from_below)
{
    low = std::max(low, 0);
    high = std::min(high, stack.last_index());
    if (polarization > 2 || low >= high)
        return false;
    const double nu = computed_wavenumber(wavenumber);
    prepare_run(stack, low, high, angle);
    intensity_pair values[2]{};
    double from_below[2]{};
    for (uint8_t p = 0; p < 2; ++p) {
        if ((polarization == 0 && p == 1) || (polarization == 1 && p == 0))
            continue;
        const run_amplitudes down = older_run(stack, low, high, true, p, nu);
        const run_amplitudes up = older_run(stack, low, high, false, p, nu);
        values[p] = {squared_modulus(down.refl), squared_modulus(down.trans) * flux_factor(stack, low, high, p)};
        from_below[p] = squared_modulus(up.refl);
    }
    store(values[0], values[1], polarization, refl, trans);
    refl_from_below = static_cast<float>(polarization < 2 ? from_below[polarization]
                                                          : (from_below[0] + from_below[1]) / 2);
    return true;
}
