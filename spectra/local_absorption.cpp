/*
 * Drives the stack's own optical computation once per spectral point and turns what it leaves
 * behind into absorption values on the depth grid. recalc flattens the stack, then depth_values
 * runs the computation and asks local_value for each depth. There the index functions decide
 * whether the depth lies in an incoherent layer, where two intensities are added, or elsewhere,
 * where waves_at supplies complex waves that interfere. These results live in the flattened stack
 * of layer_stack, so local_value and waves_at must be called with the wavenumber computed last.
 */
#include "spectra/local_absorption.h"

#include "layers/compute_r_t.h"
#include "layers/layer_controller.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"
#include "objects/type_name.h"

#include <cmath>
#include <numbers>

namespace {
namespace local_absorption_unit {

// The real part of q turns the phase and a positive imaginary part damps the wave by exp(-k0 *
// distance * Im q). A negative distance goes back against the wave, which then grows.
Tcomplex advance(double k0, Tcomplex q, double distance)
{
    return std::exp(Tcomplex(0, 1) * (k0 * distance) * q);
}

}  // namespace local_absorption_unit
}  // namespace

TLocal_absorption::TLocal_absorption(QWidget* owner) : TAbsorption_distribution(owner)
{
    type_spec = type_name(QStringLiteral("Local absorption"));
    required_object_generation = 2.97f;
}

const flattened_stack& TLocal_absorption::stack() const
{
    return layer_stack->simple_layer_list;
}

// Adds up the thicknesses from the bottom until the sum reaches z. With layers 1 and 2 of
// thickness 2 and 3 and the top halfspace as 3, z = 2 gives 1, z = 2.5 gives 2, z = 5 gives 2 and
// z = 5.1 gives 3. The final maximum keeps a negative last index from being returned.
int32_t TLocal_absorption::calc_index_of_layer(double z)
{
    if (!layer_stack || z < 0)
        return 0;
    const flattened_stack& list = stack();
    const int32_t last = list.last_index();
    double height = 0;
    for (int32_t j = 1; j < last; ++j) {
        height += double(list.layers[size_t(j)].thickness);
        if (height >= z)
            return j;
    }
    return std::max(last, 0);
}

int32_t TLocal_absorption::calc_index_of_space(double z)
{
    if (!layer_stack || z < 0)
        return -1;
    const flattened_stack& list = stack();
    for (size_t k = 0; k < list.space_list.size(); ++k) {
        const a_space& space = list.space_list[k];
        // position_top_in_stack serves as the lower boundary here. The interval includes it and
        // excludes the upper one, the reverse of calc_index_of_layer, so a depth exactly on top of
        // a space can give -1 although its layer is incoherent.
        const double bottom = space.position_top_in_stack;
        if (bottom <= z && z < bottom + double(list.layers[size_t(space.layer_index)].thickness))
            return int32_t(k);
    }
    return -1;
}

int32_t TLocal_absorption::calc_index_of_interface(double z)
{
    if (!layer_stack)
        return -1;
    const int32_t j = calc_index_of_layer(z);
    const std::vector<an_interface>& groups = stack().interface_list;
    for (size_t g = 0; g < groups.size(); ++g)
        if (groups[g].layer_index_top <= j && j <= groups[g].layer_index_bottom)
            return int32_t(g);
    return -1;
}

int32_t TLocal_absorption::space_of_layer(int32_t layer) const
{
    const std::vector<a_space>& spaces = stack().space_list;
    for (size_t k = 0; k < spaces.size(); ++k)
        if (spaces[k].layer_index == layer)
            return int32_t(k);
    return -1;
}

TLocal_absorption::local_waves TLocal_absorption::waves_at(int32_t layer, double z, double wavenumber) const
{
    using namespace local_absorption_unit;
    const flattened_stack& list = stack();
    const partial_waves& w = list.waves;
    const auto j = size_t(layer);
    const int32_t last = list.last_index();
    const double k0 = 2 * std::numbers::pi * wavenumber;
    const Tcomplex q = list.layers[j].n_gen_c;
    local_waves waves;
    if (layer == 0) {
        // Depths here are negative, so -z is the distance below the boundary. Light from the top
        // leaves one outgoing wave; light from the bottom has the incident wave, stepped back by
        // z, and the reflected one.
        waves.single_wave = !from_bottom();
        waves.e1 = advance(k0, q, from_bottom() ? z : -z) * w.wave_inc[0];
        if (from_bottom())
            waves.e2 = advance(k0, q, -z) * w.wave_ainc[0];
        return waves;
    }
    if (layer == last) {
        const double u = z - double(list.bottom_position[j]);
        waves.single_wave = from_bottom();
        waves.e1 = advance(k0, q, from_bottom() ? u : -u) * w.wave_inc[j];
        if (!from_bottom())
            waves.e2 = advance(k0, q, u) * w.wave_ainc[j];
        return waves;
    }
    // u and v are the distances to the lower and upper boundary. With thickness 5 and u = 2, light
    // from the top advances e1 by v = 3 and e2 by u = 2; the reverse waves swap the two distances
    // because they start from the opposite sides.
    const double u = z - double(list.bottom_position[j]);
    const double v = double(list.layers[j].thickness) - u;
    const double toward = from_bottom() ? u : v;  // distance travelled by the wave away from the incidence side
    const double back = from_bottom() ? v : u;
    waves.e1 = advance(k0, q, toward) * w.wave_inc[j];
    waves.e2 = advance(k0, q, back) * w.wave_ainc[j];
    waves.r1 = advance(k0, q, back) * w.wave_inc_reverse[j];
    waves.r2 = advance(k0, q, toward) * w.wave_ainc_reverse[j];
    return waves;
}

bool TLocal_absorption::local_value(int32_t layer, double z, double wavenumber, float& value)
{
    const flattened_stack& list = stack();
    const int32_t last = list.last_index();
    const auto j = size_t(layer);
    // Absorption coefficient of the intensity per cm. It is twice the damping of the amplitude in
    // advance, since intensity goes with the amplitude squared.
    const double a = 4 * std::numbers::pi * wavenumber * list.layers[j].n_gen_c.imag();
    const uint8_t pol = uint8_t(computed_polarization());
    const auto correction = [&](int32_t from, int32_t to) {
        return q_correction_transmittance_2(list, from, to, pol, angle);
    };
    const std::vector<a_space>& spaces = list.space_list;
    const auto spaces_count = int32_t(spaces.size());
    // What enters a group from the space k below or above it, and what comes back from there.
    const auto w = [&](int32_t k) {
        return spaces[size_t(k)].s_inc_q_correction * spaces[size_t(k)].internal_transmittance;
    };
    const auto w_back = [&](int32_t k) {
        return spaces[size_t(k)].s_ainc_q_correction * spaces[size_t(k)].internal_transmittance;
    };
    const auto space_layer = [&](int32_t k) { return spaces[size_t(k)].layer_index; };
    double result = 0;
    if (const int32_t own_space = space_of_layer(layer); own_space >= 0) {
        const int32_t k = calc_index_of_space(z);
        if (k < 0)
            return false;
        const a_space& space = spaces[size_t(k)];
        const double h = space.position_top_in_stack + double(list.layers[j].thickness) - z;
        const double e = z - space.position_top_in_stack;
        // The intensity damped with h starts at the upper boundary and runs down, the one damped
        // with e starts at the lower boundary and runs up. The incidence side decides which of the
        // two stored intensities is which.
        const double forward = from_bottom() ? space.s_ainc_q_correction : space.s_inc_q_correction;
        const double backward = from_bottom() ? space.s_inc_q_correction : space.s_ainc_q_correction;
        result = a * (std::exp(-a * h) * forward + std::exp(-a * e) * backward);
    } else {
        const local_waves waves = waves_at(layer, z, wavenumber);
        const double both = std::norm(waves.e1 + waves.e2);
        if (layer == 0) {
            result = from_bottom() ? both * a : std::norm(waves.e1) * (spaces_count == 0 ? 1.0 : w(0)) * a;
        } else if (layer == last) {
            result = !from_bottom() ? both * a
                                    : std::norm(waves.e1) * (spaces_count == 0 ? 1.0 : w(spaces_count - 1)) * a *
                                          correction(last, last);
        } else {
            // Group g has space g - 1 below it and space g above. With two spaces and light from
            // the bottom, group 1 is weighted by w(0) and its reverse waves by w_back(1); group 0
            // is reached straight from the halfspace, and group 2 has no space above to send light
            // back. The bounds test must precede w_back, which indexes the spaces.
            const int32_t g = calc_index_of_interface(z);
            if (g < 0)
                return false;
            const double reverse = std::norm(waves.r1 + waves.r2);
            if (from_bottom()) {
                const double entering =
                    g == 0 ? correction(0, layer) : w(g - 1) * correction(space_layer(g - 1), layer);
                result = both * a * entering;
                if (g < spaces_count && w_back(g) > 0)
                    result += reverse * w_back(g) * a * correction(space_layer(g), layer);
            } else {
                const double entering =
                    g == spaces_count ? correction(layer, last) : w(g) * correction(layer, space_layer(g));
                result = both * a * entering;
                if (g >= 1 && w_back(g - 1) > 0)
                    result += reverse * w_back(g - 1) * a * correction(layer, space_layer(g - 1));
            }
        }
    }
    // From per cm to per micron: 100 per cm becomes 0.01.
    value = float(result / 1e4);
    return true;
}

void TLocal_absorption::depth_values(float wavenumber, std::span<float> values)
{
    const uint8_t pol = uint8_t(computed_polarization());
    // The order matters: the stack is prepared for this wavenumber before anything is computed,
    // and intensities and waves must be there before the loop reads them. Reflectance and
    // transmittance themselves are not used here.
    layer_stack->prepare_wavenumber_new(wavenumber, angle);
    float reflectance = 0;
    float transmittance = 0;
    layer_stack->compute_r_t(wavenumber, angle, pol, reflectance, transmittance);
    layer_stack->compute_intensity_flow(angle, pol);
    layer_stack->compute_waves(pol, wavenumber, angle);
    // The smaller of the two sizes limits the loop, so a short span is not overrun and a negative
    // no_points gives no pass.
    const auto n = int32_t(std::min(values.size(), size_t(std::max(no_points, 0))));
    for (int32_t i = 0; i < n; ++i) {
        const double z = depth(i);
        float value = 0;
        if (local_value(calc_index_of_layer(z), z, wavenumber, value))
            values[size_t(i)] = value;
    }
}

void TLocal_absorption::recalc()
{
    if (!layer_stack || !layer_stack->prepare_layer_list_new())
        return;
    begin_report();
    clearlist();
    controls_to_parameters();
    parameters_to_controls();
    y_data.resize(size_t(no_points));
    for (int32_t c = 0; c < spec_points; ++c) {
        const float x = spectral_position(c);
        depth_values(float(convert_to_wn(x, uint8_t(spec_unit))), y_data);
        file_position(c, x);
    }
    const flattened_stack& list = stack();
    // Running sums in microns, with 0 for the bottom halfspace; entry q is the upper boundary of
    // layer q. Layers of 1e-5 and 3e-5 cm give 0, 0.1 and 0.4.
    interface_positions.assign(list.layers.size(), 0.0f);
    for (size_t q = 1; q < list.layers.size(); ++q)
        interface_positions[q] = interface_positions[q - 1] + list.layers[q].thickness * 1e4f;
    finish_series();
}
