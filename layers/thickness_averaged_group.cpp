#include "layers/thickness_averaged_group.h"

#include "layers/compute_r_t.h"
#include "layers/stack_arithmetic.h"

#include <cmath>
#include <numbers>

double thickness_spread_factor(int32_t profile, int order, double wavenumber, double n_re, double delta)
{
    if (profile == 1) {
        const auto x = static_cast<float>(order * 2 * std::numbers::pi * wavenumber * n_re * delta);
        return std::fabs(x) < 1e-6f ? 1.0 : std::sin(static_cast<double>(x)) / static_cast<double>(x);
    }
    if (profile == 2) {
        const double x = order * std::numbers::pi * wavenumber * n_re * delta;
        return std::exp(-x * x);
    }
    return 0;
}

spread_layer_pass spread_layer_pass_of(const flattened_layer& layer, double wavenumber)
{
    const double d = layer.thickness;
    spread_layer_pass pass{std::exp(-4 * std::numbers::pi * wavenumber * d * layer.n_gen_c.imag()),
                           4 * std::numbers::pi * wavenumber * d * layer.n_gen_c.real(),
                           {}};
    for (int n = 1; n <= 4; ++n)
        pass.damping[static_cast<size_t>(n - 1)] =
            thickness_spread_factor(layer.profile, n, wavenumber, layer.n_gen_c.real(), layer.thickness_variation);
    return pass;
}

intensity_pair damped_interference(const spread_layer_coefficients& c, const spread_layer_pass& pass)
{
    const double a2 = pass.attenuation;
    const double a4 = a2 * a2;
    const double r_o = squared_modulus(c.r_o);
    const double q = 1 - squared_modulus(c.r_i) * squared_modulus(c.r_b) * a4;
    if (!(q > 0))
        return {r_o, 0};
    const double r_inc = squared_modulus(c.t_in) * squared_modulus(c.t_out) * squared_modulus(c.r_b) * a4 / q;
    const double t_inc = squared_modulus(c.t_in) * squared_modulus(c.t_b) * a2 / q;
    const Tcomplex cross = a2 * c.r_b * (std::conj(c.r_o) * c.t_in * c.t_out + c.r_i * r_inc);
    const Tcomplex d = c.r_i * c.r_b * a2;
    Tcomplex reflected{0, 0};
    Tcomplex transmitted{0, 0};
    Tcomplex d_power{1, 0};  // D^(n-1)
    for (int n = 1; n <= 4; ++n) {
        const Tcomplex harmonic = pass.damping[static_cast<size_t>(n - 1)] * std::polar(1.0, n * pass.phase);
        reflected += harmonic * d_power;
        d_power *= d;
        transmitted += harmonic * d_power;
    }
    return {r_o + r_inc + 2 * (cross * reflected).real(), (1 + 2 * transmitted.real()) * t_inc};
}

void var_thick_calculation(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber)
{
    const int32_t v = group.var_thick_layer_index;
    const int32_t top = group.layer_index_top;
    const int32_t bottom = group.layer_index_bottom;
    if (v <= top || v >= bottom || bottom > stack.last_index())
        return;
    // The upper part A runs from the spread layer to the group's upper medium, the lower part B
    // from the group's lower medium to the spread layer.
    run_amplitudes a_down;
    run_amplitudes a_up;
    run_amplitudes b_down;
    run_amplitudes b_up;
    coherent_refl_trans(stack, v, bottom, true, polarization, wavenumber, a_down.refl, a_down.trans);
    coherent_refl_trans(stack, v, bottom, false, polarization, wavenumber, a_up.refl, a_up.trans);
    coherent_refl_trans(stack, top, v, true, polarization, wavenumber, b_down.refl, b_down.trans);
    coherent_refl_trans(stack, top, v, false, polarization, wavenumber, group.ampl_refl_top, group.ampl_trans_top);
    b_up = {group.ampl_refl_top, group.ampl_trans_top};

    const spread_layer_pass pass = spread_layer_pass_of(stack.layers[static_cast<size_t>(v)], wavenumber);
    const intensity_pair from_above = damped_interference(
        {a_down.refl, a_down.trans, a_up.refl, a_up.trans, b_down.refl, b_down.trans}, pass);
    group.intensity_refl_bottom = from_above.refl;
    group.intensity_trans_bottom = from_above.trans;
    const intensity_pair from_below =
        damped_interference({b_up.refl, b_up.trans, b_down.refl, b_down.trans, a_up.refl, a_up.trans}, pass);
    group.intensity_refl_top = from_below.refl;
    group.intensity_trans_top = from_below.trans;
}
