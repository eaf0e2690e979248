/*
 * Sets up the process-wide state of the foundation and takes it down again, with one flag pairing
 * the two calls. The start assigns its globals anew instead of relying on their initial values, so
 * a start after a stop does not inherit what the previous run left in them. The order matters:
 * folders come first, then the fixed values, then the user's stored defaults, and the message
 * board last.
 */
#include "foundation/foundation_startup.h"

#include "foundation/default_values.h"
#include "foundation/error_messages.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/plot/page_transform.h"
#include "foundation/sprachen.h"
#include "foundation/timing.h"

#include <QCoreApplication>

int32_t bulk_analysis_save_results_mode = 13;
bool use_sql_database = false;
bool doing_something = false;
bool use_subscript_superscript_control_chars = true;
bool show_grid_fit_progress = true;
QString tec5_specific_ini_file;
QString bulk_analysis_transfer_folder;
bool tablet_mode = false;
bool suppress_material_information_flag = false;
bool suppress_thickness_information_flag = false;
// Neither start_foundation nor stop_foundation touches this number or the password below.
float layer_controller_magic_number = 0.0f;
QString layer_controller_password;

namespace {

bool started = false;

}  // namespace

void start_foundation()
{
    if (started)
        return;
    // Set before the work begins, so a nested call returns at once.
    started = true;

    bulk_analysis_save_results_mode = 13;
    // Must precede clear_undo_directory below, which works in the undo folder made here.
    create_startup_folders();
    decimalseparator = QLatin1Char('.');
    use_sql_database = false;
    initialize_drawing_globals();
    language = 1;
    debug_info_in_message_board = false;
    read_debug_info = false;
    use_country_specific_number_format = false;
    use_translations = false;
    create_translations();
    // Every file dialog of the system is Qt's own, whatever the desktop offers.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    doing_something = false;
    use_subscript_superscript_control_chars = true;
    ignore_control_char_file_setting = false;
    always_use_control_chars = false;
    do_not_ask_if_exit = false;
    last_gettickcount_value = 0;
    total_system_ticks = 0;
    automatic_update_after_loading = true;
    skip_automatic_graphics_title_generation = false;
    do_not_change_database_when_loading_configuration = false;
    vonardenne_exsitu_default_samplename.clear();
    vonardenne_exsitu_default_position_index = 0;
    vonardenne_exsitu_default_merge = false;
    vonardenne_exsitu_YT_maximum = 98;
    vonardenne_exsitu_YR_minimum = 2;
    apply_factor_in_fit_parameter_transfers = false;
    tec5_default_initialize_mode = 1;
    tec5_default_ini_file.clear();
    tec5_specific_ini_file.clear();

    // Runs after the fixed values above so that they cannot overwrite what it loads; the
    // assignments further down hold whatever it loaded.
    load_default_values();
    store_default_values = true;
    initialize_vcf132();
    show_grid_fit_progress = true;
    show_error_message_popups = true;
    // This instance's folder is named after its own process, so the call mainly removes what ended
    // processes left behind.
    clear_undo_directory();

    // From here on the program's formats write "."; the regional separator is kept for the few
    // conversions that honour it.
    windows_decimalseparator = regional_format_settings().decimal_separator;
    program_format_settings.decimal_separator = '.';

    bulk_analysis_transfer_folder.clear();
    tablet_mode = false;
    suppress_material_information_flag = false;
    suppress_thickness_information_flag = false;

    create_message_board();
}

void stop_foundation()
{
    if (!started)
        return;
    started = false;
    release_translations();
    // The emptied folder itself remains, because its process still runs; a later instance on this
    // host removes it.
    clear_undo_directory();
    view_dialog_temporary_string.clear();
    view_dialog_temporary_filename.clear();
    error_messages_clear();
    destroy_message_board();
}
