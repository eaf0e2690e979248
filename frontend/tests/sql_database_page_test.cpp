// The "SQL database" page of the operator window: the mirror follows the product switch, its check
// box, the settings dialog, the creation scripts and the analysis-method index; on a MariaDB server
// (through its own driver and through ODBC), the running window loses no row to a refusal, an outage, its end (prompt beside a locked table) or
// a switch, the analysis methods' table is used beside the running window, a pass reads only the
// newest rows of a large table, and every row is named by its record's result id.

#include "frontend/tests/frontend_fixture.h"
#include "frontend/tests/mariadb_mirror.h"

#include "coating_line/analysis_methods.h"
#include "coating_line/results_tab.h"
#include "coating_line/results_table.h"
#include "coating_line/sql_connection_dialog.h"
#include "coating_line/tests/result_files.h"
#include "foundation/date_time_value.h"
#include "foundation/language_editor_form.h"
#include "foundation/sprachen.h"
#include "test_support/manual_ticks.h"
#include "test_support/mariadb_server.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <map>
#include <thread>

namespace {

class sql_database_page_test : public operator_window_test {
protected:
    sql_connection db;

    // Products "P1" (current, mirrored into "mirror.db" of the base folder) and "P2" without settings.
    void SetUp() override
    {
        operator_window_test::SetUp();
        lay_out_products({"P1", "P2"});
        sql_connection_settings settings;
        settings.database = folders.base() + "mirror.db";
        ASSERT_TRUE(db.open(settings));
        for (const char* table : {"P1", "P2"})
            ASSERT_TRUE(db.exec(QStringLiteral("create table %1 (ID integer primary key autoincrement, Time datetime, "
                                               "VN text, Pane_index text, Status text, Analysis_method int)")
                                    .arg(QLatin1String(table))));
        product = "P1";
        sql_mirror mirror;
        mirror.connection_string = "Provider=SQLite;Data Source=mirror.db";
        mirror.default_database = "TOVRA";
        mirror.table_name = "P1";
        mirror.write_settings();
    }
};

TEST_F(sql_database_page_test, the_mirror_follows_the_product_and_a_product_without_settings_has_none)
{
    Tfrontend_tovra& w = create_window();
    ASSERT_EQ(product, "P1");
    ASSERT_TRUE(mirror_settled(w));
    EXPECT_TRUE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "P1");
    EXPECT_EQ(w.sql_table_stats->text(), "---");
    EXPECT_EQ(w.sql_connection_string_backup, "Provider=SQLite;Data Source=mirror.db");

    message_board->clear();
    w.change_product("P2");
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());
    EXPECT_EQ(w.Sql_table->text(), "---");
    EXPECT_TRUE(w.mirror.connection_string.isEmpty());
    EXPECT_EQ(board_lines().filter("SQL connection failed"),
              QStringList{"SQL connection failed - no connection string provided!"});

    // Ticking by hand connects with the settings the dialog gives; they are the product's files then.
    scoped_modal_answers answers([](QDialog& dialog) {
        auto& settings = dynamic_cast<TSQL_connection_dialog&>(dialog);
        EXPECT_EQ(settings.windowTitle(), "SQL database connection parameters");
        EXPECT_EQ(settings.time_format_editor->text(), "mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM");
        settings.connection_string_editor->set_connection_string("Provider=SQLite;Data Source=mirror.db");
        settings.database_editor->setText("TOVRA");
        settings.table_editor->setText("P2");
        settings.time_format_editor->setText("yyyy-mm-dd hh:nn:ss");
        return int(QDialog::Accepted);
    });
    w.SQLexportofresults1Click();
    // Until the writer's connection answers, the box and the label say it is being made.
    EXPECT_EQ(w.Connected_to_SQL->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w.Sql_table->text(), "P2 - connecting ...");
    ASSERT_TRUE(mirror_settled(w));
    EXPECT_EQ(w.Connected_to_SQL->checkState(), Qt::Checked);
    EXPECT_EQ(w.Sql_table->text(), "P2");
    EXPECT_EQ(w.sql_time_format_string, "yyyy-mm-dd hh:nn:ss");
    EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P2/sql_access_tablename.bin"));
    w.Connected_to_SQLClick(false);
    EXPECT_FALSE(w.mirror.connection_open());
    EXPECT_EQ(w.Sql_table->text(), "---");
}

TEST_F(sql_database_page_test, customized_mode_keeps_the_connection_when_unticked)
{
    sprachen items;
    items.new_word("Rs");
    ASSERT_TRUE(items.save_to_file(folders.base() + "database/products/P1/sql_export_items.bin"));
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.sql_export_customized);
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());
    ASSERT_TRUE(mirror_settled(w));
    EXPECT_EQ(w.Sql_table->text(), "Customized SQL export");
    EXPECT_TRUE(w.mirror.connection_open());
    w.Connected_to_SQLClick(false);
    EXPECT_TRUE(w.mirror.connection_open());
    EXPECT_FALSE(w.Connected_to_SQL->isChecked());

    // The items editor closed as it opened writes nothing and switches nothing on; changed, it
    // saves what it was left with.
    w.change_product("P2");
    ASSERT_FALSE(w.sql_export_customized);
    {
        scoped_modal_answers answers([](QDialog&) { return int(QDialog::Accepted); });
        w.CustomizedSQLexportItems1Click();
    }
    EXPECT_FALSE(w.sql_export_customized);
    EXPECT_FALSE(QFile::exists(folders.base() + "database/products/P2/SQL_export_items.bin"));
    EXPECT_FALSE(QFile::exists(folders.base() + "database/products/P2/sql_export_items.bin"));
    {
        scoped_modal_answers answers([](QDialog& dialog) {
            sprachen& words = dynamic_cast<Tlanguage_editor_form&>(dialog).words();
            words.new_word("Tvis");
            words.meine_liste.back()[1] = "TV";
            return int(QDialog::Accepted);
        });
        w.CustomizedSQLexportItems1Click();
    }
    EXPECT_TRUE(w.sql_export_customized);
    ASSERT_TRUE(w.sql_export_items);
    EXPECT_EQ(w.sql_export_items->translation("Tvis", 1, QString()), "TV");
    EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P2/SQL_export_items.bin"));
}

// Another program holds the mirror's SQLite file write-locked for 30 s: the window's ticks go on,
// the rows of that time wait and are written after it, none refused.
TEST_F(sql_database_page_test, a_locked_file_holds_neither_the_ticks_nor_a_row)
{
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(w.Connected_to_SQL->isChecked()) << board_lines().join('\n').toStdString();
    int ticks = 0;
    QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] { ++ticks; });
    // A fast timer beside the window's tick: a statement on the GUI thread, even a short one, shows here.
    int turns = 0;
    QTimer fast;
    fast.setInterval(10);
    QObject::connect(&fast, &QTimer::timeout, [&] { ++turns; });
    fast.start();
    int dropped = 0;
    const auto drop = [&] {
        QStringList lines = result_lines(1.0f);
        lines[7] = QString::number(++dropped);
        write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(dropped, 3, 10, QChar('0')),
                          lines, 5);
    };
    const auto rows = [&] { return db.select_value("select count(*) from P1").value_or(-1).toInt(); };
    w.go_online();
    constexpr int lock_ms = 30000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        drop();
    QTest::qWait(lock_ms);
    const int ticks_before = ticks;
    const int turns_before = turns;
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows() == 3; }, 1000));

    sql_connection holder;
    sql_connection_settings settings;
    settings.database = folders.base() + "mirror.db";
    ASSERT_TRUE(holder.open(settings));
    ASSERT_TRUE(holder.exec("BEGIN IMMEDIATE")) << holder.last_error().toStdString();
    ticks = turns = 0;
    clock.restart();
    while (clock.elapsed() < lock_ms) {
        if (dropped < 7 && clock.elapsed() > (dropped - 2) * 5000)
            drop();
        QTest::qWait(100);
    }
    const int ticks_during = ticks;
    const int turns_during = turns;
    ASSERT_TRUE(holder.exec("COMMIT"));
    holder.close();
    std::cout << "in " << lock_ms << " ms before the lock and during it: window ticks " << ticks_before << " and "
              << ticks_during << ", 10-ms timer " << turns_before << " and " << turns_during << std::endl;
    EXPECT_GE(2 * ticks_during, ticks_before) << "ticks before: " << ticks_before << ", during: " << ticks_during;
    EXPECT_GE(2 * turns_during, turns_before) << "turns before: " << turns_before << ", during: " << turns_during;
    EXPECT_EQ(w.store.poi_results.no_results(), 7);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows() == 7; }, sql_mirror::retry_interval_ms + 10000)) << rows();
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::refused_rows_file));
    EXPECT_TRUE(board_lines().filter("is refused").isEmpty()) << board_lines().join('\n').toStdString();
}

// SQLite gives a datetime column back as the ISO text its driver wrote: the grid shows it as every
// other page shows a time, and the mark of a missing position as the Results page does, empty.
TEST_F(sql_database_page_test, times_and_missing_positions_read_as_the_results_page_shows_them)
{
    for (const char* column : {"Quality_number float", "Position_x int", "Position_y int", "Rs float"})
        ASSERT_TRUE(db.exec(QStringLiteral("alter table P1 add column ") + QLatin1String(column)));
    folders.write("database/products/P1/tovra_decimals.ini", {"Rs\t2"});
    const QDateTime time(QDate(2026, 12, 15), QTime(10, 29, 53));
    ASSERT_TRUE(db.exec("insert into P1 (Time, VN, Pane_index, Quality_number, Position_x, Position_y, Rs) "
                        "values (?, 'VN1', '7', ?, -100000, 12, ?)",
                        {time, 0.95f, 10.5124340057373}))
        << db.last_error().toStdString();
    Tfrontend_tovra& w = create_window();
    w.show();
    QTest::mouseClick(w.PageControl->tabBar(), Qt::LeftButton, {},
                      w.PageControl->tabBar()->tabRect(w.PageControl->indexOf(w.TabSheet1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.DBGrid2->rowCount() == 1; }, 30000)) << w.DBGrid2->rowCount();
    std::map<QString, QString> cells;
    for (int c = 0; c < w.DBGrid2->columnCount(); ++c)
        cells[w.DBGrid2->horizontalHeaderItem(c)->text()] = w.DBGrid2->item(0, c)->text().trimmed();
    EXPECT_EQ(cells["Time"], date_time_to_string(date_time_value(time)));
    EXPECT_EQ(cells["Position_x"], "");
    EXPECT_EQ(cells["Position_y"], "12");
    EXPECT_EQ(cells["Quality_number"], "0.9500000");
    EXPECT_EQ(cells["Rs"], "10.51");
}

TEST_F(sql_database_page_test, scripts_and_the_analysis_method_index)
{
    Tfrontend_tovra& w = create_window();
    w.Button10Click();
    EXPECT_TRUE(w.sql_script->toPlainText().startsWith("USE [TOVRA]\nGO"));
    EXPECT_TRUE(w.sql_script->toPlainText().contains("CREATE TABLE [dbo].[P1]("));
    for (const char* file : {"sql_script_product.sql", "sql_script_product_stats_checks.sql"})
        EXPECT_TRUE(QFile::exists(folders.base() + "database/products/P1/" + file)) << file;

    scripted_dialogs().clear();
    for (const char* answer : {"-1", "two", "4"})
        scripted_dialogs().queue_text(answer);
    w.Setindex1Click();
    EXPECT_EQ(w.analysis_method_index, 4);
    EXPECT_EQ(scripted_dialogs().log.front().caption, "Analyis method");
    EXPECT_EQ(scripted_dialogs().log.front().text, "Index of analysis method: ");
    EXPECT_EQ(temporary_base_folder::read_lines(folders.base() + "database/products/P1/analysis_method_index.ini"),
              QStringList{"4"});
}

// Products "P1" (current, mirrored into its table of a MariaDB database) and "P2" without settings.
class sql_mirror_window_test : public operator_window_test {
protected:
    sql_connection db;
    int dropped = 0;

    void SetUp() override
    {
        operator_window_test::SetUp();
        lay_out_products({"P1", "P2"});
        product = "P1";
        mirror_into_mariadb(db, "window_mirror", "P1", through_odbc());
    }
    void TearDown() override
    {
        operator_window_test::TearDown();
        // A test that stopped the server leaves it running for the next.
        mariadb_server::shared().start();
    }
    // A result of the pane, settled, into the product's exchange folder.
    void drop_result(int pane, const QString& quality = "OK")
    {
        QStringList lines = result_lines(1.0f);
        lines[4] = quality;
        lines[7] = QString::number(pane);
        ASSERT_TRUE(write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(++dropped, 4, 10, QChar('0')),
                                      lines, 5));
    }
    // The mirror's connection goes through ODBC instead of the server's own driver.
    virtual bool through_odbc() const { return false; }
    // The panes of the table's rows, in their order.
    QStringList mirrored_panes() { return mirrored_panes_of(db, "P1"); }
    static QStringList panes(int first, int last)
    {
        QStringList result;
        for (int pane = first; pane <= last; ++pane)
            result << QString::number(pane);
        return result;
    }
    // The running window takes in the waiting results.
    static bool taken_in(Tfrontend_tovra& w, int records)
    {
        w.go_online();
        return QTest::qWaitFor([&] { return w.store.poi_results.no_results() == records; }, 30000);
    }
};

// The same through the server's own driver and through ODBC, whose statements the driver does not
// bound. (The SQL page reads the newest rows in the syntax of the server its driver names: SQL
// Server's through ODBC, which the MariaDB server behind the tests' ODBC does not speak; its tests
// use the server's own driver.)
class sql_mirror_window_driver_test : public sql_mirror_window_test, public testing::WithParamInterface<const char*> {
protected:
    bool through_odbc() const override { return QLatin1String(GetParam()) == QLatin1String("odbc"); }
};

// The customized export mode switched on by the items editor takes effect at the next connect: the
// connection dialog cancelled leaves the open results table writing its rows, its OK connects anew
// in the customized mode, which writes none.
TEST_P(sql_mirror_window_driver_test, the_connection_keeps_its_mode_until_it_connects_anew)
{
    struct dialog_case {
        int answer;
        QString table_shown;
        QStringList rows;
    };
    const std::vector<dialog_case> cases = {
        {QDialog::Rejected, "P1", {"1"}},
        {QDialog::Accepted, "Customized SQL export", {}},
    };
    for (const dialog_case& c : cases) {
        SCOPED_TRACE(c.answer == QDialog::Accepted ? "OK" : "Cancel");
        ASSERT_TRUE(db.exec("delete from P1"));
        const manual_ticks ticks;
        Tfrontend_tovra& w = create_window();
        ASSERT_TRUE(w.Connected_to_SQL->isChecked()) << board_lines().join('\n').toStdString();
        w.sql_export_customized = true;
        {
            const scoped_modal_answers answers([&c](QDialog&) { return c.answer; });
            w.menu_entry(QStringLiteral("Settings/SQL export of results"))->trigger();
        }
        ASSERT_TRUE(mirror_settled(w));
        EXPECT_EQ(w.Sql_table->text(), c.table_shown);
        drop_result(1);
        ASSERT_TRUE(taken_in(w, w.store.poi_results.no_results() + 1));
        EXPECT_TRUE(QTest::qWaitFor([&] { return mirrored_panes() == c.rows; }, 5000)) << mirrored_panes().join(' ').toStdString();
        EXPECT_EQ(w.mirror.rows_waiting(), 0u);
        end_window();
    }
}

TEST_F(sql_mirror_window_test, refused_rows_an_outage_the_end_and_a_switch_lose_no_row)
{
    mariadb_server& server = mariadb_server::shared();
    const manual_ticks ticks;
    Tfrontend_tovra* w = &create_window();
    ASSERT_TRUE(w->Connected_to_SQL->isChecked()) << board_lines().join('\n').toStdString();

    // A quality text longer than its column: the row is set aside, the next three go in.
    drop_result(1, QString(60, 'q'));
    for (int pane = 2; pane <= 4; ++pane)
        drop_result(pane);
    ASSERT_TRUE(taken_in(*w, 4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored_panes() == panes(2, 4); }, 10000)) << mirrored_panes().join(' ').toStdString();
    const QStringList refused = board_lines().filter("is refused by P1");
    ASSERT_EQ(refused.size(), 1) << board_lines().join('\n').toStdString();
    EXPECT_TRUE(refused[0].startsWith(QStringLiteral("The SQL row of result %1 ").arg(w->store.poi_results.results[0]->result_id)))
        << refused[0].toStdString();
    EXPECT_TRUE(refused[0].contains("Quality_string")) << refused[0].toStdString();
    EXPECT_EQ(read_sql_rows(folders.product_folder() + sql_mirror::refused_rows_file).size(), 1u);
    EXPECT_TRUE(w->Connected_to_SQL->isChecked());

    // The server stops for 40 s while results come: they wait, and arrive within 30 s of its return.
    ASSERT_TRUE(server.stop());
    for (int pane = 5; pane <= 7; ++pane)
        drop_result(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->mirror.rows_waiting() == 3; }, 30000));
    EXPECT_EQ(board_lines().filter("The SQL connection is lost").size(), 1);
    ticks.source().now += 30000;
    QTest::qWait(2500);
    ticks.source().now += 10000;
    QTest::qWait(1500);
    // The box and the label say the rows are kept while the server does not answer.
    EXPECT_EQ(w->Connected_to_SQL->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(w->Sql_table->text(), "P1 - not connected, the rows wait");
    EXPECT_EQ(w->sql_table_stats->text(), "---");
    EXPECT_EQ(w->mirror.rows_waiting(), 3u);
    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    ASSERT_TRUE(db.open(server.settings("window_mirror")));
    ticks.source().now += 30000;
    EXPECT_TRUE(QTest::qWaitFor([&] { return mirrored_panes() == panes(2, 7); }, 20000))
        << mirrored_panes().join(' ').toStdString();
    EXPECT_EQ(w->Connected_to_SQL->checkState(), Qt::Checked);
    EXPECT_EQ(w->Sql_table->text(), "P1");
    EXPECT_EQ(board_lines().filter("The SQL connection is lost").size(), 1) << "one line for the outage";

    // The window closes with five rows waiting; the next start writes each once.
    ASSERT_TRUE(server.stop());
    for (int pane = 8; pane <= 12; ++pane)
        drop_result(pane);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->mirror.rows_waiting() == 5; }, 30000));
    end_window();
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(db.open(server.settings("window_mirror")));
    w = &create_window();
    ASSERT_TRUE(mirror_settled(*w));
    EXPECT_TRUE(w->Connected_to_SQL->isChecked());
    EXPECT_EQ(mirrored_panes(), panes(2, 12));

    // Rows waiting at a switch away are written when the product comes back.
    const int records = w->store.poi_results.no_results();
    ASSERT_TRUE(server.stop());
    drop_result(13);
    drop_result(14);
    ASSERT_TRUE(taken_in(*w, records + 2));
    w->go_offline();
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->mirror.rows_waiting() == 2; }, 30000)) << w->mirror.rows_waiting();
    w->change_product("P2");
    ASSERT_EQ(product, "P2");
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(db.open(server.settings("window_mirror")));
    w->change_product("P1");
    ASSERT_TRUE(mirror_settled(*w));
    EXPECT_TRUE(w->Connected_to_SQL->isChecked());
    EXPECT_EQ(mirrored_panes(), panes(2, 14));
    EXPECT_EQ(w->mirror.rows_waiting(), 0u);
}

// The analysis method saved through the menu while another connection holds its table locked: the
// window's tick and a 10-ms timer go on while the database waits, the entry started again and a
// product switch are refused, and the save ends once the lock is gone; the load brings the files
// back. A server that is down gives its message once and changes nothing.
TEST_P(sql_mirror_window_driver_test, analysis_methods_wait_for_a_locked_table_beside_the_running_window)
{
    folders.write_objects({"VN1"});
    folders.write_in_product("VN1/info.txt", {"Number of spectra", "0"});
    folders.make_head_folders("VN1");
    const auto method_file = [&](const char* name) { return folders.product_folder() + "VN1/" + name; };
    const auto method_bytes = [](const char* name) { return QByteArray(name) + QByteArray("\0\xff", 2); };
    const auto read_method_file = [&](const char* name) {
        QFile file(method_file(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    for (const char* name : analysis_methods::method_files)
        folders.write_bytes(method_file(name), method_bytes(name));
    ASSERT_TRUE(db.exec("create table P1_analysis_method (`index` int, description text, VN1_zuna longblob, "
                        "VN1_fit_parameters longblob, VN1_first_position longblob, VN1_other_position longblob)"));
    Tfrontend_tovra& w = create_window();
    ASSERT_TRUE(mirror_settled(w));
    ASSERT_EQ(w.the_coating_line->heads().size(), 1u);
    w.analysis_method_index = 7;
    QAction* save = w.menu_entry("Settings/Analysis method/Save to SQL database table");
    QAction* load = w.menu_entry("Settings/Analysis method/Load from SQL database table");

    int ticks = 0;
    QObject::connect(w.Timer1, &QTimer::timeout, &w, [&] { ++ticks; });
    int turns = 0;
    QTimer fast;
    fast.setInterval(10);
    QObject::connect(&fast, &QTimer::timeout, [&] { ++turns; });
    fast.start();
    w.go_online();
    // Within the statements' time-out: the save waits for the lock, it does not fail on it.
    constexpr int lock_ms = 1000 * sql_mirror::read_write_timeout_seconds / 2;
    QTest::qWait(lock_ms);
    const int ticks_before = ticks;
    const int turns_before = turns;

    ASSERT_TRUE(db.exec("lock tables P1_analysis_method write")) << db.last_error().toStdString();
    scripted_dialogs().clear();
    // The answers to the two refusals, then the description.
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text("saved while locked");
    QElapsedTimer clock;
    clock.start();
    ticks = turns = 0;
    int ticks_during = -1;
    int turns_during = -1;
    qint64 unlocked_ms = -1;
    qint64 saved_ms = -1;
    QTimer::singleShot(0, &w, [&] {
        save->trigger();
        saved_ms = clock.elapsed();
    });
    QTimer::singleShot(lock_ms / 2, &w, [&] {
        save->trigger();
        w.change_product("P2");
    });
    QTimer::singleShot(lock_ms, &w, [&] {
        ticks_during = ticks;
        turns_during = turns;
        unlocked_ms = clock.elapsed();
        EXPECT_TRUE(db.exec("unlock tables"));
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return saved_ms >= 0; }, 60000 + lock_ms));
    std::cout << "in " << lock_ms << " ms before the lock and during it: window ticks " << ticks_before << " and "
              << ticks_during << ", 10-ms timer " << turns_before << " and " << turns_during << std::endl;
    EXPECT_GE(unlocked_ms, 0);
    EXPECT_GE(saved_ms, unlocked_ms) << "the save waited for the lock";
    EXPECT_GE(2 * ticks_during, ticks_before) << "ticks before: " << ticks_before << ", during: " << ticks_during;
    EXPECT_GE(2 * turns_during, turns_before) << "turns before: " << turns_before << ", during: " << turns_during;
    ASSERT_EQ(messages().size(), 2) << messages().join('\n').toStdString();
    EXPECT_TRUE(messages()[0].contains("is not possible while the SQL save of analysis method 7 is running"))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[1].startsWith("Loading the product P2 is not possible while the SQL save"))
        << messages()[1].toStdString();
    EXPECT_EQ(product, "P1");
    std::optional<QSqlQuery> saved =
        db.select("select description, VN1_zuna, VN1_other_position from P1_analysis_method where `index` = 7");
    ASSERT_TRUE(saved && saved->next()) << db.last_error().toStdString();
    EXPECT_EQ(saved->value(0).toString(), "saved while locked");
    EXPECT_EQ(saved->value(1).toByteArray(), method_bytes("zuna.mvd"));
    EXPECT_EQ(saved->value(2).toByteArray(), method_bytes("other_position.fps"));
    EXPECT_FALSE(saved->next()) << "one row for the index";

    // The load writes the row's files over the heads' changed ones.
    folders.write_bytes(method_file("zuna.mvd"), "changed");
    ASSERT_TRUE(QFile::remove(method_file("fit_parameters.fps")));
    scripted_dialogs().clear();
    load->trigger();
    for (const char* name : analysis_methods::method_files)
        EXPECT_EQ(read_method_file(name), method_bytes(name)) << name;
    EXPECT_EQ(messages(), (QStringList{"Method loaded:\n\rsaved while locked",
                                       "New analysis method files have been loaded. Please re-start all Varnel "
                                       "applications!"}));

    // The server is down: each entry says so once; neither the table nor the files change.
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.stop());
    folders.write_bytes(method_file("zuna.mvd"), "after");
    for (QAction* entry : {save, load}) {
        scripted_dialogs().clear();
        entry->trigger();
        EXPECT_EQ(messages(), QStringList{"The SQL connection could not be opened; see the message board."})
            << entry->text().toStdString();
        EXPECT_EQ(read_method_file("zuna.mvd"), QByteArray("after"));
    }
    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    ASSERT_TRUE(db.open(server.settings("window_mirror")));
    saved = db.select("select description, VN1_zuna from P1_analysis_method");
    ASSERT_TRUE(saved && saved->next());
    EXPECT_EQ(saved->value(0).toString(), "saved while locked");
    EXPECT_EQ(saved->value(1).toByteArray(), method_bytes("zuna.mvd"));
    EXPECT_FALSE(saved->next());
}

// The window ends while another connection holds its mirror's table locked and rows wait for the
// writer: the window is gone at once, the end waits only for the statement under way (it is over
// long before the lock), and the next start writes the rows, each once.
TEST_P(sql_mirror_window_driver_test, the_end_beside_a_locked_table_is_prompt_and_keeps_the_rows)
{
    Tfrontend_tovra* w = &create_window();
    ASSERT_TRUE(mirror_settled(*w));
    drop_result(1);
    ASSERT_TRUE(taken_in(*w, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored_panes() == panes(1, 1); }, 10000));

    // Long enough for the writer to wait on the lock with every row in turn.
    constexpr int lock_ms = 3000 * sql_mirror::read_write_timeout_seconds;
    std::atomic<int> lock_state = 0;  // 1 held, 2 released
    const sql_connection_settings settings = mariadb_server::shared().settings("window_mirror");
    std::thread holder([&] {
        sql_connection other;
        if (other.open(settings) && other.exec("lock tables P1 write")) {
            lock_state = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(lock_ms));
            other.exec("unlock tables");
        }
        lock_state = 2;
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return lock_state != 0; }, 30000));
    ASSERT_EQ(lock_state, 1);
    for (int pane = 2; pane <= 6; ++pane)
        drop_result(pane);
    ASSERT_TRUE(taken_in(*w, 6));
    EXPECT_TRUE(w->mirror.busy()) << "the writer has a row under way";
    QElapsedTimer clock;
    clock.start();
    w->close();
    EXPECT_FALSE(w->isVisible());
    end_window();
    std::cout << "the end took " << clock.elapsed() << " ms beside a lock of " << lock_ms << " ms" << std::endl;
    EXPECT_EQ(lock_state, 1) << "the end returned while the table was still locked";
    EXPECT_EQ(read_sql_rows(folders.product_folder() + sql_mirror::waiting_rows_file).size(), 5u);
    holder.join();

    w = &create_window();
    ASSERT_TRUE(mirror_settled(*w));
    EXPECT_EQ(mirrored_panes(), panes(1, 6));
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::waiting_rows_file));
}

// The grid shows a float column as the Results page shows it: the quality number in seven decimals,
// a parameter in its own decimals (8 without an entry), never the double the server gives.
TEST_F(sql_mirror_window_test, times_and_numbers_read_as_the_results_page_shows_them)
{
    folders.write("database/products/P1/tovra_decimals.ini", {"Rs\t2"});
    ASSERT_TRUE(db.exec("alter table P1 add Rs float, add Tv double"));
    ASSERT_TRUE(db.exec("insert into P1 (Time, VN, Pane_index, Quality_number, Position_x, Rs, Tv) "
                        "values ('2026-12-14 20:29:53', 'VN1', '7', 0.95, 12, 10.5124340057373, 0.00092181924264878), "
                        "('2026-12-14 20:30:00', 'VN1', '8', 1234.5, NULL, NULL, 0.5)"));
    Tfrontend_tovra& w = create_window();
    w.show();
    QTest::mouseClick(w.PageControl->tabBar(), Qt::LeftButton, {},
                      w.PageControl->tabBar()->tabRect(w.PageControl->indexOf(w.TabSheet1)).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.DBGrid2->rowCount() == 2; }, 30000)) << w.DBGrid2->rowCount();
    std::map<QString, int> column;
    for (int c = 0; c < w.DBGrid2->columnCount(); ++c)
        column[w.DBGrid2->horizontalHeaderItem(c)->text()] = c;
    const auto cell = [&](int row, const char* title) {
        return w.DBGrid2->item(row, column.at(title))->text().trimmed();
    };
    EXPECT_EQ(cell(1, "Time"), date_time_to_string(date_time_value(QDateTime(QDate(2026, 12, 14), QTime(20, 29, 53)))));
    EXPECT_EQ(cell(1, "Quality_number"), "0.9500000") << "a float column's value, not the double it reads back as";
    EXPECT_EQ(cell(0, "Quality_number"), "1234.5000000");
    EXPECT_EQ(cell(1, "Rs"), "10.51");
    EXPECT_EQ(cell(1, "Tv"), "0.00092182");
    EXPECT_EQ(cell(0, "Tv"), "0.50000000");
    EXPECT_EQ(cell(1, "Position_x"), "12");
    EXPECT_EQ(cell(0, "Position_x"), "") << "an empty field stays empty";
    EXPECT_EQ(cell(0, "Rs"), "");
}

TEST_F(sql_mirror_window_test, a_pass_reads_only_the_newest_thousand_rows_once)
{
    ASSERT_TRUE(db.exec("insert into P1 (Time, VN, Pane_index, Status) "
                        "select now(), 'VN9', seq, 'OK' from seq_1_to_100000"))
        << db.last_error().toStdString();
    Tfrontend_tovra& w = create_window();
    w.show();
    QTest::mouseClick(w.PageControl->tabBar(), Qt::LeftButton, {},
                      w.PageControl->tabBar()->tabRect(w.PageControl->indexOf(w.TabSheet1)).center());
    ASSERT_EQ(w.PageControl->currentWidget(), w.TabSheet1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.DBGrid2->rowCount() == 1000; }, 30000)) << w.DBGrid2->rowCount();
    EXPECT_EQ(w.DBGrid2->item(0, 3)->text(), "100000") << "the newest first";
    EXPECT_EQ(w.DBGrid2->item(0, 0)->text(), "") << "a row of another program names no record";

    // The mirror's statements: those of every connection but the test's own.
    const QVariant own_thread = db.select_value("select connection_id()").value_or(QVariant());
    ASSERT_TRUE(db.exec("set global log_output = 'TABLE'"));
    ASSERT_TRUE(db.exec("truncate table mysql.general_log"));
    ASSERT_TRUE(db.exec("set global general_log = 1"));
    const auto mirror_statements = [&](QStringList& selects, int& inserts) {
        std::optional<QSqlQuery> log = db.select("select command_type, convert(argument using utf8mb4) from "
                                                 "mysql.general_log where thread_id <> ?",
                                                 {own_thread});
        ASSERT_TRUE(log.has_value()) << db.last_error().toStdString();
        while (log->next()) {
            const QString kind = log->value(0).toString();
            const QString statement = log->value(1).toString().trimmed();
            if (kind != "Query" && kind != "Execute")
                continue;
            if (statement.startsWith("select", Qt::CaseInsensitive))
                selects << statement;
            inserts += statement.startsWith("insert", Qt::CaseInsensitive);
        }
    };
    for (int pane = 1; pane <= 20; ++pane)
        drop_result(pane);
    ASSERT_TRUE(taken_in(w, 20));
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.DBGrid2->item(0, 3)->text() == "20"; }, 10000));
    EXPECT_EQ(w.DBGrid2->item(0, 0)->text(), QString::number(w.store.poi_results.results.back()->result_id));
    QStringList selects;
    int inserts = 0;
    mirror_statements(selects, inserts);
    // A few idle ticks more: they read nothing.
    QTest::qWait(2500);
    w.go_offline();
    QStringList selects_after_idle;
    int inserts_after_idle = 0;
    mirror_statements(selects_after_idle, inserts_after_idle);
    ASSERT_TRUE(db.exec("set global general_log = 0"));

    EXPECT_EQ(inserts, 20);
    // A read at most for each pass that wrote rows.
    ASSERT_GE(selects.size(), 1);
    EXPECT_LE(selects.size(), 20);
    for (const QString& select : selects)
        EXPECT_TRUE(select.endsWith("LIMIT 1000")) << select.toStdString();
    EXPECT_EQ(selects_after_idle, selects) << "idle ticks read nothing";
    EXPECT_EQ(inserts_after_idle, 20);
    EXPECT_EQ(w.DBGrid2->rowCount(), 1000);
}

// The result id the Results page shows for each pane, and what the "SQL database" page shows.
std::map<QString, QString> ids_on_results_page(Tfrontend_tovra& w)
{
    w.PageControl->setCurrentWidget(w.results);
    w.results->update_database_display();
    std::map<QString, QString> ids;
    for (int row = 1; row < w.results->model.grid_row_count(); ++row)
        ids[w.results->model.results_grid_cell_name(row, 4)] = w.results->model.results_grid_cell_name(row, 1);
    return ids;
}

std::map<QString, QString> ids_on_sql_page(Tfrontend_tovra& w)
{
    w.PageControl->setCurrentWidget(w.TabSheet1);
    w.show_sql_rows();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.mirror.busy(); }, 60000));
    int pane_column = -1;
    for (int c = 0; c < w.DBGrid2->columnCount(); ++c)
        if (w.DBGrid2->horizontalHeaderItem(c)->text() == "Pane_index")
            pane_column = c;
    EXPECT_EQ(w.DBGrid2->horizontalHeaderItem(0)->text(), "Result ID");
    std::map<QString, QString> ids;
    for (int row = 0; pane_column >= 0 && row < w.DBGrid2->rowCount(); ++row)
        ids[w.DBGrid2->item(row, pane_column)->text()] = w.DBGrid2->item(row, 0)->text();
    return ids;
}

TEST_F(sql_mirror_window_test, every_page_names_a_record_by_its_result_id)
{
    // A row of another program, older than every record: the server's numbering runs one ahead.
    ASSERT_TRUE(db.exec("insert into P1 (Time, VN, Pane_index, Status) values (now(), 'VN9', 'old', 'OK')"));
    Tfrontend_tovra* w = &create_window();
    w->show();
    // Pane 1 is refused by the table; 2 to 5 are mirrored.
    drop_result(1, QString(60, 'q'));
    for (int pane = 2; pane <= 5; ++pane)
        drop_result(pane);
    ASSERT_TRUE(taken_in(*w, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return mirrored_panes() == QStringList{"old"} + panes(2, 5); }, 10000));
    w->go_offline();

    std::map<QString, QString> expected = ids_on_results_page(*w);
    ASSERT_EQ(expected.size(), 5u);
    expected.erase("1");
    expected["old"] = "";
    EXPECT_EQ(ids_on_sql_page(*w), expected);
    for (int c = 0; c < w->DBGrid2->columnCount(); ++c)
        EXPECT_NE(w->DBGrid2->horizontalHeaderItem(c)->text(), "ID") << "the server's numbering is not shown";
    const QVariant server_id = db.select_value("select ID from P1 where Pane_index = '3'").value_or(QVariant());
    EXPECT_NE(server_id.toString(), expected["3"]) << "the two numberings differ here";

    // The record of pane 3 selected on the Results page and deleted: the question names the id the
    // SQL page showed, and its row there has no record any more.
    const QString deleted = expected["3"];
    ids_on_results_page(*w);
    int row = 1;
    while (row < w->results->model.grid_row_count() && w->results->model.results_grid_cell_name(row, 4) != "3")
        ++row;
    const QModelIndex cell = w->results->model.index(row - 1, 2);
    QTest::mouseClick(w->results->results_grid->viewport(), Qt::LeftButton, {},
                      w->results->results_grid->visualRect(cell).center());
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(w->tovra_password);
    scripted_dialogs().queue_button(dialog_answer::yes);
    w->results->delete_selected_record(w->tovra_password);
    EXPECT_EQ(scripted_dialogs().messages().filter("delete record"),
              QStringList{"Do you really want to delete record # " + deleted + "?"});
    expected["3"] = "";
    EXPECT_EQ(ids_on_sql_page(*w), expected);

    // The same numbers after a restart.
    end_window();
    w = &create_window();
    w->show();
    EXPECT_EQ(ids_on_sql_page(*w), expected);
    std::map<QString, QString> on_results = ids_on_results_page(*w);
    // The results export names the records by the same numbers.
    const QString exported = folders.base() + "export.csv";
    ASSERT_TRUE(w->database_export_csv(exported, 0));
    std::map<QString, QString> in_export;
    for (const QString& line : temporary_base_folder::read_lines(exported).mid(1))
        in_export[line.section(',', 3, 3)] = line.section(',', 0, 0);
    EXPECT_EQ(in_export, on_results);
    on_results.erase("1");
    on_results["3"] = "";
    on_results["old"] = "";
    EXPECT_EQ(on_results, expected);

    // The store converted from an older table that holds two records before these: every record gets
    // a new id, and the SQL page follows.
    std::vector<results_table::row> rows;
    const auto row_of = [](const poi_tovra_result& record, double time, const QString& pane) -> results_table::row {
        return {time, record.vn, pane, record.status, record.quality_number, record.quality_string.left(30),
                record.position_x, record.position_y, record.position_z, record.analysis_method};
    };
    const poi_tovra_result& first = *w->store.poi_results.results.front();
    rows.push_back(row_of(first, first.time - 2.0, "early 1"));
    rows.push_back(row_of(first, first.time - 1.0, "early 2"));
    for (const auto& record : w->store.poi_results.results)
        rows.push_back(row_of(*record, record->time, record->pane_index));
    end_window();
    {
        results_table table;
        coating_line line;
        line.initialize(product);
        table.define_results_table(line);
        const QString file = folders.product_folder() + "tovra_results_3.cds";
        QFile::remove(file);
        ASSERT_TRUE(table.create(file));
        ASSERT_TRUE(table.open(file));
        ASSERT_TRUE(table.post(rows));
    }
    ASSERT_TRUE(QFile::remove(results_file()));
    scripted_dialogs().clear();
    w = &create_window();
    w->show();
    ASSERT_EQ(w->store.poi_results.no_results(), int(rows.size()));
    std::map<QString, QString> converted = ids_on_results_page(*w);
    EXPECT_EQ(converted["early 1"], "0");
    EXPECT_NE(converted["2"], expected["2"]) << "the conversion numbers the records anew";
    converted.erase("early 1");
    converted.erase("early 2");
    converted.erase("1");
    converted["3"] = "";
    converted["old"] = "";
    EXPECT_EQ(ids_on_sql_page(*w), converted);
}

INSTANTIATE_TEST_SUITE_P(drivers, sql_mirror_window_driver_test, testing::Values("mariadb", "odbc"));

}  // namespace
