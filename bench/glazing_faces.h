#pragma once

// What every thermal quantity of a double glazing asks of its stack besides the solar points: the
// reflectance of each of the 4 faces (the outermost group from the outside, the groups at the gap
// from the gap, the innermost from the room) at the 30 infrared points of the emissivities
// (5.5 to 50 um), on the flattening the quantity made.

#include "layers/layer_controller.h"

#include <array>
#include <cstdint>
#include <utility>

inline constexpr std::array<float, 30> emissivity_infrared{
    1818.1818f, 1492.5374f, 1351.3513f, 1234.5679f, 1162.7906f, 1086.9565f, 1030.9279f, 980.39215f,
    934.57947f, 884.95575f, 847.45764f, 806.4516f,  775.1938f,  740.7407f,  704.22534f, 675.67566f,
    641.02563f, 613.49695f, 581.3953f,  552.4862f,  520.8333f,  492.61084f, 460.8295f,  429.18454f,
    396.8254f,  361.01083f, 323.6246f,  280.11203f, 227.79044f, 200.0f};

// gap: the index of the gap's incoherent layer; the last reflectance is left in refl.
inline void evaluate_glazing_faces(Tlayer_controller& stack, int32_t gap, float& refl)
{
    const int32_t top = static_cast<int32_t>(stack.simple_layer_list.interface_list.size()) - 1;
    const std::array<std::pair<int32_t, float>, 4> faces{{{top, 0.0f}, {gap + 1, 180.0f}, {gap, 0.0f}, {0, 180.0f}}};
    float trans = 0;
    for (const auto& [group, angle] : faces)
        for (const float wavenumber : emissivity_infrared) {
            stack.prepare_wavenumber_new(wavenumber, 0);
            stack.compute_partial_r_t(group, group, wavenumber, angle, 0, refl, trans);
        }
}
