#pragma once

// Two text files of other programs: the ASCII export of Hitachi spectrophotometers (a header of
// point count, the two ends of the range and the unit number, two unused lines, then one value per
// line) and the optical data files of the WINDOW glazing program (blank-separated columns of
// wavelength in micrometres, transmittance, front and back reflectance; "{" starts a comment).

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>

// Reads a Hitachi file. A unit number other than 3 (nm) shows "Hitachi ASCII format: Unexpected
// file content." with a request to send the file to support, and the unit stays; fewer than 2
// points give "Number of data points<1. No data imported!". When the first end lies above the
// second the values fill the points from the last to the first. Values that stop before the count
// give "Warning: not enough data points!" and the values stay. The data count as changed.
template <class Field>
bool import_hitachi(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads column 1 + spectrum_index (1 transmittance, 2 front, 3 back reflectance) of a WINDOW file
// onto the grid (exchange sort, at most 10000 points) in nm. Fewer than 3 usable lines give
// "Warning: not enough data points!", a line feed, a carriage return and the file name, and leave
// the spectrum as it was.
template <class Field>
bool import_window(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_index);
