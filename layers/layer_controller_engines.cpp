// The older engines of a stack: the 4x4 engines over the editable list, and the engines of the
// flattened lists.

#include "layers/anisotropic_engine.h"
#include "layers/ellipsometry.h"
#include "layers/layer_controller.h"
#include "layers/older_coherent_engines.h"
#include "layers/stack_arithmetic.h"
#include "layers/stack_flattening.h"
#include "layers/stack_waves.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace layer_controller_engines_unit {

// The entries that are plain layers, top-down, up to the entry at position last of the list:
// halfspaces, simple, thin, thick, variable-thickness and anisotropic layers. Marks, compound and
// measured entries take no part.
class editable_media final : public anisotropic_media {
public:
    editable_media(const Tlayer_controller& stack, int32_t last) : stack_(stack)
    {
        for (int32_t i = 0; i <= std::min(last, stack.count() - 1); ++i)
            if (layer_at(i))
                ++count_;
    }
    size_t count() const override { return count_; }
    anisotropic_medium at(size_t position) const override
    {
        for (int32_t i = 0; i < stack_.count(); ++i)
            if (simple_layer* layer = layer_at(i); layer && position-- == 0)
                return medium_of(flattened_record(*layer));
        return {};
    }

private:
    simple_layer* layer_at(int32_t i) const
    {
        generic_layer* entry = stack_.entry(i);
        if (!entry)
            return nullptr;
        switch (entry->type_id) {
        case layer_type::simple_layer:
        case layer_type::halfspace:
        case layer_type::variable_thickness:
        case layer_type::anisotropic_layer:
        case layer_type::thin_film:
        case layer_type::thick_layer:
        case layer_type::thickness_averaging:
            return dynamic_cast<simple_layer*>(entry);
        default:
            return nullptr;
        }
    }

    const Tlayer_controller& stack_;
    size_t count_ = 0;
};

bool anisotropic_calculation(Tlayer_controller& stack, int32_t last, float wavenumber, float angle,
                             uint8_t polarization, float& refl, float& trans)
{
    const editable_media media(stack, last);
    if (media.count() < 2 || polarization > 2)
        return false;
    const double nu = wavenumber == 0 ? 0.00001 : static_cast<double>(wavenumber);
    const anisotropic_medium incidence = media.at(0);
    const double tangential =
        root_with_positive_imaginary_part(incidence.epsilon_x).real() * std::sin(angle * (std::numbers::pi / 180));
    const anisotropic_intensities values = anisotropic_transfer(media, nu, tangential);
    if (values.phases_cut_off)
        report_numerical_limit(stack.simple_layer_list, numerical_limit::phase_cut_off);
    older_anisotropic_result(values, incidence.epsilon_x, media.at(media.count() - 1).epsilon_x, angle, polarization,
                             refl, trans);
    return true;
}

}  // namespace layer_controller_engines_unit

using layer_controller_engines_unit::anisotropic_calculation;

bool Tlayer_controller::anisotropic1_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                                 float& trans)
{
    return anisotropic_calculation(*this, 2, wavenumber, angle, polarization, refl, trans);
}

bool Tlayer_controller::anisotropic2_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                                 float& trans)
{
    return anisotropic_calculation(*this, count() - 1, wavenumber, angle, polarization, refl, trans);
}

bool Tlayer_controller::var_thick_multilayer_calculation(float wavenumber, float angle, uint8_t polarization,
                                                         float& refl, float& trans)
{
    return ::var_thick_multilayer_calculation(simple_layer_list, wavenumber, angle, polarization, refl, trans);
}

bool Tlayer_controller::var_thick_multilayer_calculation_2(int32_t, int32_t, float wavenumber, float angle,
                                                           uint8_t polarization, float& refl, float& trans)
{
    return ::var_thick_multilayer_calculation_2(simple_layer_list, wavenumber, angle, polarization, refl, trans);
}

bool Tlayer_controller::partial_stack_calculation(int32_t low, int32_t high, float wavenumber, float angle,
                                                  uint8_t polarization, float& refl, float& trans,
                                                  float& refl_from_below)
{
    return ::partial_stack_calculation(master_layer_list, low, high, wavenumber, angle, polarization, refl, trans,
                                       refl_from_below);
}

void Tlayer_controller::calculate_ellipse(float wavenumber, float angle, float& tan_psi, float& cos_delta,
                                          float& sin_delta)
{
    prepare_wavenumber(wavenumber, angle);
    ellipsometric_values(simple_layer_list, wavenumber, angle, tan_psi, cos_delta, sin_delta);
}

int32_t Tlayer_controller::compute_partial_r_t(int32_t interface_top, int32_t interface_bottom, float wavenumber,
                                               float incidence_angle, uint8_t polarization, float& refl, float& trans)
{
    return ::compute_partial_r_t(simple_layer_list, interface_top, interface_bottom, wavenumber, incidence_angle,
                                 polarization, refl, trans);
}

void Tlayer_controller::intensity_info()
{
    ::intensity_info(simple_layer_list);
}
