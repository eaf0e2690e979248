#pragma once

// SPC spectrum files. Written in the new layout (version byte "K"): a 512-byte header, one 32-byte
// subfile header and one int32 per point, value x 2^(32 - e) with the smallest exponent e that
// keeps the values within the int32 range. Read in the new layout (several subfiles, optionally
// with separate x values) and in the old layout (version byte "M", 256-byte header, integers
// whose high 16-bit word comes first). The readers always take 4-byte values and the file's
// exponent: 128 stands for single floats, any other byte (signed) scales the integers by
// 2^(e - 32). A file whose first x lies above its last gives the values reversed; the NaN repair
// runs last. The spectral unit stays.

#include "objects/fields/generic_y_field.h"
#include "objects/formats/instrument_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The number of subfiles of the last SPC file read (1 for the old layout) and the parameter (time
// or z value) of the last subfile read.
extern int32_t spectracalc_no_subfiles;
extern float spectracalc_subfile_parameter;

// The bytes of the SPC file of the values from min to max; nothing when a value is not a number
// or too large for the largest exponent.
std::optional<QByteArray> spc_file_contents(float min, float max, std::span<const float> values);

// Writes the file, replacing the destination safely. Values that do not fit refuse the export with
// a message and write nothing.
template <class Field>
void export_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads the file; with several subfiles the box "Select subfile" asks for one until the answer
// is a subfile number (a cancelled box takes the last). Separate x values are put onto the grid
// by handle_separate_x_values. A file shorter than its header announces raises stream_read_error
// and leaves the spectrum as it was; a point count that is no count, fewer than 2 points and a
// version byte of neither layout give a message and change nothing.
template <class Field>
bool import_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// As import_spc, reading the subfile given (from 1) without asking and ignoring separate x values.
// A subfile number outside the file's raises std::out_of_range.
template <class Field>
bool import_multi_spc(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t subfile);

// The pairs on an equidistant grid from their smallest to their largest x: the smallest step
// between neighbours (reversed first when the first x lies above the last) gives the number of
// points, at most 10000; without a positive step "Problem with xy-import: data interval is zero!".
grid_values handle_separate_x_values(std::vector<float> x, std::vector<float> y);
