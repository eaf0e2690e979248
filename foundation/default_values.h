#pragma once

// The program-wide defaults of the user, kept in "default_values.ini" in the per-user application
// folder, and the switches of "vcf132.ini" (whether the historic workbook component may be used).
// The globals start with the values that apply when there is no file.

#include <QString>

#include <cstdint>
#include <stdexcept>

// Pens and line modes of plots of optical constants and spectra.
extern int32_t default_pen_optical_constants_real_part;
extern int32_t default_pen_optical_constants_imaginary_part;
extern int32_t default_pen_simulated_spectra;
extern int32_t default_pen_measured_spectra;
extern int32_t default_line_mode_optical_constants_real_part;
extern int32_t default_line_mode_optical_constants_imaginary_part;
extern int32_t default_line_mode_simulated_spectra;
extern int32_t default_line_mode_measured_spectra;
// Plots of optical constants and spectra always take the four default pens and line modes.
extern bool always_use_default_pens;
// The engine main window updates its computations after loading a configuration.
extern bool automatic_update_after_loading;
// Spectrum plots keep their titles when their axis changes.
extern bool skip_automatic_graphics_title_generation;
// Loading a configuration keeps the current material database.
extern bool do_not_change_database_when_loading_configuration;
// The control-character switch stored in configurations is ignored.
extern bool ignore_control_char_file_setting;
// Vector texts always interpret their control characters.
extern bool always_use_control_chars;
// The engine main window closes without asking.
extern bool do_not_ask_if_exit;
// Fit parameter transfers apply the parameter's factor.
extern bool apply_factor_in_fit_parameter_transfers;
// Defaults of the ex-situ and scan-file imports. The sample name is written to the file but never
// read back from it.
extern QString vonardenne_exsitu_default_samplename;
extern int32_t vonardenne_exsitu_default_position_index;
extern float vonardenne_exsitu_YT_maximum;
extern float vonardenne_exsitu_YR_minimum;
extern bool vonardenne_exsitu_default_merge;
// Configuration that the coating-design main window loads when it starts.
extern QString default_start_configuration;
// Default position and size of the main window.
extern int32_t default_window_position_x;
extern int32_t default_window_position_y;
extern int32_t default_window_width;
extern int32_t default_window_height;
// Folder of the material database.
extern QString database_path;
// Configuration that the engine main window loads when the user goes home.
extern QString default_home_configuration;
// 1 when the main window starts maximized, else 0.
extern int32_t show_program_maximized;
extern int32_t tec5_default_initialize_mode;
extern QString tec5_default_ini_file;
// Range of the parameter sliders of the fit parameters.
extern float thickness_slider_range;
extern QString devuriraded_default_connection_string;
// The file of the JSON exchange of fit-parameter values; empty for "test_json.json" in the user folder.
extern QString json_exchange_file;
// Root folder of bulk analysis.
extern QString bulk_analysis_path;
// The folder address (ending "/") of the configuration templates that view elements and menus
// download, as set; empty for the templates that come with the program.
extern QString configuration_template_address;
// The address the configuration templates are downloaded from: configuration_template_address, or
// while that is empty the folder "templates" beside the program (a file: address).
QString template_site_address();
// Default spectrum names.
extern QString default_name_reflectance_normal_orientation;
extern QString default_name_reflectance_reversed_orientation;
extern QString default_name_transmittance_normal_orientation;
extern QString default_name_transmittance_reversed_orientation;

// The engine main window saves the defaults when it closes only while this is on (false until the
// start-up switches it on).
extern bool store_default_values;

// Set by initialize_vcf132: the historic workbook component is never created / the user is asked
// at start whether to create it.
extern bool do_not_use_vcf132_workbook;
extern bool ask_for_vcf132_workbook;

// A settings file that cannot be written.
class settings_file_error : public std::runtime_error {
public:
    explicit settings_file_error(const QString& file_name);
};

// Reads default_values.ini when it exists and sets every global above from it (a key that is missing
// gives its own default); without the file every global gets its value for "no file"
// (apply_factor_in_fit_parameter_transfers then stays as it is).
void load_default_values();
// Writes every key, in its fixed order, into default_values.ini, replacing the file. Raises
// settings_file_error when the file cannot be written.
void save_default_values();

// Reads vcf132.ini from the per-user application folder, else from the executable's folder, and asks
// the user when the file wants that.
void initialize_vcf132();
