#include "coating_line/coating_line.h"
#include "coating_line/customer_historian.h"
#include "coating_line/pane_statistics.h"
#include "coating_line/result_intake.h"
#include "coating_line/results_store.h"
#include "coating_line/results_table.h"
#include "coating_line/sql_mirror.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "coating_line/tests/result_files.h"
#include "foundation/sprachen.h"
#include "test_support/mariadb_server.h"

#include <QProcess>
#include <QThread>

#include <signal.h>

#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <thread>

namespace {

// The intake is killed at random instants while it works, its background saves among them;
// afterwards every result file is one record, none lost and none twice.
class intake_kill_loop_test : public product_folders_test {
protected:
    static constexpr int files_per_round = 400;
    static constexpr int kills_per_round = 100;
    std::mt19937 random{std::random_device{}()};
    bool with_statistics = false;
    bool with_mirror = false;
    // A background save after every pass, so that the kills fall among the saves as well.
    bool save_every_pass = true;
    bool with_historian = false;
    bool with_log = false;
    int files_per_pass = 2;

    void SetUp() override
    {
        product_folders_test::SetUp();
        const unsigned seed = std::random_device{}();
        std::cout << "kill loop seed " << seed << std::endl;
        random.seed(seed);
        QDir().mkpath(result_intake::results_path());
    }
    void write_file(int value) const
    {
        write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(value),
                          result_lines(float(value)), 0);
    }
    // started: when given, the kill delay counts from the moment it first holds (polled).
    bool run_worker(bool drain, int kill_after_ms = -1, const std::function<bool()>& started = {}) const
    {
        QProcess worker;
        QStringList arguments{folders.base(), product, QString::number(files_per_pass)};
        if (drain)
            arguments << "drain";
        if (with_statistics)
            arguments << "statistics";
        if (with_mirror)
            arguments << "mirror";
        if (save_every_pass)
            arguments << "save_every_pass";
        if (with_historian)
            arguments << "historian";
        if (with_log)
            arguments << "log";
        worker.start(INTAKE_KILL_LOOP_WORKER, arguments);
        if (!worker.waitForStarted())
            return false;
        if (kill_after_ms >= 0) {
            for (int waited = 0; started && !started() && waited < 60000; waited += 5)
                QThread::msleep(5);
            QThread::msleep(ulong(kill_after_ms));
            ::kill(pid_t(worker.processId()), SIGKILL);
        }
        return worker.waitForFinished(60000) && (kill_after_ms >= 0 || worker.exitCode() == 0);
    }
    // On a loaded machine the worker starts slowly; the kills reach further while none has landed
    // after the worker began to save.
    void kill_round()
    {
        int longest = 120;
        for (int kill = 0; kill < kills_per_round; ++kill) {
            ASSERT_TRUE(run_worker(false, std::uniform_int_distribution<int>(0, longest)(random)));
            if (kill % 10 == 9 && records_saved() == 0)
                longest *= 2;
        }
    }
    // The records the killed runs saved: some, so that the kills landed while the intake worked.
    int32_t records_saved() const
    {
        results_store store;
        store.poi_results.readfromfile(results_file());
        return store.poi_results.no_results();
    }
    void expect_each_file_once(int files) const
    {
        ASSERT_TRUE(run_worker(true));
        results_store store;
        store.poi_results.readfromfile(results_file());
        ASSERT_EQ(store.poi_results.state, 0);
        std::multiset<float> values;
        for (float value : recorded_values(store))
            values.insert(value);
        std::multiset<float> expected;
        for (int value = 0; value < files; ++value)
            expected.insert(float(value));
        EXPECT_EQ(values, expected);
        for (int i = 1; i < store.poi_results.no_results(); ++i)
            ASSERT_LT(store.poi_results.results[size_t(i - 1)]->result_id, store.poi_results.results[size_t(i)]->result_id);
        EXPECT_EQ(QFileInfo(result_intake::journal_file()).size(), 0);
        EXPECT_FALSE(QFileInfo::exists(result_intake::rejected_folder()));
        EXPECT_EQ(QDir(result_intake::results_path()).entryList(QDir::Files), QStringList());
        EXPECT_EQ(QDir(QFileInfo(results_file()).path()).entryList({"*.tmp"}, QDir::Files), QStringList())
            << "a save or journal rewrite that was killed leaves no temporary after the next start";
    }
};

TEST_F(intake_kill_loop_test, kills_lose_and_double_nothing)
{
    for (int value = 0; value < files_per_round; ++value)
        write_file(value);
    kill_round();
    std::cout << "saved before the last run: " << records_saved() << std::endl;
    EXPECT_GT(records_saved(), 0);
    expect_each_file_once(files_per_round);

    // Files keep arriving while the kills go on; the store is saved once a minute, so that only
    // the start of each run (which files again what the run before left claimed) saves it.
    save_every_pass = false;
    std::thread writer([&] {
        for (int value = files_per_round; value < 2 * files_per_round; ++value) {
            write_file(value);
            if (value % 4 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    kill_round();
    writer.join();
    std::cout << "saved before the last run: " << records_saved() << std::endl;
    expect_each_file_once(2 * files_per_round);
}

// With the pane statistics on, the kills change no statistics row: files of four positions per pane,
// a pane complete at three, so that every pane gives one row at its third file.
TEST_F(intake_kill_loop_test, kills_change_no_statistics_row)
{
    constexpr int files = 160;
    folders.write_in_product("DD1/info.txt", {"Number of parameters", "1", "Parameter 1", "Rs", "8", "10", "12",
                                              "My VN", "VN1"});
    folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Maximum number of positions", "3"});
    folders.write_objects({"DD1", "VN1"});
    folders.make_head_folders("VN1");
    {
        // The table is made here, where its note can be shown.
        coating_line line;
        line.initialize(product);
        pane_statistics statistics;
        statistics.re_build_statistics_database(line);
    }
    for (int value = 0; value < files; ++value) {
        QStringList lines = result_lines(float(value));
        lines[7] = QString::number(value / 4);
        write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(value, 4, 10, QLatin1Char('0')),
                          lines, 0);
    }
    with_statistics = true;
    std::uniform_int_distribution<int> delay(0, 150);
    for (int kill = 0; kill < kills_per_round / 2; ++kill)
        ASSERT_TRUE(run_worker(false, delay(random)));
    std::cout << "saved before the last run: " << records_saved() << std::endl;
    ASSERT_TRUE(run_worker(true));

    results_table table;
    ASSERT_TRUE(table.open(pane_statistics::statistics_file()));
    QStringList rows;
    for (const auto& row : table.rows())
        rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                    .arg(row[1].toString(), row[2].toString())
                    .arg(row[7].toDouble())
                    .arg(row[8].toDouble())
                    .arg(row[9].toDouble())
                    .arg(row[10].toDouble());
    QStringList expected;
    for (int pane = 0; pane < files / 4; ++pane)
        expected << QStringLiteral("VN1 %1 %2 %3 %4 1").arg(pane).arg(4 * pane).arg(4 * pane + 2).arg(4 * pane + 1);
    EXPECT_EQ(rows, expected);
}

// With the mirror on a MariaDB server, the kills leave exactly one row per record: a record filed
// again is looked up before its row is inserted.
TEST_F(intake_kill_loop_test, kills_leave_one_mirror_row_per_record)
{
    constexpr int files = 160;
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    const sql_connection_settings settings = server.fresh_database(QStringLiteral("kill_loop"));
    sql_connection db;
    ASSERT_TRUE(db.open(settings));
    ASSERT_TRUE(db.exec(QStringLiteral("create table glass_a (ID int auto_increment primary key, Time datetime, "
                                       "VN varchar(50), Pane_index varchar(50), Status varchar(50), "
                                       "Quality_number double, Quality_string varchar(50), Rs double, "
                                       "Position_x int, Position_y int, Position_z int, Analysis_method int)")));
    sql_mirror mirror;
    mirror.connection_string = QStringLiteral("Provider=MariaDB;User ID=root;Socket=") + settings.socket;
    mirror.default_database = settings.database;
    mirror.table_name = product;
    mirror.write_settings();
    for (int value = 0; value < files; ++value) {
        QStringList lines = result_lines(float(value));
        lines[7] = QString::number(value);
        write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(value, 4, 10, QLatin1Char('0')),
                          lines, 0);
    }
    with_mirror = true;
    // The worker connects first: the kills reach further into its work.
    std::uniform_int_distribution<int> delay(0, 300);
    for (int kill = 0; kill < kills_per_round / 2; ++kill)
        ASSERT_TRUE(run_worker(false, delay(random)));
    std::cout << "saved before the last run: " << records_saved() << std::endl;
    expect_each_file_once(files);
    EXPECT_EQ(db.select_value(QStringLiteral("select count(*) from glass_a")).value().toInt(), files);
    EXPECT_EQ(db.select_value(QStringLiteral("select count(distinct Pane_index) from glass_a")).value().toInt(), files);
}

// With the customized export on a MariaDB server, the kills leave one History row per tag of every
// exported result: a record filed again exports the tags of its first filing, each looked up first.
TEST_F(intake_kill_loop_test, kills_leave_one_history_row_per_tag_of_every_exported_result)
{
    constexpr int files = 160;
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    const sql_connection_settings settings = server.fresh_database(QStringLiteral("kill_loop_history"));
    sql_connection db;
    ASSERT_TRUE(db.open(settings));
    ASSERT_TRUE(db.exec(QStringLiteral("create table History (ID int auto_increment primary key, DateTime varchar(50), "
                                       "TagName varchar(50), Value double, wwVersion varchar(50))")));
    sql_mirror mirror;
    mirror.connection_string = QStringLiteral("Provider=MariaDB;User ID=root;Socket=") + settings.socket;
    mirror.default_database = settings.database;
    mirror.write_settings();
    sprachen items;
    items.new_word(QStringLiteral("Rs"));
    items.meine_liste.back()[1] = QStringLiteral("RS");
    ASSERT_TRUE(items.save_to_file(folders.product_folder() + customer_historian::items_file));
    // A result a second, each its own pane: every tag of the export is known by its time.
    for (int value = 0; value < files; ++value) {
        QStringList lines = result_lines(float(value));
        lines[5] = date_time_to_string(43831.25 + (value + 0.25) / 86400.0);
        lines[7] = QString::number(value);
        write_result_file(result_intake::results_path() + QStringLiteral("r%1.txt").arg(value, 4, 10, QLatin1Char('0')),
                          lines, 0);
    }
    with_historian = true;
    kill_round();
    std::cout << "saved before the last run: " << records_saved() << std::endl;
    EXPECT_GT(records_saved(), 0) << "the kills landed while the intake worked";
    expect_each_file_once(files);

    std::optional<QSqlQuery> rows = db.select(QStringLiteral("select DateTime, TagName, Value from History"));
    ASSERT_TRUE(rows.has_value()) << db.last_error().toStdString();
    // Per result time: its tags by item, and the counter they share.
    std::map<QString, std::map<QString, double>> exported;
    std::map<QString, std::set<QString>> counters;
    int written = 0;
    while (rows->next()) {
        ++written;
        const QStringList tag = rows->value(1).toString().split(u'_');
        ASSERT_GE(tag.size(), 4) << rows->value(1).toString().toStdString();
        const QString item = tag.mid(3).join(u'_');
        EXPECT_FALSE(exported[rows->value(0).toString()].count(item)) << "twice: " << rows->value(1).toString().toStdString();
        exported[rows->value(0).toString()][item] = rows->value(2).toDouble();
        counters[rows->value(0).toString()].insert(tag[2]);
    }
    EXPECT_EQ(written, 4 * files);
    ASSERT_EQ(int(exported.size()), files);
    for (const auto& [time, tags] : exported) {
        ASSERT_EQ(tags.size(), 4u) << time.toStdString();
        EXPECT_EQ(counters[time].size(), 1u) << time.toStdString();
        EXPECT_EQ(tags.at("RS"), tags.at("Plate_Number")) << time.toStdString();
        EXPECT_EQ(tags.at("Fitq"), 1.0);
        EXPECT_EQ(tags.at("POS"), 0.0);
    }
}

// The start as the operator window runs it, killed at random instants of the intake with the store
// saved once a minute: each record keeps the id it was first shown with and the product's analysis
// method, each pane has one statistics row and one check row with the figures of its records, the
// mirror one row per record and per checked pane. On SQLite and on MariaDB.
class intake_start_kill_loop_test : public intake_kill_loop_test {
protected:
    static constexpr int files = 120;
    static constexpr int kills = 10;

    void prepare_line_and_files()
    {
        folders.write_in_product("DD1/info.txt", {"Number of parameters", "1", "Parameter 1", "Rs", "8", "10", "12",
                                                  "My VN", "VN1"});
        folders.write_in_product("VN1/info.txt", {"Number of spectra", "0", "Maximum number of positions", "3"});
        folders.write_objects({"DD1", "VN1"});
        folders.make_head_folders("VN1");
        folders.write_settings("database/products/glass_a/statistical_target_specifications.ini",
                               {{"Number of target specifications", "1"},
                                {"Name of specification 1", "Rs avg"},
                                {"VN 1", "VN1"},
                                {"Parameter name 1", "Rs"},
                                {"Quantity (avg, range, sigma) 1", "avg"},
                                {"Tolerated minimum 1", "0"},
                                {"Tolerated maximum 1", "1000"},
                                {"Display: Decimals 1", "3"},
                                {"Critical quantity (yes/no) 1", "yes"}});
        {
            coating_line line;
            line.initialize(product);
            pane_statistics statistics;
            statistics.read_statistical_specifications();
            statistics.re_build_statistics_database(line);
        }
        // Four files a pane, the pane complete at its third.
        for (int value = 0; value < files; ++value) {
            QStringList lines = result_lines(float(value));
            lines[7] = QString::number(value / 4);
            write_result_file(result_intake::results_path() +
                                  QStringLiteral("r%1.txt").arg(value, 4, 10, QLatin1Char('0')),
                              lines, 0);
        }
    }
    static QString create_tables(const QString& id_column)
    {
        return QStringLiteral("create table glass_a (ID ") + id_column +
               QStringLiteral(", Time datetime, VN varchar(50), Pane_index varchar(50), Status varchar(50), "
                              "Quality_number double, Quality_string varchar(50), Rs double, Position_x int, "
                              "Position_y int, Position_z int, Analysis_method int)");
    }
    static QString create_check_table(const QString& id_column)
    {
        return QStringLiteral("create table glass_a_stats_checks (ID ") + id_column +
               QStringLiteral(", Time datetime, Pane_index varchar(50), Specification varchar(50), Rs_avg double)");
    }
    void write_mirror_settings(const QString& connection_string, const QString& database) const
    {
        sql_mirror mirror;
        mirror.connection_string = connection_string;
        mirror.default_database = database;
        mirror.table_name = product;
        mirror.write_settings();
    }
    void kill_and_check(sql_connection& db)
    {
        with_statistics = with_mirror = with_log = true;
        save_every_pass = false;
        files_per_pass = 1;
        // Each run is killed at a random moment after it has filed its first record (or replayed one).
        const QString shown_file = folders.base() + "shown_records.txt";
        for (int kill = 0; kill < kills; ++kill) {
            const qint64 shown_before = QFileInfo(shown_file).size();
            ASSERT_TRUE(run_worker(false, std::uniform_int_distribution<int>(0, 400)(random),
                                   [&] { return QFileInfo(shown_file).size() > shown_before; }));
        }
        std::cout << "saved before the last run: " << records_saved() << std::endl;
        EXPECT_GT(records_saved(), 0) << "the starts saved what they filed again";
        expect_each_file_once(files);

        // Ids as first shown, and the method.
        QFile log(folders.base() + "shown_records.txt");
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        std::map<float, int64_t> shown;
        const QList<QByteArray> lines = log.readAll().split('\n');
        for (qsizetype l = 0; l + 1 < lines.size(); ++l) {
            const QList<QByteArray> parts = lines[l].split('\t');
            ASSERT_EQ(parts.size(), 3) << lines[l].toStdString();
            shown.emplace(parts[0].toFloat(), parts[1].toLongLong());
            EXPECT_EQ(parts[2].toInt(), 3) << "the analysis method of " << lines[l].toStdString();
        }
        results_store store;
        store.poi_results.readfromfile(results_file());
        ASSERT_EQ(store.poi_results.no_results(), files);
        for (const auto& record : store.poi_results.results) {
            const float value = record->parameter_value[0];
            ASSERT_TRUE(shown.count(value)) << value;
            EXPECT_EQ(record->result_id, shown[value]) << "the id of the record of " << value;
            EXPECT_EQ(record->analysis_method, 3) << value;
        }

        // One statistics and one check row a pane, with the figures of its first three records.
        results_table table;
        ASSERT_TRUE(table.open(pane_statistics::statistics_file()));
        QStringList rows;
        for (const auto& row : table.rows())
            rows << QStringLiteral("%1 %2 %3 %4 %5").arg(row[1].toString(), row[2].toString())
                        .arg(row[7].toDouble())
                        .arg(row[8].toDouble())
                        .arg(row[9].toDouble());
        QStringList expected;
        for (int pane = 0; pane < files / 4; ++pane)
            expected << QStringLiteral("VN1 %1 %2 %3 %4").arg(pane).arg(4 * pane).arg(4 * pane + 2).arg(4 * pane + 1);
        rows.sort();
        expected.sort();
        EXPECT_EQ(rows, expected);
        results_table checks;
        ASSERT_TRUE(checks.open(pane_statistics::checks_file()));
        QStringList check_rows;
        for (const auto& row : checks.rows())
            check_rows << row[1].toString() + u' ' + QString::number(row[3].toDouble());
        QStringList expected_checks;
        for (int pane = 0; pane < files / 4; ++pane)
            expected_checks << QStringLiteral("%1 %2").arg(pane).arg(4 * pane + 1);
        check_rows.sort();
        expected_checks.sort();
        EXPECT_EQ(check_rows, expected_checks);

        EXPECT_EQ(db.select_value("select count(*) from glass_a").value().toInt(), files);
        EXPECT_EQ(db.select_value("select count(distinct Rs) from glass_a").value().toInt(), files);
        EXPECT_EQ(db.select_value("select count(*) from glass_a where Analysis_method = 3").value().toInt(), files);
        EXPECT_EQ(db.select_value("select count(*) from glass_a_stats_checks").value().toInt(), files / 4);
        EXPECT_EQ(db.select_value("select count(distinct Pane_index) from glass_a_stats_checks").value().toInt(),
                  files / 4);
    }
};

TEST_F(intake_start_kill_loop_test, sqlite_mirror)
{
    prepare_line_and_files();
    const QString file = folders.base() + "mirror.db";
    sql_connection db;
    sql_connection_settings settings;
    settings.kind = sql_server_kind::sqlite;
    settings.database = file;
    ASSERT_TRUE(db.open(settings));
    ASSERT_TRUE(db.exec(create_tables("integer primary key autoincrement")));
    ASSERT_TRUE(db.exec(create_check_table("integer primary key autoincrement")));
    write_mirror_settings("Provider=SQLite;Data Source=" + file, "main");
    kill_and_check(db);
}

TEST_F(intake_start_kill_loop_test, mariadb_mirror)
{
    prepare_line_and_files();
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    const sql_connection_settings settings = server.fresh_database(QStringLiteral("start_kill_loop"));
    sql_connection db;
    ASSERT_TRUE(db.open(settings));
    ASSERT_TRUE(db.exec(create_tables("int auto_increment primary key")));
    ASSERT_TRUE(db.exec(create_check_table("int auto_increment primary key")));
    write_mirror_settings(QStringLiteral("Provider=MariaDB;User ID=root;Socket=") + settings.socket,
                          settings.database);
    kill_and_check(db);
}

}  // namespace
