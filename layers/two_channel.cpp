#include "layers/two_channel.h"

#include "layers/stack_arithmetic.h"

#include <Eigen/Core>
#include <Eigen/LU>

#include <algorithm>
#include <cmath>
#include <numbers>

const diffuse_angle_grid diffuse_r_t = pre_compute_diffuse_r_t_sinarray();

diffuse_angle_grid pre_compute_diffuse_r_t_sinarray()
{
    diffuse_angle_grid grid;
    grid.diffuse_r_t_wtheta = static_cast<float>(std::numbers::pi / 2 / diffuse_angle_grid::diffuse_r_t_ntheta);
    for (int i = 0; i < diffuse_angle_grid::diffuse_r_t_ntheta; ++i) {
        const auto sine = static_cast<float>(std::sin((i + 0.5) * grid.diffuse_r_t_wtheta));
        grid.diffuse_r_t_sin_array[static_cast<size_t>(i)] = sine;
        grid.diffuse_r_t_no += sine;
    }
    return grid;
}

namespace two_channel_unit {

using Eigen::Matrix2d;

constexpr double degrees_per_radian = 180 / std::numbers::pi;

bool thin_film_group(const flattened_stack& stack, const an_interface& group)
{
    return !group.is_measured && !group.contains_var_thick_layer && !holds_anisotropic_layer(stack, group);
}

// The values of one direction of the light through a group: a thin-film group runs only that
// direction with the phase factors and boundary factors in the workspace, other groups compute
// all their values.
intensity_pair one_way(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber,
                       float angle)
{
    const bool from_below = angle > 90;
    if (!thin_film_group(stack, group)) {
        compute_refl_trans(stack, group, polarization, wavenumber, angle);
        return from_below ? intensity_pair{group.intensity_refl_top, group.intensity_trans_top}
                          : intensity_pair{group.intensity_refl_bottom, group.intensity_trans_bottom};
    }
    coherent_workspace& w = stack.workspace;
    for (int32_t j = group.layer_index_top; j <= group.layer_index_bottom; ++j) {
        const flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        w.admittance[static_cast<size_t>(j)] = tilted_admittance(layer.epsilon_c, layer.n_gen_c, polarization);
    }
    const run_amplitudes a = coherent_run(
        group.layer_index_top, group.layer_index_bottom, !from_below,
        [&w](int32_t q) {
            const auto i = static_cast<size_t>(q);
            return boundary_between(w.admittance[i - 1], w.admittance[i], w.reflection_factor[i],
                                    w.transmission_factor[i]);
        },
        [&w](int32_t f) { return film_phase{w.phase[static_cast<size_t>(f)], w.phase_2[static_cast<size_t>(f)]}; });
    return {squared_modulus(a.refl), squared_modulus(a.trans)};
}

// The group's layers with the generalized indices for light of tangential index n0 sin(theta).
void tilt_group(flattened_stack& stack, const an_interface& group, double tangential)
{
    const double s = tangential * tangential;
    for (int32_t j = group.layer_index_top; j <= group.layer_index_bottom; ++j) {
        flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = root_with_positive_imaginary_part({layer.epsilon_c.real() - s, layer.epsilon_c.imag()});
    }
}

double refractive_index(const flattened_layer& layer)
{
    return static_cast<float>(root_with_positive_imaginary_part({layer.re_epsilon, layer.im_epsilon}).real());
}

struct channel_matrices {
    Matrix2d trans_forward;  // light from the incidence side
    Matrix2d trans_back;     // light from the far side
    Matrix2d refl_front;     // seen from the incidence side
    Matrix2d refl_back;      // seen from the far side
};

channel_matrices group_matrices(flattened_stack& stack, an_interface& group, uint8_t polarization,
                                float wavenumber, float angle)
{
    compute_diffuse_refl_trans(stack, group, wavenumber);
    tilt_group(stack, group, tangential_index(stack, angle));
    compute_refl_trans(stack, group, polarization, wavenumber, angle);
    const float from_below = std::max(angle, 180.0f - angle);
    const float from_above = std::min(angle, 180.0f - angle);
    group.intensity_trans_top *= q_correction_transmittance_2(stack, group.layer_index_top, group.layer_index_bottom,
                                                              polarization, from_below);
    group.intensity_trans_bottom *= q_correction_transmittance_2(stack, group.layer_index_top,
                                                                 group.layer_index_bottom, polarization, from_above);
    const auto diagonal = [](double specular, double diffuse) {
        Matrix2d m;
        m << specular, 0, 0, diffuse;
        return m;
    };
    const Matrix2d top_t = diagonal(group.intensity_trans_top, group.intensity_diffuse_trans_top);
    const Matrix2d top_r = diagonal(group.intensity_refl_top, group.intensity_diffuse_refl_top);
    const Matrix2d bottom_t = diagonal(group.intensity_trans_bottom, group.intensity_diffuse_trans_bottom);
    const Matrix2d bottom_r = diagonal(group.intensity_refl_bottom, group.intensity_diffuse_refl_bottom);
    if (angle > 90)
        return {top_t, bottom_t, top_r, bottom_r};
    return {bottom_t, top_t, bottom_r, top_r};
}

channel_matrices space_matrices(flattened_stack& stack, a_space& space, float wavenumber)
{
    compute_numbers(stack, space, wavenumber);
    compute_diffuse_numbers(stack, space, wavenumber);
    Matrix2d t;
    Matrix2d r = Matrix2d::Zero();
    if (stack.layers[static_cast<size_t>(space.layer_index)].type_id == layer_type::scattering_layer) {
        t << space.km_t_coll, 0, space.km_tc, space.km_td;
        r << 0, 0, space.km_rc, space.km_rd;
    } else {
        t << space.internal_transmittance, 0, 0, space.internal_diffuse_transmittance;
    }
    return {t, t, r, r};
}

// The combined part (T, R) behind one more element seen from the incidence side.
void add_element(flattened_stack& stack, const channel_matrices& e, Matrix2d& t, Matrix2d& r)
{
    const Matrix2d a = Matrix2d::Identity() - e.refl_back * r;
    const double det = a.determinant();
    if (!(std::fabs(det) > 1e-12)) {
        report_numerical_limit(stack, numerical_limit::no_convergent_series);
        t.setZero();
        r = e.refl_front;
        return;
    }
    const Matrix2d b = a.inverse();
    const Matrix2d through = b * e.trans_forward;
    r = e.refl_front + e.trans_back * r * through;
    t = t * through;
}

// Kubelka-Munk numbers for collimated light of a layer with the parameter g (singles).
void collimated_numbers(float omega, float g, float big_g, float d, float& rc, float& tc)
{
    const float p = (2 - g) / (2 + g);
    const float e_2g = std::exp(-2 * g * big_g * d);
    const float n = (1 - g * g) * (1 - p * p * e_2g);
    rc = (omega / 2) * ((1 - p * p) * std::exp(-(1 + g) * big_g * d) + 3 * p - 1 - p * (3 - p) * e_2g) / n;
    tc = (omega / 2)
         * (3 * (1 - p * p) * std::exp(-g * big_g * d) - (3 - p) * std::exp(-big_g * d)
            + p * (3 * p - 1) * std::exp(-(2 * g + 1) * big_g * d))
         / n;
}

}  // namespace two_channel_unit

using namespace two_channel_unit;

void compute_diffuse_refl_trans(flattened_stack& stack, an_interface& group, float wavenumber)
{
    group.intensity_diffuse_refl_top = group.intensity_diffuse_refl_bottom = 0;
    group.intensity_diffuse_trans_top = group.intensity_diffuse_trans_bottom = 0;
    if (group.layer_index_top < 0 || group.layer_index_top >= group.layer_index_bottom
        || group.layer_index_bottom > stack.last_index())
        return;
    coherent_workspace& w = stack.workspace;
    w.reserve_for(stack.layers.size());
    const bool thin_films = thin_film_group(stack, group);
    if (thin_films)
        for (int32_t q = group.layer_index_top + 1; q <= group.layer_index_bottom; ++q)
            boundary_factors(stack, group.layer_index_top, q, wavenumber, w.reflection_factor[static_cast<size_t>(q)],
                             w.transmission_factor[static_cast<size_t>(q)]);
    for (const bool from_below : {true, false}) {
        const int32_t medium = from_below ? group.layer_index_top : group.layer_index_bottom;
        const double n0 = refractive_index(stack.layers[static_cast<size_t>(medium)]);
        double& refl = from_below ? group.intensity_diffuse_refl_top : group.intensity_diffuse_refl_bottom;
        double& trans = from_below ? group.intensity_diffuse_trans_top : group.intensity_diffuse_trans_bottom;
        for (int i = 0; i < diffuse_angle_grid::diffuse_r_t_ntheta; ++i) {
            const double theta = (i + 0.5) * diffuse_r_t.diffuse_r_t_wtheta;
            const double weight = diffuse_r_t.diffuse_r_t_sin_array[static_cast<size_t>(i)];
            tilt_group(stack, group, n0 * std::sin(theta));
            if (thin_films)
                for (int32_t f = group.layer_index_top + 1; f < group.layer_index_bottom; ++f) {
                    const flattened_layer& film = stack.layers[static_cast<size_t>(f)];
                    const film_phase phase =
                        phase_of(phase_factor(film_phase_angle(wavenumber, film.thickness, film.n_gen_c)));
                    w.phase[static_cast<size_t>(f)] = phase.phase;
                    w.phase_2[static_cast<size_t>(f)] = phase.phase_2;
                }
            const auto degrees = static_cast<float>(theta * degrees_per_radian);
            const float angle = from_below ? 180.0f - degrees : degrees;
            for (uint8_t polarization = 0; polarization < 2; ++polarization) {
                const intensity_pair v = one_way(stack, group, polarization, wavenumber, angle);
                refl += weight * v.refl;
                trans += weight * v.trans
                         * q_correction_transmittance_2(stack, group.layer_index_top, group.layer_index_bottom,
                                                        polarization, angle);
            }
        }
        refl /= diffuse_r_t.diffuse_r_t_no * 2.0;
        trans /= diffuse_r_t.diffuse_r_t_no * 2.0;
    }
}

void compute_diffuse_numbers(flattened_stack& stack, a_space& space, float wavenumber)
{
    if (space.layer_index < 0 || space.layer_index > stack.last_index())
        return;
    const flattened_layer& layer = stack.layers[static_cast<size_t>(space.layer_index)];
    if (layer.type_id == layer_type::scattering_layer) {
        const auto absorption = static_cast<float>(layer.km_absorption
                                                   + 8 * std::numbers::pi * wavenumber * layer.n_gen_c.imag());
        const kubelka_munk_numbers km = kubelka_munk(absorption, layer.km_scattering, layer.thickness, &stack);
        space.km_rd = km.rd;
        space.km_td = km.td;
        space.km_rc = km.rc;
        space.km_tc = km.tc;
        space.km_t_coll = km.t_coll;
        return;
    }
    // Diffuse light crosses the layer at every angle of the grid, on a path of d / cos(theta).
    const double kappa = root_with_positive_imaginary_part(layer.epsilon_c).imag();
    const auto c = static_cast<float>(-4 * std::numbers::pi * wavenumber * kappa * layer.thickness);
    double average = 0;
    for (int i = 0; i < diffuse_angle_grid::diffuse_r_t_ntheta; ++i) {
        const double theta = (i + 0.5) * diffuse_r_t.diffuse_r_t_wtheta;
        average += std::exp(c / std::cos(theta)) * diffuse_r_t.diffuse_r_t_sin_array[static_cast<size_t>(i)]
                   / diffuse_r_t.diffuse_r_t_no;
    }
    const double a = layer.area_fraction;
    space.internal_diffuse_transmittance =
        layer.type_id == layer_type::screen_print ? a * average + (1 - a) : average;
}

kubelka_munk_numbers kubelka_munk(float absorption, float scattering, float thickness, flattened_stack* report_to)
{
    const float big_k = std::max(absorption, 1e-6f);
    const float d = thickness;
    kubelka_munk_numbers km;
    if (!(scattering > 0)) {
        // No scattering: the layer only absorbs, diffuse light along K, collimated along K / 2.
        if (report_to)
            report_numerical_limit(*report_to, numerical_limit::no_scattering);
        km.td = std::exp(-big_k * d);
        km.t_coll = std::exp(-big_k / 2 * d);
        return km;
    }
    const float s_big = scattering;
    const float ratio = big_k / s_big;
    const float a = ratio + 1;
    const float b = std::sqrt(ratio * ratio + 2 * ratio);
    const float bsd = b * s_big * d;
    km.rd = 1 / (a + b / std::tanh(bsd));
    km.td = b / (a * std::sinh(bsd) + b * std::cosh(bsd));
    const float k = big_k / 2;
    const float s = s_big / 2;
    const float omega = s / (k + s);
    const float big_g = k + s;
    const float g = 2 * std::sqrt(1 - omega);
    float rc = 0;
    float tc = 0;
    constexpr float near = 0.01f;
    if (std::fabs(1 - g) < near) {
        // At g = 1 both numerator and denominator vanish: the mean of the two sides.
        if (report_to)
            report_numerical_limit(*report_to, numerical_limit::single_scattering_limit);
        float rc_2 = 0;
        float tc_2 = 0;
        collimated_numbers(omega, 1 - near, big_g, d, rc, tc);
        collimated_numbers(omega, 1 + near, big_g, d, rc_2, tc_2);
        rc = (rc + rc_2) / 2;
        tc = (tc + tc_2) / 2;
    } else {
        collimated_numbers(omega, g, big_g, d, rc, tc);
    }
    km.rc = rc;
    km.tc = tc;
    km.t_coll = std::exp(-big_g * d);
    return km;
}

int32_t compute_r_t_two_channels(flattened_stack& stack, float wavenumber, float incidence_angle,
                                 uint8_t polarization, float& refl, float& trans)
{
    if (polarization > 1) {
        mean_of_s_and_p(
            [&](uint8_t p, float& r, float& t) {
                compute_r_t_two_channels(stack, wavenumber, incidence_angle, p, r, t);
            },
            refl, trans);
        return 0;
    }
    const size_t spaces = stack.space_list.size();
    if (stack.layers.size() < 2 || stack.interface_list.size() != spaces + 1) {
        refl = trans = 0;
        return 0;
    }
    compute_generalized_refractive_index_values(stack, incidence_angle);
    const bool from_bottom = incidence_angle > 90;
    const auto group_at = [&](size_t g) {
        return group_matrices(stack, stack.interface_list[g], polarization, wavenumber, incidence_angle);
    };
    const channel_matrices far = group_at(from_bottom ? spaces : 0);
    Matrix2d t = far.trans_forward;
    Matrix2d r = far.refl_front;
    for (size_t k = 1; k <= spaces; ++k) {
        const size_t s = from_bottom ? spaces - k : k - 1;
        add_element(stack, space_matrices(stack, stack.space_list[s], wavenumber), t, r);
        add_element(stack, group_at(from_bottom ? spaces - k : k), t, r);
    }
    refl = static_cast<float>(r(0, 0) + r(1, 0));
    trans = static_cast<float>(t(0, 0) + t(1, 0));
    return 0;
}
