#pragma once

#include <QString>

#include <cstdint>

// Globals of the foundation that only its start-up gives a value.
extern int32_t bulk_analysis_save_results_mode;
extern bool use_sql_database;
// Set while a script or an external action runs, so that a second one does not start.
extern bool doing_something;
// Texts read "^", "_" and "|" as control characters.
extern bool use_subscript_superscript_control_chars;
extern bool show_grid_fit_progress;
extern QString tec5_specific_ini_file;
extern QString bulk_analysis_transfer_folder;
extern bool tablet_mode;
// Layer-stack sketches leave out the material names and the thickness texts.
extern bool suppress_material_information_flag;
extern bool suppress_thickness_information_flag;
// The protection number and the 10-character password that the reader of protected layer-stack
// files compares against; the coating-design window sets them. 0 and empty refuse every file.
extern float layer_controller_magic_number;
extern QString layer_controller_password;

// Prepares the process before any window exists: per-user folders, the foundation's globals, the
// word table, the user's default values, "." as decimal separator of the program's formats, and
// the message board. Runs once; a second call does nothing.
void start_foundation();
// The counterpart at the end of the process: releases what the start-up made and empties this
// instance's undo folder. Runs once after start_foundation.
void stop_foundation();
