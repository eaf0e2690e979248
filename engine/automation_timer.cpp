// The automation timer of the engine main window, its settings and the update thread.

#include "engine/keldo_98_main.h"

#include "engine/automation_dialog.h"
#include "engine/update_thread.h"
#include "foundation/numerics/equation.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "spectra/spectra_list.h"
#include "views/views_list.h"

#include <QDateTime>
#include <QScopedValueRollback>

// Drives the automation: a start sets time and step to 0, writes the log header, does step 0 at
// once and then lets the timer call for further steps. A step passes through acquisition, model
// update, spectra, views, plot, log and device triggers, in that order, so that the log holds the
// values just computed. The time is the sum of the intervals of the handled ticks, not read from a
// clock. The remaining methods change the settings by input box, menu item or dialog, or start the
// update thread.
void TKELDO_98_main::start_automation_timer()
{
    // Its steps would change the spectra and the model between the fit's evaluations.
    if (refused_during_fit())
        return;
    automation_time = 0;
    automation_step = 0;
    automation_timer.setInterval(automation_time_interval);
    // Each start, also one from the cycle, connects again; without the unique connection one
    // timeout would run several steps.
    connect(&automation_timer, &QTimer::timeout, this, &TKELDO_98_main::automation_timerTimer,
            Qt::UniqueConnection);
    log_file_failure_said_ = false;
    // The header first: it makes the log file that the line of step 0 is appended to.
    if (automation_logging)
        write_logging_header();
    process_automation_step();
    // Started after step 0, so the first timeout comes a full interval after that work has ended.
    automation_timer.start();
}

void TKELDO_98_main::stop_automation_timer()
{
    automation_timer.stop();
    update_data();
    update_plot();
}

void TKELDO_98_main::toggle_automation_timer()
{
    if (automation_timer_is_on())
        stop_automation_timer();
    else
        start_automation_timer();
}

void TKELDO_98_main::automation_timerTimer()
{
    // A timeout that arrives while a step is still running is dropped, and neither time nor step
    // number advances for it.
    if (automation_step_under_way)
        return;
    const QScopedValueRollback under_way(automation_step_under_way, true);
    automation_time += automation_time_interval;
    ++automation_step;
    // A maximum of 0 or less means no limit. With interval 1000 and maximum 3000 the steps at
    // 1000, 2000 and 3000 are done; the tick that reaches 4000 does no step of its own and stops
    // the timer or, with cycle, begins again at step 0.
    if (automation_maximum_time <= 0 || automation_maximum_time >= automation_time) {
        process_automation_step();
        return;
    }
    automation_timer.stop();
    if (automation_cycle)
        start_automation_timer();
}

void TKELDO_98_main::process_automation_step()
{
    master_time = float(automation_time);
    if (automation_acquire)
        acquire_spectra();
    update_data();
    const QDateTime now = QDateTime::currentDateTime();
    // Spectra and views get the same moment, but take step and time in opposite order.
    the_spectra->process_automation_step(now, automation_step, automation_time);
    views->process_automation_step(now, automation_time, automation_step);
    update_plot();
    if (automation_logging)
        write_logging_line();
    execute_device_triggers();
}

void TKELDO_98_main::acquire_spectra()
{
    acquire_new_spectra();
}

bool TKELDO_98_main::acquire_new_spectra()
{
    // A running global fit is left alone: no update, no plot and no second start.
    if (global_fitting)
        return false;
    // No devices: nothing is acquired, the model is drawn as it stands.
    update_data();
    update_plot();
    if (start_fit_after_acquire)
        global_start();
    return true;
}

namespace {

// The input box "Automation" with the value; false, changing nothing, on Cancel or for a whole number
// below the least value (with the message naming what was asked).
bool ask_automation_value(const QString& prompt, const QString& what, int32_t least, int32_t& value)
{
    QString entry = QString::number(value);
    if (!dialogs().input_box(QStringLiteral("Automation"), prompt, entry))
        return false;
    int32_t answer = 0;
    if (!integer_from_string(entry.trimmed(), answer) || answer < least) {
        show_message(QStringLiteral("Selected ") + what + QStringLiteral(": ") + entry +
                     QStringLiteral(".  This value is not accepted. Please try again!"));
        return false;
    }
    value = answer;
    return true;
}

}  // namespace

void TKELDO_98_main::set_automation_time_interval()
{
    // The least value is 1; a running timer goes on with the new interval at once.
    if (ask_automation_value(QStringLiteral("Change time interval: "), QStringLiteral("time interval"), 1,
                             automation_time_interval))
        automation_timer.setInterval(automation_time_interval);
}

void TKELDO_98_main::set_automation_maximum_time()
{
    // 0 is accepted here, because automation_timerTimer takes it as no limit.
    ask_automation_value(QStringLiteral("Time maximum: "), QStringLiteral("time maximum"), 0,
                         automation_maximum_time);
}

void TKELDO_98_main::Acquirespectraatautomationsteps1Click()
{
    automation_acquire = !automation_acquire;
    if (Acquirespectraatautomationsteps1)
        Acquirespectraatautomationsteps1->setChecked(automation_acquire);
}

void TKELDO_98_main::start_ole_update()
{
    if (fitting_flag || ole_update_in_progress)
        return;
    // Set before the thread starts, so that a second call in the meantime returns above.
    ole_update_in_progress = true;
    auto* thread = new update_thread(*this);
    thread->start(QThread::HighestPriority);
}

void TKELDO_98_main::set_timer_parameters()
{
    Tautomation_dialog dialog(this);
    dialog.my_caption = QStringLiteral("Automation");
    dialog.my_description = QStringLiteral("Automation parameters");
    dialog.interval = automation_time_interval;
    dialog.time_maximum = automation_maximum_time;
    dialog.autostart = automation_autostart;
    dialog.cycle = automation_cycle;
    dialog.logging = automation_logging;
    dialog.log_file_label->setText(automation_log_file);
    dialog.clear_logfile_checkbox->setChecked(automation_clear_log_file);
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    automation_time_interval = dialog.interval;
    automation_maximum_time = dialog.time_maximum;
    automation_autostart = dialog.autostart;
    automation_cycle = dialog.cycle;
    automation_logging = dialog.logging;
    // The dialog has no field for the path, so the label's text must be the bare file name.
    automation_log_file = dialog.log_file_label->text();
    automation_clear_log_file = dialog.clear_logfile_checkbox->isChecked();
}
