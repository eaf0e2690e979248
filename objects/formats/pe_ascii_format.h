#pragma once

// The ASCII export of Perkin-Elmer spectra: header lines up to the line "#DATA", then one point per
// non-empty line: the x text, a tab (or, in a line without tab, a blank) and the y text, each with
// a decimal comma or point.

#include "objects/fields/generic_y_field.h"

#include <QString>

// Reads the points after "#DATA", reversed when x falls and sorted, onto a grid of as many points
// from the smallest to the largest x. A line whose texts do not convert goes to the message board
// ("<text> could not be converted to a number.") and is left out; fewer than 3 points give
// "Warning: not enough data points!" and change nothing; a file without "#DATA" (or one that
// cannot be read) says that it has none, with its name. The spectral unit stays; the NaN repair runs last.
template <class Field>
bool import_pe_ascii(generic_y_field_impl<Field>& spectrum, const QString& file_name);
