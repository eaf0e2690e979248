#include "layers/compute_r_t.h"

#include "foundation/numerics/equation.h"
#include "layers/stack_arithmetic.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double radians_per_degree = std::numbers::pi / 180;

bool valid_run(const flattened_stack& stack, int32_t index_1, int32_t index_2)
{
    return index_1 >= 0 && index_1 < index_2 && index_2 <= stack.last_index();
}

float height_of(const flattened_stack& stack, int32_t index)
{
    return static_cast<size_t>(index) < stack.bottom_position.size() ? stack.bottom_position[static_cast<size_t>(index)]
                                                                     : 0.0f;
}

struct boundary_factors {
    double reflection = 1;
    double transmission = 1;
};

// The stack's scattering-loss formula at every boundary while it is on, else the rough interface
// attached to the layer below the boundary q of a run that starts at index_1.
boundary_factors scattering_correction(const flattened_stack& stack, int32_t index_1, int32_t q, float wavenumber)
{
    if (stack.use_scattering_loss_formula) {
        // The height of this boundary above the first boundary of the run, in nm.
        const float height = height_of(stack, q) - height_of(stack, index_1 + 1);
        const std::array<float, 6>& c = stack.scattering_loss_parameter_value;
        const auto value = static_cast<double>(function_call_complete(stack.scattering_loss_formula, wavenumber, 0,
                                                                      height * 1e7L, 0, 0, 0, 0, c[0], c[1], c[2],
                                                                      c[3], c[4], c[5]));
        return {value, value};
    }
    const flattened_layer& below = stack.layers[static_cast<size_t>(q - 1)];
    if (below.has_rough_interface)
        return {below.rho_correction, below.tau_correction};
    return {};
}

// Boundary coefficients and phase factors of the run index_1 .. index_2 into the workspace.
void prepare_run(flattened_stack& stack, int32_t index_1, int32_t index_2, uint8_t polarization, float wavenumber)
{
    coherent_workspace& w = stack.workspace;
    w.reserve_for(stack.layers.size());
    for (int32_t j = index_1; j <= index_2; ++j) {
        const flattened_layer& layer = stack.layers[static_cast<size_t>(j)];
        w.admittance[static_cast<size_t>(j)] =
            polarization == 0 ? layer.n_gen_c : guarded_quotient(layer.epsilon_c, layer.n_gen_c);
    }
    for (int32_t q = index_1 + 1; q <= index_2; ++q) {
        const auto i = static_cast<size_t>(q);
        const Tcomplex rho = boundary_reflection(w.admittance[i - 1], w.admittance[i]);
        const boundary_factors f = scattering_correction(stack, index_1, q, wavenumber);
        w.rho[i] = rho * f.reflection;
        w.tau[i] = (1.0 + rho) * f.transmission;
        w.tau_back[i] = (1.0 - rho) * f.transmission;
        w.tau_product[i] = product(w.tau[i], w.tau_back[i]);
    }
    const double phase_per_thickness = 2 * std::numbers::pi * static_cast<double>(wavenumber);
    for (int32_t q = index_1 + 1; q < index_2; ++q) {
        const auto i = static_cast<size_t>(q);
        const flattened_layer& film = stack.layers[i];
        w.phase[i] = phase_factor(phase_per_thickness * static_cast<double>(film.thickness) * film.n_gen_c);
        w.phase_2[i] = product(w.phase[i], w.phase[i]);
    }
}

struct amplitudes {
    Tcomplex refl;
    Tcomplex trans;
};

// Light from below: the part above boundary q + 1 gets boundary q and the film q between them.
inline void add_boundary_below(const coherent_workspace& w, size_t q, amplitudes& a)
{
    const Tcomplex round_trip = product(a.refl, w.phase_2[q]);
    Tcomplex reflected = product(w.tau_product[q], round_trip);
    Tcomplex transmitted = product(product(w.tau[q], w.phase[q]), a.trans);
    divide_both(reflected, transmitted, 1.0 + product(w.rho[q], round_trip));
    a.refl = w.rho[q] + reflected;
    a.trans = transmitted;
}

// Light from above: the part below boundary q - 1 gets boundary q and the film q - 1 between them.
inline void add_boundary_above(const coherent_workspace& w, size_t q, amplitudes& a)
{
    const size_t film = q - 1;
    const Tcomplex round_trip = product(a.refl, w.phase_2[film]);
    Tcomplex reflected = product(w.tau_product[q], round_trip);
    Tcomplex transmitted = product(product(w.tau_back[q], w.phase[film]), a.trans);
    divide_both(reflected, transmitted, 1.0 - product(w.rho[q], round_trip));
    a.refl = -w.rho[q] + reflected;
    a.trans = transmitted;
}

// Light from index_1 travelling up, starting at the top boundary of the run.
amplitudes run_upward(const coherent_workspace& w, int32_t index_1, int32_t index_2)
{
    const auto top = static_cast<size_t>(index_2);
    amplitudes a{w.rho[top], w.tau[top]};
    for (size_t q = top - 1; q > static_cast<size_t>(index_1); --q)
        add_boundary_below(w, q, a);
    return a;
}

// Light from index_2 travelling down, starting at the bottom boundary of the run.
amplitudes run_downward(const coherent_workspace& w, int32_t index_1, int32_t index_2)
{
    const auto bottom = static_cast<size_t>(index_1) + 1;
    amplitudes a{-w.rho[bottom], w.tau_back[bottom]};
    for (size_t q = bottom + 1; q <= static_cast<size_t>(index_2); ++q)
        add_boundary_above(w, q, a);
    return a;
}

// Both directions in one loop: the two recursions are independent and overlap in the processor.
void run_both_ways(const coherent_workspace& w, int32_t index_1, int32_t index_2, amplitudes& up, amplitudes& down)
{
    const auto bottom = static_cast<size_t>(index_1) + 1;
    const auto top = static_cast<size_t>(index_2);
    up = {w.rho[top], w.tau[top]};
    down = {-w.rho[bottom], w.tau_back[bottom]};
    for (size_t k = 1; k < top - bottom + 1; ++k) {
        add_boundary_below(w, top - k, up);
        add_boundary_above(w, bottom + k, down);
    }
}

double corrected(double transmittance, double correction)
{
    return correction == 0 ? 0 : transmittance / correction;
}

// A measured plate or coating: its measured spectra in place of a computation.
void handle_measured_data(const flattened_stack& stack, an_interface& group, uint8_t polarization, float angle)
{
    const int32_t entry_index = group.layer_index_top + 1;
    if (entry_index > stack.last_index())
        return;
    const flattened_layer& entry = stack.layers[static_cast<size_t>(entry_index)];
    const bool inverted = entry.type_id == layer_type::inverted_measured_coating;
    const bool top_side_down = inverted != entry.flipped;
    group.intensity_refl_top = top_side_down ? entry.measured_reflectance_top : entry.measured_reflectance_bottom;
    group.intensity_refl_bottom = top_side_down ? entry.measured_reflectance_bottom : entry.measured_reflectance_top;
    // Each transmittance loses the admittance factor of its own direction of light, which the
    // combination applies once for the whole stack.
    const int32_t lower = group.layer_index_top;
    const int32_t upper = group.layer_index_bottom;
    const bool from_top = angle <= 90;
    const double transmittance = entry.measured_transmittance;
    group.intensity_trans_bottom = corrected(
        transmittance,
        q_correction_transmittance_2(stack, from_top ? lower : upper, from_top ? upper : lower, polarization, angle));
    group.intensity_trans_top = corrected(
        transmittance,
        q_correction_transmittance_2(stack, from_top ? upper : lower, from_top ? lower : upper, polarization, angle));
}

// The multiple reflections inside an incoherent layer form no convergent series when it is
// lossless and both its neighbours reflect everything (or, behind an evanescent medium, report more
// than everything): no light comes back from beyond the layer, and none passes.
void no_return(float& r, float& t, double group_reflectance)
{
    r = static_cast<float>(group_reflectance);
    t = 0;
}

// R and T for polarization 0 or 1.
void single_channel(flattened_stack& stack, float wavenumber, float angle, uint8_t polarization, float& refl,
                    float& trans)
{
    if (stack.layers.size() < 2 || stack.interface_list.size() != stack.space_list.size() + 1) {
        refl = 0;
        trans = 0;
        return;
    }
    compute_generalized_refractive_index_values(stack, angle);
    for (an_interface& group : stack.interface_list)
        compute_refl_trans(stack, group, polarization, wavenumber, angle);
    for (a_space& space : stack.space_list)
        compute_numbers(stack, space, wavenumber);

    const size_t spaces = stack.space_list.size();
    float r;
    float t;
    if (angle > 90) {
        const an_interface& farthest = stack.interface_list.back();
        r = static_cast<float>(farthest.intensity_refl_top);
        t = static_cast<float>(farthest.intensity_trans_top);
        for (size_t k = 1; k <= spaces; ++k) {
            a_space& space = stack.space_list[spaces - k];
            const an_interface& group = stack.interface_list[spaces - k];
            const double inner = space.internal_transmittance;
            space.r_total_top = r;
            const double l = 1 - inner * inner * r * group.intensity_refl_bottom;
            if (!(l > 0)) {
                no_return(r, t, group.intensity_refl_top);
                continue;
            }
            t = static_cast<float>(t * inner * group.intensity_trans_top / l);
            r = static_cast<float>(inner * inner * group.intensity_trans_top * group.intensity_trans_bottom * r / l
                                   + group.intensity_refl_top);
        }
    } else {
        const an_interface& farthest = stack.interface_list.front();
        r = static_cast<float>(farthest.intensity_refl_bottom);
        t = static_cast<float>(farthest.intensity_trans_bottom);
        for (size_t k = 1; k <= spaces; ++k) {
            a_space& space = stack.space_list[k - 1];
            const an_interface& group = stack.interface_list[k];
            const double inner = space.internal_transmittance;
            space.r_total_bottom = r;
            const double l = 1 - inner * inner * r * group.intensity_refl_top;
            if (!(l > 0)) {
                no_return(r, t, group.intensity_refl_bottom);
                continue;
            }
            t = static_cast<float>(t * inner * group.intensity_trans_bottom / l);
            r = static_cast<float>(inner * inner * group.intensity_trans_top * group.intensity_trans_bottom * r / l
                                   + group.intensity_refl_bottom);
        }
    }
    refl = r;
    trans = static_cast<float>(t * q_correction_transmittance_2(stack, 0, stack.last_index(), polarization, angle));
}

}  // namespace

int32_t compute_r_t(flattened_stack& stack, float wavenumber, float incidence_angle, uint8_t polarization,
                    float& refl, float& trans)
{
    if (polarization == 0 || polarization == 1) {
        single_channel(stack, wavenumber, incidence_angle, polarization, refl, trans);
        return 0;
    }
    float refl_s;
    float trans_s;
    float refl_p;
    float trans_p;
    single_channel(stack, wavenumber, incidence_angle, 0, refl_s, trans_s);
    single_channel(stack, wavenumber, incidence_angle, 1, refl_p, trans_p);
    refl = static_cast<float>((static_cast<double>(refl_s) + refl_p) / 2);
    trans = static_cast<float>((static_cast<double>(trans_s) + trans_p) / 2);
    return 0;
}

void compute_generalized_refractive_index_values(flattened_stack& stack, float angle_of_incidence)
{
    if (stack.layers.empty())
        return;
    const flattened_layer& incidence = angle_of_incidence > 90 ? stack.layers.front() : stack.layers.back();
    // The real refractive index as the material gives it, a single.
    const Tcomplex incidence_epsilon{incidence.re_epsilon, incidence.im_epsilon};
    const auto n0 = static_cast<float>(root_with_positive_imaginary_part(incidence_epsilon).real());
    const double tangential = n0 * std::sin(angle_of_incidence * radians_per_degree);
    const double s = tangential * tangential;
    for (flattened_layer& layer : stack.layers) {
        layer.epsilon_c = {layer.re_epsilon, layer.im_epsilon};
        layer.n_gen_c = root_with_positive_imaginary_part(layer.epsilon_c - s);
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
    prepare_run(stack, index_1, index_2, polarization, wavenumber);
    const amplitudes a = reverse ? run_downward(stack.workspace, index_1, index_2)
                                 : run_upward(stack.workspace, index_1, index_2);
    refl = a.refl;
    trans = a.trans;
}

double q_correction_transmittance_2(const flattened_stack& stack, int32_t index_1, int32_t index_2,
                                    uint8_t polarization, float angle)
{
    if (index_1 < 0 || index_2 < 0 || index_1 > stack.last_index() || index_2 > stack.last_index())
        return 0;
    const double theta = angle * radians_per_degree;
    const double c = std::cos(theta);
    const bool from_index_1 = angle > 90;
    const flattened_layer& incidence = stack.layers[static_cast<size_t>(from_index_1 ? index_1 : index_2)];
    const flattened_layer& exit = stack.layers[static_cast<size_t>(from_index_1 ? index_2 : index_1)];
    const double n = root_with_positive_imaginary_part(incidence.epsilon_c).real();
    const double f = exit.n_gen_c.real();
    const double e = from_index_1 ? -c * n : c * n;
    if (polarization == 0)
        return e <= 1e-10 ? 0 : f / e;
    if (polarization == 1) {
        if (f <= 1e-10 || e <= 1e-10)
            return 0;
        const double tangential = std::sin(theta) * n;
        return e * (f * f + tangential * tangential) / f / (n * n);
    }
    return 0;
}

void compute_refl_trans(flattened_stack& stack, an_interface& group, uint8_t polarization, float wavenumber,
                        float angle)
{
    if (group.is_measured) {
        handle_measured_data(stack, group, polarization, angle);
        return;
    }
    const int32_t lower = group.layer_index_top;
    const int32_t upper = group.layer_index_bottom;
    if (valid_run(stack, lower, upper)) {
        prepare_run(stack, lower, upper, polarization, wavenumber);
        amplitudes up;
        amplitudes down;
        run_both_ways(stack.workspace, lower, upper, up, down);
        group.ampl_refl_top = up.refl;
        group.ampl_trans_top = up.trans;
        group.ampl_refl_bottom = down.refl;
        group.ampl_trans_bottom = down.trans;
    } else {
        group.ampl_refl_bottom = group.ampl_refl_top = {0, 0};
        group.ampl_trans_bottom = group.ampl_trans_top = {1, 0};
    }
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
    const double t = std::exp(-4 * std::numbers::pi * static_cast<double>(wavenumber) * layer.n_gen_c.imag()
                              * static_cast<double>(layer.thickness));
    space.internal_transmittance =
        layer.type_id == layer_type::screen_print ? layer.area_fraction * t + (1 - layer.area_fraction) : t;
}
