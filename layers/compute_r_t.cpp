#include "layers/compute_r_t.h"

#include "layers/anisotropic_engine.h"
#include "layers/stack_arithmetic.h"
#include "layers/stack_spectrum.h"
#include "layers/thickness_averaged_group.h"
#include "layers/two_channel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace compute_r_t_unit {

constexpr double radians_per_degree = std::numbers::pi / 180;

bool valid_run(const flattened_stack& stack, int32_t index_1, int32_t index_2)
{
    return index_1 >= 0 && index_1 < index_2 && index_2 <= stack.last_index();
}

Tcomplex admittance_of(const flattened_layer& layer, uint8_t polarization)
{
    return tilted_admittance(layer.epsilon_c, layer.n_gen_c, polarization);
}

// Boundary q of a run that starts at index_1, from the records.
boundary_coefficients boundary_of(const flattened_stack& stack, int32_t index_1, int32_t q, uint8_t polarization,
                                  float wavenumber)
{
    const flattened_layer& below = stack.layers[static_cast<size_t>(q - 1)];
    const flattened_layer& above = stack.layers[static_cast<size_t>(q)];
    double reflection;
    double transmission;
    boundary_factors(stack, index_1, q, wavenumber, reflection, transmission);
    return boundary_between(admittance_of(below, polarization), admittance_of(above, polarization), reflection,
                            transmission);
}

film_phase film_of(const flattened_stack& stack, int32_t index, float wavenumber)
{
    const flattened_layer& film = stack.layers[static_cast<size_t>(index)];
    return phase_of(phase_factor(film_phase_angle(wavenumber, film.thickness, film.n_gen_c)));
}

// The layers' values at the point, as the records hold them, for the computation of points.
spectral_values_view point_view(flattened_stack& stack, float& wavenumber)
{
    const size_t layers = stack.layers.size();
    std::vector<float>& v = stack.spectral_scratch.point_values;
    v.resize(7 * layers);
    for (size_t j = 0; j < layers; ++j) {
        const flattened_layer& layer = stack.layers[j];
        v[j] = layer.re_epsilon;
        v[layers + j] = layer.im_epsilon;
        v[2 * layers + j] = layer.rho_correction;
        v[3 * layers + j] = layer.tau_correction;
        v[4 * layers + j] = layer.measured_transmittance;
        v[5 * layers + j] = layer.measured_reflectance_top;
        v[6 * layers + j] = layer.measured_reflectance_bottom;
    }
    const float* start = v.data();
    return {&wavenumber,          start,           start + layers,     start + 2 * layers, start + 3 * layers,
            start + 4 * layers, start + 5 * layers, start + 6 * layers, 1,          nullptr};
}

}  // namespace compute_r_t_unit

using namespace compute_r_t_unit;

int32_t compute_r_t(flattened_stack& stack, float wavenumber, float incidence_angle, uint8_t polarization,
                    float& refl, float& trans)
{
    if (stack.no_channels > 1)
        return compute_r_t_two_channels(stack, wavenumber, incidence_angle, polarization, refl, trans);
    if (computed_through_records(stack)) {
        if (polarization == 0 || polarization == 1) {
            compute_r_t_through_records(stack, wavenumber, incidence_angle, polarization, refl, trans);
            return 0;
        }
        mean_of_s_and_p(
            [&](uint8_t p, float& r, float& t) {
                compute_r_t_through_records(stack, wavenumber, incidence_angle, p, r, t);
            },
            refl, trans);
        return 0;
    }
    float r[2] = {0, 0};
    float t[2] = {0, 0};
    float* refl_of[2] = {&r[0], &r[1]};
    float* trans_of[2] = {&t[0], &t[1]};
    const polarizations asked =
        polarization == 0 ? polarizations::s : (polarization == 1 ? polarizations::p : polarizations::both);
    compute_points(stack, point_view(stack, wavenumber), 0, 1, incidence_angle, asked, std::nullopt, true, refl_of,
                   trans_of);
    if (polarization == 0 || polarization == 1) {
        refl = r[polarization];
        trans = t[polarization];
        return 0;
    }
    refl = static_cast<float>((static_cast<double>(r[0]) + r[1]) / 2);
    trans = static_cast<float>((static_cast<double>(t[0]) + t[1]) / 2);
    return 0;
}

void boundary_factors(const flattened_stack& stack, int32_t index_1, int32_t q, float wavenumber, double& reflection,
                      double& transmission)
{
    const flattened_layer& below = stack.layers[static_cast<size_t>(q - 1)];
    reflection = transmission = 1;
    if (stack.use_scattering_loss_formula) {
        reflection = transmission = scattering_loss_factor(stack, index_1, q, wavenumber);
    } else if (below.has_rough_interface) {
        reflection = below.rho_correction;
        transmission = below.tau_correction;
    }
}

bool holds_anisotropic_layer(const flattened_stack& stack, const an_interface& group)
{
    const int32_t last = std::min(group.layer_index_bottom, stack.last_index());
    for (int32_t j = std::max(group.layer_index_top, 0); j <= last; ++j)
        if (stack.layers[static_cast<size_t>(j)].type_id == layer_type::anisotropic_layer)
            return true;
    return false;
}

bool computed_through_records(const flattened_stack& stack)
{
    if (stack.no_channels > 1)
        return true;
    for (const an_interface& group : stack.interface_list)
        if (group.contains_var_thick_layer)
            return true;
    for (const flattened_layer& layer : stack.layers)
        if (layer.type_id == layer_type::anisotropic_layer)
            return true;
    return false;
}

void compute_r_t_through_records(flattened_stack& stack, float wavenumber, float incidence_angle,
                                 uint8_t polarization, float& refl, float& trans)
{
    if (stack.layers.size() < 2 || stack.interface_list.size() != stack.space_list.size() + 1) {
        refl = trans = 0;
        return;
    }
    compute_generalized_refractive_index_values(stack, incidence_angle);
    for (an_interface& group : stack.interface_list)
        compute_refl_trans(stack, group, polarization, wavenumber, incidence_angle);
    for (a_space& space : stack.space_list)
        compute_numbers(stack, space, wavenumber);
    const auto last = static_cast<int32_t>(stack.interface_list.size()) - 1;
    const intensity_pair combined = combine_groups(stack, 0, last, incidence_angle > 90, false, true);
    refl = static_cast<float>(combined.refl);
    trans = static_cast<float>(
        combined.trans * q_correction_transmittance_2(stack, 0, stack.last_index(), polarization, incidence_angle));
}

intensity_pair combine_groups(flattened_stack& stack, int32_t first, int32_t last, bool from_bottom,
                              bool transmission_toward_incidence, bool keep_r_total)
{
    const auto group_at = [&stack](int32_t k) -> const an_interface& {
        return stack.interface_list[static_cast<size_t>(k)];
    };
    // The light meets the groups from the side it arrives at: from the bottom the groups' "top"
    // values are those of its direction, from the top their "bottom" values.
    const auto ahead_refl = [from_bottom](const an_interface& g) {
        return from_bottom ? g.intensity_refl_top : g.intensity_refl_bottom;
    };
    const auto back_refl = [from_bottom](const an_interface& g) {
        return from_bottom ? g.intensity_refl_bottom : g.intensity_refl_top;
    };
    const auto ahead_trans = [from_bottom, transmission_toward_incidence](const an_interface& g) {
        return from_bottom != transmission_toward_incidence ? g.intensity_trans_top : g.intensity_trans_bottom;
    };
    const an_interface& far = group_at(from_bottom ? last : first);
    auto r = static_cast<float>(ahead_refl(far));
    auto t = static_cast<float>(ahead_trans(far));
    for (int32_t k = 1; k <= last - first; ++k) {
        a_space& space = stack.space_list[static_cast<size_t>(from_bottom ? last - k : first + k - 1)];
        const an_interface& g = group_at(from_bottom ? last - k : first + k);
        const double inner = space.internal_transmittance;
        if (keep_r_total)
            (from_bottom ? space.r_total_top : space.r_total_bottom) = r;
        // A lossless layer between two total reflectors: no convergent series, nothing passes.
        const double l = 1 - inner * inner * r * back_refl(g);
        if (!(l > 0)) {
            r = static_cast<float>(ahead_refl(g));
            t = 0;
            continue;
        }
        t = static_cast<float>(t * inner * ahead_trans(g) / l);
        r = static_cast<float>(inner * inner * g.intensity_trans_top * g.intensity_trans_bottom * r / l
                               + ahead_refl(g));
    }
    return {r, t};
}

double tangential_index(const flattened_stack& stack, float angle_of_incidence)
{
    if (stack.layers.empty())
        return 0;
    const flattened_layer& incidence = angle_of_incidence > 90 ? stack.layers.front() : stack.layers.back();
    // The real refractive index as the material gives it, a single.
    const Tcomplex incidence_epsilon{incidence.re_epsilon, incidence.im_epsilon};
    const auto n0 = static_cast<float>(root_with_positive_imaginary_part(incidence_epsilon).real());
    return n0 * std::sin(angle_of_incidence * radians_per_degree);
}

void compute_generalized_refractive_index_values(flattened_stack& stack, float angle_of_incidence)
{
    const double tangential = tangential_index(stack, angle_of_incidence);
    const double s = tangential * tangential;
    for (flattened_layer& layer : stack.layers) {
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = root_with_positive_imaginary_part({layer.epsilon_c.real() - s, layer.epsilon_c.imag()});
    }
}

void coherent_refl_trans(flattened_stack& stack, int32_t index_1, int32_t index_2, bool reverse, uint8_t polarization,
                         float wavenumber, Tcomplex& refl, Tcomplex& trans)
{
    if (!valid_run(stack, index_1, index_2)) {
        refl = {0, 0};
        trans = {1, 0};
        return;
    }
    const run_amplitudes a = coherent_run(
        index_1, index_2, reverse,
        [&](int32_t q) { return boundary_of(stack, index_1, q, polarization, wavenumber); },
        [&](int32_t f) { return film_of(stack, f, wavenumber); });
    refl = a.refl;
    trans = a.trans;
}

double q_correction_transmittance_2(const flattened_stack& stack, int32_t index_1, int32_t index_2,
                                    uint8_t polarization, float angle)
{
    if (index_1 < 0 || index_2 < 0 || index_1 > stack.last_index() || index_2 > stack.last_index())
        return 0;
    const double theta = angle * radians_per_degree;
    const bool from_index_1 = angle > 90;
    const flattened_layer& incidence = stack.layers[static_cast<size_t>(from_index_1 ? index_1 : index_2)];
    const flattened_layer& exit = stack.layers[static_cast<size_t>(from_index_1 ? index_2 : index_1)];
    const double c = std::cos(theta);
    return transmittance_factor(incidence.epsilon_c, incidence.n_gen_c, exit.epsilon_c, exit.n_gen_c, polarization,
                                from_index_1 ? -c : c);
}

void compute_refl_trans(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber,
                        float angle)
{
    if (group.is_measured) {
        const int32_t entry = group.layer_index_top + 1;
        if (entry > stack.last_index())
            return;
        const flattened_layer& layer = stack.layers[static_cast<size_t>(entry)];
        const bool top_side_down = (layer.type_id == layer_type::inverted_measured_coating) != layer.flipped;
        const int32_t lower = group.layer_index_top;
        const int32_t upper = group.layer_index_bottom;
        const group_intensities v = measured_intensities(
            layer.measured_reflectance_top, layer.measured_reflectance_bottom, layer.measured_transmittance,
            top_side_down, angle <= 90, q_correction_transmittance_2(stack, lower, upper, polarization, angle),
            q_correction_transmittance_2(stack, upper, lower, polarization, angle));
        group.intensity_refl_top = v.refl_top;
        group.intensity_refl_bottom = v.refl_bottom;
        group.intensity_trans_top = v.trans_top;
        group.intensity_trans_bottom = v.trans_bottom;
        return;
    }
    if (group.contains_var_thick_layer) {
        var_thick_calculation(stack, group, polarization, wavenumber);
        return;
    }
    if (holds_anisotropic_layer(stack, group)) {
        // Each direction of the light on its own, with the tangential index the layers' generalized
        // indices hold: N sin(theta) squared is epsilon - (N cos(theta))^2 in every layer.
        const flattened_layer& outer = stack.layers[static_cast<size_t>(group.layer_index_top)];
        const double tangential = std::sqrt(std::max((outer.epsilon_c - outer.n_gen_c * outer.n_gen_c).real(), 0.0));
        anisotropic_run(stack, group.layer_index_top, group.layer_index_bottom, wavenumber, tangential, false,
                        polarization, group.intensity_refl_top, group.intensity_trans_top);
        anisotropic_run(stack, group.layer_index_top, group.layer_index_bottom, wavenumber, tangential, true,
                        polarization, group.intensity_refl_bottom, group.intensity_trans_bottom);
        return;
    }
    coherent_refl_trans(stack, group.layer_index_top, group.layer_index_bottom, false, polarization, wavenumber,
                        group.ampl_refl_top, group.ampl_trans_top);
    coherent_refl_trans(stack, group.layer_index_top, group.layer_index_bottom, true, polarization, wavenumber,
                        group.ampl_refl_bottom, group.ampl_trans_bottom);
    group.intensity_refl_top = squared_modulus(group.ampl_refl_top);
    group.intensity_refl_bottom = squared_modulus(group.ampl_refl_bottom);
    group.intensity_trans_top = squared_modulus(group.ampl_trans_top);
    group.intensity_trans_bottom = squared_modulus(group.ampl_trans_bottom);
}

void compute_numbers(const flattened_stack& stack, a_space& space, float wavenumber)
{
    if (space.layer_index < 0 || space.layer_index > stack.last_index())
        return;
    const flattened_layer& layer = stack.layers[static_cast<size_t>(space.layer_index)];
    space.internal_transmittance = internal_transmittance_of(wavenumber, layer.n_gen_c.imag(), layer.thickness,
                                                             layer.type_id == layer_type::screen_print,
                                                             layer.area_fraction);
}
