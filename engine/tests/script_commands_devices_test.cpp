// The script words of acquisition, automation and spectrum exchange: each reaches its operation of
// the engine main window with the arguments converted.

#include "engine/tests/engine_window_fixture.h"

#include "foundation/default_values.h"
#include "foundation/message_board.h"
#include "foundation/sprachen.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/clock_window.h"

#include <QPlainTextEdit>
#include <QTimer>

#include <functional>

namespace {

// A window that notes the device, acquisition, logging and drawing operations that scripts reach,
// and whose devices "Traverse" and "Table" answer positions.
class device_script_window : public TKELDO_98_main {
public:
    // Noted and then passed on to the real method, so the spectra are still computed; the
    // acquisition and logging overrides below replace the real work altogether.
    void update_data() override
    {
        calls << QStringLiteral("update_data");
        TKELDO_98_main::update_data();
    }
    void update_plot() override
    {
        calls << QStringLiteral("update_plot");
        TKELDO_98_main::update_plot();
    }
    void acquire_spectra() override { calls << QStringLiteral("acquire_spectra"); }
    // Reports success without a device, so a measurement series carries on as after a real
    // acquisition.
    bool acquire_new_spectra() override
    {
        calls << QStringLiteral("acquire_new_spectra");
        return true;
    }
    void process_automation_step() override { calls << QStringLiteral("process_automation_step"); }
    void write_logging_header() override { calls << QStringLiteral("write_logging_header"); }
    bool write_logging_line() override
    {
        calls << QStringLiteral("write_logging_line");
        return true;
    }
    void angle_dependent_reference(bool store, const QString& device_name, int32_t channel, float x,
                                   float y) override
    {
        // The first arg call fills %1 and %2 together, the others one place each. Doubles print in
        // their short form, so the channel 2 and the expressions 1+1 and 3*2 of the store line
        // appear as "store spectro a 2 2 6". A channel that is no number, such as x, arrives as 0.
        calls << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(store ? QStringLiteral("store") : QStringLiteral("load"), device_name)
                     .arg(channel)
                     .arg(double(x))
                     .arg(double(y));
    }
    float traverse_position(const QString& device_name) override
    {
        // The name is noted as it came, before the comparison that ignores case, so a test can see
        // that TRAVERSE was not lower-cased on the way. Names other than traverse go to the real
        // method, which gives 0 for nodevice.
        calls << QStringLiteral("traverse_position ") + device_name;
        return device_name.toLower() == u"traverse" ? 21.0f : TKELDO_98_main::traverse_position(device_name);
    }
    float table_position_x(const QString& device_name) override
    {
        calls << QStringLiteral("table_position_x ") + device_name;
        return device_name.toLower() == u"table" ? -3.0f : TKELDO_98_main::table_position_x(device_name);
    }
    float table_position_y(const QString& device_name) override
    {
        calls << QStringLiteral("table_position_y ") + device_name;
        return device_name.toLower() == u"table" ? 8.0f : TKELDO_98_main::table_position_y(device_name);
    }
    QStringList calls;
};

// Runs the script words against a recording window that holds the demo configuration, with a
// message board present and the global connection string emptied for the length of the test.
class device_script_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        // The base fixture's window must be gone before the recording one is constructed; passing
        // the new window straight to reset would construct it first.
        window.reset();
        recorded = new device_script_window;
        window.reset(recorded);
        window->FormCreate();
        build_demo_configuration(*window);
        // Brings the demo configuration up to date before a word runs. The calls this notes do not
        // matter, since the list is cleared before each line.
        window->update_data();
        create_message_board();
        // The string is a global that outlives the test, so its value is kept here and put back in
        // TearDown.
        kept_connection_string = devuriraded_default_connection_string;
        devuriraded_default_connection_string.clear();
    }
    void TearDown() override
    {
        devuriraded_default_connection_string = kept_connection_string;
        destroy_message_board();
        engine_window_test::TearDown();
    }
    // The last dialog shown, as kind, caption and text.
    static QString last_dialog()
    {
        const auto& log = scripted_dialogs().log;
        // An empty log gives an empty string, because back() on an empty container is undefined. A
        // shown dialog reads like "input|Data acquisition series|Set delay in seconds: ".
        return log.empty() ? QString() : log.back().kind + u'|' + log.back().caption + u'|' + log.back().text;
    }
    static QStringList dialog_kinds()
    {
        // In the order shown, for rows that care that a kind of dialog appeared but not about its
        // position or texts.
        QStringList kinds;
        for (const auto& shown : scripted_dialogs().log)
            kinds << shown.kind;
        return kinds;
    }
    // Measured values sit in the experiment of a spectrum, simulated ones in the spectrum itself.
    // Both helpers return copies, so a snapshot survives later imports.
    std::vector<float> measured(int32_t i) const { return window->the_spectra->spectrum(i)->experiment->y_data; }
    std::vector<float> simulated(int32_t i) const { return window->the_spectra->spectrum(i)->y_data; }

    device_script_window* recorded = nullptr;
    QString kept_connection_string;
};

// Compares with a tolerance of 1e-4 * (1 + |expected|), as values lose digits on their way through
// text files. An expected 0.5 may be off by 0.00015, and an expected 0 still by 0.0001.
void expect_near(const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // Leaves this function when the sizes differ, so the loop cannot index past the shorter
    // vector; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-4f * (1.0f + std::abs(expected[i]))) << what << " at " << i;
}

TEST_F(device_script_test, each_word_reaches_its_operation_with_its_arguments)
{
    const QString exchange = path(QStringLiteral("Exchange"));
    ASSERT_TRUE(QDir().mkpath(exchange));
    const QString log_file = path(QStringLiteral("automation.log"));
    const QString window_text_file = path(QStringLiteral("window.txt"));
    write_file_bytes(window_text_file, "400 1\r\n");
    std::vector<float> original_measured;
    std::vector<float> original_simulated;
    QByteArray measured_csv;
    // The pair of calls, in this order, that a word makes when it refreshes the window after its
    // work.
    const auto update = QStringList{QStringLiteral("update_data"), QStringLiteral("update_plot")};
    // Reads the global anew at each call, since the form may not exist yet when the table of rows
    // is built.
    const auto sql_form = [] { return optoplex_sql_access_form; };
    // The import words wait until their user closes the database window, shown modally.
    bool closed_modal_sql_form = false;
    QTimer sql_form_closer;
    // The word under test blocks inside the modal form, so the closing has to come from a timer
    // served by that form's event loop. The timer repeats until the form is visible, and the
    // modality test keeps a form shown without blocking from counting.
    QObject::connect(&sql_form_closer, &QTimer::timeout, [&] {
        Toptoplex_sql_access_form* form = sql_form();
        if (form && form->isVisible() && form->windowModality() == Qt::ApplicationModal) {
            closed_modal_sql_form = true;
            sql_form_closer.stop();
            form->close();
        }
    });
    // The flag is reset on each use, so the second import word cannot pass on the result of the
    // first.
    const auto close_sql_form_when_shown_modally = [&] {
        closed_modal_sql_form = false;
        sql_form_closer.start(20);
    };

    // One script line with an optional preparation and the check that follows it. The functions
    // capture by reference and so see the state at the time their row runs.
    struct word_case {
        QString line;
        std::function<void()> prepare;
        std::function<void()> check;
    };
    // The rows run in order on one window and build on each other: the interval of 250 set in one
    // row is the one the timer is toggled with, and the files of the export rows are read by the
    // import rows. Moving or removing a row can break later ones.
    const word_case cases[] = {
        // Acquisition and devices.
        {"Acquire", {}, [&] { EXPECT_EQ(recorded->calls, QStringList{"acquire_spectra"}); }},
        {"data acquisition: do it", [&] { window->data_acquisition_series_no_points = 1; },
         [&] {
             EXPECT_EQ(recorded->calls.count(QStringLiteral("acquire_new_spectra")), 1);
             // Looks at the last two calls alone, because the acquisition is noted ahead of them.
             EXPECT_EQ(recorded->calls.mid(recorded->calls.size() - 2), update);
         }},
        {"data acquisition: edit delay", [&] { scripted_dialogs().queue_text(QStringLiteral("2.5")); },
         [&] {
             EXPECT_EQ(window->data_acquisition_series_delay_ms, 2500);
             EXPECT_EQ(last_dialog(), QStringLiteral("input|Data acquisition series|Set delay in seconds: "));
             EXPECT_EQ(recorded->calls, update);
         }},
        {"data acquisition: edit number of measurements", [&] { scripted_dialogs().queue_text(QStringLiteral("4")); },
         [&] {
             EXPECT_EQ(window->data_acquisition_series_no_points, 4);
             EXPECT_EQ(last_dialog(), QStringLiteral("input|Data acquisition series|Enter number of measurements: "));
             EXPECT_EQ(recorded->calls, update);
         }},
        {"Store Angle Dependent Reference, Spectro A, 2, 1+1, 3*2", {},
         [&] { EXPECT_EQ(recorded->calls, QStringList{"store spectro a 2 2 6"}); }},
        {"load angle dependent reference, Spectro A, x, 0.5, 4", {},
         [&] { EXPECT_EQ(recorded->calls, QStringList{"load spectro a 0 0.5 4"}); }},
        {"take sample position y from traverse, TRAVERSE, more", [&] { window->sample_y = 5.0f; },
         [&] {
             // The traverse's 21 replaces the prepared 5, and the surplus argument "more" is
             // ignored.
             EXPECT_EQ(window->sample_y, 21.0f);
             EXPECT_EQ(recorded->calls, QStringList{"traverse_position TRAVERSE"});
         }},
        {"take sample position y from traverse, nodevice", [&] { window->sample_y = 5.0f; },
         [&] { EXPECT_EQ(window->sample_y, 0.0f); }},
        {"take sample position from x_y_table, Table", {},
         [&] {
             EXPECT_EQ(window->sample_x, -3.0f);
             EXPECT_EQ(window->sample_y, 8.0f);
         }},

        // Automation, log and stopwatch.
        {"set automation time interval, 250", {}, [&] { EXPECT_EQ(window->automation_time_interval, 250); }},
        {"toggle automation timer", {},
         [&] {
             EXPECT_TRUE(window->automation_timer.isActive());
             EXPECT_EQ(window->automation_timer.interval(), 250);
             // Switching the timer on runs one step at once; no event loop has run here, so it
             // cannot come from the first 250 ms timeout.
             EXPECT_EQ(recorded->calls, QStringList{"process_automation_step"});
         }},
        {"stop automation timer", {},
         [&] {
             EXPECT_FALSE(window->automation_timer.isActive());
             EXPECT_EQ(recorded->calls, update);
         }},
        {"start automation timer", {}, [&] { EXPECT_TRUE(window->automation_timer.isActive()); }},
        {"toggle automation timer", {}, [&] { EXPECT_FALSE(window->automation_timer.isActive()); }},
        {"set automation time interval, abc", {}, [&] { EXPECT_EQ(window->automation_time_interval, 0); }},
        {"increase automation step", [&] { window->automation_step = 5; },
         [&] { EXPECT_EQ(window->automation_step, 6); }},
        {"reset automation step", {}, [&] { EXPECT_EQ(window->automation_step, 0); }},
        {"set automation log file", [&] { scripted_dialogs().queue_file(log_file); },
         [&] { EXPECT_EQ(window->automation_log_file, log_file); }},
        {"write logging header", {}, [&] { EXPECT_EQ(recorded->calls, QStringList{"write_logging_header"}); }},
        {"write logging line", {}, [&] { EXPECT_EQ(recorded->calls, QStringList{"write_logging_line"}); }},
        {"start clock", {}, [&] { EXPECT_TRUE(Clock && Clock->running()); }},
        {"stop clock", {}, [&] { EXPECT_FALSE(Clock->running()); }},

        // Automatic exchange folders: the measured spectra as x-y, csv and workbook files, then the
        // simulated ones over the csv files; each import reads back its own kind of file.
        {"set path for automatic spectrum export, " + exchange, {},
         [&] { EXPECT_EQ(window->automatic_spectrum_folder, exchange); }},
        {"automatic export of measured spectra",
         [&] {
             // The description becomes the start of the exported file names, which the Pane___
             // patterns in the rows below rely on.
             window->set_sample_description(QStringLiteral("Pane"));
             // Both snapshots must be taken before the imports overwrite the measured values.
             original_measured = measured(0);
             original_simulated = simulated(0);
             // With equal curves the import rows could not tell which kind of file was read.
             EXPECT_NE(original_measured, original_simulated);
         },
         [&] {
             // Four letters and the line end make the six bytes compared: the info file begins
             // with the description on its own line.
             EXPECT_EQ(file_bytes(exchange + QStringLiteral("/_____last_sample_info.txt")).left(6), "Pane\r\n");
             EXPECT_FALSE(QDir(exchange).entryList({QStringLiteral("Pane___*.xy")}).isEmpty());
         }},
        {"automatic export of measured spectra to csv files", {},
         [&] {
             const QStringList csv = QDir(exchange).entryList({QStringLiteral("Pane___*.csv")});
             // Returns from this lambda alone and guards first() against an empty list.
             ASSERT_FALSE(csv.isEmpty());
             measured_csv = file_bytes(exchange + u'/' + csv.first());
         }},
        {"automatic export of measured spectra to excel files", {},
         [&] { EXPECT_FALSE(QDir(exchange).entryList({QStringLiteral("Pane___*.xlsx")}).isEmpty()); }},
        {"automatic export of simulated spectra to csv files", {},
         [&] {
             const QStringList csv = QDir(exchange).entryList({QStringLiteral("Pane___*.csv")});
             ASSERT_FALSE(csv.isEmpty());
             // The simulated export reuses the names of the measured one, so different bytes under
             // the same name show that the file was overwritten.
             EXPECT_NE(file_bytes(exchange + u'/' + csv.first()), measured_csv);
         }},
        {"automatic import of measured spectra", [&] { window->set_sample_description(QStringLiteral("Other")); },
         [&] {
             // The row set the description to Other, so Pane can only have come back through the
             // import.
             EXPECT_EQ(window->sample_description(), QStringLiteral("Pane"));
             // The three imports alternate on purpose: x-y brings the measured curve, csv then
             // puts the simulated curve in its place, and the workbook brings the measured one
             // back. Reading the wrong kind of file therefore fails.
             expect_near(measured(0), original_measured, "x-y import");
         }},
        {"automatic import of measured spectra from csv files", {},
         [&] { expect_near(measured(0), original_simulated, "csv import"); }},
        {"automatic import of measured spectra from excel files", {},
         [&] { expect_near(measured(0), original_measured, "workbook import"); }},

        // Outside data sources; every dialog is cancelled and the database has no connection.
        {"extract single spectra from optoplex csv files", {},
         [&] { EXPECT_EQ(last_dialog(), QStringLiteral("folder|Select Optoplex spectra folder|")); }},
        {"extract single spectra from single optoplex csv file", {},
         [&] { EXPECT_TRUE(dialog_kinds().contains(QStringLiteral("open"))); }},
        {"do not search path containing optoplex csv files", {},
         [&] { EXPECT_FALSE(window->optoplex_51_path_search); }},
        {"search path containing optoplex csv files", {}, [&] { EXPECT_TRUE(window->optoplex_51_path_search); }},
        {"import all spectra from an optoplex ngq exsitu file", {},
         [&] { EXPECT_TRUE(dialog_kinds().contains(QStringLiteral("open"))); }},
        {"import all spectra from a von ardenne exsitu file", {},
         [&] { EXPECT_TRUE(dialog_kinds().contains(QStringLiteral("open"))); }},
        {"thin process database get spectra from position, 1, 2", {},
         [&] {
             ASSERT_NE(sql_form(), nullptr);
             EXPECT_FALSE(sql_form()->connected());
         }},
        {"devuriraded connect", {}, [&] { EXPECT_FALSE(sql_form()->connected()); }},
        {"devuriraded database select sample", {},
         [&] {
             // The current description, Pane, is set into the like pattern between two percent
             // signs.
             EXPECT_EQ(scripted_dialogs().messages().last(),
                       QStringLiteral("select * from spectra\n\rwhere LoadId like '%Pane%'\n\rorder by timestamp"));
             EXPECT_TRUE(sql_form()->isVisible());
             // This word leaves the form open without waiting, so it is closed here before the
             // rows that expect it to be shown modally.
             sql_form()->close();
         }},
        {"set devuriraded spectrum nickname, Transmission A, T 0", {},
         [&] {
             const sprachen& table = window->devuriraded_nickname_table();
             const int32_t row = table.get_index(QStringLiteral("T 0"), 1);
             // A failed search would otherwise turn a negative row into a huge size_t index in the
             // next line.
             ASSERT_GE(row, 0);
             // The row is found by the nickname in column 1, and column 0 must hold the spectrum
             // name it was given for.
             EXPECT_EQ(table.meine_liste[size_t(row)][0], QStringLiteral("Transmission A"));
             EXPECT_EQ(recorded->calls, update);
         }},
        {"import all spectra from a zeiss devuriraded database", close_sql_form_when_shown_modally,
         [&] { EXPECT_TRUE(closed_modal_sql_form); }},
        // The search text is the sample description, which a cancelled search keeps.
        {"select spectra from a zeiss devuriraded database, xyz", close_sql_form_when_shown_modally,
         [&] {
             EXPECT_TRUE(closed_modal_sql_form);
             EXPECT_EQ(window->sample_description(), QStringLiteral("Pane"));
             EXPECT_EQ(last_dialog(), QStringLiteral("input|SQL database search|Enter search string for LoadId: "));
             // The editor shows a ? in place of the search text, unlike the select sample word,
             // whose message spells the text out.
             EXPECT_EQ(sql_form()->sql_command_editor->toPlainText(),
                       QStringLiteral("Select * from spectra where LoadId like ?"));
         }},
        {"import pane wizard spectra from window text file, 5, 1",
         [&] { scripted_dialogs().queue_file(window_text_file); },
         [&] {
             // The word gives up with a message, yet the loop below still expects true from it:
             // such a failure does not stop a script.
             EXPECT_EQ(scripted_dialogs().messages().last(),
                       QStringLiteral("Error: No layer stack found. Pane wizard could not be started."));
         }},
    };
    for (const word_case& each : cases) {
        SCOPED_TRACE(each.line.toStdString());
        // Comes before prepare, which queues the answers for this row; the log then holds the
        // dialogs of this row alone.
        scripted_dialogs().clear();
        if (each.prepare)
            each.prepare();
        // Comes after prepare, so that calls made while setting up, such as by changing the
        // description, are not counted as the word's own.
        recorded->calls.clear();
        EXPECT_TRUE(window->process_script_line(each.line));
        each.check();
    }
    // Off already when the rows passed; after a failed toggle it could otherwise still fire during
    // teardown.
    window->automation_timer.stop();
}

}  // namespace
