/*
 * Runs the inherited color_coordinate::compute repeatedly, switches spectrum_internal between
 * simulation and experiment, and combines the values left in thevalue. Every run overwrites
 * thevalue and valid_result, so what is needed later is copied out before the next run.
 */
#include "integral_quantities/delta_colour.h"

#include "objects/fields/colour_conversions.h"
#include "objects/fields/spectrum_colour.h"

#include <cmath>

namespace {
namespace delta_colour_unit {

constexpr float required_generation = 2.88f;

// The illuminants a delta coordinate names.
const QString named_illuminants[] = {QStringLiteral("A / "), QStringLiteral("D65 / "), QStringLiteral("C / ")};

}  // namespace delta_colour_unit
}  // namespace

// ---- delta_color_coordinate ----

delta_color_coordinate::delta_color_coordinate()
{
    type_spec.assign(QStringLiteral("Delta color coordinate"));
    required_object_generation = delta_colour_unit::required_generation;
}

void delta_color_coordinate::compute()
{
    spectrum_internal = spectrum_simulation;
    color_coordinate::compute();
    // Kept aside, because the measured run puts its own result into thevalue.
    const float simulated = thevalue;
    spectrum_internal = spectrum_experiment;
    color_coordinate::compute();
    // A simulated 50 and a measured 52.5 give 2.5; a positive result means the measured coordinate
    // is the larger one.
    thevalue = thevalue - simulated;
}

QString delta_color_coordinate::quantity() const
{
    using delta_colour_unit::named_illuminants;
    QString text = QStringLiteral("Delta ");
    if (colcord <= static_cast<int32_t>(colour_coordinate_number::v_prime))
        text += coordinate_label(colcord);
    // Any other index leaves the name out instead of reading beyond the array.
    if (illu >= 0 && illu < static_cast<int32_t>(std::size(named_illuminants)))
        text += named_illuminants[illu];
    return text + observation_angle_string(angle);
}

// ---- delta_e ----

delta_e::delta_e()
{
    type_spec.assign(QStringLiteral("Delta E"));
    required_object_generation = delta_colour_unit::required_generation;
}

void delta_e::compute()
{
    float sum = 0;
    bool all_valid = true;
    // The loop counts in the member itself, as the inherited compute takes the coordinate from
    // colcord.
    for (colcord = static_cast<int32_t>(colour_coordinate_number::l_star);
         colcord <= static_cast<int32_t>(colour_coordinate_number::b_star); ++colcord) {
        spectrum_internal = spectrum_simulation;
        color_coordinate::compute();
        // Gathered over the runs, since valid_result tells only about the latest one.
        all_valid = all_valid && valid_result;
        const float simulated = thevalue;
        spectrum_internal = spectrum_experiment;
        color_coordinate::compute();
        all_valid = all_valid && valid_result;
        const float difference = simulated - thevalue;
        sum += difference * difference;
    }
    // The loop ends one past b*, so colcord is set back to a coordinate that was computed.
    colcord = static_cast<int32_t>(colour_coordinate_number::b_star);
    // Differences of 3, 4 and 0 sum to 25 and give 5.
    thevalue = std::sqrt(sum);
    valid_result = all_valid;
}

QString delta_e::quantity() const
{
    return QStringLiteral("Delta E");
}
