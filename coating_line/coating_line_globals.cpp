/*
 * Defines the settings shared across the coating-line code and lends out one scratch spectrum. The
 * start values stand both at the definitions and in reset_coating_line_globals, so a change has to
 * be made in both places.
 */
#include "coating_line/coating_line_globals.h"

#include "coating_line/base_object.h"
#include "foundation/folders.h"
#include "objects/fields/generic_y_field.h"

#include <memory>

QString tovra_path = executable_directory();
QString tovra_path_demo_production;
QString product;
QString external_archive_directory;
dictionary_type decimals_lookup;
float statistics_position_range_minimum = 0.0f;
float statistics_position_range_maximum = 0.0f;
bool use_temporary_target_values = false;
bool ignore_remote_path = false;
int32_t color_scheme = 1;
int32_t cursor_mode = 2;
int32_t save_database_history_to_archive = 0;
int32_t save_scan_files_to_archive = 1;
int32_t save_result_files_to_archive = 1;

namespace {
// Returns the owning pointer by reference, so that temp_y_field can fill it on first use and the
// reset can empty it.
std::unique_ptr<nv_generic_y_field>& scratch_spectrum()
{
    static std::unique_ptr<nv_generic_y_field> field;
    return field;
}
}  // namespace

nv_generic_y_field& temp_y_field()
{
    auto& field = scratch_spectrum();
    if (!field)
        field = std::make_unique<nv_generic_y_field>(QStringLiteral("temp"));
    return *field;
}

void reset_coating_line_globals()
{
    tovra_path = executable_directory();
    tovra_path_demo_production.clear();
    product.clear();
    external_archive_directory.clear();
    decimals_lookup = dictionary_type();
    statistics_position_range_minimum = 0.0f;
    statistics_position_range_maximum = 0.0f;
    use_temporary_target_values = false;
    ignore_remote_path = false;
    color_scheme = 1;
    cursor_mode = 2;
    save_database_history_to_archive = 0;
    save_scan_files_to_archive = 1;
    save_result_files_to_archive = 1;
    line_scale = line_drawing_scale();
    // References obtained from temp_y_field end here; the next call builds a new spectrum.
    scratch_spectrum().reset();
}
