#pragma once

// The selection lists the colour windows share: coordinate names, illuminant names of
// the_color_factors and observer names, each in index order, so that a list position is the index.

#include <QStringList>

class QComboBox;

// The 19 coordinate names "L*" ... "sB".
QStringList colour_coordinate_names();
// "2°", "10°".
QStringList observer_names();
// The design-time illuminants "A", "D65", "C".
QStringList design_time_illuminants();
// Replaces the items by every illuminant name of the_color_factors; nothing without tables.
void fill_illuminant_selection(QComboBox& selector);
