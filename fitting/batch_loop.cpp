// The batch loop: sample after sample its spectra loaded, start values chosen, the whole fit started
// through the engine and waited for on the timer, the results written into the sample's column;
// and the per-sample moves between the workbook and the model.

#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "fitting/final_number_list.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fp_set_list.h"
#include "fitting/function_list.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"

#include <cmath>
#include <functional>

using namespace batch_sheets;

void batch_control::set_sample_label(const QString& text)
{
    sample_ID = text;
    sample_ID_changed();
}

// Takes a value as shown to the user and stores it without the display factor: 10 with factor 2 is
// stored as 5. A factor of 0 stores the value unchanged to avoid the division. The index counts
// from 0, one without a parameter is ignored, and the caller must have checked the engine.
void batch_control::set_displayed_value(int32_t index, float value)
{
    fit_parameter* fp = engine->batch_fit_parameters()->item_at(index);
    if (!fp)
        return;
    fp->best_value = fp->factor != 0.0f ? value / fp->factor : value;
    fp->send_best_value();
}

// ---- Starting and stopping ----

void batch_control::go()
{
    // Clears every filter an earlier start may have left set, so that all samples are fitted.
    single_column = false;
    leave_out_samples_with_results = false;
    leave_out_samples_with_deviation_under_threshold = false;
    use_zimpa = false;
    batch_fit();
}

// Common start of the fitting commands, which set their filter flags before calling it. A running
// batch is never started twice, since the loop's state lives in members that a second start would
// overwrite.
void batch_control::batch_fit()
{
    if (!engine || batch_operation)
        return;
    if (use_zimpa && !zimpa_prepared) {
        show_message(QStringLiteral("Batch control: with \"Use ZIMPA\" on, a batch starts only with \"Go ZIMPA!\"."));
        return;
    }
    start_stopwatch();
    // next_sample raises the column before using it, so 1 makes column 2 the first sample.
    data_column = 1;
    batch_operation = true;
    next_sample();
}

// Clearing batch_operation makes a timer tick that still arrives do nothing. Clearing
// zimpa_prepared means the next ZIMPA batch has to be prepared again.
void batch_control::stop()
{
    thetimer.stop();
    batch_operation = false;
    zimpa_prepared = false;
    stop_stopwatch();
    set_sample_label(QString());
}

void batch_control::end_batch()
{
    stop();
    engine->batch_update_plot();
}

void batch_control::fit_current_sample()
{
    // Checked here as well as in batch_fit, because this_column and the flags set below are in use
    // by a running batch.
    if (!engine || batch_operation)
        return;
    const int32_t column = current_sample_column();
    if (column == 0)
        return;
    this_column = column;
    single_column = true;
    // A one-shot mark: next_sample clears it when it starts the sample, and would end the batch if
    // it came round again.
    single_column_go = true;
    leave_out_samples_with_results = false;
    batch_fit();
}

// A sample counts as missing while its deviation cell is empty; next_sample does the skipping.
void batch_control::fit_missing_samples()
{
    single_column = false;
    leave_out_samples_with_results = true;
    leave_out_samples_with_deviation_under_threshold = false;
    batch_fit();
}

bool batch_control::edit_deviation_threshold()
{
    // The current threshold is offered for editing. The new one goes into a local first, so
    // cancelling, even after a failed try, leaves the member unchanged.
    QString text = single_to_string(deviation_threshold, 0, 7);
    float threshold = 0.0f;
    while (true) {
        if (!dialogs().input_box(QStringLiteral("Batch fit"), QStringLiteral("Enter deviation threshold: "), text))
            return false;
        if (number_from_string(text.trimmed(), threshold))
            break;
        show_message(text + QStringLiteral(" could not be converted to a number. Try again!"));
    }
    deviation_threshold = threshold;
    return true;
}

void batch_control::fit_all_samples_above_fit_deviation_threshold()
{
    // The order of the tests matters: the user is asked for a threshold only when a batch can
    // really start.
    if (!engine || batch_operation || !edit_deviation_threshold())
        return;
    single_column = false;
    leave_out_samples_with_results = false;
    leave_out_samples_with_deviation_under_threshold = true;
    batch_fit();
}

// ---- The loop ----

void batch_control::next_sample()
{
    // ZIMPA batches have their own step function and use neither the column count nor the filters
    // below.
    if (use_zimpa) {
        zimpa_round();
        return;
    }
    ++data_column;
    if (engine->batch_view_page_shown())
        engine->batch_show_object_tree();
    // The loop's column counter plays no part here; the sample comes from this_column, as set by
    // fit_current_sample.
    if (single_column) {
        current_sample = book.read_cell_text(results_sheet, 2, this_column);
        if (single_column_go) {
            single_column_go = false;
            start_sample(this_column);
        } else {
            end_batch();
        }
        return;
    }
    // Row of the fit deviation as Enterfitparameters_in writes it. The skipping loops below also
    // stop at the first column without a sample name, so they cannot run past the end of the
    // series. With deviations in columns 2 and 3 but none in 4, the first fit is column 4.
    const int32_t deviation_row = n() + 9;
    if (leave_out_samples_with_results)
        while (!book.cell_is_empty(results_sheet, 2, data_column) &&
               !book.cell_is_empty(results_sheet, deviation_row, data_column))
            ++data_column;
    // A sample without a deviation is not skipped, so it is fitted as well. One lying exactly at
    // the threshold is fitted too, since only smaller values are passed over.
    if (leave_out_samples_with_deviation_under_threshold)
        while (!book.cell_is_empty(results_sheet, 2, data_column) &&
               !book.cell_is_empty(results_sheet, deviation_row, data_column) &&
               book.read_cell_number(results_sheet, deviation_row, data_column) < deviation_threshold)
            ++data_column;
    current_sample = book.read_cell_text(results_sheet, 2, data_column);
    if (book.cell_is_empty(results_sheet, 2, data_column)) {
        end_batch();
        return;
    }
    start_sample(data_column);
}

// Expects current_sample to be set, as both the description and the start values in pre_fit go by
// it. The spectra must be loaded before pre_fit, which judges start values by their deviation from
// them. The timer is started last and picks up the end of the fit.
void batch_control::start_sample(int32_t column)
{
    engine->batch_set_sample_description(current_sample);
    loadspectra_at(column);
    set_sample_label(QStringLiteral("Fitting ") + current_sample);
    pre_fit();
    engine->batch_global_start();
    thetimer.start();
}

void batch_control::thetimerTimer()
{
    // The timer works as a single shot: it is stopped first and started again only while the fit
    // runs. Ticks therefore cannot come in while results are written or the next sample is loaded.
    thetimer.stop();
    if (!engine || !batch_operation)
        return;
    if (use_zimpa) {
        next_sample();
        return;
    }
    if (engine->batch_global_fitting()) {
        thetimer.start();
        return;
    }
    if (single_column) {
        Enterfitparameters_in(this_column);
        batch_operation = false;
        book.grid_update();
        return;
    }
    // Results must be written before next_sample, which moves data_column on and lets pre_fit
    // replace the name of the start set.
    Enterfitparameters_in(data_column);
    book.grid_update();
    next_sample();
}

// ---- Start values ----

void batch_control::Loadprefitparameters_from(int32_t column)
{
    if (!engine)
        return;
    // Parameter 0 stands in row 3 of the start set's column. The model is recomputed once after
    // the loop instead of after each value.
    for (int32_t i = 0; i < k(); ++i)
        set_displayed_value(i, float(book.read_cell_number(pre_fit_sheet, i + 3, column)));
    engine->batch_update_data();
    engine->batch_update_plot();
}

// Chooses start values in two stages. Every start set is tried on the loaded spectra and the one
// with the smallest deviation kept; then values given for this very sample overwrite single
// parameters.
void batch_control::pre_fit()
{
    if (!engine)
        return;
    // A set is taken only when its deviation is below this bound, and of equal sets the first
    // wins. Deviations 0.4, 0.1 and 0.3 in columns 2 to 4 choose column 3.
    float best_deviation = 1e30f;
    int32_t best_column = 0;
    if (book.select_sheet(pre_fit_sheet))
        for (int32_t column = 2; !book.cell_is_empty(pre_fit_sheet, 1, column); ++column) {
            Loadprefitparameters_from(column);
            const float deviation = engine->batch_fit_deviation();
            if (deviation < best_deviation) {
                best_deviation = deviation;
                best_column = column;
            }
        }
    pre_fit_set.clear();
    // After the trials the model holds the last set, not the best, so the best one is loaded
    // again. When none was chosen the set's name stays empty.
    if (best_column > 0) {
        Loadprefitparameters_from(best_column);
        pre_fit_set = book.read_cell_text(pre_fit_sheet, 1, best_column);
    }
    if (book.select_sheet(start_values_sheet)) {
        if (const int32_t column = sample_column(current_sample)) {
            // The rows are the same as those of the parameters on the results sheet, so i = 1 is
            // the first parameter. Empty cells are skipped and leave that parameter at the value
            // from the chosen set.
            const int32_t first_row = n() + m() + 13;
            for (int32_t i = 1; i <= k(); ++i)
                if (!book.cell_is_empty(start_values_sheet, first_row + i, column))
                    set_displayed_value(i - 1, float(book.read_cell_number(start_values_sheet, first_row + i, column)));
        }
        engine->batch_update_data();
        engine->batch_update_plot();
    }
    book.select_sheet(results_sheet);
}

// ---- Results ----

void batch_control::Enterfitparameters_in(int32_t column)
{
    if (!engine)
        return;
    // The layout shifts with the number of inputs, steps and parameters, so other methods must use
    // the same offsets. With 3 inputs, 2 steps and 4 parameters the start set is in row 11, the
    // deviation in 12, the stop reasons in 15 and 16, the parameters in 19 to 22 and the heading
    // "Functions" in 24.
    const int32_t rows = n();
    const int32_t steps = m();
    const int32_t parameters = k();
    book.write_cell_text(results_sheet, rows + 8, column, pre_fit_set);
    book.write_cell_number_and_format(results_sheet, rows + 9, column, engine->batch_fit_deviation(), 7);
    if (const nv_fp_set_list* sequence = engine->batch_fit_steps())
        for (int32_t i = 1; i <= steps; ++i)
            book.write_cell_text(results_sheet, rows + 11 + i, column, sequence->reason_to_stop(i));
    const Tfit_parameter_list* list = engine->batch_fit_parameters();
    for (int32_t i = 1; i <= parameters; ++i)
        book.write_cell_number_and_format(results_sheet, rows + steps + 13 + i, column,
                                          list->fit_parameter_value(i - 1), list->item_at(i - 1)->decimals);

    const int32_t functions_row = rows + steps + parameters + 15;
    // Without the heading at the expected place the method ends, so the optical functions,
    // integral quantities and final numbers are not written either.
    if (book.read_cell_text(results_sheet, functions_row, 1).trimmed() != QLatin1String("Functions"))
        return;
    int32_t row = functions_row + 1;
    // Column 1 holds the functions to evaluate, ended by the first empty cell. One that cannot be
    // evaluated leaves the sample's cell untouched.
    for (; !book.cell_is_empty(results_sheet, row, 1); ++row) {
        float value = 0.0f;
        if (engine->batch_function_evaluation(book.read_cell_text(results_sheet, row, 1), value))
            book.write_cell_number(results_sheet, row, column, value);
    }
    // row is the empty cell that ended the list. Leaving it empty is essential: it keeps the loop
    // above, on the next sample, from taking the names of the optical functions for further user
    // functions.
    const int32_t first_free = row + 1;
    int32_t c = 0;
    if (nv_function_list* functions = engine->batch_optical_functions()) {
        functions->export_functions_to_workbook_vertical(&book, results_sheet, 1, first_free);
        functions->export_to_workbook_vertical(&book, results_sheet, column, first_free);
        c = functions->no_items();
    }
    // Place of the final numbers when there are no integral quantities. With first_free 30, two
    // optical functions and three quantities, the heading goes to row 34, the quantities to 36 to
    // 38 and the final numbers to 41; without quantities they start at 35.
    int32_t final_row = first_free + c + 3;
    QStringList names;
    std::vector<float> values;
    if (engine->batch_integral_quantities(names, values)) {
        book.write_cell_text(results_sheet, first_free + c + 2, 1, QStringLiteral("Integral quantities"));
        for (int32_t i = 0; i < names.size() && size_t(i) < values.size(); ++i) {
            book.write_cell_text(results_sheet, first_free + c + 4 + i, 1, names.at(i));
            book.write_cell_number(results_sheet, first_free + c + 4 + i, column, values[size_t(i)]);
        }
        final_row = first_free + c + int32_t(names.size()) + 6;
    }
    if (nv_final_number_list* numbers = engine->batch_final_numbers())
        numbers->export_to_workbook_vertical(&book, results_sheet, final_row, column);
}

// All or nothing: the cells are checked first, and one empty cell keeps every stored value out, so
// the model never gets a mixture of two parameter sets. The data and plot are updated in either
// case.
void batch_control::Loadfitparameters_from(int32_t column)
{
    if (!engine)
        return;
    const int32_t first_row = n() + m() + 14;
    const int32_t parameters = k();
    bool complete = true;
    for (int32_t i = 0; i < parameters; ++i)
        complete = complete && !book.cell_is_empty(results_sheet, first_row + i, column);
    if (!complete)
        message_board_message(QStringLiteral("Error: One of the fit parameters could not be read (cell empty)!"));
    else
        for (int32_t i = 0; i < parameters; ++i)
            set_displayed_value(i, float(book.read_cell_number(results_sheet, first_row + i, column)));
    engine->batch_update_data();
    engine->batch_update_plot();
}

// Spectra first, then parameters, so the model ends up showing the stored fit against its own
// data. An unknown name changes nothing.
void batch_control::restore_fit_results(const QString& name)
{
    if (!engine)
        return;
    if (const int32_t column = sample_column(name)) {
        loadspectra_at(column);
        Loadfitparameters_from(column);
    }
}

// index counts the fit steps from 1, matching the rows written by Enterfitparameters_in. An
// unknown sample or a missing sequence gives an empty text.
QString batch_control::get_reason_to_stop(const QString& name, int32_t index)
{
    const int32_t column = engine ? sample_column(name) : 0;
    const nv_fp_set_list* sequence = engine ? engine->batch_fit_steps() : nullptr;
    if (!column || !sequence)
        return QString();
    const int32_t row = n() + 11 + index;
    // The label in column 1 must equal the step's present name; otherwise the sheet belongs to
    // another sequence and its text would be credited to the wrong step.
    if (book.read_cell_text(results_sheet, row, 1) != sequence->fp_set_name(index))
        return QString();
    return book.read_cell_text(results_sheet, row, column);
}

// Walks the sample columns from 2 to the first empty name, loading each sample's spectra before
// the visit. A visit returning false ends the walk, and the model keeps the last sample loaded.
// Callers check the engine beforehand.
void batch_control::visit_samples(const std::function<bool(int32_t, const QString&)>& visit)
{
    for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column) {
        const QString name = book.read_cell_text(results_sheet, 2, column);
        engine->batch_set_sample_description(name);
        loadspectra_at(column);
        if (!visit(column, name))
            return;
    }
}

// Loads the stored parameters on top of the spectra before asking, so the user judges the finished
// fit. The callback gets true for yes and decides whether the walk goes on.
void batch_control::ask_for_every_sample(const QString& question, const std::function<bool(bool)>& answered)
{
    if (!engine)
        return;
    hide_batch_window();
    if (engine->batch_view_page_shown())
        engine->batch_show_object_tree();
    visit_samples([&](int32_t column, const QString& name) {
        Loadfitparameters_from(column);
        return answered(dialogs().message_box(question, name, dialog_buttons::yes_no, dialog_icon::question) ==
                        dialog_answer::yes);
    });
}

void batch_control::loop_through_results()
{
    // The answer itself is the result, so anything but yes ends the tour.
    ask_for_every_sample(QStringLiteral("Next sample?"), [](bool yes) { return yes; });
}

void batch_control::recompute_functions()
{
    if (!engine)
        return;
    // Nothing is fitted: the stored parameters go back into the model and the results are
    // evaluated from them again. This brings the columns up to date after functions were added to
    // the list.
    visit_samples([this](int32_t column, const QString&) {
        Loadfitparameters_from(column);
        Enterfitparameters_in(column);
        return true;
    });
    book.grid_update();
}
