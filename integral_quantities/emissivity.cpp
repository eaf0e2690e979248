#include "integral_quantities/emissivity.h"

#include "objects/fields/generic_y_field.h"

#include <array>

namespace {
namespace emissivity_unit {

// The wavelengths of EN 12898 in um.
constexpr std::array<float, 30> wavelengths{5.5f,  6.7f,  7.4f,  8.1f,  8.6f,  9.2f,  9.7f,  10.2f, 10.7f, 11.3f,
                                            11.8f, 12.4f, 12.9f, 13.5f, 14.2f, 14.8f, 15.6f, 16.3f, 17.2f, 18.1f,
                                            19.2f, 20.3f, 21.7f, 23.3f, 25.2f, 27.7f, 30.9f, 35.7f, 43.9f, 50.0f};

}  // namespace emissivity_unit
}  // namespace

emissivity_n::emissivity_n()
{
    type_spec.assign(QStringLiteral("Emissivity (normal)"));
}

void emissivity_n::compute()
{
    const Tgeneric_y_field* data = begin_computation();
    if (!data)
        return;
    float sum = 0.0f;
    for (const float lambda : emissivity_unit::wavelengths)
        sum += data->interpol(1e4f / lambda);
    thevalue = 1.0f - sum / 30.0f;
    valid_result = true;
}

emissivity_e::emissivity_e()
{
    type_spec.assign(QStringLiteral("Emissivity (effective)"));
}

void emissivity_e::compute()
{
    emissivity_n::compute();
    if (valid_result)
        thevalue = effective_emissivity(thevalue);
}
