#pragma once

// The tab-separated text files of tec5 spectrometer software. A single-spectrum file holds four
// header lines, one "wavelength<TAB>value" line per point and a last line that is not read; a file
// of the same name with the extension ".t5r" beside it holds the reference the values are divided
// by. A multiple-spectrum file holds the grid points between the line "*** Spectra data ***"
// (plus three) and the last line "*** Result data ***", spectrum k in the columns 2k - 1 and 2k.
// Commas are decimal points.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>

// Reads the file (spectrum_number chooses the spectrum of a multiple-spectrum file) onto a grid of
// as many points, sorted by wavelength, in nm. A reference value of 0 leaves its point unreferenced.
// A single-spectrum file of fewer than 6 lines gives "Error: tec5 file does not contain enough
// lines to be processed. No data imported."; a multiple-spectrum file without result marker or
// with fewer than 2 points gives "Warning: not enough data points!". A file that does not open
// raises std::runtime_error.
template <class Field>
bool import_tec5_textfile(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number);
