#pragma once

// An equidistant spectrum and the engine-wide workbook window (report_window): its positions and
// values written into cells as two columns or two rows, and x-y pairs read from cells (or from
// the number arrays of the automation interface) and put onto the spectrum's own grid.
//
// Cells are 1-based. The selected cell (R, C) is the top-left cell of the first selected area of
// the active sheet. Without a workbook window installed, the exports do nothing (and write 0
// rows) and the imports refuse with "No workbook window - no data imported!". Every import ends
// with the NaN repair, also after a refusal; too few pairs give "Warning: not enough data points!"
// and leave grid and values as they were. The imports from cells answer whether they read pairs. Cell pairs are put
// onto the grid from their smallest to their largest x with the exchange sort and at most 10000
// points; the unit of the spectrum stays as it was.

#include "objects/fields/generic_y_field.h"

#include <QString>
#include <QVariant>

#include <cstdint>

class report_window_service;

// ---- Import from the workbook window ----

// Pairs in two columns: x down column C from R to the first empty cell, y in the last column of
// the selection when it spans two or more columns, else in column C + 1. Cells that are no
// number read as 0.
template <class Field>
bool import_workbook(generic_y_field_impl<Field>& spectrum);
// The same with y in column C + offset_columns + 1, whatever the selection.
template <class Field>
bool import_workbook_offset(generic_y_field_impl<Field>& spectrum, int32_t offset_columns);
// Pairs in two rows: x right along row R from C to the first empty cell, y in the last row of the
// selection when it spans two or more rows, else in row R + 1.
template <class Field>
bool import_workbook_row(generic_y_field_impl<Field>& spectrum);
// The same with y in row R + offset_rows + 1.
bool import_workbook_row_offset(Tgeneric_y_field& spectrum, int32_t offset_rows);
// Pairs in two columns of a sheet of any workbook window, x from the cell (row, col) down to the
// first empty cell, y offset_columns + 1 columns to the right; only rows whose x cell holds a
// number count and are read.
bool import_from_arbitrary_workbook_with_offset(Tgeneric_y_field& spectrum, report_window_service& the_workbook,
                                                const QString& the_sheet, int32_t row, int32_t col,
                                                int32_t offset_columns);

// ---- Import from number arrays of the automation interface ----

// Pairs from two arrays of numbers (elements 0 to count - 1; count from spectral_positions, at
// least 3); the unit becomes the one unit_string names (none for an unknown text).
template <class Field>
void import_data_via_variants(generic_y_field_impl<Field>& spectrum, int32_t index,
                              const QVariantList& spectral_positions, const QVariantList& spectral_data,
                              const QString& unit_string);
// Values on a given grid: new_np values from new_min to New_max in the unit new_unit names (the
// spectrum's own unit when new_unit is empty). When new_np is not the element count of new_data
// (or not positive) nothing changes and "Inconsistent data found: ..." is shown.
template <class Field>
void import_spectrum_via_variant(generic_y_field_impl<Field>& spectrum, float new_min, float New_max,
                                 int32_t new_np, const QString& new_unit, const QVariantList& new_data);

// ---- Export ----

// The unit text in (the_row, the_col) and the caption in (the_row, the_col + 1); below them from
// the_row + 1 the positions with 2 decimals and the values with 4 decimals.
void export_to_worksheet(Tgeneric_y_field& spectrum, const QString& sheet_name, int32_t the_row, int32_t the_col);
// Older model: export_to_worksheet into the active sheet from A1, whatever cell is selected.
void export_workbook(Tgeneric_y_field& spectrum);
// Newer model: positions in column C and values in column C + 1 from the selected cell down, plain
// numbers without header; the window is repainted when it is visible.
void export_workbook(nv_generic_y_field& spectrum);
// Positions in row R and values in row R + 1 from the selected cell to the right, plain numbers.
template <class Field>
void export_workbook_row(generic_y_field_impl<Field>& spectrum);
// export_to_worksheet from A1 of the sheet named after the caption, which is created when missing.
void export_data_to_workbook(Tgeneric_y_field& spectrum);
// Positions into column 1 with 2 decimals and values into column col with 4 decimals from row
// down, in the given window and sheet; the number of rows written (no_points).
int32_t rows_written_exporting_to_arbitrary_workbook(Tgeneric_y_field& spectrum, report_window_service& my_workbook,
                                                     const QString& the_sheet, int32_t row, int32_t col);
// The positions and values as arrays of singles (elements 0 to no_points - 1) and the unit text.
void export_data_via_variants(Tgeneric_y_field& spectrum, int32_t index, QVariant& spectral_positions,
                              QVariant& spectral_data, QString& unit_string);
