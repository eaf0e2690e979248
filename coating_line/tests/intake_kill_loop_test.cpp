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
    bool run_worker(bool drain, int kill_after_ms = -1) const
    {
        QProcess worker;
        QStringList arguments{folders.base(), product, "2"};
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
        worker.start(INTAKE_KILL_LOOP_WORKER, arguments);
        if (!worker.waitForStarted())
            return false;
        if (kill_after_ms >= 0) {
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

}  // namespace
