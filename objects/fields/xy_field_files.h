#pragma once

// The files of the x-y fields: the standard format and plain x-y columns written and read, the
// multi-column tables, pairs pasted into a text box, and the workbook window's cells. The readers
// replace the pairs in the order of their source and never sort them, except the older model's
// workbook import, which orders by x. Too few pairs leave the field as it was. Writers replace
// their destination only by renaming a complete file over it.

#include "objects/fields/generic_xy_field.h"
#include "objects/formats/xy_text_format.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>

class QPlainTextEdit;
class report_window_service;

// ---- Lines ----

// A data line of an x-y file of the newer model: at least 4 characters (of the first 255); trimmed,
// leading no-break spaces removed; x ends at the first ",", else tab, else blank, else no-break
// space, and must read as a number; the rest, without blanks and then no-break spaces at either
// end, is cut at its own first separator of the same kinds and must read as a number. A ";" is no
// separator and "," never a decimal point.
bool read_xy_field_line(const QString& line, float& x, float& y);

// A line of an x-y file of the older model: tabs become blanks and leading blanks go; x ends at
// the first ",", else the first blank (false without either); y is the rest without leading
// blanks. Each is the number its text starts with (0 when it starts with none).
bool read_old_xy_field_line(const QString& line, float& x, float& y);

// A line of a multi-column table: empty lines are rejected; leading blanks removed; x ends at the
// first ",", else tab, else blank (no_separator without one); the rest (255 characters at most,
// without blanks at either end) loses one value and its separator per column before the wanted
// one (column 1 is the first value after x; consecutive separators make empty columns); the
// wanted value ends at its next separator. Rejected when a value is missing or no number.
xy_line_result read_multi_xy_field_line(const QString& line, int32_t column, float& x, float& y);

// ---- Writing ----

// One line per pair: x in x_size characters with x_decimals decimals, directly followed by y in
// y_size characters with y_decimals decimals; CR LF after every line.
QByteArray xy_field_columns(std::span<const float> x, std::span<const float> y, int32_t x_size, int32_t x_decimals,
                            int32_t y_size, int32_t y_decimals);
// The newer model's standard file: "0", "0", the count and " 1", the comment, then per pair x and
// y in y_size and y_decimals, separated by a blank.
QByteArray xy_field_standard(std::span<const float> x, std::span<const float> y, const QString& comment,
                             int32_t y_size, int32_t y_decimals);
// The older model's standard file: "0.0", "0.0", the count and " 1", the comment, then the columns
// of xy_field_columns.
QByteArray old_xy_field_standard(std::span<const float> x, std::span<const float> y, const QString& comment,
                                 int32_t x_size, int32_t x_decimals, int32_t y_size, int32_t y_decimals);

// ---- The field's files (each returns whether the field took pairs or the file was written) ----

// The x-y file of the model: the older model takes one pair per line (a line without separator
// keeps that pair) from at least 2 lines ("Not enough data points" otherwise); the newer takes the
// data lines of read_xy_field_line, at least 3 ("Warning: not enough data points!").
template <class Field>
bool import_xy_field_xy(generic_xy_field_impl<Field>& field, const QString& file_name);

// The standard format; column 0 asks the user which value column to read when there are several.
// Equal first and last x: every line starts with its x; else x runs evenly from first to last.
template <class Field>
bool import_xy_field_standard(generic_xy_field_impl<Field>& field, const QString& file_name, int32_t column);

template <class Field>
bool import_xy_field_multi_xy(generic_xy_field_impl<Field>& field, const QString& file_name, int32_t column);

template <class Field>
bool import_xy_field_memo(generic_xy_field_impl<Field>& field, const QPlainTextEdit& memo);

// x from the column of the window's selected cell downwards to the first empty cell, y from the
// column offset further right; at least 3 rows ("Warning: not enough data points!").
template <class Field>
bool import_xy_field_workbook_columns(generic_xy_field_impl<Field>& field, report_window_service& window,
                                      const QString& sheet, int32_t first_row, int32_t column, int32_t offset);
// x from the selected row rightwards to the first empty cell, y from the row below; at least 3
// columns, else nothing changes and nothing is shown.
template <class Field>
bool import_xy_field_workbook_row(generic_xy_field_impl<Field>& field, report_window_service& window);
// The pairs into two columns (rows) from the window's selected cell on.
template <class Field>
void export_xy_field_workbook(const generic_xy_field_impl<Field>& field, report_window_service& window, bool rows);

// Writers with the stored widths and decimals.
template <class Field>
bool write_xy_field_columns(const generic_xy_field_impl<Field>& field, const QString& file_name);
template <class Field>
bool write_xy_field_standard(const generic_xy_field_impl<Field>& field, const QString& file_name);

// The format dialogs, then the writers; "Warning: no output to file!" after Cancel or an entry
// that is no whole number. The older model asks for all four numbers in both cases (captioned
// "Standard file output" and "Output using spreadsheet format") and keeps each entry that is a
// whole number; the newer asks for the y column only for the standard format.
template <class Field>
bool export_xy_field_standard(generic_xy_field_impl<Field>& field, const QString& file_name);
template <class Field>
bool export_xy_field_columns(generic_xy_field_impl<Field>& field, const QString& file_name);
