#pragma once

// The process-wide values of the coating-line model: where the data lie, which product is loaded,
// the decimals table, the scratch spectrum for file imports and the switches the owner window sets.

#include "foundation/dictionary_type.h"

#include <QString>

#include <cstdint>

class nv_generic_y_field;

// Base folder of all data, ending with a separator; get_tovra_path sets it.
extern QString tovra_path;
extern QString tovra_path_demo_production;
// Name of the current product.
extern QString product;
extern QString external_archive_directory;
// Parameter name to number of decimals, from the product's "tovra_decimals.ini".
extern dictionary_type decimals_lookup;
// y positions between which results count for the statistics.
extern float statistics_position_range_minimum;
extern float statistics_position_range_maximum;
// Parameters report their temporary instead of their permanent target.
extern bool use_temporary_target_values;
// Measuring heads copy files for re-analysis into their own "new" folder whatever their remote path.
extern bool ignore_remote_path;
// Parameter colour mode of coating_line::parameter_color (1 tolerance, 2 deviation from target).
extern int32_t color_scheme;
// Cursor text mode of the spectra display.
extern int32_t cursor_mode;
extern int32_t save_database_history_to_archive;
extern int32_t save_scan_files_to_archive;
extern int32_t save_result_files_to_archive;

// The scratch spectrum "temp" into which spectrum files are imported before they are copied.
nv_generic_y_field& temp_y_field();

// Gives every value above and the drawing scale (line_scale) their start value (tovra_path: the
// executable's folder) and frees the scratch spectrum.
void reset_coating_line_globals();
