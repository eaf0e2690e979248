#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_intake.h"
#include "coating_line/tests/result_files.h"
#include "foundation/timing.h"
#include "frontend/tests/mariadb_mirror.h"
#include "test_support/manual_ticks.h"
#include "views/report_w.h"

#include <QAction>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QTest>
#include <QTime>

namespace {

class database_maintenance_test : public operator_window_test {
protected:
    QDateTime now{QDate(2024, 3, 7), QTime(0, 0, 10)};
    std::function<QDateTime()> previous_source;

    void SetUp() override
    {
        operator_window_test::SetUp();
        previous_source = install_date_time_source([this] { return now; });
        install_report_window();
    }
    void TearDown() override
    {
        install_date_time_source(previous_source);
        operator_window_test::TearDown();
        remove_report_window();
    }
    Tfrontend_tovra& window_with_records(int count)
    {
        Tfrontend_tovra& w = create_window();
        product = QStringLiteral("glass_a");
        for (int i = 0; i < count; ++i) {
            w.store.poi_results.append_result();
            w.store.poi_results.current_record->pane_index = QString::number(i);
        }
        return w;
    }
    QString history(const QString& relative) const
    {
        return folders.product_folder() + QStringLiteral("database_history/") + relative;
    }
};

TEST_F(database_maintenance_test, the_first_tick_of_a_day_backs_up_and_trims_later_ones_do_nothing)
{
    Tfrontend_tovra& w = window_with_records(5);
    w.automatic_database_backup = 1;
    w.maximum_number_of_database_records = 3;
    w.go_online();
    w.execute_database_backup();
    EXPECT_TRUE(QFileInfo::exists(history("2024/3/7/tovra_results_bu1.XLSX")));
    EXPECT_EQ(w.store.poi_results.no_results(), 3);
    EXPECT_EQ(w.store.poi_results.results.front()->pane_index, "2") << "the oldest go";
    EXPECT_TRUE(w.is_online()) << "online again afterwards";

    w.maximum_number_of_database_records = 1;
    w.execute_database_backup();
    EXPECT_EQ(w.store.poi_results.no_results(), 3) << "the day folder marks the backup done";
    EXPECT_FALSE(QFileInfo::exists(history("2024/3/7/tovra_results_bu2.XLSX")));

    w.menu_entry("Actions/Database backup")->trigger();
    EXPECT_TRUE(QFileInfo::exists(history("2024/3/7/tovra_results_bu2.XLSX"))) << "the daily format stays";
    w.database_backup_format = 2;
    w.Databasebackup1Click();
    const QStringList lines = temporary_base_folder::read_lines(history("2024/3/7/tovra_results_bu1.CSV"));
    EXPECT_EQ(lines.size(), 4) << "header and every record; numbered per extension";

    // The next day, with the daily format 0: the folders, no file, and trimming all the same.
    now = now.addDays(1);
    w.automatic_database_backup = 0;
    w.menu_entry("Actions/Remove old database records")->trigger();
    EXPECT_TRUE(QFileInfo(history("2024/3/8")).isDir());
    EXPECT_TRUE(QDir(history("2024/3/8")).isEmpty());
    EXPECT_EQ(w.store.poi_results.no_results(), 1);
}

TEST_F(database_maintenance_test, history_folder_in_the_archive)
{
    Tfrontend_tovra& w = window_with_records(0);
    EXPECT_EQ(w.database_history_path(), history(""));
    save_database_history_to_archive = 1;
    EXPECT_EQ(w.database_history_path(), history("")) << "no external folder, no archive folder";
    QDir().mkpath(folders.base() + "archive");
    EXPECT_EQ(w.database_history_path(), folders.base() + "archive/glass_a/database_history/");
    external_archive_directory = folders.base() + "external";
    EXPECT_EQ(w.database_history_path(), folders.base() + "externalglass_a/database_history/")
        << "joined as it stands";
    save_database_history_to_archive = 0;
    EXPECT_EQ(w.database_history_path(), history(""));
}

TEST_F(database_maintenance_test, a_failed_daily_backup_is_reported_once_a_day_and_retried_later)
{
    const manual_ticks ticks;
    Tfrontend_tovra& w = window_with_records(4);
    w.automatic_database_backup = 2;
    w.maximum_number_of_database_records = 1;
    save_database_history_to_archive = 1;
    // The product folder below the external archive is missing: the day folder cannot be made.
    external_archive_directory = folders.base() + "missing/";
    const auto reported = [&] { return board_lines().filter("The daily database backup into").size(); };
    const auto attempts = [&] { return board_lines().filter(" could not be written.").size(); };
    w.go_online();
    w.execute_database_backup();
    EXPECT_TRUE(w.is_online());
    EXPECT_EQ(w.store.poi_results.no_results(), 4) << "not trimmed";
    EXPECT_EQ(reported(), 1);
    EXPECT_EQ(attempts(), 1);

    // The watchdog's next ticks of the day: no new attempt before the retry interval, then one
    // without a new board line.
    for (int tick = 0; tick < 59; ++tick) {
        ticks.source().now += 30000;
        w.execute_database_backup();
    }
    EXPECT_EQ(attempts(), 1) << "29.5 minutes on";
    ticks.source().now += 30000;
    w.execute_database_backup();
    EXPECT_EQ(w.store.poi_results.no_results(), 4);
    EXPECT_EQ(reported(), 1);
    EXPECT_TRUE(w.is_online());

    // The next day says it again; once the folder can be made the backup and trimming run.
    now = now.addDays(1);
    w.execute_database_backup();
    EXPECT_EQ(reported(), 2);
    ASSERT_TRUE(QDir().mkpath(folders.base() + "missing/" + product + "/database_history"));
    w.execute_database_backup();
    EXPECT_EQ(w.store.poi_results.no_results(), 4) << "not before the retry interval";
    ticks.source().now += 30 * 60000;
    w.execute_database_backup();
    EXPECT_EQ(w.store.poi_results.no_results(), 1);
    EXPECT_EQ(reported(), 2);

    w.go_offline();
    now = now.addDays(1);
    w.execute_database_backup();
    EXPECT_FALSE(w.is_online());
}

TEST_F(database_maintenance_test, clearing_asks_backs_up_and_empties_the_store)
{
    Tfrontend_tovra& w = window_with_records(3);
    w.database_backup_format = 2;
    scripted_dialogs().queue_button(dialog_answer::no);
    w.Clear1Click();
    EXPECT_EQ(w.store.poi_results.no_results(), 3);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text("wrong");
    w.Clear1Click();
    EXPECT_EQ(w.store.poi_results.no_results(), 3);
    EXPECT_TRUE(messages().contains("Password incorrect!"));
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(w.tovra_password);
    w.Clear1Click();
    EXPECT_EQ(w.store.poi_results.no_results(), 0);
    EXPECT_EQ(temporary_base_folder::read_lines(history("2024/3/7/tovra_results_bu1.CSV")).size(), 4);
}

TEST_F(database_maintenance_test, settings_boxes_repeat_until_the_answer_is_accepted)
{
    Tfrontend_tovra& w = window_with_records(0);
    for (const char* answer : {"4", "x", "3"})
        scripted_dialogs().queue_text(answer);
    w.menu_entry("Settings/Automatic database backup")->trigger();
    EXPECT_EQ(w.automatic_database_backup, 3);
    scripted_dialogs().queue_text("0");
    w.Databasebackupformat1Click();
    EXPECT_EQ(w.database_backup_format, 0);
    scripted_dialogs().queue_text("0");
    scripted_dialogs().queue_cancel();
    w.Lifetimeofdatabaserecords1Click();
    EXPECT_EQ(w.maximum_number_of_database_records, 10000) << "cancel keeps the shown value";
    scripted_dialogs().queue_text("250");
    w.Lifetimeofdatabaserecords1Click();
    EXPECT_EQ(w.maximum_number_of_database_records, 250);
}

TEST_F(database_maintenance_test, archive_switches_write_the_settings_file_at_once)
{
    Tfrontend_tovra& w = window_with_records(0);
    QAction* scan = w.menu_entry("Settings/Archive/Save scan files to archive");
    EXPECT_TRUE(scan->isChecked());
    scan->trigger();
    EXPECT_EQ(save_scan_files_to_archive, 0);
    EXPECT_FALSE(scan->isChecked());
    QStringList lines = temporary_base_folder::read_lines(ini_file());
    ASSERT_TRUE(lines.contains("Save scan files to archive"));
    EXPECT_EQ(lines[lines.indexOf("Save scan files to archive") + 1], "0");
    save_database_history_to_archive = 5;
    w.save_database_history_to_archive_flagClick();
    EXPECT_EQ(save_database_history_to_archive, 6) << "any value but 1 is increased";

    scripted_dialogs().queue_text("/mnt/archive/");
    w.Setexternaldirectory1Click();
    EXPECT_EQ(external_archive_directory, "/mnt/archive/");
    lines = temporary_base_folder::read_lines(ini_file());
    EXPECT_EQ(lines[lines.indexOf("External archive directory") + 1], "/mnt/archive/");
    EXPECT_TRUE(messages().contains("The external archive directory has been changed. Please re-start "
                                    "varnel_inline, varnel_traverse and your scanner program!"));
}

// ---- The results store kept whole ----

// Products "P1" (current) and "P2", each a line of the device DD1 with the parameter Rs.
class results_store_keeping_test : public operator_window_test {
protected:
    void SetUp() override
    {
        operator_window_test::SetUp();
        lay_out_products({"P1", "P2"});
        for (const char* name : {"P1", "P2"}) {
            const QString folder = QStringLiteral("database/products/") + name + u'/';
            folders.write(folder + "objects.txt", {"DD1"});
            folders.write(folder + "DD1/info.txt",
                          {"Number of parameters", "1", "Parameter 1", "Rs", "8", "10", "12", "My VN", "VN1"});
        }
    }
    QString product_path(const QString& name) const { return folders.base() + "database/products/" + name + '/'; }
    // The running window takes in the waiting result files.
    static bool taken_in(Tfrontend_tovra& w, int records)
    {
        w.go_online();
        const bool done = QTest::qWaitFor([&] { return w.store.poi_results.no_results() == records; }, 30000);
        w.go_offline();
        return done;
    }
};

// A store file of two records whose bytes are then spoilt as named.
QByteArray spoilt_store(const QString& how)
{
    QTemporaryDir dir;
    poi_tovra_results results;
    results.add_parameter("Rs");
    for (int i = 0; i < 2; ++i)
        results.append_result();
    results.writetofile(dir.filePath("results.brs"));
    QFile file(dir.filePath("results.brs"));
    file.open(QIODevice::ReadOnly);
    QByteArray bytes = file.readAll();
    if (how == "empty")
        return {};
    if (how == "truncated")
        return bytes.left(bytes.size() / 2);
    const float younger = 1.04f;
    bytes.replace(0, 4, QByteArray(reinterpret_cast<const char*>(&younger), sizeof younger));
    return bytes;
}

TEST_F(results_store_keeping_test, an_unreadable_store_is_kept_beside_and_the_results_start_empty_with_the_line)
{
    for (const QString how : {"truncated", "empty", "younger version"}) {
        SCOPED_TRACE(how.toStdString());
        for (const bool at_switch : {false, true}) {
            SCOPED_TRACE(at_switch ? "at a switch" : "at start");
            const QString target = at_switch ? "P2" : "P1";
            const QByteArray bytes = spoilt_store(how);
            folders.write_bytes(product_path(target) + "results.brs", bytes);
            Tfrontend_tovra& w = create_window();
            if (at_switch) {
                for (int i = 0; i < 5; ++i)
                    w.store.poi_results.append_result();
                w.change_product("P2");
            }
            ASSERT_EQ(product, target);
            const QString kept = product_path(target) + "results_unreadable_1.brs";
            QFile kept_file(kept);
            ASSERT_TRUE(kept_file.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept_file.readAll(), bytes);
            EXPECT_EQ(board_lines().filter(product_path(target) + "results.brs cannot be read").filter(kept).size(), 1)
                << board_lines().join('\n').toStdString();

            w.menu_entry("Actions/POI info")->trigger();
            const QString info = messages().back();
            EXPECT_TRUE(info.contains("Number of results: 0")) << info.toStdString();
            EXPECT_TRUE(info.contains("Number of parameters: 1")) << info.toStdString();
            EXPECT_TRUE(info.contains("\tRs")) << info.toStdString();

            for (int i = 0; i < 2; ++i)
                ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(i),
                                              result_lines(float(i + 1)), 2));
            ASSERT_TRUE(taken_in(w, 2));
            // Closing the window saves the store.
            end_window();
            poi_tovra_results saved;
            saved.readfromfile(product_path(target) + "results.brs");
            ASSERT_EQ(saved.state, 0);
            ASSERT_EQ(saved.no_results(), 2);
            EXPECT_EQ(saved.parameter_name, QStringList{"Rs"});
            EXPECT_EQ(saved.results[1]->parameter_value[0], 2.0f);
            if (at_switch) {
                poi_tovra_results first;
                first.readfromfile(product_path("P1") + "results.brs");
                EXPECT_EQ(first.no_results(), 5) << "the product left keeps its records";
            }
            for (const char* name : {"P1", "P2"})
                for (const QString& file : QDir(product_path(name)).entryList({"results*.brs"}))
                    QFile::remove(product_path(name) + file);
            folders.write("database/current_product/P1", {"P1"});
            QFile::remove(folders.base() + "database/current_product/P2");
            message_board->clear();
            scripted_dialogs().log.clear();
        }
    }
}

// A store that cannot be read: its ids are not known, and its backups of the last days hold most of
// them; new records never take one of those.
TEST_F(results_store_keeping_test, a_store_started_beside_an_unreadable_one_starts_above_the_backed_up_ids)
{
    const QDate yesterday = QDate::currentDate().addDays(-1);
    folders.write(QStringLiteral("database/products/P1/database_history/%1/%2/%3/tovra_results_bu1.CSV")
                      .arg(yesterday.year())
                      .arg(yesterday.month())
                      .arg(yesterday.day()),
                  {"Result_id,Time,VN,", "38,01.01.2020 06:00:00,VN1,", "40,01.01.2020 06:00:01,VN1,"});
    folders.write_bytes(product_path("P1") + "results.brs", spoilt_store("truncated"));
    Tfrontend_tovra& w = create_window();
    EXPECT_EQ(board_lines().filter("New ids start at 41").size(), 1) << board_lines().join('\n').toStdString();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(i),
                                      result_lines(float(i + 1)), 2));
    ASSERT_TRUE(taken_in(w, 2));
    EXPECT_EQ(w.store.poi_results.results[0]->result_id, 41);
    EXPECT_EQ(w.store.poi_results.results[1]->result_id, 42);
}

TEST_F(results_store_keeping_test, a_new_database_re_imports_every_record_in_its_order)
{
    Tfrontend_tovra& w = create_window();
    poi_tovra_results& store = w.store.poi_results;
    // Pane 101: seven results of VN5 without positions, three of VN1 along x; then pane 102 of VN5.
    const auto add = [&](const QString& vn, const QString& pane, int x, float rs) {
        store.append_result();
        poi_tovra_result& record = *store.current_record;
        record.vn = vn;
        record.pane_index = pane;
        record.position_x = x;
        record.position_y = x == no_position ? no_position : 500;
        record.position_z = x == no_position ? no_position : 0;
        record.time = 45000.0 + rs / 1000.0;
        record.quality_number = rs / 100.0f;
        record.quality_string = "OK";
        record.parameter_value[0] = rs;
    };
    float rs = 1.0f;
    for (int i = 0; i < 7; ++i)
        add("VN5", "101", no_position, rs++);
    for (const int x : {100, 200, 300})
        add("VN1", "101", x, rs++);
    for (int i = 0; i < 7; ++i)
        add("VN5", "102", no_position, rs++);
    const poi_tovra_results before = store;

    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(w.tovra_password);
    w.menu_entry("Actions/Generate new database")->trigger();
    EXPECT_FALSE(QFileInfo::exists(product_path("P1") + "___previous_results.poi"));
    EXPECT_EQ(QDir(result_intake::results_path()).entryList({"*.txt"}, QDir::Files).size(), 17);
    ASSERT_TRUE(taken_in(w, 17));
    EXPECT_TRUE(QDir(result_intake::results_path()).entryList({"*.txt"}, QDir::Files).isEmpty());
    for (int i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        const poi_tovra_result& was = *before.results[size_t(i)];
        const poi_tovra_result& is = *store.results[size_t(i)];
        EXPECT_EQ(is.vn, was.vn);
        EXPECT_EQ(is.pane_index, was.pane_index);
        EXPECT_EQ(is.parameter_value[0], was.parameter_value[0]);
        EXPECT_EQ(date_time_to_string(is.time), date_time_to_string(was.time));
        EXPECT_EQ(is.quality_number, was.quality_number);
        EXPECT_EQ(std::tie(is.position_x, is.position_y, is.position_z),
                  std::tie(was.position_x, was.position_y, was.position_z));
    }

    // A file where the exchange folder belongs: no result file can be handed over, so nothing is
    // deleted and no copy is left behind.
    QDir(result_intake::results_path()).removeRecursively();
    folders.write_bytes(product_path("P1") + "measurements/new_results", "in the way");
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_button(dialog_answer::yes);
    scripted_dialogs().queue_text(w.tovra_password);
    w.menu_entry("Actions/Generate new database")->trigger();
    EXPECT_EQ(store.no_results(), 17);
    EXPECT_FALSE(QFileInfo::exists(product_path("P1") + "___previous_results.poi"));
    EXPECT_FALSE(QFileInfo::exists(product_path("P1") + "___re_import"));
    EXPECT_EQ(messages().filter("No new database is generated; nothing has been deleted.").size(), 1)
        << messages().join('\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(product_path("P1") + "tovra_statistics.cds"));
}

// Records re-imported by a new database were mirrored when first filed: twice over, the mirror keeps
// one row per record.
TEST_F(results_store_keeping_test, new_databases_leave_one_mirror_row_per_record)
{
    product = "P1";
    sql_connection db;
    mirror_into_mariadb(db, "re_import_mirror", "P1");
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.Connected_to_SQL->isChecked()) << board_lines().join('\n').toStdString();
    constexpr int records = 12;
    for (int i = 0; i < records; ++i) {
        QStringList lines = result_lines(float(i + 1));
        lines[7] = QString::number(i);
        ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(i, 2, 10, QChar('0')),
                                      lines, 2));
    }
    ASSERT_TRUE(taken_in(w, records));
    ASSERT_TRUE(mirror_settled(w));
    ASSERT_EQ(mirrored_panes_of(db, "P1").size(), records);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_button(dialog_answer::yes);
        scripted_dialogs().queue_text(w.tovra_password);
        w.menu_entry("Actions/Generate new database")->trigger();
        ASSERT_TRUE(taken_in(w, records));
        ASSERT_TRUE(mirror_settled(w));
        QStringList panes = mirrored_panes_of(db, "P1");
        panes.sort();
        QStringList expected;
        for (int i = 0; i < records; ++i)
            expected << QString::number(i);
        expected.sort();
        EXPECT_EQ(panes, expected);
    }
}

// "Generate new database" killed at its steps: the next start leaves no record only in a copy and
// names what it found.
TEST_F(results_store_keeping_test, a_new_database_cut_short_is_finished_at_the_next_start)
{
    poi_tovra_results left;
    left.add_parameter("Rs");
    for (int i = 0; i < 17; ++i) {
        left.append_result();
        left.current_record->vn = "VN1";
        left.current_record->pane_index = QString::number(100 + i);
        left.current_record->quality_string = "OK";
        left.current_record->time = 45000.0 + i / 1000.0;
        left.current_record->parameter_value[0] = float(i);
    }
    const QString kept = product_path("P1") + "___previous_results.poi";
    const QString staging = product_path("P1") + "___re_import/";
    // Staged files of the copy, a part of them already moved into the exchange folder.
    const auto stage = [&](int moved) {
        ASSERT_TRUE(QDir().mkpath(staging + "1"));
        ASSERT_TRUE(left.generate_result_files(staging + "1/", "___", no_position));
        QDir().mkpath(result_intake::results_path());
        const QStringList staged = QDir(staging + "1").entryList({"*.txt"}, QDir::Files, QDir::Name);
        for (int f = 0; f < moved; ++f)
            ASSERT_TRUE(QFile::rename(staging + "1/" + staged[f],
                                      result_intake::results_path() + result_intake::re_import_prefix + "1_" + staged[f]));
    };
    for (const char* step : {"copy kept", "store emptied", "hand-over begun"}) {
        SCOPED_TRACE(step);
        const bool emptied = std::string(step) != "copy kept";
        left.writetofile(kept);
        ASSERT_EQ(left.state, 0);
        stage(std::string(step) == "hand-over begun" ? 5 : 0);
        poi_tovra_results store_file = emptied ? poi_tovra_results() : left;
        if (emptied) {
            store_file.add_parameter("Rs");
            store_file.highest_result_id = left.highest_result_id;
        }
        store_file.writetofile(product_path("P1") + "results.brs");
        Tfrontend_tovra& w = create_window();
        const QStringList said = board_lines().filter("\"Generate new database\" was interrupted");
        ASSERT_EQ(said.size(), 1) << board_lines().join('\n').toStdString();
        EXPECT_TRUE(said[0].contains(kept)) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(staging)) << said[0].toStdString();
        ASSERT_TRUE(taken_in(w, 17));
        std::vector<float> values;
        for (const auto& record : w.store.poi_results.results)
            values.push_back(record->parameter_value[0]);
        std::sort(values.begin(), values.end());
        for (int i = 0; i < 17; ++i)
            EXPECT_EQ(values[size_t(i)], float(i));
        EXPECT_FALSE(QFileInfo::exists(kept));
        EXPECT_FALSE(QFileInfo::exists(staging));
        EXPECT_TRUE(QDir(result_intake::results_path()).entryList({"*.txt"}, QDir::Files).isEmpty());
        end_window();
        QFile::remove(product_path("P1") + "results.brs");
        message_board->clear();
    }
}

TEST_F(database_maintenance_test, removing_old_records_stops_when_the_backup_cannot_be_written)
{
    Tfrontend_tovra& w = window_with_records(15);
    w.maximum_number_of_database_records = 10;
    w.automatic_database_backup = 2;
    folders.write_bytes(history("2024/3/7"), "in the way");
    w.menu_entry("Actions/Remove old database records")->trigger();
    EXPECT_EQ(w.store.poi_results.no_results(), 15);
    EXPECT_EQ(board_lines().filter("The database backup ").filter(" could not be written.").size(), 1)
        << board_lines().join('\n').toStdString();

    w.automatic_database_backup = 0;
    w.menu_entry("Actions/Remove old database records")->trigger();
    EXPECT_EQ(w.store.poi_results.no_results(), 10) << "no backup file is asked for";
}

}  // namespace
