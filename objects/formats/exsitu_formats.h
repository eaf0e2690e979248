#pragma once

// Export files of outside measuring stations: the semicolon-separated Optoplex P export (a
// "Wavelength;" line and a "Spectrum;" line, each followed by its values), the Optoplex ex-situ
// result files (blocks opened by a line starting "spectrum", named by item 3 of the line above,
// one value line per measuring position) and the comma-separated ex-situ files of Von Ardenne
// coating lines (the spectrum's name twice, a column header, then wavelength lines with one
// column per measuring position). A file that does not open raises std::runtime_error.

#include "objects/fields/generic_y_field.h"

#include <QString>

#include <cstdint>

// Reads the Optoplex P export onto the grid of its smallest wavelength step (at most 10000
// points); the unit stays. Problems are shown behind "Error reading Optoplex P file:", a line feed
// and a carriage return; a file without spectral values reads nothing.
template <class Field>
bool import_optoplex_p(generic_y_field_impl<Field>& spectrum, const QString& file_name);

// Reads the first of up to four blocks whose name contains spectrum_name, at the measuring
// position (from 0), in nm. The ex-situ layout has a wavelength line (from its first to its last
// item) when the line after "spectrum" is empty, else 380 nm in steps of 5 nm, as the IIC layout
// always has. False when the block's line has fewer than 2 values ("Warning: not enough data
// points!") and, without a message, when no block has that name (a spectrum the file does not
// measure).
bool optoplex_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                            int32_t position);
bool optoplex_IIC_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name,
                                const QString& spectrum_name, int32_t position);

// Reads the values of the measuring position (from 0) in column first_position_column + position
// below the second line naming the spectrum (any letter case) onto the grid of the smallest step
// (at most 10000 points) in nm. False, with the spectrum as it was, with fewer than 3 data lines
// ("Warning: not enough data points!") and, without a message, without the two name lines (a
// spectrum the file does not measure).
bool vonardenne_exsitu_import(Tgeneric_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                              int32_t first_position_column, int32_t position);
// The newer model's form: the name is searched once, from line index 29 on, and the value stands
// in column position + 4.
bool vonardenne_exsitu_import(nv_generic_y_field& spectrum, const QString& file_name, const QString& spectrum_name,
                              int32_t position);
