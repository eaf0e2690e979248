#pragma once

// The engine main window's fit dialog (the settings of the fit thread, the grid fit, the pre-fit,
// the automatic substrate update and a few fit options) and rating dialog (how the fit deviation
// becomes a rating text). The window copies its values into the fields, runs user_interaction and
// copies them back only when the dialog ended with OK.

#include "foundation/basic_dialog.h"

#include <QString>

#include <array>
#include <cstdint>

class QCheckBox;
class QLineEdit;

class Tfit_dialog : public TBasic_dialog {
    Q_OBJECT

public:
    explicit Tfit_dialog(QWidget* owner = nullptr);

    int32_t time_interval = 1000;
    float time_threshold = 0.0f;
    int32_t max_fit_iterations = 0;
    int32_t restarts = 0;
    float tolerance = 1e-5f;
    float honey_mode_global_mobility = 0.02f;
    bool honey_mode_use_global_mobility = true;
    int32_t user_grid_n = 200;
    bool multi = false;
    bool export_ = false;
    bool combine = false;
    bool fit_spectra = false;
    bool use_prefit = false;
    bool include_current_parameters_in_prefit = false;
    int32_t my_automatic_substrate_update_no_files_to_keep = 100;
    float slider_range = 5.0f;
    bool skip_window_update = false;

    QLineEdit* time_interval_edit;
    QLineEdit* time_threshold_edit;
    QLineEdit* max_iterations_edit;
    QLineEdit* restart_editor;
    QLineEdit* tolerance_edit;
    QLineEdit* honey_mode_mobility_edit;
    QCheckBox* honey_mode_global_mobility_checkbox;
    QLineEdit* user_defined_grid_n_editor;
    QCheckBox* multi_check;
    QCheckBox* export_check;
    QCheckBox* conbine_check;
    QCheckBox* fit_spectra_ignore_iq_optimization_check;
    QCheckBox* prefit_check;
    QCheckBox* include_current_parameters_check;
    QLineEdit* automatic_substrate_update_files_editor;
    QLineEdit* slider_range_editor;
    QCheckBox* skip_window_update_checkbox;
    // Set and read by the caller.
    QLineEdit* script_editor;
    QCheckBox* exclude_opt_func_check;
    QCheckBox* exclude_int_quant_check;
    QCheckBox* Export_rounded_check;
    QCheckBox* apply_factor_in_transfers;
    QCheckBox* automatic_substrate_update_option;
    QLineEdit* automatic_substrate_update_material_editor;
    QCheckBox* automatic_substrate_update_delete_option;
    QCheckBox* ignore_invalid_data_warning_checkbox;

    void copy_original_values_to_dialog() override;
    // A field that does not convert keeps its value after the warning; only a bad slider range
    // keeps the dialog open.
    bool user_values_are_ok() override;
};

class TRATING_DIALOG : public TBasic_dialog {
    Q_OBJECT

public:
    explicit TRATING_DIALOG(QWidget* owner = nullptr);

    // Entries 1 to 4 of the thresholds and 1 to 5 of the descriptions are used.
    std::array<float, 5> threshold{};
    std::array<QString, 6> description;
    bool show_rating = true;

    std::array<QLineEdit*, 5> threshold_edit{};
    std::array<QLineEdit*, 6> description_edit{};
    QCheckBox* Show_rating_checkbox;

    void copy_original_values_to_dialog() override;
    // False while a threshold is not a number.
    bool user_values_are_ok() override;
};
