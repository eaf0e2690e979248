#pragma once

// OPUS spectrum files: a header naming the directory of blocks (at most 50 are held), parameter
// blocks of named records up to "END", and data blocks of singles. The spectrum is the data block
// of a ratio (kind 3) with its data-status block (NPT, FXV, LXV, CSF), or else of a single
// channel (sample or reference); the sample-parameter block gives the sample name (SNM), the
// chemist (CNM) and the sample form (SFM). Positions are wavenumbers in 1/cm.

#include "objects/fields/generic_y_field.h"

#include <QString>

// Reads the spectrum; when either bound is 0 or above, only the points between them (a negative
// upper bound reaches the end). Each value is the stored single times CSF (1 when the block gives
// none). Sets the range with unit wavenumber, the values, the three texts and comment (SNM, two
// blanks, SFM, two blanks, CNM, each trimmed). A file without the blocks gives "This OPUS-File
// contains no valid data!", a directory pointing past the end "This OPUS-File has an old structure
// - at the moment not readable !", any other failure " An unknown error during reading the
// OPUS-File occured / please contact Halvik Hard- and Software"; after a message the spectrum is
// as it was. No NaN repair.
template <class Field>
bool import_opus_partial(generic_y_field_impl<Field>& spectrum, const QString& file_name, float lower, float upper);

// The whole spectrum, then the NaN repair.
template <class Field>
bool import_opus(generic_y_field_impl<Field>& spectrum, const QString& file_name);
