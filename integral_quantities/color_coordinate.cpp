/*
 * Computes one colour number of a spectrum from its tristimulus values and stores, names and edits
 * the choice behind it. compute checks the choice and the tables, forms the sums once and converts
 * them to the wanted coordinate; each failed check leaves the last value in place and marks it
 * invalid. The same three indices, colcord, illu and angle, drive the computation, the stream, the
 * name and the dialog.
 */
#include "integral_quantities/color_coordinate.h"

#include "foundation/byte_stream.h"
#include "foundation/modal_dialog.h"
#include "integral_quantities/color_coordinate_window.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/generic_y_field.h"
#include "objects/fields/spectrum_colour.h"

#include <QComboBox>

namespace {
namespace color_coordinate_unit {

// s_blue has the highest index, 18, so this gives 19.
constexpr int32_t coordinates = static_cast<int32_t>(colour_coordinate_number::s_blue) + 1;

// Whether the tables hold the illuminant and the observer and the weighting tables they come
// from are installed (a missing one is reported once).
bool tables_ready(const color_factors* tables, int32_t illu, int32_t angle)
{
    // The null test comes first, and holds has to confirm the indices before they select a
    // weighting table.
    if (!tables || !tables->holds(illu, angle))
        return false;
    // The angle has passed holds, so a value other than 0 means the 10 degree observer.
    const weighting_table observer_table = angle == 0 ? weighting_table::cmf_2deg : weighting_table::cmf_10deg;
    if (!tables->require(observer_table))
        return false;
    // Only the standard illuminants depend on the illuminant table; higher indices are ready
    // without it.
    return illu >= color_factors::standard_illuminants || tables->require(weighting_table::illuminants);
}

}  // namespace color_coordinate_unit
}  // namespace

color_coordinate::color_coordinate()
{
    type_spec.assign(QStringLiteral("Color coordinate"));
}

void color_coordinate::compute()
{
    using namespace color_coordinate_unit;
    valid_result = true;
    if (!the_spectrum_object)
        return;
    const Tgeneric_y_field* data = spectrum_data();
    // colcord can be -1 after edit or come unchecked from a stream, so its range is tested before
    // each use.
    if (colcord < 0 || colcord >= coordinates || !data || !tables_ready(the_color_factors, illu, angle)) {
        valid_result = false;
        return;
    }
    const tristimulus_values sums = data->color_tristimulus(*the_color_factors, illu, angle);
    // A chromaticity such as x = X / (X + Y + Z) has no value when the sums are zero, hence the
    // test before the conversion.
    if (!colour_coordinate_defined(sums, colcord)) {
        valid_result = false;
        return;
    }
    thevalue = colour_coordinate(*the_color_factors, sums, colcord, illu, angle);
}

void color_coordinate::store_config(QIODevice& stream)
{
    integral_quantity::store_config(stream);
    write_int32(stream, colcord);
    write_int32(stream, illu);
    write_int32(stream, angle);
}

void color_coordinate::load_config(QIODevice& stream)
{
    // Must read in the order in which store_config writes.
    integral_quantity::load_config(stream);
    colcord = read_int32(stream);
    illu = read_int32(stream);
    angle = read_int32(stream);
}

QString color_coordinate::coordinate_label(int32_t coordinate)
{
    const QString name = colorcoordinate_string(coordinate);
    // An unknown coordinate gives no separator either, so the name doesn't begin with a lone
    // slash.
    return name.isEmpty() ? name : name + QStringLiteral(" / ");
}

QString color_coordinate::quantity() const
{
    QString text = coordinate_label(colcord);
    if (the_color_factors && illu >= 0 && illu < the_color_factors->no_illus())
        text += the_color_factors->illu_string(illu) + QStringLiteral(" / ");
    return text + observation_angle_string(angle);
}

void color_coordinate::edit()
{
    integral_quantity::edit();
    if (edit_cancelled)
        return;
    Tcolor_coordinate_window window;
    window.select_type->setCurrentIndex(colcord);
    window.select_spectrum->setCurrentIndex(illu);
    window.select_observation_angle->setCurrentIndex(angle);
    run_modal(window);
    // Read back whatever way the window was closed, so there is no cancelling at this stage.
    colcord = window.select_type->currentIndex();
    if (window.select_spectrum->currentIndex() >= 0)
        illu = window.select_spectrum->currentIndex();
    if (window.select_observation_angle->currentIndex() >= 0)
        angle = window.select_observation_angle->currentIndex();
}
