#pragma once

// Perkin-Elmer binary spectrum files (".sp"). Written in the old layout: a 512-byte header (number
// of points, max x 100 and min x 100, the step x 100, the divisor 2^22, the multiplier 10000, the
// units "%T" and "NM", 70 characters of the comment) and one int32 per point, the value x 2^22.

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

