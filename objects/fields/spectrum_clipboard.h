#pragma once

// The text block through which a spectrum goes to and comes from the clipboard: "KELDO data",
// then "x-min", min, "x-max", max, "Number of points", no_points, "Spectral unit", the unit text
// (empty for none), "Number of data columns", "1", "Data" and the values, one item per line, each
// line ended by CR LF. Numbers are in the 12-character scientific form of single_to_string.

#include "objects/fields/generic_y_field.h"

#include <QString>

template <class Field>
QString spectrum_clipboard_text(const generic_y_field_impl<Field>& spectrum);

// Takes range, unit and values from a block. A text whose first line is not exactly "KELDO data"
// is ignored; an x-min line that is no number shows "Problem reading a number from this
// string:\n" and the line. Any bad line (or a count below 1, or missing value lines) leaves the
// spectrum unchanged; an unknown unit text gives the unit none. True when the values were taken.
template <class Field>
bool spectrum_from_clipboard_text(generic_y_field_impl<Field>& spectrum, const QString& text);

// The block put on the clipboard as text, and taken from the clipboard's text.
template <class Field>
void data_to_clipboard(const generic_y_field_impl<Field>& spectrum);
template <class Field>
bool data_from_clipboard(generic_y_field_impl<Field>& spectrum);
