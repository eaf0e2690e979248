/*
 * Records how two computed numbers scatter when the model's fluctuating quantities are drawn at
 * random. A re_compute first checks both expressions and then passes two callables to run_draws,
 * which saves the model values, fills a_star and b_star draw by draw and puts the values back. The
 * two kinds differ in how a number is obtained: one asks the main window for each text, the other
 * parses both formulas once and evaluates the trees at each draw.
 */
#include "fitting/function_fluctuations.h"

#include "fitting/special_computation_dialogs.h"
#include "fitting/special_computation_engine.h"
#include "foundation/modal_dialog.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "materials/engine_main_window_service.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <limits>

float formula_value(const formula_tree& formula)
{
    return float(FunktionsBerechnung(formula.get(), 0, 0, 0, 0, 0));
}

// ---- fluctuation_of_two_values ----

void fluctuation_of_two_values::store_config(QIODevice& stream)
{
    color_box::store_config(stream);
    save_string_to_stream(function_x, stream);
    save_string_to_stream(function_y, stream);
}

void fluctuation_of_two_values::load_config(QIODevice& stream)
{
    // Same order as in store_config: the colour box's part first, then x, then y. Swapping the
    // last two would exchange the axes of a stored study.
    color_box::load_config(stream);
    load_string_from_stream(function_x, stream);
    load_string_from_stream(function_y, stream);
}

void fluctuation_of_two_values::export_to_workbook()
{
    export_cloud_to_workbook(type_spec.text(), function_x, function_y);
}

// Does nothing, so the dialog keeps the captions it was built with; function_fluctuation overrides
// this.
void fluctuation_of_two_values::label_dialog(TOptical_function_fluctuation_dialog&) const {}

void fluctuation_of_two_values::edit()
{
    if (!main_window_ok())
        return;
    TOptical_function_fluctuation_dialog dialog;
    fill_common_controls(dialog);
    dialog.no_fluctuations_editor->setText(QString::number(number_of_fluctuations));
    dialog.automatic_update_selector->setChecked(automatic_update);
    dialog.spectrum_selector->setCurrentText(the_spectrum);
    dialog.optical_function_x_editor->setText(function_x);
    dialog.optical_function_y_editor->setText(function_y);
    label_dialog(dialog);
    if (run_modal(dialog) == QDialog::Accepted) {
        read_number_control(dialog.no_fluctuations_editor, number_of_fluctuations);
        automatic_update = dialog.automatic_update_selector->isChecked();
        read_common_controls(dialog);
        function_x = dialog.optical_function_x_editor->text();
        function_y = dialog.optical_function_y_editor->text();
        // Without automatic update the recorded pairs stay those of the former settings until
        // re_compute is called.
        if (automatic_update)
            re_compute();
    }
    edit_graphics_parameters();
}

void fluctuation_of_two_values::report_failed_function(const QString& text) const
{
    show_message(QStringLiteral("Error in function evaluation!\n\r") + text);
}

void fluctuation_of_two_values::run_draws(const std::function<float()>& x, const std::function<float()>& y)
{
    special_computation_engine* study = engine();
    // A negative number counts as 0; converted to size_t below it would ask for an enormous array.
    const int32_t n = std::max(number_of_fluctuations, 0);
    if (!study_size_ok(name.text(), n))
        return;
    // A named object, so that it lasts until the function returns and covers the final restore as
    // well as the draws.
    const study_run_scope running(*this);
    study->fl_backup_values();
    a_star.assign(size_t(n), 0.0f);
    b_star.assign(size_t(n), 0.0f);
    for (int32_t i = 0; i < n; ++i) {
        study->fl_random_values();
        study->update_data_without_special_computations();
        // Both numbers are read after the same recomputation, so a_star[i] and b_star[i] belong to
        // one draw.
        a_star[size_t(i)] = x();
        b_star[size_t(i)] = y();
    }
    study->fl_restore_values();
    // Restoring the values alone would leave the results of the last draw in the model; this
    // recomputation brings them back in line.
    study->update_data_without_special_computations();
}

// ---- optical_function_fluctuation ----

optical_function_fluctuation::optical_function_fluctuation()
{
    type_spec.assign(QStringLiteral("Optical function fluctuation"));
    required_object_generation = 3.32f;
}

void optical_function_fluctuation::re_compute()
{
    if (!main_window_ok() || !no_study_running())
        return;
    // A trial run whose values are discarded. A text that fails here stops the study before
    // run_draws overwrites the earlier cloud.
    for (const QString& text : {function_x, function_y}) {
        float value = 0.0f;
        if (!main_window->function_evaluation(text, value)) {
            report_failed_function(text);
            return;
        }
    }
    const auto evaluated = [this](const QString& text) {
        float value = 0.0f;
        if (main_window->function_evaluation(text, value))
            return value;
        show_message(QStringLiteral("Error in function evaluation!"));
        // NaN fills the place of the failed number, so the draws go on and both arrays keep their
        // common index.
        return std::numeric_limits<float>::quiet_NaN();
    };
    run_draws([&] { return evaluated(function_x); }, [&] { return evaluated(function_y); });
}

// ---- function_fluctuation ----

function_fluctuation::function_fluctuation()
{
    type_spec.assign(QStringLiteral("Function fluctuation"));
    required_object_generation = 3.41f;
}

void function_fluctuation::label_dialog(TOptical_function_fluctuation_dialog& dialog) const
{
    dialog.setWindowTitle(QStringLiteral("Function fluctuation"));
    dialog.optical_function_x_label->setText(QStringLiteral("Function x"));
    dialog.optical_function_y_label->setText(QStringLiteral("Function y"));
}

void function_fluctuation::re_compute()
{
    if (!main_window_ok() || !no_study_running())
        return;
    // The trees are kept in members because the callables given to run_draws read them at each
    // draw. When function_x does not parse, func_y still holds the tree of an earlier run.
    func_x = FunktionsAnalyse(function_x);
    if (!func_x) {
        report_failed_function(function_x);
        return;
    }
    func_y = FunktionsAnalyse(function_y);
    if (!func_y) {
        report_failed_function(function_y);
        return;
    }
    run_draws([this] { return formula_value(func_x); }, [this] { return formula_value(func_y); });
}
