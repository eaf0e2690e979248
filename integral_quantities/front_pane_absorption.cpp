#include "integral_quantities/front_pane_absorption.h"

#include "integral_quantities/u_value.h"
#include "layers/layer_controller.h"
#include "objects/fields/color_factors.h"
#include "objects/model_flags.h"
#include "spectra/spectrum_simulation.h"

#include <array>

front_pane_absorption::front_pane_absorption()
{
    type_spec.assign(QStringLiteral("Front pane absorption"));
}

void front_pane_absorption::compute()
{
    valid_result = false;
    auto* spectrum = dynamic_cast<TSpectrum_simulation*>(the_spectrum_object.get());
    if (!spectrum || !spectrum->layer_stack || !require_table(weighting_table::solar_din67507))
        return;
    const color_factors& tables = *the_color_factors;
    Tlayer_controller& stack = *spectrum->layer_stack;
    stack.prepare_layer_list_new();
    const flattened_stack& list = stack.simple_layer_list;
    // The topmost gas gap: the incoherent layer of the highest index that holds a gas.
    int32_t gap = -1;
    for (auto g = int32_t(list.space_list.size()) - 1; g >= 0 && gap < 0; --g) {
        simple_layer* layer = list.layers[size_t(list.space_list[size_t(g)].layer_index)].entry;
        if (layer && layer->is_gas_layer())
            gap = g;
    }
    stack.flip_stack = false;
    stack.prepare_layer_list_new();
    if (!glazing_flattened(stack))
        return;
    const auto last_group = int32_t(list.interface_list.size()) - 1;
    float value = 0.0f;
    for (size_t i = 0; i < tables.s_wavenumber_67507.size(); ++i) {
        const float wavenumber = tables.s_wavenumber_67507[i];
        stack.prepare_wavenumber_new(wavenumber, 0.0f);
        float refl = 0.0f;
        float trans = 0.0f;
        stack.compute_r_t(wavenumber, 0.0f, 0, refl, trans);
        // Below the gap seen from the gap (q), the front part seen from the gap (its reflectance u)
        // and through it (p).
        float q = 0.0f;
        float p = trans;
        float u = 0.0f;
        if (gap >= 0) {
            float unused = 0.0f;
            stack.compute_partial_r_t(0, gap, wavenumber, 0.0f, 0, q, unused);
            stack.compute_partial_r_t(gap + 1, last_group, wavenumber, 180.0f, 0, u, p);
        }
        value += tables.sol_67507[i] * (1.0f - refl - (1.0f - q) * p / (1.0f - u * q));
    }
    thevalue = value;
    valid_result = true;
}
