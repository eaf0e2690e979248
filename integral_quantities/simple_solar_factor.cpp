/*
 * Weights the stack's reflectance and transmittance with the solar table and adds the share of the
 * absorbed heat that reaches the room. The full stack gives tau; with one gas layer the flattened
 * list is then cut twice, once for the pane facing the light and once for the pane behind it.
 * Because a cut destroys the list, it is rebuilt in between. The spectral values of the first part
 * are kept in arrays until the second part is available to combine with them.
 */
#include "integral_quantities/simple_solar_factor.h"

#include "foundation/byte_stream.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <array>

namespace {
namespace simple_solar_factor_unit {

constexpr long double coefficients_above = 3.0L;

using point_values = std::array<float, color_factors::din67507_points>;

// R and T of the stack's flattened list at the wavenumber, light from the top.
void r_t(Tlayer_controller& stack, float wavenumber, float& refl, float& trans)
{
    stack.prepare_wavenumber(wavenumber, 0.0f);
    stack.basic_multilayer_calculation(wavenumber, 0.0f, 0, refl, trans);
}

// Removes flattened layers at the position (1: above the bottom halfspace; otherwise below the top
// halfspace) until a gas layer has gone.
void cut_at_gas_layer(flattened_stack& list, bool from_the_bottom)
{
    // Erasing shifts the list, so the same position names the next neighbour in each round, and
    // the size test protects the two halfspaces. From bottom, P1, gas, P2, top, a cut from the
    // bottom leaves bottom, P2, top; one from the top leaves bottom, P1, top.
    while (list.layers.size() > 2) {
        const auto position = from_the_bottom ? list.layers.begin() + 1 : list.layers.end() - 2;
        simple_layer* entry = position->entry;
        list.layers.erase(position);
        if (entry && entry->is_gas_layer())
            return;
    }
}

}  // namespace simple_solar_factor_unit
}  // namespace

g::g()
{
    type_spec.assign(QStringLiteral("g"));
}

void g::compute()
{
    using namespace simple_solar_factor_unit;
    valid_result = false;
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    // The comparisons are written positively and negated as a whole, so that a NaN coefficient is
    // rejected too.
    if (!spectrum || !spectrum->layer_stack || !(delta > 0.0f && hi > 0.0f && he > 0.0f)
        || !require_table(weighting_table::solar_din67507))
        return;
    const color_factors& tables = *the_color_factors;
    Tlayer_controller& stack = *spectrum->layer_stack;
    const auto rebuild = [&stack] { return !configuration_still_ok || stack.prepare_layer_list(true); };
    stack.flip_stack = false;
    if (!rebuild() || stack.simple_layer_list.layers.size() < 2)
        return;
    float tau = 0.0f;
    float rho = 0.0f;
    for (int32_t i = 0; i < color_factors::din67507_points; ++i) {
        float refl = 0.0f;
        float trans = 0.0f;
        r_t(stack, tables.s_wavenumber_67507[size_t(i)], refl, trans);
        tau += tables.sol_67507[size_t(i)] * trans;
        rho += tables.sol_67507[size_t(i)] * refl;
    }
    // The sums are not divided by a total weight, so this balance relies on table weights that add
    // up to one.
    const float absorptance = 1.0f - rho - tau;
    flattened_stack& list = stack.simple_layer_list;
    int32_t gas_layers = 0;
    for (int32_t i = 1; i < list.last_index(); ++i)
        if (simple_layer* entry = list.layers[size_t(i)].entry; entry && entry->is_gas_layer())
            ++gas_layers;
    // 8/31 is 8 / (8 + 23), the inward share for films of 8 and 23. With tau 0.8 and absorptance
    // 0.1 the result is 0.826.
    if (gas_layers == 0) {
        thevalue = tau + absorptance * 8.0f / 31.0f;
        valid_result = true;
        return;
    }
    if (gas_layers > 1) {
        thevalue = 0.0f;
        return;
    }
    point_values r_a{};
    point_values t_a{};
    point_values r_a_back{};
    cut_at_gas_layer(list, true);
    for (size_t i = 0; i < r_a.size(); ++i) {
        const float wavenumber = tables.s_wavenumber_67507[i];
        r_t(stack, wavenumber, r_a[i], t_a[i]);
        float trans_back = 0.0f;
        // Light from the top of the flipped list gives the reflectance of the pane's gap side. The
        // second flip restores the order for the next wavenumber.
        stack.flip_simple_layer_stack();
        r_t(stack, wavenumber, r_a_back[i], trans_back);
        stack.flip_simple_layer_stack();
    }
    // The first cut removed the lower pane, so the whole list is needed again before the upper one
    // can be cut away.
    if (!rebuild())
        return;
    cut_at_gas_layer(list, false);
    float alpha_1 = 0.0f;
    float alpha_2 = 0.0f;
    for (size_t i = 0; i < r_a.size(); ++i) {
        float r_b = 0.0f;
        float t_b = 0.0f;
        r_t(stack, tables.s_wavenumber_67507[i], r_b, t_b);
        const float w = tables.sol_67507[i];
        // The factor sums the repeated reflections between the panes as a geometric series: with
        // both reflectances 0.1 it is 1 / 0.99 = 1.0101.
        const float f = 1.0f / (1.0f - r_a_back[i] * r_b);
        // The outer pane absorbs from the incoming light and again from what the inner pane throws
        // back onto its gap side.
        alpha_1 += w * ((1.0f - r_a[i] - t_a[i]) + (1.0f - r_a_back[i] - t_a[i]) * t_a[i] * r_b * f);
        alpha_2 += w * (1.0f - r_b - t_b) * t_a[i] * f;
    }
    // Heat from either pane is weighted by the thermal resistance between it and the outside. With
    // alpha_1 0.1, alpha_2 0.05, delta 1, hi 8 and he 23 this is (0.15 / 23 + 0.05) / 1.1685 =
    // 0.048.
    const float qi = ((alpha_1 + alpha_2) / he + alpha_2 / delta) / (1.0f / delta + 1.0f / hi + 1.0f / he);
    thevalue = tau + qi;
    valid_result = true;
}

void g::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    for (;;) {
        QString text = single_to_string(delta, 8, 4);
        dialogs().input_box(QStringLiteral("Thermal conductance"), QStringLiteral("Enter thermal conductance Delta:"),
                            text);
        float typed = 0.0f;
        if (number_from_string(text.trimmed(), typed)) {
            delta = typed;
            return;
        }
    }
}

void g::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    write_single(stream, delta);
    // Streams up to this generation hold delta alone. The loader makes the same test and reads
    // nothing more from them, which keeps the stream position right for what follows.
    if (generation_above(program_object_version, simple_solar_factor_unit::coefficients_above)) {
        write_single(stream, hi);
        write_single(stream, he);
    }
}

void g::load_config(QIODevice& stream)
{
    integral_quantity::load_config(stream);
    delta = read_single(stream);
    const bool stored = generation_above(file_object_version, simple_solar_factor_unit::coefficients_above);
    hi = stored ? read_single(stream) : 8.0f;
    he = stored ? read_single(stream) : 23.0f;
}
