#pragma once

#include <QString>

#include <cstdint>

// The folder layout of the bulk analysis, the counts of waiting files and the names taken from
// file names and result paths.
//
// Below the root folder bulk_analysis_path lie "analysis_methods" (the methods), one folder per
// sample, and in it one folder per method holding the fits still to do. New texts use the
// separator of the root path ("\" when it holds "\" only, otherwise "/"); both are read.
//
// Position-resolved measurements are named name___tag___X___Y___Z.extension, the positions as
// integers.
//
// The root folder is a default value (default_values.h); the transfer folder, where an outside
// system drops new spectra in modes 2 and 1000, and the save mode of results are set by the
// start-up (foundation_startup.h).

extern QString bulk_analysis_sample;
extern QString bulk_analysis_method;
// 0, 1, 3, 4: text files in the sample folder; 2: PerkinElmer ASCII files in the transfer folder
// (the root folder when it is empty); 1000: CSV files, likewise; any other: text files in the root
// folder.
extern int32_t bulk_analysis_file_processing_mode;
extern QString bulk_analysis_last_product_id_sent_to_servers;
extern QString bulk_analysis_last_method_sent_to_servers;

// The globals above and the transfer folder at their start values.
void reset_bulk_analysis_globals();

// Texts only: none of these checks that the folder exists.
QString bulk_analysis_method_folder();
QString bulk_analysis_sample_folder();
QString bulk_analysis_sample_method_folder();
QString bulk_analysis_watched_folder();

// Files only, by the mask of the current processing mode.
int bulk_analysis_number_of_new_spectra();
// "*.fit" files in mode 2, "*.txt" files otherwise, in the sample-and-method folder.
int bulk_analysis_number_of_fits_to_do();

// Ends the root path with exactly one separator and creates the root folder, then the method
// folder, when missing (one level each).
void bulk_analysis_generate_folder_structure();
// The folder structure, then the sample and its folder.
void bulk_analysis_prepare_new_sample(const QString& sample);
void bulk_analysis_set_sample(const QString& sample);

// Mode 2: the ninth line of that PerkinElmer ASCII file in the watched folder (empty when the file
// cannot be read or is shorter); mode 1000: TOVRA_pane_id; otherwise the file name itself.
QString bulk_analysis_sample_ID_from_filename(const QString& file_name);
// The first folder name of the path below the root: the text after the root's length up to the
// next separator; empty when none follows.
QString bulk_analysis_sample_ID_from_results_file(const QString& path);

// The text before the first "___", else before the first "."; empty when neither occurs.
QString TOVRA_pane_id(const QString& file_name);

// The X, Y and Z fields of the naming convention; -100000 when the name has too few fields, a
// field has no end or is not a 32-bit integer. X and Y end at the next "___" or, when none
// follows, at the first "."; Z ends at the first ".".
inline constexpr int32_t no_sample_position = -100000;
int32_t sample_position_x_from_filename(const QString& file_name);
int32_t sample_position_y_from_filename(const QString& file_name);
int32_t sample_position_z_from_filename(const QString& file_name);

// The per-user application folder + "reference___X___Y___Z.spc", the coordinates times 100
// rounded to the nearest integer (halves to even).
QString position_dependent_reference_filename(float x, float y, float z);

// row := the index (from 0) of the first line beginning with "Measurement position", -1 when
// none; then column := the 1-based index of its first comma-separated item that is a number, or
// the number of items when none is (unchanged when no line was found). False, with row and column
// unchanged, when the file cannot be read.
bool von_ardenne_exsitu_find_first_position(const QString& file_name, int32_t& row, int32_t& column);
