#include "integral_quantities/hemispherical_light_transmittance.h"

#include "layers/layer_controller.h"
#include "spectra/spectrum_simulation.h"

#include <cmath>
#include <numbers>

namespace {
namespace hemispherical_light_transmittance_unit {

constexpr int32_t bands = 18;
constexpr float band_width = 90.0f / bands;

// The mean transmittance over the bands at one wavenumber; false when the stack was not computed.
bool hemispherical_transmittance(older_engine_stack& stack, float wavenumber, float& result)
{
    const auto sin2 = [](float degrees) {
        const float s = std::sin(degrees * std::numbers::pi_v<float> / 180.0f);
        return s * s;
    };
    float weighted = 0.0f;
    float weights = 0.0f;
    for (int32_t a = 0; a < bands; ++a) {
        const float w = sin2(static_cast<float>(a + 1) * band_width) - sin2(static_cast<float>(a) * band_width);
        float r = 0.0f;
        float t = 0.0f;
        if (!stack.calculate_rt(wavenumber, (static_cast<float>(a) + 0.5f) * band_width, mixed_polarization, r, t))
            return false;
        weighted += w * t;
        weights += w;
    }
    result = weighted / weights;
    return true;
}

}  // namespace hemispherical_light_transmittance_unit
}  // namespace

nen2675_t_hemi::nen2675_t_hemi() : weighted_value(*weighting_rule_named(QStringLiteral("Hemispherical T (NEN 2675)")))
{
}

void nen2675_t_hemi::compute()
{
    using namespace hemispherical_light_transmittance_unit;
    valid_result = false;
    if (!the_spectrum_object)
        return;
    const auto* simulation = dynamic_cast<const TSpectrum_simulation*>(the_spectrum_object.get());
    if (!simulation || !simulation->layer_stack || !require_table(weighting_table::nen2675))
        return;
    const color_factors& tables = *the_color_factors;
    float sum = 0.0f;
    for (size_t i = 0; i < tables.nen2675_wavenumber.size(); ++i) {
        float t = 0.0f;
        if (!hemispherical_transmittance(*simulation->layer_stack, tables.nen2675_wavenumber[i], t))
            return;
        sum += t * tables.nen2675_a[i];
    }
    thevalue = sum * rule().multiplier;
    valid_result = true;
}
