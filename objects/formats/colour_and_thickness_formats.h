#pragma once

// Text files of colour and film-thickness instruments: Minolta (tab-separated, one spectrum per
// line from the column headed "360nm", 39 values from 360 to 740 nm), HunterLab UltraScan
// (comma-separated, with a header of wavelengths or 40 values from 360 to 750 nm), NanoSpec (two
// header lines, then "field wavelength field value" lines) and NanoCalc (a header up to "[data]",
// then "wavelength,value" lines). All set the unit to nm.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>

// Reads the spectrum line number spectrum_number (0 and 1: the first; 0 asks with the spectrum
// dialog, captioned "Select Minolta spectrum", when the file holds more than one). A comma is a
// decimal point. Without a "360nm" column: "Error reading Minolta data: Could not identify data
// column"; a value that does not convert is 0, and the last such item is named in a message.
template <class Field>
bool import_minolta(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number);

// Reads spectrum line spectrum_number (0 asks with the spectrum dialog); quotes are dropped and
// items that do not convert are 0. With a wavelength header (items like "400 nm") the values are
// sorted by wavelength and put onto a grid of as many points.
template <class Field>
bool import_ultrascan(generic_y_field_impl<Field>& spectrum, const QString& file_name, int32_t spectrum_number);

// Fewer than 5 lines give "Warning: not enough data points!". A line without a blank after the
// wavelength shows three messages and keeps its pair at 0, 0.
template <class Field>
bool import_nanospec(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Fewer than 2 lines after "[data]" (or none) give "Warning: not enough data points!". A line
// without comma shows three messages and keeps its pair at 0, 0.
template <class Field>
bool import_nanocalc(generic_y_field_impl<Field>& spectrum, const QString& file_name);
