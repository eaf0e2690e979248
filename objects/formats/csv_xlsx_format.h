#pragma once

// Spectrum files for spreadsheet programs: comma separated text (x, a comma, the value, one line
// per point, no header) and Excel 2007 workbooks (x in column A, the value in column B from row 1,
// no header), which go through a private, hidden workbook window.

#include "objects/fields/generic_y_field.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

// One line per grid point from min to max: x in the fixed form of x_size and x_decimals, ",", the
// value in the fixed form of y_size and y_decimals, CR LF.
QByteArray csv_file_contents(float min, float max, std::span<const float> values, int32_t x_size, int32_t x_decimals,
                             int32_t y_size, int32_t y_decimals);

// Asks for the four widths and decimals with the x-y format dialog and stores them, then writes
// the file, replacing the destination safely. A cancelled dialog or an entry that is no whole
// number gives "Warning: no output to file!" and writes nothing.
template <class Field>
void export_csv(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Writes the file with width 12 and 6 decimals for both columns, without dialog; the stored
// widths stay as they are.
void export_csv_2(Tgeneric_y_field& spectrum, const QString& file_name);

// Writes the workbook: row i + 1 holds xval(i) in column A with the decimals of the x axis and the
// value in column B with the decimals of the y axis; a value that is not a number leaves its cell
// empty. The file is saved under a temporary name and then takes the destination's name, so a
// failed save leaves an existing file as it was; a failure shows "Error - file not exported!" on
// the message board. False on failure.
template <class Field>
bool export_xlsx(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads the first sheet of the workbook from row 1 down while columns A and B both hold numbers;
// with at least 3 such rows the pairs are put onto the spectrum's grid (reversal and exchange
// sort, at most 100000 points), with fewer the spectrum keeps its values. The NaN repair runs
// last in any case. A file that opens but does not load as a workbook (empty or cut short, say)
// gives false after its message; one that does not open raises std::runtime_error (for the
// retrying import), after the NaN repair.
template <class Field>
bool import_xlsx(generic_y_field_impl<Field>& spectrum, const QString& file_name);
