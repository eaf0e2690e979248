#include "frontend/tests/frontend_fixture.h"

#include "coating_line/coating_line_globals.h"
#include "foundation/timing.h"
#include "views/report_w.h"

#include <QAction>
#include <QDate>
#include <QDir>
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

TEST_F(database_maintenance_test, a_failed_daily_backup_is_reported_and_restores_the_online_state)
{
    Tfrontend_tovra& w = window_with_records(4);
    w.automatic_database_backup = 2;
    w.maximum_number_of_database_records = 1;
    save_database_history_to_archive = 1;
    // The product folder below the external archive is missing: the day folder cannot be made.
    external_archive_directory = folders.base() + "missing/";
    w.go_online();
    w.execute_database_backup();
    EXPECT_TRUE(w.is_online());
    EXPECT_EQ(w.store.poi_results.no_results(), 4) << "not trimmed";
    EXPECT_EQ(board_lines().filter("The daily database backup into").size(), 1);
    w.go_offline();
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

}  // namespace
