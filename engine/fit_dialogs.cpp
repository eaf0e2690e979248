#include "engine/fit_dialogs.h"

#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace fit_dialogs_unit {

void warn(const QLineEdit& edit)
{
    show_message(QStringLiteral("Warning: ") + edit.text() + QStringLiteral(" could not be converted to a number."));
}

// The number in the editor; with a warning and the value unchanged when it is none.
bool read_number(const QLineEdit& edit, float& value)
{
    float read = 0.0f;
    if (number_from_string(edit.text(), read)) {
        value = read;
        return true;
    }
    warn(edit);
    return false;
}

bool read_number(const QLineEdit& edit, int32_t& value)
{
    if (integer_from_string(edit.text(), value))
        return true;
    warn(edit);
    return false;
}

QLineEdit* add_editor(QWidget& parent, QFormLayout& form, const QString& label, const QString& unit = {})
{
    auto* edit = new QLineEdit(&parent);
    if (unit.isEmpty()) {
        form.addRow(label, edit);
    } else {
        auto* row = new QHBoxLayout;
        row->addWidget(edit);
        row->addWidget(new QLabel(unit, &parent));
        form.addRow(label, row);
    }
    return edit;
}

QCheckBox* add_check(QWidget& parent, QFormLayout& form, const QString& label)
{
    auto* check = new QCheckBox(label, &parent);
    form.addRow(check);
    return check;
}

}  // namespace fit_dialogs_unit
}  // namespace

using namespace fit_dialogs_unit;

Tfit_dialog::Tfit_dialog(QWidget* owner) : TBasic_dialog(owner)
{
    my_caption = QStringLiteral("Fit dialog");
    my_description = QStringLiteral("Fit routine parameters");
    QWidget& frame = *Bevel1;
    auto* form = new QFormLayout(&frame);
    script_editor = add_editor(frame, *form, QStringLiteral("Script to be executed before the fit starts:"));
    form->addRow(new QLabel(QStringLiteral("Fit parameters sets"), &frame));
    time_interval_edit = add_editor(frame, *form, QStringLiteral("Time interval for checking change:"), QStringLiteral("ms"));
    time_threshold_edit = add_editor(frame, *form, QStringLiteral("Time threshold when not fit parameter sets are used:"),
                                     QStringLiteral("s"));
    max_iterations_edit =
        add_editor(frame, *form, QStringLiteral("Maximum number of iterations when no fit parameter sets are used:"));
    restart_editor = add_editor(frame, *form, QStringLiteral("Number of re-starts after fit has finished:  "));
    tolerance_edit =
        add_editor(frame, *form, QStringLiteral("Tolerance threshold for finishing downhill simplex optimization:"));
    honey_mode_mobility_edit = add_editor(frame, *form, QStringLiteral("'Honey mode' mobility:"));
    honey_mode_global_mobility_checkbox = add_check(frame, *form, QStringLiteral("Use this value for all parameters"));
    form->addRow(new QLabel(QStringLiteral("Grid fit"), &frame));
    user_defined_grid_n_editor = add_editor(frame, *form, QStringLiteral("User-defined number of grid points n:"));
    multi_check = add_check(frame, *form, QStringLiteral("multidiimensional"));
    export_check = add_check(frame, *form, QStringLiteral("export data"));
    conbine_check =
        add_check(frame, *form, QStringLiteral("Combine fit deviation of integral quantities and spectra (ZUNA only)"));
    fit_spectra_ignore_iq_optimization_check =
        add_check(frame, *form, QStringLiteral("Fit spectra, ignoring integral quantity optimization"));
    prefit_check = add_check(frame, *form, QStringLiteral("Use pre-fit parameter sets"));
    include_current_parameters_check =
        add_check(frame, *form, QStringLiteral("Include current parameter values in pre-fit search"));
    exclude_opt_func_check = add_check(frame, *form, QStringLiteral("Do not re-compute optical functions while fitting"));
    exclude_int_quant_check =
        add_check(frame, *form, QStringLiteral("Do not re-compute integral quantities while fitting (ZUNA only)"));
    Export_rounded_check = add_check(frame, *form, QStringLiteral("Export rounded parameter values in OLE automation"));
    apply_factor_in_transfers = add_check(frame, *form, QStringLiteral("Apply factor in fit parameter transfers"));
    slider_range_editor =
        add_editor(frame, *form, QStringLiteral("Initial slider range for thickness values: +/- "), QStringLiteral("%"));
    skip_window_update_checkbox = add_check(frame, *form, QStringLiteral("Skip window update during fit"));
    ignore_invalid_data_warning_checkbox = add_check(frame, *form, QStringLiteral("Ignore 'Invalid data' warning"));
    form->addRow(new QLabel(QStringLiteral("Automatic substrate update"), &frame));
    automatic_substrate_update_option = add_check(frame, *form, QStringLiteral("do it!"));
    automatic_substrate_update_material_editor = add_editor(frame, *form, QStringLiteral("Material:"));
    automatic_substrate_update_delete_option = add_check(frame, *form, QStringLiteral("delete historic data"));
    automatic_substrate_update_files_editor =
        add_editor(frame, *form, QStringLiteral("Keep last "), QStringLiteral("files"));
    fit_client_to_bevel();
}

void Tfit_dialog::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    time_interval_edit->setText(integer_to_string(time_interval, 5));
    time_threshold_edit->setText(single_to_string(time_threshold, 10, 5));
    max_iterations_edit->setText(QString::number(max_fit_iterations));
    restart_editor->setText(integer_to_string(restarts, 5));
    tolerance_edit->setText(single_to_string(tolerance, 12, 8));
    honey_mode_mobility_edit->setText(single_to_string(honey_mode_global_mobility, 12, 8));
    honey_mode_global_mobility_checkbox->setChecked(honey_mode_use_global_mobility);
    user_defined_grid_n_editor->setText(integer_to_string(user_grid_n, 5));
    multi_check->setChecked(multi);
    export_check->setChecked(export_);
    conbine_check->setChecked(combine);
    fit_spectra_ignore_iq_optimization_check->setChecked(fit_spectra);
    prefit_check->setChecked(use_prefit);
    include_current_parameters_check->setChecked(include_current_parameters_in_prefit);
    automatic_substrate_update_files_editor->setText(QString::number(my_automatic_substrate_update_no_files_to_keep));
    slider_range_editor->setText(single_to_string(slider_range, 4, 1));
    skip_window_update_checkbox->setChecked(skip_window_update);
}

bool Tfit_dialog::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    read_number(*time_interval_edit, time_interval);
    read_number(*time_threshold_edit, time_threshold);
    read_number(*max_iterations_edit, max_fit_iterations);
    read_number(*restart_editor, restarts);
    read_number(*tolerance_edit, tolerance);
    read_number(*honey_mode_mobility_edit, honey_mode_global_mobility);
    read_number(*user_defined_grid_n_editor, user_grid_n);
    read_number(*automatic_substrate_update_files_editor, my_automatic_substrate_update_no_files_to_keep);
    const bool slider_range_ok = read_number(*slider_range_editor, slider_range);
    honey_mode_use_global_mobility = honey_mode_global_mobility_checkbox->isChecked();
    multi = multi_check->isChecked();
    export_ = export_check->isChecked();
    combine = conbine_check->isChecked();
    fit_spectra = fit_spectra_ignore_iq_optimization_check->isChecked();
    use_prefit = prefit_check->isChecked();
    include_current_parameters_in_prefit = include_current_parameters_check->isChecked();
    skip_window_update = skip_window_update_checkbox->isChecked();
    return slider_range_ok;
}

TRATING_DIALOG::TRATING_DIALOG(QWidget* owner) : TBasic_dialog(owner)
{
    my_caption = QStringLiteral("Modify rating");
    my_description = QStringLiteral("Conversion of fit deviation to rating text:");
    auto* grid = new QGridLayout(Bevel1);
    grid->addWidget(new QLabel(QStringLiteral("Start: Rating ="), Bevel1), 0, 0);
    description_edit[5] = new QLineEdit(Bevel1);
    grid->addWidget(description_edit[5], 0, 3);
    for (int k = 4; k >= 1; --k) {
        const int row = 5 - k;
        threshold_edit[size_t(k)] = new QLineEdit(Bevel1);
        description_edit[size_t(k)] = new QLineEdit(Bevel1);
        grid->addWidget(new QLabel(QStringLiteral("If deviation is smaller than"), Bevel1), row, 0);
        grid->addWidget(threshold_edit[size_t(k)], row, 1);
        grid->addWidget(new QLabel(QStringLiteral("then rating = "), Bevel1), row, 2);
        grid->addWidget(description_edit[size_t(k)], row, 3);
    }
    Show_rating_checkbox = new QCheckBox(QStringLiteral("Show rating information in views and statusbar"), Bevel1);
    grid->addWidget(Show_rating_checkbox, 5, 0, 1, 4);
    fit_client_to_bevel();
}

void TRATING_DIALOG::copy_original_values_to_dialog()
{
    TBasic_dialog::copy_original_values_to_dialog();
    for (size_t k = 1; k <= 4; ++k)
        threshold_edit[k]->setText(single_to_string(threshold[k], 10, 7));
    for (size_t k = 1; k <= 5; ++k)
        description_edit[k]->setText(description[k]);
    Show_rating_checkbox->setChecked(show_rating);
}

bool TRATING_DIALOG::user_values_are_ok()
{
    if (!TBasic_dialog::user_values_are_ok())
        return false;
    bool ok = true;
    for (size_t k = 1; k <= 4; ++k) {
        ok = read_number(*threshold_edit[k], threshold[k]) && ok;
        description[k] = description_edit[k]->text();
    }
    description[5] = description_edit[5]->text();
    show_rating = Show_rating_checkbox->isChecked();
    return ok;
}
