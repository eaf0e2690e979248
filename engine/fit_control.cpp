// The engine main window's fit control: global and single fits, their stop, the grid test and
// the spectral ranges set for all objects at once.

#include "views/clock_window.h"
#include "engine/fit_dialogs.h"
#include "engine/fit_routine.h"
#include "engine/keldo_98_main.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "materials/df_list.h"
#include "foundation/default_values.h"
#include "foundation/input_dialogs.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/model_flags.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/report_w.h"
#include "views/views_list.h"

#include <QScopedValueRollback>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {
namespace fit_control_unit {

// Why a fit of the parameters would vary none of them; empty when it varies one.
QString nothing_to_vary_text(const Tfit_parameter_list& parameters)
{
    const auto& items = parameters.items;
    if (std::any_of(items.begin(), items.end(), [](const auto& fp) { return Tfit_parameter_list::optimised(*fp); }))
        return QString();
    if (std::all_of(items.begin(), items.end(), [](const auto& fp) { return fp->var_mode == var_frozen; }))
        return QStringLiteral("The fit cannot start: every fit parameter is frozen.");
    return QStringLiteral("The fit cannot start: every fit parameter is frozen or computed by a formula.");
}

}  // namespace fit_control_unit
}  // namespace

void TKELDO_98_main::Start1Click()
{
    if (!global_fitting)
        global_start();
}

void TKELDO_98_main::start_buttonClick()
{
    if (global_fitting)
        global_stop();
    else
        global_start();
}

void TKELDO_98_main::show_start_button(bool running)
{
    // A style sheet set again restyles the button even when it is the same.
    const QString text = running ? QStringLiteral("Stop") : QStringLiteral("Start");
    const QString style = running ? QStringLiteral("color: red") : QStringLiteral("color: black");
    if (start_button->text() != text)
        start_button->setText(text);
    if (start_button->styleSheet() != style)
        start_button->setStyleSheet(style);
}

bool TKELDO_98_main::measured_data_ok()
{
    return ignore_invalid_data_warning || the_spectra->measured_data_validation_ok();
}

void TKELDO_98_main::global_start()
{
    if (fit_parameters->no_items() == 0 && number_of_fp_sets() == 0 && pre_fit_script.isEmpty())
        return;
    // The pre-fit script and the substrate update may wait and let a second "Start" in.
    if (fit_start_under_way) {
        show_message(refused_while_running_text(QStringLiteral("Start"), QStringLiteral("the start of the fit")));
        return;
    }
    // Work that varies the fit parameters itself while it lets the event loop run (the grid fits, a
    // parameter fluctuation) holds their list; the window's own fit, starting or ending, is met below.
    if (!fit_work &&
        !refuse_while_held(static_cast<const generic_keldo_object*>(fit_parameters.get()), QStringLiteral("Start")))
        return;
    const QScopedValueRollback under_way(fit_start_under_way, true);
    // A fit would vary the model under a running study.
    if (study_running && refused_during_fit())
        return;
    if (!measured_data_ok()) {
        compute_rating();
        return;
    }
    // An automation step would change the spectra and the model between the fit's evaluations.
    automation_timer.stop();
    global_fitting = true;
    show_start_button(true);
    if (!pre_fit_script.isEmpty())
        views->execute_script_by_name(pre_fit_script);
    if (automatic_substrate_update)
        automatic_substrate_update_do_it();
    // "Stop" while the script or the update waited.
    if (!global_fitting)
        return;
    if (number_of_fp_sets() > 0) {
        fp_sets->grid_row = 1;
        load_fp_set();
        start();
        fp_set_timer.start(fp_set_interval_ms);
    } else if (fit_parameters->no_items() == 0) {
        global_stop();
    } else {
        start();
    }
}

void TKELDO_98_main::start()
{
    // A fit that has ended may still be returning from its last step; it counts as running until then.
    if (fitting_flag || fit_parameters->no_items() == 0 || (my_fit && my_fit->isRunning()))
        return;
    if (study_running && refused_during_fit())
        return;
    if (const QString nothing = fit_control_unit::nothing_to_vary_text(*fit_parameters); !nothing.isEmpty()) {
        show_message(nothing);
        // Start reads "Start" again and a sequence of sets goes no further.
        global_stop();
        return;
    }
    // An automation step would change the spectra and the model between the fit's evaluations.
    automation_timer.stop();
    fitting_flag = true;
    last_fit_stopped_by_user = false;
    // The pre-fit already lets the event loop run.
    fit_work = std::make_unique<running_work>(QStringLiteral("the fit"), fit_parameters->held_by_a_fit());
    // The deviation it lowers is that of every spectrum.
    for (int32_t i = 0; i < the_spectra->count(); ++i)
        fit_work->hold(the_spectra->item(i));
    fit_parameters->prefit();
    auto* fit = new fit_routine(*this);
    connect(fit, &fit_routine::finished, fit, &QObject::deleteLater);
    // A later fit may have announced itself before this one's end arrives.
    connect(fit, &fit_routine::finished, this, [this, work = fit_work.get()] {
        if (fit_work.get() == work)
            fit_work.reset();
    });
    my_fit = fit;
    fit_routine::set_start_values(*fit_parameters);
    update_data();
    smallest_deviation = fit_deviation();
    the_clock->start();
    fit->start();
}

void TKELDO_98_main::stop()
{
    if (study_running)
        study_stop_requested = true;
    if (!fitting_flag)
        return;
    the_clock->stop();
    fit_label->setText(QStringLiteral("Fit stopped!"));
    if (my_fit)
        my_fit->request_termination();
}

void TKELDO_98_main::global_stop()
{
    if (number_of_fp_sets() > 0)
        fp_set_timer.stop();
    try {
        stop();
    } catch (const std::exception&) {
    }
    update_data();
    show_start_button(false);
    fitting_flag = false;
    global_fitting = false;
}

void TKELDO_98_main::global_fit_finished()
{
    update_data();
    write_results();
    show_start_button(false);
    update_plot();
    global_fitting = false;
}

bool TKELDO_98_main::refused_during_fit()
{
    if (study_running) {
        show_message(QStringLiteral("This is not possible while a parameter study runs: stop the study first."));
        return true;
    }
    if (!fit_running())
        return false;
    show_message(QStringLiteral("This is not possible while a fit runs: stop the fit first."));
    return true;
}

bool TKELDO_98_main::fit_running()
{
    return fitting_flag || (my_fit && my_fit->isRunning());
}

void TKELDO_98_main::stop_fit_and_wait()
{
    if (!my_fit)
        return;
    my_fit->request_termination();
    // From events served inside one of the fit's steps the fit ends after this has returned, at the
    // end of the step's pass.
    if (my_fit->in_step())
        return;
    {
        // The event loop runs the fit's last pass and its end; the fit's objects stay meanwhile.
        const running_work ending(QStringLiteral("the end of the fit"),
                                  fit_parameters ? fit_parameters->held_by_a_fit() : std::vector<const void*>{});
        while (my_fit && !my_fit->isFinished())
            Delay(1, ending);
    }
    delete my_fit.data();
}

void TKELDO_98_main::fit_stop_reason(const QString& reason)
{
    last_fit_stopped_by_user = reason == QStringLiteral("User");
    fp_sets->fit_stop_reason(reason);
}

QString TKELDO_98_main::reason_to_stop_fp_set(int32_t index) const
{
    return fp_sets->reason_to_stop(index);
}

void TKELDO_98_main::grid_test(float minimum, float maximum, int32_t para, int32_t no_points)
{
    grid_test_min = minimum;
    grid_test_max = maximum;
    grid_test_para = para;
    grid_test_no_points = no_points;
    grid_test();
}

void TKELDO_98_main::grid_test()
{
    if (grid_test_para < 1 || grid_test_para > fit_parameters->no_items() || grid_test_no_points < 1)
        return;
    fit_parameter& fp = *fit_parameters->items[size_t(grid_test_para - 1)];
    const auto take = [&](float value) {
        fp.best_value = value;
        fp.range_min = grid_test_min;
        fp.range_max = grid_test_max;
        fp.send_best_value();
    };
    if (grid_test_no_points == 1) {
        take(fp.var_mode == 7   ? (grid_test_min + grid_test_max) * 0.5f
             : fp.var_mode == 8 ? grid_test_max
                                : grid_test_min);
        update_data();
        fit_parameters->update_list();
        return;
    }
    const QString sheet = QStringLiteral("Grid fit results");
    const bool export_rows = fit_parameters->gridfit_export_to_file;
    if (export_rows) {
        if (!the_book->select_sheet(sheet))
            the_book->create_sheet(sheet);
        the_book->clear_sheet();
        the_book->write_cell_text(sheet, 1, 1, QStringLiteral("Fit deviation"));
        for (int32_t i = 0; i < fit_parameters->no_items(); ++i)
            the_book->write_cell_text(sheet, 1, i + 2, fit_parameters->fit_parameter_name(i));
    }
    const float step = (grid_test_max - grid_test_min) / float(grid_test_no_points - 1);
    float best = grid_test_min;
    float smallest = 0.0f;
    for (int32_t k = 1; k <= grid_test_no_points; ++k) {
        const float value = grid_test_min + float(k - 1) * step;
        fp.best_value = value;
        fp.send_best_value();
        update_data();
        const float deviation = fit_deviation();
        if (export_rows) {
            the_book->write_cell_number(sheet, k + 1, 1, deviation);
            for (int32_t i = 0; i < fit_parameters->no_items(); ++i)
                the_book->write_cell_number(sheet, k + 1, i + 2, fit_parameters->items[size_t(i)]->best_value);
        }
        if (k == 1 || deviation < smallest) {
            smallest = deviation;
            best = value;
        }
    }
    take(best);
    fit_parameters->update_list();
}

void TKELDO_98_main::start_fit()
{
    start();
}

void TKELDO_98_main::edit_fit_parameters()
{
    Tfit_dialog dialog(this);
    dialog.script_editor->setText(pre_fit_script);
    dialog.time_interval = fp_set_interval_ms;
    dialog.time_threshold = time_threshold;
    dialog.max_fit_iterations = max_fit_iterations;
    dialog.tolerance = tolerance;
    dialog.honey_mode_global_mobility = honey_mode_global_mobility;
    dialog.honey_mode_use_global_mobility = honey_mode_use_global_mobility;
    dialog.multi = fit_parameters->gridfit_multidimensional;
    dialog.user_grid_n = fit_parameters->user_defined_number_of_grid_points;
    dialog.export_ = fit_parameters->gridfit_export_to_file;
    dialog.use_prefit = fit_parameters->prefit_use_in_fit;
    dialog.include_current_parameters_in_prefit = fit_parameters->prefit_include_current_parameters;
    dialog.restarts = no_fit_restarts;
    dialog.combine = combine_intquant_spectra_deviation;
    dialog.fit_spectra = fit_spectra_ignoring_int_quant_optimization;
    dialog.skip_window_update = skip_window_update_during_fit;
    dialog.ignore_invalid_data_warning_checkbox->setChecked(ignore_invalid_data_warning);
    dialog.exclude_opt_func_check->setChecked(exclude_optical_functions_from_fit);
    dialog.exclude_int_quant_check->setChecked(exclude_int_quants_from_fit);
    dialog.Export_rounded_check->setChecked(export_rounded_values_in_ole);
    dialog.apply_factor_in_transfers->setChecked(apply_factor_in_fit_parameter_transfers);
    dialog.slider_range = thickness_slider_range;
    dialog.automatic_substrate_update_option->setChecked(automatic_substrate_update);
    dialog.automatic_substrate_update_material_editor->setText(automatic_substrate_update_material);
    dialog.automatic_substrate_update_delete_option->setChecked(automatic_substrate_file_delete);
    dialog.my_automatic_substrate_update_no_files_to_keep = automatic_substrate_update_no_files_to_keep;
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    pre_fit_script = dialog.script_editor->text();
    fp_set_interval_ms = dialog.time_interval;
    time_threshold = dialog.time_threshold;
    max_fit_iterations = dialog.max_fit_iterations;
    tolerance = dialog.tolerance;
    honey_mode_global_mobility = dialog.honey_mode_global_mobility;
    honey_mode_use_global_mobility = dialog.honey_mode_use_global_mobility;
    fit_parameters->gridfit_multidimensional = dialog.multi;
    fit_parameters->user_defined_number_of_grid_points = dialog.user_grid_n;
    fit_parameters->gridfit_export_to_file = dialog.export_;
    fit_parameters->prefit_use_in_fit = dialog.use_prefit;
    fit_parameters->prefit_include_current_parameters = dialog.include_current_parameters_in_prefit;
    no_fit_restarts = dialog.restarts;
    combine_intquant_spectra_deviation = dialog.combine;
    fit_spectra_ignoring_int_quant_optimization = dialog.fit_spectra;
    skip_window_update_during_fit = dialog.skip_window_update;
    ignore_invalid_data_warning = dialog.ignore_invalid_data_warning_checkbox->isChecked();
    exclude_optical_functions_from_fit = dialog.exclude_opt_func_check->isChecked();
    exclude_int_quants_from_fit = dialog.exclude_int_quant_check->isChecked();
    export_rounded_values_in_ole = dialog.Export_rounded_check->isChecked();
    apply_factor_in_fit_parameter_transfers = dialog.apply_factor_in_transfers->isChecked();
    thickness_slider_range = dialog.slider_range;
    automatic_substrate_update = dialog.automatic_substrate_update_option->isChecked();
    automatic_substrate_update_material = dialog.automatic_substrate_update_material_editor->text();
    automatic_substrate_file_delete = dialog.automatic_substrate_update_delete_option->isChecked();
    automatic_substrate_update_no_files_to_keep = dialog.my_automatic_substrate_update_no_files_to_keep;
}

void TKELDO_98_main::Rating1Click()
{
    TRATING_DIALOG dialog(this);
    for (size_t k = 1; k <= 5; ++k)
        dialog.description[k] = rating_table[k - 1].text;
    for (size_t k = 1; k <= 4; ++k)
        dialog.threshold[k] = rating_table[k - 1].threshold;
    dialog.show_rating = show_rating_flag;
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    for (size_t k = 1; k <= 5; ++k)
        rating_table[k - 1].text = dialog.description[k];
    for (size_t k = 1; k <= 4; ++k)
        rating_table[k - 1].threshold = dialog.threshold[k];
    show_rating_flag = dialog.show_rating;
    compute_rating();
}

// ---- Ranges for all objects ----

TSpectrum_simulation* TKELDO_98_main::first_spectrum_or_message()
{
    TSpectrum_simulation* first = the_spectra->count() > 0 ? the_spectra->spectrum(0) : nullptr;
    if (!first)
        show_message(QStringLiteral("No spectrum defined!"));
    return first;
}

void TKELDO_98_main::take_range_of(const TSpectrum_simulation& spectrum)
{
    the_df_list->set_all_ranges(spectrum.min, spectrum.max, spectrum.no_points, spectrum.spectral_unit);
    the_spectra->set_all_ranges(spectrum.min, spectrum.max, spectrum.no_points, spectrum.spectral_unit);
}

void TKELDO_98_main::set_global_range()
{
    if (TSpectrum_simulation* first = first_spectrum_or_message()) {
        if (first->do_range_dialog(1))
            take_range_of(*first);
        update_data();
        update_plot();
    }
}

void TKELDO_98_main::set_global_range_end(const QString& text, bool maximum)
{
    TSpectrum_simulation* first = first_spectrum_or_message();
    if (!first)
        return;
    const QString number_text = text.isEmpty() ? view_dialog_temporary_string : text;
    float value = 0.0f;
    if (!number_from_string(number_text, value)) {
        show_message(QStringLiteral("Warning: ") + number_text + QStringLiteral(" could not be converted to a number."));
        return;
    }
    (maximum ? first->max : first->min) = value;
    take_range_of(*first);
    update_data();
    update_plot();
}

void TKELDO_98_main::set_global_range_minimum(const QString& text)
{
    set_global_range_end(text, false);
}

void TKELDO_98_main::set_global_range_maximum(const QString& text)
{
    set_global_range_end(text, true);
}

void TKELDO_98_main::set_all_no_points(const QString& text)
{
    int32_t points = 0;
    if (!integer_from_string(text, points)) {
        show_message(QStringLiteral("Warning: ") + text + QStringLiteral(" could not be converted to a number."));
        return;
    }
    the_df_list->set_all_no_points(points);
    the_spectra->set_all_no_points(points);
    update_data();
    update_plot();
}
