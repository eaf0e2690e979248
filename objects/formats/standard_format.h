#pragma once

// The system's own text format for one equidistant spectrum (".std"). Four header lines: the
// first and the last x in the long exponent form, the number of points followed by " 1", and the
// comment; then one value per line in the fixed form of the spectrum's y_size and y_decimals.
// Every line ends with CR LF; the text is in the system's single-byte character set.
//
// Read, a file whose first two numbers differ is equidistant, and its data lines hold as many
// values as line 3 names columns. A file whose first two numbers are equal holds an x and then
// the columns on every line, in any order of x; its pairs are resampled onto the spectrum's grid.
// The readers set min, max, the number of points, the comment and the values, mark the data as
// changed and repair NaN values last; they leave the spectral unit alone.

#include "objects/fields/generic_y_field.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

// The text of a standard file.
QByteArray standard_file_contents(float min, float max, std::span<const float> values, const QString& comment,
                                  int32_t y_size, int32_t y_decimals);

// Reads the file; with more than one value column the user is asked which to read ("Standard
// file import"). A point count below 2 gives "Number of data points incorrect !" and keeps range
// and values; any read error (a file that ends early, a word or a decimal comma where a number
// stands) gives "Input operation failed !" and the comment "!!!  Warning: bad data due to read
// error !!!". Pairs are ordered by reversal only.
template <class Field>
bool import_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// As import_standard, reading the given column (from 1) without asking; pairs are also sorted.
template <class Field>
bool import_multi_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column);

// Asks for y_size and y_decimals with the format dialog, then writes as export_standard_2. A
// cancelled dialog or an entry that is no whole number gives "Warning: no output to file!" and
// writes nothing.
template <class Field>
void export_standard(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Writes the file with the stored widths, replacing the destination safely. The newer model's
// failure line goes to the message board without showing it.
template <class Field>
void export_standard_2(generic_y_field_impl<Field>& spectrum, const QString& file_name);
