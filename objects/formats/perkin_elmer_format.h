#pragma once

// Perkin-Elmer binary spectrum files (".sp"). Written in the old layout: a 512-byte header (number
// of points, max x 100 and min x 100, the step x 100, the divisor 2^22, the multiplier 10000, the
// units "%T" and "NM", 70 characters of the comment) and one int32 per point, the value x 2^22.
// Read in the old layout (value = stored integer x multiplier x 0.0001 / divisor) and in the new
// one, whose files start with "PE ": after the bytes "#GR" and two more, text lines ended by CR
// and one byte (y factor in line 3, y offset in 4, the x of the first value in 5, the step in 6,
// the number of points in 7, "#DATA" in 11), then one int32 per point, value = stored integer x y
// factor + y offset, from the highest x down.

#include "objects/fields/generic_y_field.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

// The bytes of the SP file; nothing when a value (magnitude 512 and more, or not a number), the
// grid ends x 100 or the step x 100 (above 327.67) do not fit their integer fields.
std::optional<QByteArray> sp_file_contents(float min, float max, std::span<const float> values, const QString& comment);

// Writes the file, replacing the destination safely. A spectrum that does not fit refuses the
// export with a message and writes nothing.
template <class Field>
void export_sp(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads either layout; the spectral unit stays and the NaN repair runs last. Fewer than 2 points
// give "Perkin-Elmer import: the file holds fewer than 2 points!". In the new layout a header line that does not convert shows
// "Error converting string G4 to floating point number! Error code:" and the position of the
// error (G5, G6 and G7 without the position, "Error converting string G8 to integer!" for the
// count) and stops; a line 11 other than "#DATA" and a file without "#GR" give a message. A file shorter than its header announces raises stream_read_error and
// leaves the spectrum as it was.
template <class Field>
bool import_perkin_elmer(generic_y_field_impl<Field>& spectrum, const QString& file_name);
