/*
 * Holds the program-wide default settings as global variables and moves them to and from an ini
 * file in the per-user application folder. A single table ties each stored key to its global and
 * its fallback values; loading, resetting and saving all walk that table, so they agree on the
 * keys. load_default_values overwrites the globals from the file, or from the fallbacks when there
 * is none, and save_default_values writes their current values back. The workbook flags stand
 * apart: initialize_vcf132 reads them from an ini file of their own and may ask the user.
 */
#include "foundation/default_values.h"

#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFile>
#include <QStringList>
#include <QUrl>

#include <optional>
#include <variant>
#include <vector>

// These initial values hold until load_default_values runs or other code assigns them. From here
// to the default names of the spectra they equal the "no file" values of the table below, so a
// changed default has to be changed in both places.
int32_t default_pen_optical_constants_real_part = 1;
int32_t default_pen_optical_constants_imaginary_part = 3;
int32_t default_pen_simulated_spectra = 4;
int32_t default_pen_measured_spectra = 2;
int32_t default_line_mode_optical_constants_real_part = 1;
int32_t default_line_mode_optical_constants_imaginary_part = 1;
int32_t default_line_mode_simulated_spectra = 1;
int32_t default_line_mode_measured_spectra = 1;
bool always_use_default_pens = false;
bool automatic_update_after_loading = true;
bool skip_automatic_graphics_title_generation = false;
bool do_not_change_database_when_loading_configuration = false;
bool ignore_control_char_file_setting = false;
bool always_use_control_chars = false;
bool do_not_ask_if_exit = false;
bool apply_factor_in_fit_parameter_transfers = false;
QString vonardenne_exsitu_default_samplename;
int32_t vonardenne_exsitu_default_position_index = 0;
float vonardenne_exsitu_YT_maximum = 98.0f;
float vonardenne_exsitu_YR_minimum = 2.0f;
bool vonardenne_exsitu_default_merge = false;
QString default_start_configuration;
int32_t default_window_position_x = 0;
int32_t default_window_position_y = 0;
int32_t default_window_width = 1024;
int32_t default_window_height = 768;
QString database_path;
QString default_home_configuration;
int32_t show_program_maximized = 0;
int32_t tec5_default_initialize_mode = 1;
QString tec5_default_ini_file;
float thickness_slider_range = 5.0f;
QString devuriraded_default_connection_string;
QString json_exchange_file;
QString bulk_analysis_path;
QString configuration_template_address;
QString default_name_reflectance_normal_orientation = QStringLiteral("R");
QString default_name_reflectance_reversed_orientation = QStringLiteral("R");
QString default_name_transmittance_normal_orientation = QStringLiteral("T");
QString default_name_transmittance_reversed_orientation = QStringLiteral("T");

bool store_default_values = false;
// This flag and the next are not in the table: save_default_values does not store them, and
// initialize_vcf132 sets them.
bool do_not_use_vcf132_workbook = false;
bool ask_for_vcf132_workbook = false;

settings_file_error::settings_file_error(const QString& file_name)
    : std::runtime_error(("Cannot write " + file_name).toStdString())
{
}

namespace {

// One key of default_values.ini with its global and the values for "key missing" and "no file".
struct integer_default {
    // The key is the exact text in the ini file. After a renaming, a value stored under the old
    // text is no longer found and the missing_key value applies.
    const char* key;
    int32_t* global;
    // Used when the file was loaded but lacks the key, for instance one saved before the setting
    // existed. The two fallbacks may differ: "default line mode simulated spectra" becomes 4
    // without its key and 1 without a file.
    int32_t missing_key;
    int32_t no_file;
};
// Written as "1" or "0", true exactly when the value is 1; false when the key is missing. No value
// for "no file" leaves the global as it is.
struct boolean_default {
    const char* key;
    bool* global;
    // This can differ from the result for a missing key: "automatic update after loading" is true
    // without a file but false when a loaded file lacks the key.
    std::optional<bool> no_file;
};
struct single_default {
    const char* key;
    float* global;
    // "Thickness slider range" becomes 3 when only the key is missing and 5 when there is no file.
    float missing_key;
    float no_file;
};
struct string_default {
    const char* key;
    QString* global;
    // Both fallback texts may be converted with fromLatin1, so they have to stay within Latin-1.
    const char* missing_key;
    const char* no_file;
    // false: written, but always read back as empty.
    bool read_back = true;
};
using default_value_entry = std::variant<integer_default, boolean_default, single_default, string_default>;

// Joins several lambdas into one object by inheriting the call operator of each, so that
// std::visit picks the lambda that matches the kind of entry.
template <class... F>
struct default_value_visitor : F... {
    using F::operator()...;
};
// This deduction guide lets the visitor be written with just its lambdas in braces, as their types
// have no names to put in a template argument list.
template <class... F>
default_value_visitor(F...) -> default_value_visitor<F...>;

// In the order of the file.
const std::vector<default_value_entry>& default_value_table()
{
    // Built once, on the first call. The rows hold addresses of globals, not copies, so each walk
    // sees the current values. A new setting needs its global and one row here to be loaded, reset
    // and saved; the position of the row decides where its key is written.
    static const std::vector<default_value_entry> table = {
        integer_default{"default pen optical constants real part", &default_pen_optical_constants_real_part, 1, 1},
        integer_default{"default pen optical constants imaginary part",
                        &default_pen_optical_constants_imaginary_part, 3, 3},
        integer_default{"default pen simulated spectra", &default_pen_simulated_spectra, 4, 4},
        integer_default{"default pen measured spectra", &default_pen_measured_spectra, 2, 2},
        integer_default{"default line mode optical constants real part",
                        &default_line_mode_optical_constants_real_part, 1, 1},
        integer_default{"default line mode optical constants imaginary part",
                        &default_line_mode_optical_constants_imaginary_part, 3, 1},
        integer_default{"default line mode simulated spectra", &default_line_mode_simulated_spectra, 4, 1},
        integer_default{"default line mode measured spectra", &default_line_mode_measured_spectra, 2, 1},
        boolean_default{"always use default pens", &always_use_default_pens, false},
        boolean_default{"automatic update after loading", &automatic_update_after_loading, true},
        boolean_default{"do not generate graphics titles automatically", &skip_automatic_graphics_title_generation,
                        false},
        boolean_default{"do not change database when loading new configurations",
                        &do_not_change_database_when_loading_configuration, false},
        boolean_default{"ignore control character settings of configuration", &ignore_control_char_file_setting,
                        false},
        boolean_default{"always use control characters when drawing text", &always_use_control_chars, false},
        boolean_default{"do not ask if user exits the program", &do_not_ask_if_exit, false},
        boolean_default{"apply factor in fit parameter transfers", &apply_factor_in_fit_parameter_transfers,
                        std::nullopt},
        string_default{"Von Ardenne default samplename", &vonardenne_exsitu_default_samplename, "", "", false},
        integer_default{"Von Ardenne default position index", &vonardenne_exsitu_default_position_index, 1, 0},
        single_default{"Von Ardenne YT maximum", &vonardenne_exsitu_YT_maximum, 98.0f, 98.0f},
        single_default{"Von Ardenne YR minimum", &vonardenne_exsitu_YR_minimum, 2.0f, 2.0f},
        boolean_default{"Von Ardenne merge name and position flag", &vonardenne_exsitu_default_merge, false},
        string_default{"Start configuration", &default_start_configuration, "", ""},
        integer_default{"Window position x", &default_window_position_x, 0, 0},
        integer_default{"Window position y", &default_window_position_y, 0, 0},
        integer_default{"Window width", &default_window_width, 1024, 1024},
        integer_default{"Window height", &default_window_height, 768, 768},
        string_default{"Default database", &database_path, "", ""},
        string_default{"Default home configuration", &default_home_configuration, "", ""},
        integer_default{"Show program maximized", &show_program_maximized, 0, 0},
        integer_default{"Tec5 initialization mode", &tec5_default_initialize_mode, 1, 1},
        string_default{"Tec5 ini file", &tec5_default_ini_file, "", ""},
        single_default{"Thickness slider range", &thickness_slider_range, 3.0f, 5.0f},
        string_default{"DevuRiraded connection string", &devuriraded_default_connection_string, "", ""},
        string_default{"Bulk analysis path", &bulk_analysis_path, "", ""},
        string_default{"Default name reflectance normal orientation", &default_name_reflectance_normal_orientation,
                       "R", "R"},
        string_default{"Default name reflectance reversed orientation",
                       &default_name_reflectance_reversed_orientation, "R", "R"},
        string_default{"Default name transmittance normal orientation",
                       &default_name_transmittance_normal_orientation, "T", "T"},
        string_default{"Default name transmittance reversed orientation",
                       &default_name_transmittance_reversed_orientation, "T", "T"},
        string_default{"JSON exchange file", &json_exchange_file, "", ""},
        string_default{"Configuration template address", &configuration_template_address, "", ""},
    };
    return table;
}

const QString default_values_ini = QStringLiteral("default_values.ini");
const QString vcf132_ini = QStringLiteral("vcf132.ini");

// Gives every global in the table a value, from its key or from missing_key, so nothing from
// before the load survives in them.
void read_default_values_from(const QStringList& list)
{
    for (const default_value_entry& entry : default_value_table()) {
        // A kind of entry added to the variant does not compile until each of the visitors handles
        // it, so none can be forgotten.
        std::visit(default_value_visitor{
                       [&](const integer_default& e) {
                           *e.global = get_integer_from_strings(e.key, list, e.missing_key);
                       },
                       [&](const boolean_default& e) { *e.global = get_integer_from_strings(e.key, list, 0) == 1; },
                       [&](const single_default& e) {
                           *e.global = get_single_from_strings(e.key, list, e.missing_key);
                       },
                       [&](const string_default& e) {
                           // For an entry that is not read back the list is not searched, and the
                           // global is reset even if the file holds a text for it.
                           if (e.read_back)
                               get_string_from_strings(e.key, list, e.missing_key, *e.global);
                           else
                               *e.global = QString::fromLatin1(e.missing_key);
                       },
                   },
                   entry);
    }
}

// Resets the globals when no file could be loaded. That also undoes changes made to them since the
// program started, except where the table gives no value for this case.
void set_no_file_default_values()
{
    for (const default_value_entry& entry : default_value_table()) {
        std::visit(default_value_visitor{
                       [](const integer_default& e) { *e.global = e.no_file; },
                       [](const boolean_default& e) {
                           // The test asks whether a value is given, not whether it is true; a
                           // given false is assigned too.
                           if (e.no_file)
                               *e.global = *e.no_file;
                       },
                       [](const single_default& e) { *e.global = e.no_file; },
                       [](const string_default& e) { *e.global = QString::fromLatin1(e.no_file); },
                   },
                   entry);
    }
}

}  // namespace

// Replaces the current settings, so changes that were not saved are lost. A missing file is a
// normal case here and raises no error.
void load_default_values()
{
    const QString name = file_in_application_directory(default_values_ini);
    QStringList list;
    // A file that exists but cannot be loaded is treated like a missing one: the globals get the
    // no_file values, not the missing_key values.
    if (QFile::exists(local_path(name)) && load_string_list(name, list))
        read_default_values_from(list);
    else
        set_no_file_default_values();
}

// Writes the current globals, not the values last loaded. The list starts empty and the old file
// is not read, so keys that are not in the table are not carried over.
void save_default_values()
{
    QStringList list;
    // The complete list is put together in memory before the file is touched.
    for (const default_value_entry& entry : default_value_table()) {
        std::visit(default_value_visitor{
                       [&](const integer_default& e) { write_integer_to_strings(e.key, list, *e.global); },
                       [&](const boolean_default& e) { write_integer_to_strings(e.key, list, *e.global ? 1 : 0); },
                       [&](const single_default& e) { write_single_to_strings(e.key, list, *e.global); },
                       [&](const string_default& e) { write_string_to_strings(e.key, list, *e.global); },
                   },
                   entry);
    }
    const QString name = file_in_application_directory(default_values_ini);
    // A failed save is reported by this exception alone, so callers have to be ready to catch it.
    // The globals keep their values.
    if (!save_string_list(list, name))
        throw settings_file_error(name);
}

// Gives the configured address, or else the "templates" folder beside the executable as a file
// URL.
QString template_site_address()
{
    // An address of blanks alone counts as not set. Any other is returned exactly as stored, with
    // outer blanks and without an added slash.
    if (!configuration_template_address.trimmed().isEmpty())
        return configuration_template_address;
    // toEncoded writes special characters as percent codes, a blank as %20, so the result is plain
    // ASCII and fromLatin1 loses nothing. The closing slash lets a file name be appended directly.
    return QString::fromLatin1(QUrl::fromLocalFile(file_in_executable_directory(QStringLiteral("templates"))).toEncoded()) +
           u'/';
}

// Sets both workbook flags from the ini file and, if that file asks for it, lets the user decide.
// It may open a dialog, so it has to run when one can be shown.
void initialize_vcf132()
{
    QString name = file_in_application_directory(vcf132_ini);
    // The per-user file replaces the one beside the executable as a whole; the two are not merged
    // key by key.
    if (!QFile::exists(local_path(name)))
        name = file_in_executable_directory(vcf132_ini);
    QStringList list;
    // The result is not tested: with an empty list both keys count as missing, both flags become
    // false and no question is asked.
    load_string_list(name, list);
    // Only the word "true", in any letter case, counts; "1" or "yes" gives false, unlike the 1 and
    // 0 of the default values.
    const auto is_true = [&](const char* key) {
        QString value;
        get_string_from_strings(QString::fromLatin1(key), list, QString(), value);
        return value.toLower() == QLatin1String("true");
    };
    do_not_use_vcf132_workbook = is_true("never use f1book");
    ask_for_vcf132_workbook = is_true("ask for f1book");
    // "never use f1book" wins: when it is true, the user is not asked whatever the other key says.
    if (!do_not_use_vcf132_workbook && ask_for_vcf132_workbook) {
        const bool yes = ask_yes_no(QStringLiteral("Generate \"historic\" workbook component to be able to load old "
                                                   "configurations (version<3.20) including workbook data?"),
                                    QStringLiteral("Optional setting"));
        // A "no" has the same effect as the "never" key, but only in memory. The ini file is not
        // changed, so the question returns the next time this function runs.
        if (!yes)
            do_not_use_vcf132_workbook = true;
    }
}
