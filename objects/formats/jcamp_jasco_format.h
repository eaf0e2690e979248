#pragma once

// Two text formats of instruments with an equidistant grid in their header: JCAMP-DX ("##KEY=value"
// header lines up to "##XYDATA", then lines of an x value followed by y values) and the text export
// of JASCO spectrometers (KEY value header lines up to "XYDATA", then x-y lines). Neither keeps the
// x values of the data lines: the grid is the one the header gives.

#include "objects/fields/generic_y_field.h"

#include <QString>
#include <QStringList>

// The y values of one JCAMP-DX data line in the form of version 4.24: the line is trimmed, the x
// value is cut off at the first separator ("+" or "-" not at the start, a tab or a blank), and
// every further piece is one value; a line without separator is one value.
QStringList jcamp_424_values(const QString& line);

// Reads a JCAMP-DX file: the grid from ##FIRSTX, ##LASTX= and ##NPOINT (keys are the first 8
// characters, exact), the values times ##YFACTOR, the axis texts from ##XUNITS and ##YUNITS. Version
// 4.24 files read their data lines with jcamp_424_values (values that do not convert and values
// missing at the end of the file are 0); the others cut the text after the first blank at every
// "+" (values that do not convert leave the point as it was). A falling grid is turned round. A
// file without "##XYDATA", or of another version whose data end early, gives "Warning: not enough
// data points!" and leaves the spectrum as it was.
template <class Field>
bool import_jcamp(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads a JASCO text file: the grid from FIRSTX, LASTX and NPOINTS, the second number of each data
// line as value; a negative DELTAX fills the points from the last one down. XUNITS "NANOMETERS"
// sets the unit to nm. A DELTAX, FIRSTX or NPOINTS that does not convert is taken as 0 with a
// message; a DELTAX of 0 reads nothing (without a DELTAX line after "Warning: not enough data
// points!"), and a file without "XYDATA" or whose data end early gives "Warning: not enough data
// points!" and leaves the spectrum as it was.
template <class Field>
bool import_jasco(generic_y_field_impl<Field>& spectrum, const QString& file_name);
