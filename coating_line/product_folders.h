#pragma once

// Where the coating-line model keeps its files, and the small shared helpers of the product data:
// position ranges written as text, the colour ramp of the panes and the decimals table.
//
// Every file lies below tovra_path; a product's files in "database/products/<product>/". Paths are
// put together with "/", and tovra_path may be written with "\" as well. Below tovra_path a name
// whose exact spelling is missing is looked up without regard to case, so that files written by
// programs that ignore case are found.

#include "foundation/folders.h"
#include "foundation/plot/drawing_target.h"

#include <QString>

#include <cstdint>

// ---- Base folder ----

// tovra_path := the executable's folder; then the first line of "tovra_path_demo_production.ini"
// (an executable whose name contains "demo_production", the line also shown as "Demo production
// tovra path: " + line) or of "tovra_path.ini", when that file exists and the line is not empty.
// The files lie beside the executable, or in the per-user folder where the program folder is not
// writable. A line without a closing separator gets one.
void get_tovra_path();
void get_tovra_path(const QString& executable_file);

// The settings file name beside the executable (in executable_folder, which ends with a
// separator), or in the per-user folder where the program folder cannot be written.
QString settings_file_beside(const QString& executable_folder, const QString& name);

// ---- Paths ----

// tovra_path + the relative path ("\" or "/" between its parts), each part below tovra_path taken
// in the spelling found on disk when the exact one is missing.
QString tovra_file(const QString& relative);
// "database/products/" + product_name + "/" + relative below tovra_path.
QString product_file(const QString& relative, const QString& product_name);
// The same for the current product.
QString product_file(const QString& relative);
// The product's results store "results.brs".
QString results_file();
// Empty when the name can name a product folder; otherwise the message that refuses it (an empty
// name, or one holding "..", a control character, a separator or a character Windows refuses).
QString product_name_refusal(const QString& name);

// ---- Position ranges ("150" or "100 ... 200", mm) ----

// A position a result has none of.
inline constexpr int32_t no_position = -100000;

// "a...b": a <= x <= b (the sides trimmed decimal numbers); one number n: |x - n| < 10; false for
// anything that does not convert.
bool position_in_position_range(const QString& range, float x);
// min and max := -100000, then: "a...b" gives both trimmed sides as integers (true when both
// convert); otherwise the whole text as an integer into min (leading blanks allowed, nothing
// after the number).
bool positions_from_position_string(const QString& the_string, int32_t& min, int32_t& max);
// max -100000: min right-aligned in 10 characters; otherwise min + " ... " + max.
QString position_info_string_from_positions(int32_t min, int32_t max);
// A position as the grids show it: empty for no_position.
QString position_cell_text(int32_t position);

// ---- Colours and decimals ----

// Pane colours: 1 white, 2 green (0, 128, 0), 3 black, n > 3 (255, 255, 255 / n); white below 1.
color_ref color_fading(int32_t n);
// The decimals of the first entry of decimals_lookup whose name equals the name without regard to
// case; 8 when there is none or its value is not an integer.
int32_t get_decimals_from_parameter_name(const QString& name);
// The decimals the grids show a result's quality number with.
constexpr int32_t quality_number_decimals = 7;
// A value of the parameter as the grids show it: width 10 and the parameter's decimals; empty for
// a value that is not a number.
QString parameter_value_text(const QString& parameter, float value);
