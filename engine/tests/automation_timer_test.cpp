/*
 * Tests the automation timer by calling automation_timerTimer directly, so that steps do not
 * depend on real time passing. Starting the timer resets the counters and makes step 0 at once;
 * each further call advances automation_time by the interval and automation_step by one, then
 * updates the data and runs the triggers. What a step did is read from the recording window, the
 * "Logging" sheet of the report workbook and the log file. Further tests cover the entry of the
 * two times, update requests, loading a configuration and the touch field.
 */
#include "engine/tests/engine_window_fixture.h"

#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "views/lines_kinds.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace {

// A window that records what an automation step does, in order.
class step_recording_window : public TKELDO_98_main {
public:
    // The real update still runs after it is recorded, because logged values such as the deviation
    // depend on it.
    void update_data() override
    {
        ++updates;
        steps << QStringLiteral("update_data");
        TKELDO_98_main::update_data();
    }
    // Replaces the acquisition, so no spectrometer is needed. The text holds master_time as it is
    // at the moment of the call, which shows whether the time was set before.
    void acquire_spectra() override { steps << QStringLiteral("acquire at %1").arg(master_time); }
    void execute_device_triggers() override { steps << QStringLiteral("triggers"); }
    QStringList steps;
    // Kept apart from steps, which tests clear, so that it can be compared before and after a
    // request.
    int32_t updates = 0;
};

class automation_timer_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The window made by the base class goes first, so that two main windows do not exist side
        // by side.
        window.reset();
        recorder = new step_recording_window;
        // window owns the object; recorder is only a second pointer of the derived type for
        // reaching steps and updates, and must not be deleted.
        window.reset(recorder);
        // The replaced window has not been through the base set-up, so its FormCreate is called
        // here.
        window->FormCreate();
        create_message_board();
        message_board->clear();
    }
    void TearDown() override
    {
        // Stopped before the base class tears down, so that no late tick reaches a window on its
        // way out.
        window->automation_timer.stop();
        engine_window_test::TearDown();
        // The board stays until the base class is done, so messages written during its teardown
        // still find it.
        destroy_message_board();
    }
    Treport_window& book() const { return *engine_report_window(); }
    // Rows and columns count from 1. Row 1 is the header and step n is in row n + 1.
    QString logging(int row, int col) const { return book().read_cell_text(QStringLiteral("Logging"), row, col); }
    QStringList log_lines(const QString& name) const
    {
        // The piece behind the last line feed is empty and is dropped, so the size of the list is
        // the number of lines that hold text.
        return QString::fromUtf8(file_bytes(name)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    step_recording_window* recorder = nullptr;
};

TEST_F(automation_timer_test, steps_up_to_the_maximum_time_then_stop_or_cycle)
{
    window->automation_time_interval = 1000;
    window->automation_maximum_time = 3000;
    window->automation_logging = true;
    // Both rounds use the same window and sheet, so the second start must also clear the rows the
    // first one left.
    for (const bool cycle : {false, true}) {
        SCOPED_TRACE(cycle);
        window->automation_cycle = cycle;
        window->start_automation_timer();
        EXPECT_TRUE(window->automation_timer_is_on());
        EXPECT_EQ(window->automation_timer.interval(), 1000);
        for (int tick = 1; tick <= 3; ++tick) {
            window->automation_timerTimer();
            EXPECT_EQ(automation_time, tick * 1000);
            EXPECT_EQ(logging(tick + 1, 3), QString::number(tick));
        }
        // The third tick reaches 3000, which equals the maximum and is still a regular step. Only
        // going beyond the maximum ends the run.
        EXPECT_TRUE(window->automation_timer_is_on());
        // This tick would be at 4000, past the maximum of 3000.
        window->automation_timerTimer();
        if (cycle) {
            EXPECT_TRUE(window->automation_timer_is_on());
            EXPECT_EQ(automation_time, 0);
            // The cycle begins again with step 0, not with step 1.
            EXPECT_EQ(window->automation_step, 0);
            // A new header: the earlier lines are gone.
            EXPECT_EQ(logging(1, 1), QStringLiteral("Time"));
            EXPECT_TRUE(book().cell_is_empty(QStringLiteral("Logging"), 2, 1));
        } else {
            EXPECT_FALSE(window->automation_timer_is_on());
            // The step counter has moved on to 4, but no line is logged for it: row 5, where step
            // 4 would be, stays empty.
            EXPECT_EQ(window->automation_step, 4);
            EXPECT_TRUE(book().cell_is_empty(QStringLiteral("Logging"), 5, 1));
        }
        window->stop_automation_timer();
    }
}

TEST_F(automation_timer_test, maximum_time_zero_never_stops)
{
    window->automation_time_interval = 250;
    // Zero means no limit rather than a limit reached at once: 50 ticks of 250 give 12500 and the
    // timer is still on.
    window->automation_maximum_time = 0;
    window->start_automation_timer();
    for (int tick = 0; tick < 50; ++tick)
        window->automation_timerTimer();
    EXPECT_TRUE(window->automation_timer_is_on());
    EXPECT_EQ(automation_time, 12500);
    EXPECT_EQ(window->automation_step, 50);
    window->toggle_automation_timer();
    EXPECT_FALSE(window->automation_timer_is_on());
}

TEST_F(automation_timer_test, a_step_sets_master_time_first_and_runs_the_triggers_last)
{
    window->automation_acquire = true;
    window->automation_time_interval = 700;
    window->start_automation_timer();
    // Starting has already recorded step 0, which would otherwise come before the steps compared
    // here.
    recorder->steps.clear();
    window->automation_timerTimer();
    // "acquire at 700" proves that the time was advanced before the acquisition. The update comes
    // next so that it works on new spectra, and the triggers come last so that they see updated
    // results.
    EXPECT_EQ(recorder->steps,
              (QStringList{QStringLiteral("acquire at 700"), QStringLiteral("update_data"), QStringLiteral("triggers")}));
    window->automation_acquire = false;
    recorder->steps.clear();
    window->automation_timerTimer();
    EXPECT_EQ(recorder->steps, (QStringList{QStringLiteral("update_data"), QStringLiteral("triggers")}));
    // Two ticks of 700 each; switching the acquisition off does not stop the time.
    EXPECT_EQ(master_time, 1400.0f);
}

TEST_F(automation_timer_test, logging_without_fit_parameters_functions_and_final_numbers)
{
    window->automation_logging = true;
    window->automation_time_interval = 1500;
    window->start_automation_timer();
    const QStringList header{QStringLiteral("Time"), QStringLiteral("Time since start"), QStringLiteral("Step"),
                             QStringLiteral("Deviation"), QStringLiteral("Memory used")};
    for (int col = 1; col <= 5; ++col)
        EXPECT_EQ(logging(1, col), header[col - 1]);
    // The columns of fit parameters and functions would come between "Deviation" and "Memory
    // used". This window has none, so the header ends at column 5.
    EXPECT_TRUE(book().cell_is_empty(QStringLiteral("Logging"), 1, 6));
    // Step 0 leaves the header row as it is; step 1 lands right below it.
    EXPECT_TRUE(book().cell_is_empty(QStringLiteral("Logging"), 2, 1));
    window->automation_timerTimer();
    // The sheet shows the time divided by 1000: an interval of 1500 gives 1.5 after one step. 1.5
    // is exact in binary, so an exact comparison works.
    EXPECT_EQ(book().read_cell_number(QStringLiteral("Logging"), 2, 2), 1.5L);
    EXPECT_EQ(logging(2, 2), QStringLiteral("1.5"));
    EXPECT_EQ(logging(2, 3), QStringLiteral("1"));
    EXPECT_FALSE(logging(2, 5).isEmpty());
    // The memory used differs from run to run, so only a positive whole number is asked for.
    EXPECT_EQ(logging(2, 5).toLongLong() > 0, true);
}

TEST_F(automation_timer_test, log_file_header_lines_and_appending)
{
    // The demo configuration brings fit parameters and optical functions, so the variable columns
    // of the log file are covered too.
    build_demo_configuration(*window);
    window->update_data();
    const QString log = path(QStringLiteral("automation.log"));
    window->automation_logging = true;
    window->automation_log_file = log;
    window->automation_time_interval = 1000;

    // Cleared: the header, then step 0 and step 1.
    window->automation_clear_log_file = true;
    write_file_bytes(log, "old\n");
    window->start_automation_timer();
    window->automation_timerTimer();
    QStringList lines = log_lines(log);
    // Had the line "old" survived, there would be four.
    ASSERT_EQ(lines.size(), 3);
    // Unlike the sheet, the file has no "Memory used" column: four fixed fields, then the fit
    // parameters, then the optical functions.
    QString expected_header = QStringLiteral("Time,Time since start,Step,Deviation");
    for (int32_t i = 1; i <= window->no_fit_parameters(); ++i)
        expected_header += QLatin1Char(',') + window->fitparameter_name(i);
    for (int32_t i = 1; i <= window->no_optical_functions(); ++i)
        expected_header += QLatin1Char(',') + window->optical_function_name(i);
    EXPECT_EQ(lines[0], expected_header);
    const QStringList fields = lines[2].split(QLatin1Char(','));
    ASSERT_EQ(fields.size(), 4 + window->no_fit_parameters() + window->no_optical_functions());
    // The file holds the undivided time, 1000, where the sheet would show 1.
    EXPECT_EQ(fields[1], QStringLiteral("1000"));
    EXPECT_EQ(fields[2], QStringLiteral("1"));
    EXPECT_EQ(fields[3], float_to_text_general(window->fit_deviation(), 15));
    // Fields count from 0 and fit parameters from 1, so parameter 1 is in field 4, right behind
    // the fixed ones.
    EXPECT_EQ(fields[4], float_to_text_general(window->fitparameter(1), 15));
    EXPECT_EQ(lines[1].split(QLatin1Char(','))[2], QStringLiteral("0"));
    window->stop_automation_timer();

    // Not cleared: no header, lines appended to what the file holds.
    window->automation_clear_log_file = false;
    window->start_automation_timer();
    lines = log_lines(log);
    // Three lines from the first run plus step 0 of this one. The next step number in the file is
    // 0 again because each start resets it.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], expected_header);
    EXPECT_EQ(lines[3].split(QLatin1Char(','))[2], QStringLiteral("0"));
    window->stop_automation_timer();

    // Not cleared and missing: made, so that the lines have a file to go to.
    const QString fresh = path(QStringLiteral("fresh.log"));
    window->automation_log_file = fresh;
    window->start_automation_timer();
    // Only step 0: a file made this way gets no header, as the header belongs to clearing.
    EXPECT_EQ(log_lines(fresh).size(), 1);
    window->stop_automation_timer();

    // No name: no file is touched.
    window->automation_log_file.clear();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    window->start_automation_timer();
    window->automation_timerTimer();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    // The list of names would not show a line added to an existing file, so the old log is counted
    // as well.
    EXPECT_EQ(log_lines(log).size(), 4);
}

TEST_F(automation_timer_test, a_log_file_that_cannot_be_written_is_said_once_and_the_timer_goes_on)
{
    window->automation_logging = true;
    window->automation_clear_log_file = true;
    // The parent folders do not exist, so the file cannot be created.
    window->automation_log_file = path(QStringLiteral("missing/folder/automation.log"));
    for (int run = 1; run <= 2; ++run) {
        window->start_automation_timer();
        window->automation_timerTimer();
        window->automation_timerTimer();
        EXPECT_TRUE(window->automation_timer_is_on());
        // Each run tries steps 0, 1 and 2 but reports once, and a new start allows the report
        // again: one message after the first run, two after the second.
        EXPECT_EQ(message_board->lines().filter(QStringLiteral("cannot be written")).size(), run);
        // Logging to the sheet goes on in spite of the failing file.
        EXPECT_EQ(logging(3, 3), QStringLiteral("2"));
    }
}

TEST_F(automation_timer_test, interval_and_maximum_time_entries)
{
    struct entry_case {
        const char* answer;
        bool interval;
        // The value expected afterwards: the entry if it is accepted, otherwise the 1000 or 5000
        // set before the call.
        int32_t kept_or_taken;
        const char* message;
    };
    // An interval must be a whole number above zero. The maximum time also takes 0, which stands
    // for no limit, but nothing negative.
    const entry_case cases[] = {
        {"250", true, 250, nullptr},
        {"0", true, 1000, "Selected time interval: 0.  This value is not accepted. Please try again!"},
        {"abc", true, 1000, "Selected time interval: abc.  This value is not accepted. Please try again!"},
        {"2.5", true, 1000, "Selected time interval: 2.5.  This value is not accepted. Please try again!"},
        {"0", false, 0, nullptr},
        {"9000", false, 9000, nullptr},
        {"-1", false, 5000, "Selected time maximum: -1.  This value is not accepted. Please try again!"},
    };
    for (const entry_case& each : cases) {
        SCOPED_TRACE(each.answer);
        window->automation_time_interval = 1000;
        window->automation_maximum_time = 5000;
        scripted_dialogs().clear();
        // The answer must be queued before the setter runs, because the setter asks for it during
        // the call.
        scripted_dialogs().queue_text(QString::fromLatin1(each.answer));
        if (each.interval) {
            window->set_automation_time_interval();
            EXPECT_EQ(window->automation_time_interval, each.kept_or_taken);
        } else {
            window->set_automation_maximum_time();
            EXPECT_EQ(window->automation_maximum_time, each.kept_or_taken);
        }
        // Ends the test here if nothing was asked, since front() on an empty log is undefined.
        ASSERT_FALSE(scripted_dialogs().log.empty());
        EXPECT_EQ(scripted_dialogs().log.front().caption, QStringLiteral("Automation"));
        EXPECT_EQ(scripted_dialogs().log.front().text,
                  each.interval ? QStringLiteral("Change time interval: ") : QStringLiteral("Time maximum: "));
        if (each.message)
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{QString::fromLatin1(each.message)});
        else
            EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    }
}

TEST_F(automation_timer_test, one_update_request_at_a_time_and_none_during_a_fit)
{
    // A request during a fit is turned down, so the progress flag stays off.
    window->fitting_flag = true;
    window->start_ole_update();
    EXPECT_FALSE(window->ole_update_in_progress);
    window->fitting_flag = false;

    const int32_t before = recorder->updates;
    window->start_ole_update();
    EXPECT_TRUE(window->ole_update_in_progress);
    // Comes while the first request is still in progress and must be ignored; a second update
    // would make the count before + 2.
    window->start_ole_update();
    // The flag is cleared only while events are processed. The deadline turns a request that never
    // finishes into a failed check instead of a hanging test.
    const QDeadlineTimer deadline(10000);
    while (window->ole_update_in_progress && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(window->ole_update_in_progress);
    EXPECT_EQ(recorder->updates, before + 1);
    // The thread frees itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

TEST_F(automation_timer_test, loading_stops_the_timer_and_autostart_starts_it_again_after_a_good_load)
{
    // A minute is long enough that no real tick should interfere with the recorded steps.
    window->automation_time_interval = 60000;
    window->start_automation_timer();
    ASSERT_TRUE(window->automation_timer_is_on());

    for (const bool autostart : {false, true}) {
        SCOPED_TRACE(autostart);
        window->automation_autostart = autostart;
        window->ObjectSaveDialog.file_name = path(QStringLiteral("automated.kq2"));
        ASSERT_TRUE(window->save_configuration());
        // The first round ends with the timer off, so it is started again here to give each load a
        // running timer to stop.
        window->start_automation_timer();
        // Drops step 0 of the start above; triggers found later can then come only from a start
        // made by the load.
        recorder->steps.clear();
        window->OpenDialog1.file_name = window->ObjectSaveDialog.file_name;
        ASSERT_TRUE(window->load_configuration());
        EXPECT_EQ(window->automation_timer_is_on(), autostart);
        // A new start makes step 0 at once.
        EXPECT_EQ(recorder->steps.contains(QStringLiteral("triggers")), autostart);
    }

    // A file that does not load leaves the configuration as it was, its running timer included.
    window->OpenDialog1.file_name = path(QStringLiteral("missing.kq2"));
    EXPECT_FALSE(window->load_configuration());
    // It is still on from the second round, which loaded with autostart.
    EXPECT_TRUE(window->automation_timer_is_on());
}

TEST_F(automation_timer_test, a_touch_field_on_the_window_starts_and_stops_the_timer)
{
    window->automation_time_interval = 60000;
    // Set beforehand to show that the click resets it.
    window->slider_action = true;
    touch_field touch;
    touch.the_boss = window.get();
    // The first click starts the timer, including step 0 with its triggers; the second finds it
    // running and stops it.
    touch.click(0, 0, false);
    EXPECT_TRUE(window->automation_timer_is_on());
    EXPECT_FALSE(window->slider_action);
    EXPECT_TRUE(recorder->steps.contains(QStringLiteral("triggers")));
    touch.click(0, 0, false);
    EXPECT_FALSE(window->automation_timer_is_on());
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}
