#pragma once

// Plain text tables of x and y values: the x-y writer, the tolerant line reader behind the x-y
// import filter, the reader of tables with several value columns, and the reader of pairs typed
// or pasted into a multi-line text box. The readers resample their pairs onto the spectrum's
// grid, set min, max, the number of points and the values, and repair NaN values last, also when
// they found too few lines ("Warning: not enough data points!", which leaves values and range as
// they were). They leave the comment and the spectral unit alone.

#include "objects/fields/generic_y_field.h"
#include "objects/formats/data_lines.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

class QPlainTextEdit;

// The line tests, for a value column (1 = the first column after x; 0 counts as 1).
//
// x-y files: lines of fewer than 4 characters fail; blanks and control characters are removed at
// both ends and no-break spaces at the start; a line holding ";" reads "," as decimal point. The
// first kind of separator present wins: ";", ",", tab, blank, no-break space.
xy_line_result test_xy_line(const QString& line, int32_t column, float& x, float& value);
// Multi-column tables: leading blanks removed, an empty line fails; "," is a decimal point when
// the line also holds ";". x ends at the first ";", else ",", else tab, else blank (no_separator
// when there is none); the columns after it are separated by ",", else tab, else blank.
xy_line_result test_multi_xy_line(const QString& line, int32_t column, float& x, float& value);
// Pasted text: as x-y files, but the separator is the first ",", else tab, else blank, else
// no-break space (no ";", no decimal commas), and the value is always the first column.
xy_line_result test_memo_line(const QString& line, float& x, float& value);

// One line per point: x in the fixed form of x_size and x_decimals, directly followed by the
// value in the fixed form of y_size and y_decimals; no separator besides the leading blanks.
QByteArray xy_file_contents(float min, float max, std::span<const float> values, int32_t x_size, int32_t x_decimals,
                            int32_t y_size, int32_t y_decimals);

// Reads the value column of an x-y file; the point limit is 100000 in the older model and 10000
// in the newer.
template <class Field>
bool import_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column);

// Reads the value column of a multi-column table, with the limit of 10000 points. A line without
// separator reports "No separator between the x- and y-values has been identified!" on the
// message board (older model) or in a message box (newer model).
template <class Field>
bool import_multi_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t column);

// Reads the lines of the text box; a line without separator is shown in a message box.
template <class Field>
bool import_from_memo(generic_y_field_impl<Field>& spectrum, const QPlainTextEdit& memo);

// Asks for the four widths and decimals with the format dialog, then writes as export_xy_2; a
// cancelled dialog or an entry that is no whole number gives "Warning: no output to file!".
template <class Field>
void export_xy(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Writes the file with the stored widths and decimals, replacing the destination safely.
template <class Field>
void export_xy_2(generic_y_field_impl<Field>& spectrum, const QString& file_name);
