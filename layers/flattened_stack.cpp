#include "layers/flattened_stack.h"

#include "foundation/message_board.h"

void coherent_workspace::reserve_for(size_t layers)
{
    if (admittance.size() >= layers)
        return;
    admittance.resize(layers);
    number_array.resize(layers);
    for (size_t p = 0; p < 2; ++p) {
        boundary_rho[p].resize(layers);
        boundary_tau[p].resize(layers);
    }
    phase.resize(layers);
    phase_2.resize(layers);
    reflection_factor.resize(layers);
    transmission_factor.resize(layers);
}

void spectral_layer_values::resize(size_t layers, size_t points)
{
    wavenumbers.resize(points);
    for (std::vector<float>* values : {&re_epsilon, &im_epsilon, &rho_correction, &tau_correction,
                                       &measured_transmittance, &measured_reflectance_top,
                                       &measured_reflectance_bottom, &re_epsilon2, &im_epsilon2, &km_absorption,
                                       &km_scattering})
        values->resize(layers * points);
    dielectric_functions_only = false;
    constancy.assign(layers, row_constancy::unknown);
}

void spectral_layer_values::resize_dielectric_functions(size_t layers, size_t points)
{
    wavenumbers.resize(points);
    re_epsilon.resize(layers * points);
    im_epsilon.resize(layers * points);
    for (std::vector<float>* values : {&rho_correction, &tau_correction, &measured_transmittance,
                                       &measured_reflectance_top, &measured_reflectance_bottom, &re_epsilon2,
                                       &im_epsilon2, &km_absorption, &km_scattering})
        values->clear();
    dielectric_functions_only = true;
    constancy.assign(layers, row_constancy::unknown);
}

grouping_result form_groups_and_spaces(flattened_stack& stack)
{
    grouping_result found;
    stack.interface_list.clear();
    stack.space_list.clear();
    stack.no_incoherent_layers = 0;
    stack.no_var_thick_layers = 0;
    stack.limits_reported = 0;
    stack.bottom_position.resize(stack.layers.size(), 0.0f);
    stack.workspace.reserve_for(stack.layers.size());
    stack.interface_list.push_back(an_interface{});

    float height = 0;
    for (int32_t index = 0; index <= stack.last_index(); ++index) {
        const flattened_layer& layer = stack.layers[static_cast<size_t>(index)];
        float& bottom = stack.bottom_position[static_cast<size_t>(index)];
        an_interface& group = stack.interface_list.back();
        const bool simple_or_scattering =
            layer.type_id == layer_type::simple_layer || layer.type_id == layer_type::scattering_layer;
        const bool incoherent = (simple_or_scattering && !layer.coherent) || layer.type_id == layer_type::thick_layer
                                || layer.type_id == layer_type::screen_print;
        if ((simple_or_scattering && layer.coherent) || layer.type_id == layer_type::thin_film) {
            bottom = height;
            height += layer.thickness;
            continue;
        }
        switch (layer.type_id) {
        case layer_type::halfspace:
            group.layer_index_bottom = index;
            bottom = height;
            break;
        case layer_type::variable_thickness:
        case layer_type::thickness_averaging:
            ++stack.no_var_thick_layers;
            if (group.contains_var_thick_layer) {
                message_board_message("More than 1 var thick layer in stack!");
                break;
            }
            group.contains_var_thick_layer = true;
            group.var_thick_layer_index = index;
            bottom = height;
            height += layer.thickness;
            group.thickness += layer.thickness;
            break;
        case layer_type::measured_coating:
        case layer_type::plate_measured:
        case layer_type::glass_coating:
        case layer_type::inverted_measured_coating:
        case layer_type::inverted_measured_coating_2: {
            group.is_measured = true;
            const bool inverted = layer.type_id == layer_type::inverted_measured_coating
                                  || layer.type_id == layer_type::inverted_measured_coating_2;
            const int32_t measured_kind = inverted ? layer.original_type_id : layer.type_id;
            if (measured_kind == layer_type::plate_measured)
                found.plates_present = true;
            else if (measured_kind == layer_type::glass_coating)
                found.glass_coatings_present = true;
            break;
        }
        case layer_type::screen_print:
            group.is_measured = false;
            found.glass_coatings_present = false;
            break;
        default:
            break;
        }
        if (!incoherent)
            continue;
        group.layer_index_bottom = index;
        ++stack.no_incoherent_layers;
        stack.space_list.push_back(a_space{index, height, 0, 0, 0});
        bottom = height;
        height += layer.thickness;
        an_interface next;
        next.layer_index_top = index;
        next.position_top_in_stack = height;
        stack.interface_list.push_back(next);
    }
    return found;
}

void report_numerical_limit(flattened_stack& stack, numerical_limit limit)
{
    const auto bit = static_cast<uint32_t>(limit);
    if (stack.limits_reported & bit)
        return;
    stack.limits_reported |= bit;
    switch (limit) {
    case numerical_limit::no_convergent_series:
        message_board_message(QStringLiteral(
            "The multiple reflections between layers of the stack form no convergent series: no light passes them."));
        break;
    case numerical_limit::no_scattering:
        message_board_message(
            QStringLiteral("A scattering layer without scattering (S = 0) is computed as an absorbing layer."));
        break;
    case numerical_limit::single_scattering_limit:
        message_board_message(QStringLiteral(
            "Kubelka-Munk numbers at the single-scattering albedo 3/4 are taken as their limit."));
        break;
    case numerical_limit::phase_cut_off:
        message_board_message(QStringLiteral(
            "Light through a layer attenuated beyond the range of double precision is taken as 0."));
        break;
    }
}
