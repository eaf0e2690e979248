// The installation running: the module watchdog with the line simulator as its module, and the
// demonstration installation end to end, the simulator's results taken in by the operator window.

#include "frontend/tests/demo_installation_fixture.h"

#include "coating_line/line_image.h"
#include "coating_line/results_grid_model.h"
#include "coating_line/results_tab.h"
#include "coating_line/tests/coating_design_fixture.h"
#include "fitting/fit_parameter_list.h"
#include "foundation/safe_copy.h"
#include "frontend/profiles_tab.h"
#include "frontend/statistics_graphs.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "test_support/manual_ticks.h"
#include "test_support/recording_drawing_target.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>

#include <cmath>

namespace {

// The x tick labels of the plots in a picture, as clusters of dark columns standing apart in the
// first line of text below the plots' frames (the lowest row with long black lines), under the frames.
int x_tick_labels(const QImage& picture)
{
    // All three channels must lie under the limit, so a pure red (255, 0, 0) is not dark. Frames
    // are looked for with limit 100 and text with 160, which lets greyer pixels count as ink.
    const auto dark = [&](int x, int y, int limit) {
        const QColor c = picture.pixelColor(x, y);
        return c.red() < limit && c.green() < limit && c.blue() < limit;
    };
    // A quarter of the picture's width tells a frame's edge from letters and tick marks: in a
    // picture 1000 wide, a run must have at least 250 dark pixels.
    const int long_line = picture.width() / 4;
    std::vector<bool> under_frame;
    int frame_bottom = -1;
    for (int y = 0; y < picture.height(); ++y) {
        std::vector<bool> row(size_t(picture.width()), false);
        bool found = false;
        // The loop goes one step past the last column, so that a run touching the right edge is
        // closed too. The test x < width comes first in the condition and keeps dark() from
        // reading outside the picture.
        for (int x = 0, run = 0; x <= picture.width(); ++x) {
            if (x < picture.width() && dark(x, y, 100)) {
                ++run;
                continue;
            }
            // The run that just ended covers the columns from x - run to x - 1. With a width of
            // 800 a run over columns 50 to 349 ends at x = 350 with run = 300, and those 300
            // columns are marked.
            if (run >= long_line) {
                std::fill(row.begin() + (x - run), row.begin() + x, true);
                found = true;
            }
            run = 0;
        }
        // Each lower row with a long line replaces the one before, columns included, so after the
        // loop both variables describe the lowest such row. Two plots side by side leave two
        // stretches of marked columns.
        if (found) {
            frame_bottom = y;
            under_frame = row;
        }
    }
    // Without a frame there is nothing to look under; the 0 makes a caller that asks for a minimum
    // of labels fail.
    if (frame_bottom < 0)
        return 0;
    // Collects the ink of the whole text line by column: a column counts as soon as one of the
    // line's rows has a dark pixel in it.
    std::vector<bool> inked(size_t(picture.width()), false);
    bool text_started = false;
    for (int y = frame_bottom + 1; y < picture.height(); ++y) {
        bool row_inked = false;
        for (int x = 0; x < picture.width(); ++x)
            if (under_frame[size_t(x)] && dark(x, y, 160)) {
                inked[size_t(x)] = true;
                row_inked = true;
            }
        // The first row without ink after the text has begun ends the line, so a second line of
        // text further down is not counted. Blank rows between frame and text are passed over,
        // because text_started is still false there.
        if (text_started && !row_inked)
            break;
        text_started = text_started || row_inked;
    }
    int labels = 0;
    // Starts far above the 8 needed, so the first inked column opens a label even when it is
    // column 0.
    int gap = 1000;
    for (const bool ink : inked) {
        // Ink opens a new label only after 8 or more blank columns; smaller gaps lie between the
        // characters of one label. Ink in columns 10-14, 17-21 and 40-44 gives 2 labels: the gap
        // before 17 is 2, the one before 40 is 18.
        labels += ink && gap >= 8;
        gap = ink ? 0 : gap + 1;
    }
    return labels;
}

// A dot in the fourth place from the end cuts off the last four characters; a folder in front
// stays. A name that consists of the extension alone is kept whole, so the result does not become
// empty.
TEST(module_heartbeat, the_line_without_a_four_character_extension)
{
    EXPECT_EQ(heartbeat_name("analysis.exe"), "analysis");
    EXPECT_EQ(heartbeat_name("tovra_line_simulator"), "tovra_line_simulator");
    EXPECT_EQ(heartbeat_name("tools/fit.bin"), "tools/fit");
    EXPECT_EQ(heartbeat_name(".exe"), ".exe");
}

// The box depends on two things, the module list file and the settings key, and each is taken away
// in turn. The window is ended before the files change and created anew, since the box gets its
// state when the window is made.
TEST_F(running_installation_test, watch_modules_is_ticked_only_with_the_list_and_the_key)
{
    EXPECT_TRUE(create_window().watch_modules->isChecked());
    end_window();
    QFile::remove(folders.base() + "tovra_autostart.ini");
    EXPECT_FALSE(create_window().watch_modules->isChecked()) << "no module list";
    end_window();
    folders.write("tovra_autostart.ini", {simulator_name});
    folders.write_settings("tovra.ini", {{"Watch modules", "0"}});
    Tfrontend_tovra& w = create_window();
    EXPECT_FALSE(w.watch_modules->isChecked());
    // Ticked by hand against the "0" in the file, so that ending the window would show a "1" there
    // if the box were saved.
    w.watch_modules->setChecked(true);
    end_window();
    const QStringList ini = temporary_base_folder::read_lines(ini_file());
    // The key and its value stand on consecutive lines. A missing key is accepted as well, and
    // value() gives an empty string instead of reading past the end of the list.
    const qsizetype key = ini.indexOf("Watch modules");
    EXPECT_TRUE(key < 0 || ini.value(key + 1) == "0") << "the box is not written back";
}

TEST_F(running_installation_test, watch_modules_and_unknown_keys_outlive_two_runs_and_the_second_still_restarts)
{
    folders.write_settings("tovra.ini", {{"Watch modules", "1"}, {"Key of another program", "kept"}});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        Tfrontend_tovra& w = online_window();
        EXPECT_TRUE(w.watch_modules->isChecked());
        // The first run only loads and saves the settings; the second has to restart a module with
        // the settings the first one left.
        if (run == 2) {
            QProcess& killed = start_simulator({"--interval", "100"});
            ASSERT_TRUE(wait_for([&] { return running().size() == 1; }));
            killed.kill();
            // Waits until the killed process is gone; otherwise the later wait for one running
            // simulator could be met by the old one.
            ASSERT_TRUE(killed.waitForFinished(10000));
            // A beat the simulator wrote before it was killed would still count as a sign of life
            // at the check.
            QFile::remove(heartbeat());
            w.alive_check_timerTimer();
            EXPECT_TRUE(wait_for([&] { return running().size() == 1; })) << "the killed simulator is started again";
        }
        end_window();
        const QStringList ini = temporary_base_folder::read_lines(ini_file());
        // Two lines from the key on are the key and its value, so one comparison covers both.
        EXPECT_EQ(ini.mid(ini.indexOf("Watch modules"), 2), QStringList({"Watch modules", "1"}));
        EXPECT_EQ(ini.mid(ini.indexOf("Key of another program"), 2), QStringList({"Key of another program", "kept"}));
    }
}

TEST_F(running_installation_test, a_module_without_heartbeat_is_restarted_at_every_check)
{
    QProcess& own = start_simulator({"--no-heartbeat", "--interval", "100"});
    ASSERT_TRUE(wait_for([&] { return running().size() == 1; }));
    Tfrontend_tovra& w = online_window();

    w.alive_check_timerTimer();
    // own is the process the test started itself, so its end shows that the check stopped the old
    // instance and did not merely start another.
    EXPECT_TRUE(own.waitForFinished(10000)) << "the running instance was ended";
    ASSERT_TRUE(wait_for([&] { return running().size() == 1; })) << "and started again";
    // The count of running simulators is 1 before and after a restart; only the process id tells
    // the two instances apart.
    const pid_t first_restart = running().front();

    // The restarted module beats at once; that beat is taken away before the next check.
    ASSERT_TRUE(wait_for([&] { return QFile::exists(heartbeat()); }));
    QFile::remove(heartbeat());
    w.alive_check_timerTimer();
    // The size is tested first, because the list may be empty between the end of the old instance
    // and the start of the new one, and front() needs an element.
    ASSERT_TRUE(wait_for([&] { return running().size() == 1 && running().front() != first_restart; }));
    EXPECT_TRUE(QFile::exists(folders.base() + "tovra_messages.txt"));
}

TEST_F(running_installation_test, a_module_with_heartbeats_is_left_running_and_its_heartbeat_consumed)
{
    QProcess& own = start_simulator({"--interval", "100"});
    // The check must find a beat. Without this wait it could come before the simulator's first one
    // and restart the module.
    ASSERT_TRUE(wait_for([&] { return QFile::exists(heartbeat()); }));
    // A scratch file an earlier check left behind does not block the check.
    folders.write("live_signals/temp.tmp", {"stale"});
    Tfrontend_tovra& w = online_window();
    w.alive_check_timerTimer();
    EXPECT_FALSE(QFile::exists(heartbeat()));
    EXPECT_FALSE(QFile::exists(folders.base() + "live_signals/temp.tmp"));
    EXPECT_EQ(own.state(), QProcess::Running);
    // The same process id, and no second one beside it: the module was neither restarted nor
    // started twice.
    EXPECT_EQ(running(), std::vector<pid_t>{pid_t(own.processId())});
}

TEST_F(running_installation_test, offline_nothing_happens_and_with_the_box_cleared_only_the_board_is_saved)
{
    // Without heartbeats a watching check would restart this simulator, so its survival shows that
    // the check left the modules alone.
    QProcess& own = start_simulator({"--no-heartbeat", "--interval", "100"});
    ASSERT_TRUE(wait_for([&] { return running().size() == 1; }));
    Tfrontend_tovra& w = create_window();
    w.go_offline();
    w.alive_check_timerTimer();
    // The board file serves as the trace of a check: absent after the offline one, present after
    // the online one below, although the box is cleared there.
    EXPECT_FALSE(QFile::exists(folders.base() + "tovra_messages.txt"));

    w.go_online();
    w.watch_modules->setChecked(false);
    w.alive_check_timerTimer();
    EXPECT_TRUE(QFile::exists(folders.base() + "tovra_messages.txt"));
    EXPECT_EQ(own.state(), QProcess::Running);
    EXPECT_EQ(running(), std::vector<pid_t>{pid_t(own.processId())});
}

TEST_F(running_installation_test, a_module_that_ignores_sigterm_is_killed_after_5_s)
{
    QProcess& own = start_simulator({"--no-heartbeat", "--ignore-sigterm", "--interval", "100"});
    ASSERT_TRUE(wait_for([&] { return running().size() == 1; }));
    // The simulator ignores SIGTERM from the moment its signal mask says so.
    ASSERT_TRUE(wait_for([&] { return ignores_sigterm(pid_t(own.processId())); }));
    Tfrontend_tovra& w = online_window();
    // Must exist before the check, whose wait for the module's end is counted in these ticks: when
    // the check returns, now has reached termination_wait_ms.
    const manual_ticks ticks;
    w.alive_check_timerTimer();
    EXPECT_GE(ticks.source().now, uint32_t(module_processes::termination_wait_ms));
    EXPECT_TRUE(own.waitForFinished(10000));
    // QProcess reports CrashExit for a process ended by a signal. As this one ignores SIGTERM, an
    // ordinary termination request cannot be the cause.
    EXPECT_EQ(own.exitStatus(), QProcess::CrashExit) << "killed";
    ASSERT_TRUE(wait_for([&] { return running().size() == 1; })) << "started again";
}

// ---- The demonstration installation end to end ----

TEST_F(demo_installation_test, forty_cycles_of_the_simulator_are_taken_in_and_shown)
{
    QProcess& simulator_run = start_simulator({"--seed", "7", "--cycles", "40", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(simulator_run.waitForFinished(120000));
    let_result_files_settle();
    ASSERT_EQ(simulator_run.exitCode(), 0);
    // Listed before the window's ticks take the files away; the count is needed again for the
    // records. 40 cycles are five passes of seven and five cycles of a sixth pane: VN1 gives 5 * 3
    // + 3 = 18 files, VN5 one per cycle.
    const QStringList files = waiting_results();
    // VN1 measures three positions and VN5 seven of each pane passing every seven cycles.
    ASSERT_EQ(files.size(), 18 + 40);

    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(product, "DemoProduct");
    EXPECT_TRUE(w.is_online()) << "\"Start online\" 1";
    EXPECT_EQ(w.PageControl->tabText(w.PageControl->currentIndex()), "Operator 1") << "\"Index start display\" 4";
    EXPECT_TRUE(w.watch_modules->isChecked());
    EXPECT_EQ(w.automatic_database_backup, 2) << "the store is backed up and trimmed every day";
    // There are 58 files for 40 ticks, so the ticks have to take in more than one file at a time
    // for the folder to be empty afterwards.
    for (int tick = 0; tick < 40; ++tick)
        w.Timer1Timer();
    EXPECT_EQ(messages(), QStringList()) << "no message box";

    EXPECT_TRUE(waiting_results().isEmpty()) << "every result file taken";
    const auto& records = w.store.poi_results.results;
    ASSERT_EQ(records.size(), size_t(files.size())) << "one record per file";
    QSet<int64_t> ids;
    int invalid = 0;
    for (const auto& record : records) {
        ids.insert(record->result_id);
        invalid += record->status == "No analysis";
        EXPECT_TRUE(record->vn == "VN1" || record->vn == "VN5");
    }
    // Equal ids would fall together in the set, so equal sizes mean that no id was given twice.
    EXPECT_EQ(ids.size(), files.size());
    // The simulator leaves some results without analysis. The count of bars on the Profiles tab
    // allows for the same 6.
    EXPECT_LE(invalid, 6);

    // Panes 1 to 5 have passed both heads: their statistics rows are there.
    QSet<QString> finished;
    // Columns 1 and 2 hold the head and the pane; joined they give keys such as "VN1 3".
    for (const auto& row : w.statistics.tovra_statistics.rows())
        finished.insert(row[1].toString() + ' ' + row[2].toString());
    for (const char* vn : {"VN1", "VN5"})
        for (int pane = 1; pane <= 5; ++pane)
            EXPECT_TRUE(finished.contains(QString("%1 %2").arg(vn).arg(pane))) << vn << ' ' << pane;
    w.PageControl->setCurrentWidget(w.Statistics);
    w.update_database_display_statistics();
    // Five finished panes for each of two heads make at least 10 rows; the sixth pane may still be
    // under way.
    EXPECT_GE(w.DBGrid_statistics->model()->rowCount(), 10);
    w.PageControl->setCurrentWidget(w.TabSheet2);
    w.update_database_display_statistics_checks();
    EXPECT_GE(w.DBGrid3->model()->rowCount(), 5) << "a row per finished pane of each checked head";

    // The demonstration mirrors into its SQLite file: a row per record on the "SQL database" page.
    EXPECT_TRUE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "DemoProduct");
    EXPECT_EQ(w.sql_table_stats->text(), "DemoProduct_stats_checks");
    w.PageControl->setCurrentWidget(w.TabSheet1);
    // The rows may arrive after the page was chosen, so the count is polled with events running,
    // for up to 30 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBGrid2->rowCount() == int(records.size()); }, 30000))
        << w.DBGrid2->rowCount();
    // "Operator 1": the numbers of both heads over their newest panes.
    recording_drawing_target canvas;
    // draw_operator_page takes no page as an argument, so the page to draw has to be set first.
    w.this_operator_page = &w.operator_page_1;
    w.draw_operator_page(canvas, 1200, 600);
    QStringList texts;
    for (const recorded_primitive& text : canvas.entries(recorded_primitive::kind::text))
        texts << text.text;
    for (const char* shown : {"Parameter", "Change [%]", "Ag_thickness", "Rs", "Haze", "Top_thickness", "a_star"})
        EXPECT_TRUE(texts.contains(shown)) << shown;
    for (int32_t n = 1; n < w.operator_page_1.operator_page_no_numbers; ++n)
        EXPECT_FALSE(w.operator_page_1.operator_page_number_last_pane_id[size_t(n)].isEmpty()) << n;
    EXPECT_FALSE(texts.contains("---"));
    EXPECT_TRUE(texts.contains("VN5")) << "the history plots name their heads";
    int profile_averages = 0;
    // Counts an average only when it has a value; one without is written with "---".
    for (const QString& text : texts)
        profile_averages += text.startsWith("AVG: ") && !text.contains("---");
    EXPECT_EQ(profile_averages, 1) << "the profile plot's newest pane";

    // The Profiles tab's group: both heads' values across their panes, the averages of the panes.
    EXPECT_TRUE(w.PageControl->isTabEnabled(w.PageControl->indexOf(w.profiles)));
    ASSERT_EQ(w.profiles_settings.profiles_no_groups, 1);
    ASSERT_EQ(w.profiles_settings.channels(0), 5);
    recording_drawing_target profiles;
    draw_profiles(profiles, 1000, 600, w.profiles_settings, w.profile_display_sources());
    int bars = 0;
    int averages = 0;
    // Filled rectangles in the grey (120, 120, 120) or in the group's background colour are not
    // bars and are left out; of the texts, averages with a value are counted.
    for (const recorded_primitive& r : profiles.log) {
        bars += r.what == recorded_primitive::kind::rectangle && !r.brush.hollow &&
                r.brush.color != rgb_color(120, 120, 120) && r.brush.color != w.profiles_settings.profiles_bk_color[0];
        averages += r.what == recorded_primitive::kind::text && r.text.startsWith("AVG: ") && !r.text.contains("---");
    }
    // Three panes with 3 positions of VN1 and 7 of VN5 are 9 + 21 = 30 bars; less the 6 results
    // that may lack an analysis, 24 must be there.
    EXPECT_GE(bars, 3 * 3 + 3 * 7 - 6) << "three panes of each head, a few not analysed";
    // VN1 has 3 channels over three panes and VN5 has 2 over its two complete panes: 9 + 4 = 13.
    EXPECT_GE(averages, 3 * 3 + 2 * 2) << "every pane's channels of VN1, the complete panes of VN5";

    // The History tab's first group (VN1) by sequence: the head's results as marks in its strips.
    ASSERT_EQ(w.results_history.results_history_no_groups, 2);
    w.results_history.results_history_time_based_display = false;
    recording_drawing_target history;
    w.show_history(history, 1000, 600);
    int marks = 0;
    for (const recorded_primitive& r : history.entries(recorded_primitive::kind::rectangle))
        marks += !r.brush.hollow && r.brush.color != rgb_color(120, 120, 120) && r.brush.color != rgb_color(200, 210, 230);
    EXPECT_GT(marks, 8);
    // The Statistics graphs tab's first group: a square per statistics row in each of its two charts.
    ASSERT_EQ(w.statistics_graph_settings.statistics_graphs_no_groups, 2);
    recording_drawing_target graphs;
    statistics_graphs_panes panes;
    draw_statistics_graphs(graphs, 1000, 600, w.statistics_graph_settings,
                           {w.statistics.tovra_statistics, w.statistics.statistics_specs, w.store.poi_results}, panes);
    int squares = 0;
    // A square is known by its size alone, its corners 4 apart in both directions.
    for (const recorded_primitive& r : graphs.entries(recorded_primitive::kind::rectangle))
        squares += r.points[1].x() - r.points[0].x() == 4 && r.points[1].y() - r.points[0].y() == 4;
    // The 10 statistics rows of the finished panes, once in each of the two charts.
    EXPECT_GE(squares, 20);
    EXPECT_FALSE(panes.from.isEmpty());

    // The Results page shows the rows, newest first, value cells coloured by their tolerance.
    w.resize(1300, 640);
    w.show();
    w.PageControl->setCurrentWidget(w.results);
    // Lets the shown window lay itself out before the scrolling, which depends on the size of the
    // grid; the second call lets the scrolling take effect before the grab.
    QCoreApplication::processEvents();
    // grab() pictures just what is in view, so the value column examined below has to be scrolled
    // there.
    w.results->results_grid->scrollTo(w.results->model.index(0, 12));
    QCoreApplication::processEvents();
    EXPECT_EQ(w.results->model.rowCount(), int(records.size()));
    // Rows of the grid count from 1, below the heading, while rows of the model index count from
    // 0.
    EXPECT_EQ(w.results->model.record_of_row(1)->result_id, records.back()->result_id);
    const QImage grab = w.results->results_grid->grab().toImage();
    ASSERT_FALSE(grab.isNull());
    QSet<QRgb> cell_colours;
    for (int row = 0; row < 10; ++row) {
        const QVariant brush = w.results->model.data(w.results->model.index(row, 12), Qt::BackgroundRole);
        // The alpha byte is set to opaque here and on the grabbed pixels, so that the comparison
        // rests on red, green and blue alone.
        cell_colours.insert(brush.value<QBrush>().color().rgb() | 0xFF000000);
    }
    // White pixels are left out, since a cell without a tolerance colour would otherwise match the
    // empty ground of the grid.
    int coloured = 0;
    for (int y = 0; y < grab.height(); y += 2)
        for (int x = 0; x < grab.width(); x += 2)
            coloured += cell_colours.contains(grab.pixel(x, y) | 0xFF000000) &&
                        (grab.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(coloured, 100) << "the value cells of the rows are painted";
}

TEST_F(demo_installation_test, the_simulator_follows_a_product_switch_and_stops_every_instance)
{
    QProcess& run = start_simulator({"--cycles", "3", "--interval", "0", "--no-heartbeat", "--switch-product", "Other"});
    ASSERT_TRUE(run.waitForFinished(60000));
    // The current product is the name of the one file in this folder; the switch must leave no
    // second one.
    EXPECT_EQ(QDir(folders.base() + "database/current_product").entryList(QDir::Files), QStringList{"Other"});
    EXPECT_EQ(waiting_results(), (QStringList{"VN1_1_1.txt", "VN5_1_1.txt"})) << "only the first cycle measured";

    start_simulator({"--interval", "50"});
    start_simulator({"--interval", "50", "--no-heartbeat"});
    // Both have to be running before the stop, or it could miss one that is still starting. One of
    // them writes no heartbeat, so the stop must not depend on that file.
    ASSERT_TRUE(wait_for([&] { return running().size() == 2; }));
    QProcess stop;
    stop.start(simulator(), {"--stop"});
    ASSERT_TRUE(stop.waitForFinished(30000));
    EXPECT_EQ(stop.exitCode(), 0);
    EXPECT_TRUE(running().empty());
    QProcess wrong;
    wrong.start(simulator(), {"--cycles", "-1"});
    ASSERT_TRUE(wrong.waitForFinished(30000));
    // A negative number of cycles is refused with an exit code of its own, distinct from the 0 of
    // a successful run.
    EXPECT_EQ(wrong.exitCode(), 2);
}

TEST_F(demo_installation_test, every_result_of_vn5_at_y_1000_is_predicted_on_the_predict_page)
{
    // The services and the designer factory are set up before the window is created, as the test
    // needs its prediction_zuna.
    ASSERT_TRUE(start_coating_design_services());
    register_movrel_designer_factory();
    QProcess& simulator_run = start_simulator({"--seed", "3", "--cycles", "14", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(simulator_run.waitForFinished(120000));
    let_result_files_settle();

    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.prediction_zuna);
    w.resize(1000, 700);
    w.show();
    w.PageControl->setCurrentWidget(w.Predict);
    QCoreApplication::processEvents();
    for (int tick = 0; tick < 4; ++tick)
        w.Timer1Timer();
    EXPECT_EQ(messages(), QStringList()) << "no message box";

    // The last result of VN5 at y 1000 is the prediction's; a result without values leaves the value
    // of the one before.
    const int32_t column = w.store.poi_results.parameter_index_from_name("Ag_thickness");
    // The index is used below to reach into parameter_value, so a name that is not found must stop
    // the test here.
    ASSERT_GE(column, 0);
    const poi_tovra_result* last = nullptr;
    float last_value = 0.0f;
    // The records stand in the order they were taken in, so the last match wins. With the values
    // 9.8 and then NaN, last is the second record while last_value stays 9.8.
    for (const auto& record : w.store.poi_results.results)
        if (record->vn == "VN5" && record->position_y == 1000) {
            last = record.get();
            if (!std::isnan(record->parameter_value[size_t(column)]))
                last_value = record->parameter_value[size_t(column)];
        }
    ASSERT_TRUE(last);
    EXPECT_EQ(w.prediction_zuna->sample_description(), last->pane_index);
    EXPECT_EQ(w.prediction_zuna->sample_position_y(), 1000.0f);
    float thickness = 0.0f;
    ASSERT_TRUE(w.prediction_zuna->the_fit_parameters().get_fit_parameter_value_by_name("Ag_thickness", thickness));
    EXPECT_EQ(thickness, last_value);

    w.update_graph();
    const QImage& picture = w.predict_image->picture;
    int drawn = 0;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            drawn += (picture.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(drawn, 500) << "the prediction's views on the Predict page";
    // The labels of both plots are counted together: a single one under each would give 2, two
    // under each give the 4 asked for.
    EXPECT_GE(x_tick_labels(picture), 4) << "more than one x tick label under each of the two plots";
    // The registration would outlive this test; an empty factory takes it back.
    register_coating_design_window_factory({});
}

TEST_F(demo_installation_test, inspections_of_both_heads_find_the_result_and_its_spectra)
{
    ASSERT_TRUE(start_coating_design_services());
    register_movrel_designer_factory();
    QProcess& simulator_run = start_simulator({"--seed", "11", "--cycles", "20", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(simulator_run.waitForFinished(120000));
    let_result_files_settle();
    Tfrontend_tovra& w = create_window();
    // Stops as soon as the folder is empty; the limit of 20 keeps a file that is not taken from
    // looping forever.
    for (int tick = 0; tick < 20 && !waiting_results().isEmpty(); ++tick)
        w.Timer1Timer();
    ASSERT_TRUE(waiting_results().isEmpty());
    w.PageControl->setCurrentWidget(w.results);
    w.results->update_database_display();

    const results_grid_model& grid = w.results->model;
    const auto row_of = [&](const QString& vn) {
        // Row 0 is the heading. As the newest rows come first, the first match is the head's
        // newest result; 0 means none and is refused by the check at the call.
        for (int row = 1; row < grid.grid_row_count(); ++row)
            if (grid.results_grid_cell_name(row, 3) == vn)
                return row;
        return 0;
    };
    const std::pair<const char*, QPushButton*> inspections[] = {{"VN5", w.inspect_button}, {"VN1", w.Button13}};
    for (const auto& [vn, button] : inspections) {
        SCOPED_TRACE(vn);
        const int row = row_of(vn);
        ASSERT_GT(row, 0);
        // The model has no heading row: row 1 of the grid is index 0 here. The button inspects the
        // current row, so it is set before the click.
        w.results->results_grid->setCurrentIndex(grid.index(row - 1, 1));
        // Forgets the dialogs of the head before, so that messages() below speaks of this click
        // alone.
        scripted_dialogs().clear();
        button->click();
        EXPECT_EQ(messages(), QStringList());
        Ttovra_zuna* window = button == w.inspect_button ? w.inspection_zuna_1.get() : w.inspection_zuna_2.get();
        ASSERT_TRUE(window);
        EXPECT_EQ(window->sample_description(), grid.results_grid_cell_name(row, 4));
        // Stays -1 when the window has no spectrum named "R", which tells that failure from an "R"
        // without points.
        int r_points = -1;
        Tspectra_list& spectra = window->the_spectra();
        for (int32_t i = 0; i < spectra.count(); ++i)
            if (spectra.spectrum(i)->name() == "R")
                r_points = int(spectra.spectrum(i)->experiment->y_data.size());
        EXPECT_EQ(r_points, 81);
    }
    register_coating_design_window_factory({});
}

TEST_F(demo_installation_test, the_simulator_keeps_the_files_of_the_newest_200_panes)
{
    // Files of panes 1 to 300 as an earlier run left them, and a stranger that is not a pane's.
    const QString analyzed = folders.measurement_folder("VN1", "analyzed");
    // Three files for each pane, 900 in all; the old ones must go as whole panes, whichever of the
    // three names they have.
    for (int pane = 1; pane <= 300; ++pane)
        for (const QString& name : {QString("%1___100___500___0.txt"), QString("%1___R___100___500___0.xy"),
                                    QString("%1___R___100___500___0.dat")})
            folders.write_bytes(analyzed + name.arg(pane), "old");
    folders.write_bytes(analyzed + "notes.txt", "kept");
    // The simulator goes on counting from here, so its single cycle measures pane 301.
    folders.write_settings("line_simulator.ini", {{"Last pane", "300"}});
    QProcess& simulator_run = start_simulator({"--seed", "11", "--cycles", "1", "--interval", "0", "--no-heartbeat"});
    ASSERT_TRUE(simulator_run.waitForFinished(120000));

    QSet<int> panes;
    for (const QString& name : QDir(analyzed).entryList(QDir::Files)) {
        bool number = false;
        // The pane number is what stands before the first "___": "301___100___500___0.txt" gives
        // 301. "notes.txt" is cut at the dot to "notes", which is no number, and is left out.
        const int pane = name.section("___", 0, 0).section('.', 0, 0).toInt(&number);
        if (number)
            panes.insert(pane);
    }
    // The set counts a pane once, however many files it has. With 301 as the newest, 200 panes are
    // 102 to 301, so 101 is the first one gone.
    EXPECT_EQ(panes.size(), 200);
    EXPECT_TRUE(panes.contains(301) && panes.contains(102) && !panes.contains(101));
    EXPECT_TRUE(QFile::exists(analyzed + "notes.txt"));
    EXPECT_TRUE(QFile::exists(analyzed + "301___100___500___0.txt")) << "the new pane's result, to be inspected";
}

}  // namespace
