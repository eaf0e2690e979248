#include "layers/flattened_stack.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"

#include <limits>

void coherent_workspace::reserve_for(size_t layers)
{
    if (admittance.size() >= layers)
        return;
    admittance.resize(layers);
    number_array.resize(layers);
}

void spectral_layer_values::resize(size_t layers, size_t points)
{
    wavenumbers.resize(points);
    for (std::vector<float>* values : {&re_epsilon, &im_epsilon, &rho_correction, &tau_correction,
                                       &measured_transmittance, &measured_reflectance_top,
                                       &measured_reflectance_bottom})
        values->resize(layers * points);
}

grouping_result form_groups_and_spaces(flattened_stack& stack)
{
    grouping_result found;
    stack.interface_list.clear();
    stack.space_list.clear();
    stack.no_incoherent_layers = 0;
    stack.no_var_thick_layers = 0;
    stack.unbuilt_kind_reported = false;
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

bool refuse_unbuilt_kind(flattened_stack& stack, int32_t type_id, float& refl, float& trans)
{
    refl = trans = std::numeric_limits<float>::quiet_NaN();
    if (stack.unbuilt_kind_reported)
        return false;
    stack.unbuilt_kind_reported = true;
    QString kind;
    switch (type_id) {
    case layer_type::variable_thickness:
        kind = QStringLiteral("Variable thickness");
        break;
    case layer_type::thickness_averaging:
        kind = QStringLiteral("Thickness averaging");
        break;
    case layer_type::anisotropic_layer:
        kind = QStringLiteral("Anisotropic layer");
        break;
    case layer_type::scattering_layer:
        kind = QStringLiteral("Scattering layer");
        break;
    default:
        kind = integer_to_string(type_id, 0);
        break;
    }
    show_error_message(QStringLiteral("Layers of type \"") + kind + QStringLiteral("\" cannot be computed yet."));
    return false;
}
