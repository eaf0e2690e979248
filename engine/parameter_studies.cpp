// Parameter variation, fluctuation and animation: fit parameters stepped or drawn at random
// without the fit, each state of the model written into the workbook or shown.

#include "engine/keldo_98_main.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fit_parameter_selector.h"
#include "foundation/number_text.h"
#include "foundation/running_work.h"
#include "foundation/spectral_unit.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "spectra/ellipsometry.h"
#include "spectra/spectra_list.h"
#include "views/report_w.h"

#include <QLineEdit>

#include <algorithm>

namespace {
namespace parameter_studies_unit {

// Largest repetition count the dialog accepts; its error message prints the same constant. Run r
// is written to column r + 5, so a study of 65000 runs reaches column 65005.
constexpr int32_t most_fluctuation_runs = 65000;

// The workbook sheets of one spectrum: one for a spectrum, Psi and Delta for an ellipsometry
// spectrum, each with the values it shows and the x-axis text of its plot.
struct study_sheet {
    QString name;
    // Borrowed from the spectrum, not a copy, so it always shows the current results but is only
    // good while the spectrum exists. The sheets are rebuilt on every pass and never kept.
    const std::vector<float>* values;
    QString axis_text;
};

// The preparing and the writing step both call this to find their sheets again by name, so they
// must pass the same suffix. A spectrum called "A" gives "A fluctuation", an ellipsometry spectrum
// "A Psi fluctuation" and "A Delta fluctuation".
std::vector<study_sheet> sheets_of(TSpectrum_simulation& spectrum, const QString& suffix)
{
    const QString caption = spectrum.name();
    // For an ellipsometry spectrum y_data serves as the Psi curve, while Delta has its own vector
    // and its own plot settings, hence the different axis text.
    if (auto* ellipsometry = dynamic_cast<TEllipsometry*>(&spectrum))
        return {{caption + QStringLiteral(" Psi") + suffix, &spectrum.y_data, spectrum.plotpara.x_axis.text},
                {caption + QStringLiteral(" Delta") + suffix, &ellipsometry->delta_sim,
                 ellipsometry->plotpara_delta.x_axis.text}};
    return {{caption + suffix, &spectrum.y_data, spectrum.plotpara.x_axis.text}};
}

// Every spectrum with its sheets.
template <class Visit>
void for_each_sheet(Tspectra_list& list, const QString& suffix, Visit visit)
{
    for (int32_t i = 0; i < list.count(); ++i)
        if (TSpectrum_simulation* spectrum = list.spectrum(i))
            for (const study_sheet& sheet : sheets_of(*spectrum, suffix))
                visit(*spectrum, sheet);
}

// Column 1: the heading, the spectral axis below it and the unit two rows after the last point.
void write_axis_column(Treport_window& book, const TSpectrum_simulation& spectrum, const QString& sheet,
                       const QString& heading)
{
    // The sheet has to exist before it can be selected and cleared. Clearing matters because a new
    // study with fewer steps would otherwise leave columns of a longer earlier one beside its own.
    book.make_sure_sheet_exists(sheet);
    book.select_sheet(sheet);
    book.clear_sheet();
    book.write_cell_text(sheet, 1, 1, heading);
    const int32_t n = spectrum.no_points;
    for (int32_t i = 0; i < n; ++i) {
        // Points are evenly spaced with both ends included: 400 to 800 with 5 points gives 400,
        // 500, 600, 700, 800 in rows 2 to 6. A single point would divide by zero, so it takes the
        // minimum.
        const float position = n > 1 ? spectrum.min + (spectrum.max - spectrum.min) * float(i) / float(n - 1)
                                     : spectrum.min;
        book.write_cell_number(sheet, i + 2, 1, position);
    }
    // With 5 points the last one is in row 6 and the unit in row 8, which leaves row 7 empty below
    // the data.
    book.write_cell_text(sheet, n + 3, 1, unitstring_from_unit(spectrum.spectral_unit));
}

// Number of values that can be read without leaving the vector. A spectrum may announce more
// points than its vector holds; the smaller number wins, and a negative count becomes 0.
int32_t points_of(const TSpectrum_simulation& spectrum, const std::vector<float>& values)
{
    return std::clamp(spectrum.no_points, 0, int32_t(values.size()));
}

// The interval and number of points of a selector dialog; false when one does not convert or the
// number of points is below 2.
bool read_interval(const Tfit_parameter_selector& dialog, float& minimum, float& maximum, int32_t& points)
{
    // Everything is converted into locals first, so one bad entry leaves all three results of the
    // caller as they were. The order of the limits is not checked: with a minimum above the
    // maximum the values step downwards.
    float low = 0.0f;
    float high = 0.0f;
    int32_t n = 0;
    if (!number_from_string(dialog.minimum_editor->text().trimmed(), low) ||
        !number_from_string(dialog.maximum_editor->text().trimmed(), high) ||
        !integer_from_string(dialog.points_editor->text().trimmed(), n) || n < 2)
        return false;
    minimum = low;
    maximum = high;
    points = n;
    return true;
}

}  // namespace parameter_studies_unit
}  // namespace

// ---- Variation ----

bool TKELDO_98_main::choose_study_parameter(const QString& caption, fit_parameter& parameter, float& minimum,
                                            float& maximum, int32_t& points, bool& valid)
{
    // Two results are kept apart: the return value is false when the dialog gives no choice, and
    // valid, written only after a choice, tells whether the interval could be read. Callers stay
    // silent in the first case and show their own message in the second.
    Tfit_parameter_selector dialog(this);
    dialog.setWindowTitle(caption);
    dialog.variation_flag = true;
    dialog.minimum_editor->setText(QStringLiteral("0"));
    dialog.maximum_editor->setText(QStringLiteral("1"));
    dialog.points_editor->setText(QStringLiteral("11"));
    if (!fit_parameters->process_fp_selector_dialog(dialog, &parameter))
        return false;
    valid = parameter_studies_unit::read_interval(dialog, minimum, maximum, points);
    return true;
}

void TKELDO_98_main::Parametervariation1Click()
{
    bool valid = false;
    // The limits and the step count go straight into the members, from which the repeat command
    // works without opening the dialog again.
    if (!choose_study_parameter(QStringLiteral("Parameter variation"), *parameter_variation_the_parameter,
                                parameter_variation_min, parameter_variation_max, parameter_variation_np, valid))
        return;
    if (!valid) {
        show_message(QStringLiteral("Error in parameters!"));
        return;
    }
    Repeatparametervariation1Click();
}

void TKELDO_98_main::Repeatparametervariation1Click()
{
    fit_parameter& parameter = *parameter_variation_the_parameter;
    // A negative mode marks a parameter that has not been chosen yet. The check for at least 2
    // steps also protects the division by np - 1 in the loop.
    if (parameter.mode < 0 || parameter_variation_np < 2) {
        show_message(QStringLiteral("There is no parameter variation to repeat: choose one with \"Parameter variation\" first."));
        return;
    }
    // The model may have changed since the parameter was chosen. A non-empty text says that its
    // target is gone, and it is checked before any sheet is cleared.
    if (const QString gone = parameter.gone_target_text(); !gone.isEmpty()) {
        show_message(QStringLiteral("Parameter variation: ") + gone + QStringLiteral(". Choose the parameter again with \"Parameter variation\"."));
        return;
    }
    // The loop overwrites best_value, so the value from before the study is held here and sent
    // back to the model at the end.
    const float kept = parameter.best_value;
    const wait_cursor hourglass;
    prepare_writing_variation_results(parameter.name());
    const int32_t np = parameter_variation_np;
    for (int32_t k = 0; k < np; ++k) {
        // Step 0 gives the minimum and step np - 1 the maximum: from 0 to 1 with 11 steps, k = 3
        // gives 0.3 and k = 10 gives 1.
        parameter.best_value =
            (parameter_variation_max - parameter_variation_min) * float(k) / float(np - 1) + parameter_variation_min;
        // The order counts: the value is sent to the model, the data are updated with it, and only
        // then are the spectra written. Writing earlier would put the curves of the previous step
        // under the new value.
        parameter.send_best_value();
        update_data();
        write_variation_results(k, parameter.best_value);
    }
    // Setting best_value alone would not reach the model; it is sent as well, and the data are
    // updated below so that the spectra match the restored value.
    parameter.best_value = kept;
    parameter.send_best_value();
    broadcast(QStringLiteral("parameter variation finished"));
    update_data();
    update_plot();
}

void TKELDO_98_main::prepare_writing_variation_results(const QString& parameter_name)
{
    using namespace parameter_studies_unit;
    // The parameter name goes into the corner cell because row 1 then holds the parameter values,
    // one above each curve. This must run before the first result is written, since it clears the
    // sheets.
    Treport_window& book = *engine_report_window();
    for_each_sheet(*the_spectra, QString(), [&](TSpectrum_simulation& spectrum, const study_sheet& sheet) {
        write_axis_column(book, spectrum, sheet.name, parameter_name);
    });
}

void TKELDO_98_main::write_variation_results(int32_t step, float value)
{
    using namespace parameter_studies_unit;
    Treport_window& book = *engine_report_window();
    for_each_sheet(*the_spectra, QString(), [&](TSpectrum_simulation& spectrum, const study_sheet& sheet) {
        book.select_sheet(sheet.name);
        // Step k fills column k + 2, right of the axis column: step 0 goes to column 2, step 10 to
        // column 12. Point i uses row i + 2, the row in which write_axis_column put its position.
        book.write_cell_number(sheet.name, 1, step + 2, value);
        const int32_t n = points_of(spectrum, *sheet.values);
        for (int32_t i = 0; i < n; ++i)
            book.write_cell_number(sheet.name, i + 2, step + 2, (*sheet.values)[size_t(i)]);
    });
}

// ---- Fluctuation ----

void TKELDO_98_main::Parameterfluctuation1Click()
{
    QString entry = QString::number(parameter_fluctuation_np);
    if (!dialogs().input_box(QStringLiteral("Parameter fluctuation"), QStringLiteral("Repetitions: "), entry))
        return;
    int32_t runs = 0;
    // The entry is checked before the member is changed, so a rejected number leaves the last
    // accepted count in place for the repeat command and as the next default.
    if (!integer_from_string(entry.trimmed(), runs) || runs < 1 ||
        runs > parameter_studies_unit::most_fluctuation_runs) {
        show_message(QStringLiteral("Error in the number of repetitions: ") + entry +
                     QStringLiteral("   Please try again.\n\r\n\rThe number must be in the range 1 ... ") +
                     QString::number(parameter_studies_unit::most_fluctuation_runs) + u'.');
        return;
    }
    parameter_fluctuation_np = runs;
    Repeatparameterfluctuation1Click();
}

void TKELDO_98_main::Repeatparameterfluctuation1Click()
{
    // The seed comes from the tick count, so it changes from one start to the next.
    seed_random_gauss(uint64_t(my_gettickcount()));
    const wait_cursor hourglass;
    // The runs let the event loop run; the parameters they vary and restore stay meanwhile.
    const running_work fluctuation(QStringLiteral("the parameter fluctuation"),
                                   {static_cast<const generic_keldo_object*>(fit_parameters.get())});
    // Values are saved by position in the list, and the restoring loop pairs them up by the same
    // index. This relies on the list keeping its order during the runs.
    std::vector<float> kept;
    for (int32_t i = 0; i < fit_parameters->no_items(); ++i)
        kept.push_back(fit_parameters->item_at(i)->best_value);
    show_fit_label(QStringLiteral("Preparing parameter fluctuation ..."));
    prepare_writing_fluctuation_results();
    const int32_t np = parameter_fluctuation_np;
    for (int32_t r = 1; r <= np; ++r) {
        for (int32_t i = 0; i < fit_parameters->no_items(); ++i) {
            fit_parameter& parameter = *fit_parameters->item_at(i);
            // Every parameter gets its own draw within its own range before the data are updated
            // once for the whole set. With a range from 2 to 6, a draw of 0.25 gives 3.
            parameter.best_value =
                parameter.range_min + random_uniform() * (parameter.range_max - parameter.range_min);
            parameter.send_best_value();
        }
        update_data();
        update_plot();
        write_fluctuation_results(r);
        // The label names the run about to start, since it stays visible while that one is
        // computed: after run 1 of 10 it reads "2 / 10".
        show_fit_label(r < np ? QStringLiteral("Parameter fluctuation ") + QString::number(r + 1) +
                                    QStringLiteral(" / ") + QString::number(np)
                              : QStringLiteral("Parameter fluctuation finished!"));
        // Events are handled only after the results of the run are in the workbook, so whatever
        // they trigger sees a completed run.
        handle_pending_events(fluctuation);
    }
    // The second condition keeps the index inside the saved values should the list hold more
    // entries than at the start.
    for (int32_t i = 0; i < fit_parameters->no_items() && size_t(i) < kept.size(); ++i) {
        fit_parameter& parameter = *fit_parameters->item_at(i);
        parameter.best_value = kept[size_t(i)];
        parameter.send_best_value();
    }
    update_data();
    update_plot();
    show_fit_label(QStringLiteral("Parameter fluctuation finished!"));
}

void TKELDO_98_main::prepare_writing_fluctuation_results()
{
    using namespace parameter_studies_unit;
    Treport_window& book = *engine_report_window();
    for_each_sheet(*the_spectra, QStringLiteral(" fluctuation"),
                   [&](TSpectrum_simulation& spectrum, const study_sheet& sheet) {
                       // Layout of a fluctuation sheet: column 1 the axis, 2 to 4 the statistics,
                       // 5 empty, and the runs from column 6 on. All parameters vary together
                       // here, so the heading is the axis text and not a parameter name.
                       write_axis_column(book, spectrum, sheet.name, sheet.axis_text);
                       book.write_cell_text(sheet.name, 1, 2, QStringLiteral("Minimum"));
                       book.write_cell_text(sheet.name, 1, 3, QStringLiteral("Maximum"));
                       book.write_cell_text(sheet.name, 1, 4, QStringLiteral("Difference"));
                   });
}

void TKELDO_98_main::write_fluctuation_results(int32_t run)
{
    using namespace parameter_studies_unit;
    Treport_window& book = *engine_report_window();
    for_each_sheet(*the_spectra, QStringLiteral(" fluctuation"),
                   [&](TSpectrum_simulation& spectrum, const study_sheet& sheet) {
                       book.select_sheet(sheet.name);
                       // Runs count from 1, so run 1 is in column 6 and run 10 in column 15, with
                       // the run number as heading.
                       book.write_cell_number(sheet.name, 1, run + 5, run);
                       const int32_t n = points_of(spectrum, *sheet.values);
                       for (int32_t i = 0; i < n; ++i) {
                           const float value = (*sheet.values)[size_t(i)];
                           book.write_cell_number(sheet.name, i + 2, run + 5, value);
                           float minimum = value;
                           float maximum = value;
                           // The running extremes live in the sheet itself, not in memory. Run 1
                           // finds cleared cells and starts them with its own value; later runs
                           // read them back. Values 0.4, 0.7 and 0.5 at one point end as minimum
                           // 0.4, maximum 0.7 and difference 0.3.
                           if (run > 1) {
                               minimum = std::min(minimum, float(book.read_cell_number(sheet.name, i + 2, 2)));
                               maximum = std::max(maximum, float(book.read_cell_number(sheet.name, i + 2, 3)));
                           }
                           book.write_cell_number(sheet.name, i + 2, 2, minimum);
                           book.write_cell_number(sheet.name, i + 2, 3, maximum);
                           book.write_cell_number(sheet.name, i + 2, 4, maximum - minimum);
                       }
                   });
}

// ---- Animation ----

void TKELDO_98_main::Animation1Click()
{
    bool valid = false;
    fit_parameter& parameter = *parameter_animation_the_parameter;
    if (!choose_study_parameter(QStringLiteral("Parameter variation: Animation"), parameter, parameter_animation_min,
                                parameter_animation_max, parameter_animation_np, valid))
        return;
    parameter_animation_backup = parameter.best_value;
    if (!valid) {
        show_message(QStringLiteral("Error in animation parameters!"));
        return;
    }
    if (global_fitting) {
        show_message(QStringLiteral("Animation cannot be started while fitting!"));
        return;
    }
    // Starting the timer only arms it: the first step, with count 0 and so the minimum, comes one
    // interval later. The steps are then made by parameter_animation_timerTimer.
    parameter_animation_count = 0;
    parameter_animation_timer.start(parameter_animation_interval_ms);
}

// One tick shows one step and returns to the event loop, so the program can be used between steps.
// The position is kept in parameter_animation_count.
void TKELDO_98_main::parameter_animation_timerTimer()
{
    fit_parameter& parameter = *parameter_animation_the_parameter;
    if (const QString gone = parameter.gone_target_text(); !gone.isEmpty()) {
        // The timer is stopped before the message, so no further tick arrives to report the same
        // thing. The saved value is not sent, since the target it belongs to is gone.
        parameter_animation_timer.stop();
        show_message(QStringLiteral("Parameter animation stopped: ") + gone + u'.');
        return;
    }
    // At least 2 steps keep the divisor below from becoming 0. From 10 to 20 with 5 steps the
    // ticks show 10, 12.5, 15, 17.5 and 20.
    const int32_t np = std::max(parameter_animation_np, 2);
    parameter.best_value = parameter_animation_min + (parameter_animation_max - parameter_animation_min) *
                                                         float(parameter_animation_count) / float(np - 1);
    parameter.send_best_value();
    update_data();
    update_plot();
    // The count is raised first, so with 5 steps the fifth tick, which reaches the maximum, also
    // ends the animation.
    if (++parameter_animation_count >= np)
        stop_parameter_animation();
}

// Ends an animation from its last tick or from the repeat command, and puts back the value saved
// when it was started. parameter_animation_backup must therefore be set before the timer starts.
void TKELDO_98_main::stop_parameter_animation()
{
    parameter_animation_timer.stop();
    fit_parameter& parameter = *parameter_animation_the_parameter;
    parameter.best_value = parameter_animation_backup;
    parameter.send_best_value();
    update_data();
    update_plot();
}

void TKELDO_98_main::Repeatparameteranimation1Click()
{
    if (global_fitting) {
        show_message(QStringLiteral("Animation cannot be started while fitting!"));
        return;
    }
    // The command works as a switch: while an animation runs it stops it and restores the value,
    // otherwise it starts the last chosen one again.
    if (parameter_animation_timer.isActive()) {
        stop_parameter_animation();
        return;
    }
    if (parameter_animation_the_parameter->mode < 0) {
        show_message(QStringLiteral("There is no parameter animation to repeat: choose one with \"Parameter animation\" first."));
        return;
    }
    if (const QString gone = parameter_animation_the_parameter->gone_target_text(); !gone.isEmpty()) {
        show_message(QStringLiteral("Parameter animation: ") + gone + QStringLiteral(". Choose the parameter again with \"Parameter animation\"."));
        return;
    }
    // Saved afresh at each start, because the value may have changed since the previous animation,
    // and stopping must return to the current one.
    parameter_animation_backup = parameter_animation_the_parameter->best_value;
    parameter_animation_count = 0;
    parameter_animation_timer.start(parameter_animation_interval_ms);
}

void TKELDO_98_main::Parameteranimationinterval1Click()
{
    QString entry = QString::number(parameter_animation_interval_ms);
    if (!dialogs().input_box(QStringLiteral("Parameter variation: Animation"), QStringLiteral("Change refresh interval: "),
                             entry))
        return;
    int32_t interval = 0;
    if (!integer_from_string(entry.trimmed(), interval) || interval <= 0) {
        show_message(QStringLiteral("Selected refresh interval: ") + entry +
                     QStringLiteral(".  This value is not accepted. Please try again!"));
        return;
    }
    parameter_animation_interval_ms = interval;
    // A running animation takes up the new interval at once; the member carries it to later
    // starts.
    parameter_animation_timer.setInterval(interval);
}
