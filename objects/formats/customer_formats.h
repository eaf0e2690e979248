#pragma once

// Five text formats made for particular users:
// 1: 15 header lines, then "x<sep>y" lines (the separator is the first comma, else blank, else tab);
// 2: a "FILE" line followed by first x, last x, an unused number and the number of points, later an
//    "INTENSITY" line followed by one value per line;
// 3: a "Lambda" line and one more, then lines of six numbers (x first, y sixth), x rising;
// 4: blocks from an "NM" line to a line starting with "U", item 2 the wavelength, item 4 the value;
// 5: a "Kanal 1" line, a line naming six spectra, then 32 lines of x and the six values (commas are
//    decimal points), taken through a natural cubic spline onto 500 points.
// Where a file does not hold what its format needs, "Unexpected file structure - please report
// problem to <support address>!" is shown (format 5: "Unexpected file structure - no data
// imported!") and the spectrum stays as it was.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>

// The message of files of an unexpected structure.
QString unexpected_structure_message();

// Fewer than 17 lines give "Warning: not enough data points!". The pairs are sorted by x and put
// onto a grid of as many points; a line without separator keeps its pair at 0, 0.
template <class Field>
bool import_special_1(generic_y_field_impl<Field>& spectrum, const QString& file_name);
// The grid of the header in nm.
template <class Field>
bool import_special_2(generic_y_field_impl<Field>& spectrum, const QString& file_name);
// The pairs onto a grid of as many points from the first to the last x.
template <class Field>
bool import_special_3(generic_y_field_impl<Field>& spectrum, const QString& file_name);
// Block spectrum_number (0 asks "Select input spectrum" until the answer is a block; Cancel reads
// nothing) in nm.
template <class Field>
bool import_special_4(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number);
// Spectrum spectrum_number of 1 ... 6 (0 asks, as for format 4).
template <class Field>
bool import_special_5(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number);
