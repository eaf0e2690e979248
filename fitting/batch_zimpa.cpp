// The parallel batch loop: the samples handed out to the outside engine instances of the main
// window, one each, and collected back into this model as they finish. The window polls the
// instances on its timer and never waits for a fit; an instance that fails or is gone halts the
// run before anything of that sample is written.

#include "fitting/batch_control.h"

#include "fitting/batch_sheets.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/user_dialogs.h"
#include "objects/report_window_service.h"
#include "platform/outside_instances/outside_instance.h"

#include <cmath>

using namespace batch_sheets;

void batch_control::prepare_zimpa()
{
    if (!engine)
        return;
    // Slot 0 stays unused so that flag i belongs to instance i: three instances give four entries,
    // and none gives one.
    zimpa_server_busy.assign(size_t(std::max(engine->batch_outside_instance_count(), 0)) + 1, false);
    // An empty cell in this row means "not collected yet". Old deviations must go, or zimpa_round
    // would take those samples as done.
    const int32_t deviation_row = n() + 9;
    for (int32_t column = 2; !book.cell_is_empty(results_sheet, 2, column); ++column)
        book.write_cell_text(results_sheet, deviation_row, column, QString());
    zimpa_prepared = true;
}

void batch_control::go_zimpa()
{
    if (!engine || batch_operation)
        return;
    prepare_zimpa();
    single_column = false;
    // Both filters are switched off because zimpa_round hands the samples out by consecutive
    // index.
    leave_out_samples_with_results = false;
    leave_out_samples_with_deviation_under_threshold = false;
    use_zimpa = true;
    // Zero means that no sample has been handed out yet.
    zimpa_lowest_sample_index_active = 0;
    zimpa_highest_sample_index_active = 0;
    batch_fit();
}

void batch_control::stop_zimpa(const QString& message)
{
    stop();
    show_message(message);
}

int32_t batch_control::free_zimpa_instance()
{
    // The flag covers an instance whose fit has ended but whose result is still to be collected;
    // without it a new sample would replace that result. Asking "fitting" covers an instance busy
    // for another reason. Zero means none is free.
    for (int32_t i = 1; i < int32_t(zimpa_server_busy.size()); ++i) {
        outside_engine_instance* instance = engine->batch_outside_instance(i);
        if (instance && !zimpa_server_busy[size_t(i)] &&
            instance->invoke(QStringLiteral("fitting")).toInt() == 0)
            return i;
    }
    return 0;
}

void batch_control::collect_zimpa_sample(int32_t sample, const QString& values)
{
    // The fitted values must be in the model before its data are updated and the results are
    // written. Sample s has column s + 1.
    engine->batch_fit_parameters()->fpv_import_displayed_values_from_text(values);
    loadspectra_at(sample + 1);
    engine->batch_update_data();
    engine->batch_update_plot();
    Enterfitparameters_in(sample + 1);
}

void batch_control::zimpa_round()
{
    const int32_t instances = int32_t(zimpa_server_busy.size()) - 1;
    // Row 4 stores instance numbers, which could point to a different instance once the count has
    // changed.
    if (instances < 1 || instances != engine->batch_outside_instance_count()) {
        stop_zimpa(instances < 1 ? QStringLiteral("Batch control: there are no outside engine instances to fit with.")
                                 : QStringLiteral("Batch control: the outside engine instances changed during the "
                                                  "parallel fit."));
        return;
    }
    const int32_t deviation_row = n() + 9;
    int32_t& low = zimpa_lowest_sample_index_active;
    int32_t& high = zimpa_highest_sample_index_active;
    try {
        // Sample high + 1 is the next to go out, and its column is high + 2.
        while (!book.cell_is_empty(results_sheet, 2, high + 2)) {
            const int32_t instance = free_zimpa_instance();
            if (instance == 0)
                break;
            ++high;
            // From the first sample on, low to high is the window of samples that may still be
            // outstanding.
            if (high == 1)
                low = 1;
            book.write_cell_number(results_sheet, 4, high + 1, instance);
            engine->batch_outside_instance(instance)->invoke(QStringLiteral("batch_fit_single_sample"), {high});
            zimpa_server_busy[size_t(instance)] = true;
        }
        // Copied because low moves on inside the loop.
        const int32_t first = low;
        const int32_t last = high;
        for (int32_t sample = std::max(first, 1); sample <= last; ++sample) {
            const long double stored = book.read_cell_number(results_sheet, 4, sample + 1);
            // NaN and values of a million or more become 0, which keeps the conversion to an
            // integer in range.
            const int32_t number = std::abs(stored) < 1e6L ? int32_t(std::nearbyint(double(stored))) : 0;
            outside_engine_instance* instance = engine->batch_outside_instance(number);
            if (!instance) {
                stop_zimpa(QStringLiteral("Batch control: sample ") + QString::number(sample) +
                           QStringLiteral(" names no outside engine instance (row 4: ") +
                           book.read_cell_text(results_sheet, 4, sample + 1) + QStringLiteral(")."));
                return;
            }
            // Samples may finish out of order, so the window can hold ones collected in an earlier
            // round.
            if (instance->invoke(QStringLiteral("fitting")).toInt() != 0 ||
                !book.cell_is_empty(results_sheet, deviation_row, sample + 1))
                continue;
            collect_zimpa_sample(sample, instance->invoke(QStringLiteral("fit_parameter_values_as_text")).toString());
            zimpa_server_busy[size_t(number)] = false;
            // If sample 2 of 1 to 3 finishes first, low stays at 1. Once sample 1 is in as well,
            // low moves to 3.
            while (!book.cell_is_empty(results_sheet, deviation_row, low + 1))
                ++low;
        }
    } catch (const outside_instance_error& error) {
        // The timer stays off: the run halts until it is stopped and started again.
        show_message(error.text());
        return;
    }
    // Without samples nothing would ever start: the run ends as when all are collected.
    if (book.cell_is_empty(results_sheet, 2, std::max(low, 1) + 1)) {
        batch_operation = false;
        zimpa_prepared = false;
        book.grid_update();
        return;
    }
    engine->batch_update_data();
    engine->batch_update_plot();
    book.grid_update();
    // Reached only while samples remain; the returns above leave the timer off.
    thetimer.start();
}
