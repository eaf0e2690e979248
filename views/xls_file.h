#pragma once

// Excel 97 workbook files (xls: a BIFF8 workbook stream in a compound file).

#include "views/workbook.h"

#include <QString>

// The largest sheet an Excel 97 file holds.
inline constexpr int32_t xls_max_rows = 65536;
inline constexpr int32_t xls_max_cols = 256;

// Writes every sheet with its texts, numbers, booleans, number formats and column widths; an
// error code, a number the format cannot hold (an infinity) and a formula without known result
// ("=" and the formula) go in as text, a formula with known result as that result. The file
// appears under its name only when complete. Sheet names as sheet_names_for_file gives them.
// Raises workbook_file_error, also for a sheet beyond 65536 rows or 256 columns and a text longer
// than 32767 characters.
void write_xls_file(const workbook& book, const QString& path);

// Reads the sheets in their order with their names; texts, numbers (dates and times are numbers
// with their formats), booleans and error codes with their number formats, the stored results of
// formulas, and column widths. Raises workbook_file_error for a file that is no readable Excel 97
// workbook (also one protected by a password).
workbook read_xls_file(const QString& path);
