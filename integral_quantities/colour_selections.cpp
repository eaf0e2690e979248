/*
 * Fills the selection lists strictly in index order, so that the position a user picks can be used
 * as the index without translation.
 */
#include "integral_quantities/colour_selections.h"

#include "objects/fields/color_factors.h"
#include "objects/fields/colour_conversions.h"
#include "objects/fields/spectrum_colour.h"

#include <QComboBox>
#include <QStringList>

QStringList colour_coordinate_names()
{
    QStringList names;
    // s_blue is the last coordinate, so the bound is included.
    for (int32_t i = 0; i <= static_cast<int32_t>(colour_coordinate_number::s_blue); ++i)
        names << colorcoordinate_string(i);
    return names;
}

QStringList observer_names()
{
    return {observation_angle_string(0), observation_angle_string(1)};
}

QStringList design_time_illuminants()
{
    return {QStringLiteral("A"), QStringLiteral("D65"), QStringLiteral("C")};
}

void fill_illuminant_selection(QComboBox& selector)
{
    if (!the_color_factors)
        return;
    QStringList names;
    for (int32_t i = 0; i < the_color_factors->no_illus(); ++i)
        names << the_color_factors->illu_string(i);
    // Clearing also drops the selection; a caller that wants to keep it must remember it
    // beforehand.
    selector.clear();
    selector.addItems(names);
}
