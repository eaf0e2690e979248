/*
 * Computes the simulated pair of an ellipsometry spectrum as a weighted sum over the layer stacks
 * of a list. recalc zeroes both result arrays, then add_entry makes each entry's stack the current
 * one and adds its weighted pair to y_data and delta_sim point by point. Smoothing and deviation
 * follow, since they need the finished sums.
 */
#include "spectra/ellipsometry_layer_average.h"

#include "layers/layer_controller.h"
#include "objects/model_flags.h"

#include <algorithm>
#include <cmath>
#include <numbers>

TEllipsometry_layer_average::TEllipsometry_layer_average(QWidget* owner)
    : stack_weighted(owner, QStringLiteral("Ellipsometry stack average"), QStringLiteral(": layer stacks"))
{
}

void TEllipsometry_layer_average::recalc()
{
    const size_t n = size_t(std::max(no_points, 0));
    y_data.assign(n, 0.0f);
    delta_sim.assign(n, 0.0f);
    update_angles();
    for (const tlayer_entry& entry : the_layer_list->entries)
        add_entry(entry);
    do_resolution_smoothing();
    compute_ellipsometric_deviation();
    data_changed = true;
    if (spectrum_type <= sin_2psi_cos_sin_delta)
        set_ellipsometry_axis_texts();
    release_focus();
}

void TEllipsometry_layer_average::add_entry(const tlayer_entry& entry)
{
    constexpr float radians_per_degree = std::numbers::pi_v<float> / 180.0f;
    if (!entry.the_layer_stack)
        return;
    layer_stack = entry.the_layer_stack;
    layer_stack->flip_stack = flip_stack;
    if (!configuration_still_ok || !older_flattening_ready())
        return;
    parse_ellipsometry_formulas();
    const float weight = entry.weight;
    for (size_t i = 0; i < y_data.size(); ++i) {
        const float wn = wavenumber_from_point(int32_t(i));
        float t = 0.0f, c = 0.0f, s = 0.0f;
        stack_ellipse(*layer_stack, wn, t, c, s);
        float a = t;
        float b = c;
        // psi_delta_degrees replaces a and b by angles in degrees, so type 2 first goes back to
        // radians: Psi 45 and Delta 60 give sin 2Psi = 1 and the pair 0.5 and 0.866.
        if (spectrum_type == psi_delta || spectrum_type == sin_2psi_cos_sin_delta) {
            psi_delta_degrees(t, c, s, a, b);
            if (spectrum_type == sin_2psi_cos_sin_delta) {
                const float sin_2psi = std::sin(2.0f * a * radians_per_degree);
                const float delta = b * radians_per_degree;
                a = sin_2psi * std::cos(delta);
                b = sin_2psi * std::sin(delta);
            }
        }
        apply_formula_pair(wn, a, b);
        y_data[i] += weight * a;
        delta_sim[i] += weight * b;
    }
}
