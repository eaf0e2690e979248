#pragma once

// Spectrum files of Zeiss spectrometers: text header lines (CR LF) up to the line that starts
// with "XYDATA" or "XDATA=", then binary singles: for type 4 the x values of all points and 10
// bytes more, then NCYCL spectra of NPOINT values each. The header keys, at the start of a line:
// "TYP=", "NCYCL=" (1 when missing), "FIRSTX ... =", "LASTX=", "NPOINT ... =", and "XUNITS ... =" and
// "YUNITS ... =", which name the graph's axes.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <vector>

// Reads one spectrum; with several the box "Zeiss import" asks which until the answer is one of
// them. The pairs are reversed when x falls, sorted and put onto a grid of NPOINT points from the
// smallest to the largest x. Files of another type are placed on the grid from FIRSTX to LASTX.
// Fewer than 2 points give "Zeiss import: the file holds fewer than 2 points!". A file without the data line or, of another type,
// without FIRSTX and LASTX gives a message and changes no value; a file shorter than its header
// announces raises stream_read_error. The NaN repair runs last.
template <class Field>
bool import_zeiss(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Every spectrum of a type 4 file on one grid: NPOINT points from the smallest to the largest x,
// the pairs of each spectrum put in ascending order and interpolated linearly onto the grid, the
// first point taken unchanged. False with the reason for a file without the data line, with fewer
// than 2 points or of another type (no x values); a file shorter than its header announces raises
// stream_read_error, one that does not open std::runtime_error.
struct zeiss_spectra {
    std::vector<float> x;
    std::vector<std::vector<float>> spectra;
};
bool read_zeiss_spectra(const QString& file_name, zeiss_spectra& read, QString& reason);
