// The SQL mirror of results and statistics checks, the customer historian export and the analysis
// methods in SQL tables, each on a real MariaDB server (through its own driver and through ODBC)
// and on an SQLite file.

#include "coating_line/analysis_methods.h"
#include "coating_line/coating_line.h"
#include "coating_line/customer_historian.h"
#include "coating_line/result_file.h"
#include "coating_line/sql_mirror.h"
#include "coating_line/tests/product_folders_fixture.h"
#include "foundation/date_time_value.h"
#include "foundation/sprachen.h"
#include "foundation/sql_connection_string.h"
#include "objects/exchange/poi_tovra_results.h"
#include "test_support/manual_ticks.h"
#include "test_support/mariadb_server.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

namespace {

// The moment has whole seconds on purpose: a datetime column that keeps no fractions gives it back
// equal, so the tests can compare the value read from the table with it directly. Every file made
// by result_lines carries this same moment, which is why the tests tell results apart by head,
// pane or parameter values.
const QDateTime result_moment(QDate(2011, 4, 12), QTime(15, 5, 9));

// A result file of the head and pane with the parameter lines given.
QStringList result_lines(const QStringList& parameters, const QString& vn, const QString& pane,
                         const QString& y = QString())
{
    // The lines after "---" are read by their place: quality number, quality text, time, head,
    // pane, then the positions x, y and z. With one parameter pair the separator is at index 2 and
    // the quality text at index 4. The default y is an empty line, a position the file does not
    // give.
    return parameters + QStringList{"---", "0.93", "OK", date_time_to_string(date_time_value(result_moment)), vn,
                                    pane, "10", y, "-3"};
}

// Lets the mirror's writer finish what it was given and takes its outcomes, as the window's ticks do.
void settle(sql_mirror& mirror)
{
    // The wait is bounded at 120 s, so a writer that never finishes becomes a failed assertion and
    // not an endless run. The loop sleeps between its looks and does not run the event loop
    // itself, so tests that measure timers or need them wait with QTest::qWait or qWaitFor
    // instead.
    QElapsedTimer clock;
    clock.start();
    while (mirror.busy() && clock.elapsed() < 120000) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        mirror.take_outcomes();
    }
    // A fatal assertion leaves only this function. The calling test runs on with the failure
    // recorded, so callers still assert the state they need next.
    ASSERT_FALSE(mirror.busy()) << "the writer answers";
}

// A method file's content in the tests: the head's and the file's name, and two bytes no text has.
QByteArray method_bytes(const QString& head, const char* name)
{
    // The length 2 has to be given because the literal starts with a zero byte and would count as
    // empty if measured as a C string. For "VN1" and "zuna.mvd" the content is 3 + 8 + 2 = 13
    // bytes. A round trip that cuts at the zero or converts the bytes as text changes it.
    return head.toUtf8() + name + QByteArray("\0\xff", 2);
}

QString head_file(const temporary_base_folder& folders, const QString& head, const char* name)
{
    // No slash is put between the product folder and the head, so product_folder() has to end with
    // one.
    return folders.product_folder() + head + u'/' + QLatin1String(name);
}

// The product's line of the measuring heads "VN1" and "VN5", their folders holding the method
// files, all but VN5's "first_position.fps".
void lay_out_two_heads(const temporary_base_folder& folders, coating_line& line)
{
    for (const QString head : {"VN1", "VN5"}) {
        folders.write_in_product(head + QStringLiteral("/info.txt"), {"Number of spectra", "0"});
        folders.make_head_folders(head);
        for (const char* name : analysis_methods::method_files)
            folders.write_bytes(head_file(folders, head, name), method_bytes(head, name));
    }
    // The file is removed after the loop has written the full set, so exactly one file of one head
    // is absent. The tests use this gap to see that a method file missing at the save is neither
    // invented nor overwritten at the load.
    QFile::remove(head_file(folders, QStringLiteral("VN5"), "first_position.fps"));
    folders.write_objects({"VN1", "VN5"});
    line.initialize(product);
}

// Every test of this fixture runs once for each backend name it is instantiated with. The mirror
// under test gets the connection string, while the test looks into the tables through its own
// connection db, so what it reads does not depend on the mirror's state. The store stands for the
// program's results store, from which the mirror takes the parameters and records.
class sql_mirror_test : public product_folders_test, public testing::WithParamInterface<const char*> {
protected:
    sql_connection db;
    QString connection_string;
    QString database;
    // Stays empty for SQLite and holds the server's socket path otherwise. Other members and tests
    // branch on this emptiness to tell whether there is a server at all.
    QString socket;
    poi_tovra_results store;

    // The connection string of a server that is not there: no socket or no folder of the file.
    QString unreachable_connection_string() const
    {
        // SQLite creates a missing file but not a missing folder, so a path inside the folder
        // "missing" cannot be opened.
        if (socket.isEmpty())
            return QStringLiteral("Provider=SQLite;Data Source=") + folders.base() + QStringLiteral("missing/mirror.db");
        // Only the socket's path is exchanged; the provider, driver and user stay. The connect
        // therefore goes through the same driver as before and fails for the missing socket alone.
        QString text = connection_string;
        return text.replace(socket, folders.base() + QStringLiteral("missing/mysqld.sock"));
    }

    void SetUp() override
    {
        product_folders_test::SetUp();
        const QString backend = QLatin1String(GetParam());
        // This branch returns before the server is touched, so the SQLite runs need no MariaDB and
        // leave socket empty.
        if (backend == QLatin1String("sqlite")) {
            const QString file = folders.base() + QStringLiteral("mirror.db");
            connection_string = QStringLiteral("Provider=SQLite;Data Source=") + file;
            // The file already says which database is meant, but the mirror does not connect
            // without a default database, so SQLite is given a name as well.
            database = QStringLiteral("mirror");
            sql_connection_settings settings;
            settings.database = file;
            ASSERT_TRUE(db.open(settings));
            return;
        }
        mariadb_server& server = mariadb_server::shared();
        // A fatal failure in SetUp keeps the test body from running, so a server that did not
        // start is reported here with its own reason and not as a string of failed queries.
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        database = QStringLiteral("mirror_test");
        // The tests count rows from zero and create their tables without looking for old ones, so
        // they need a database that holds nothing of the test before.
        const sql_connection_settings settings = server.fresh_database(database);
        ASSERT_TRUE(db.open(settings)) << db.last_error().toStdString();
        socket = settings.socket;
        // Both server backends reach the same server through the same socket. They differ only in
        // the provider: MariaDB's own driver, or MSDASQL with the name of the ODBC driver and
        // "User" in place of "User ID".
        connection_string = backend == QLatin1String("mariadb")
                                ? QStringLiteral("Provider=MariaDB;Socket=") + settings.socket +
                                      QStringLiteral(";User ID=root")
                                : QStringLiteral("Provider=MSDASQL;Driver={MariaDB Unicode};Socket=") +
                                      settings.socket + QStringLiteral(";User=root");
    }

    // Columns as (name, kind): kinds "text", "float", "int", "datetime", "blob"; an ID key first.
    void create_table(const QString& table, const std::vector<std::pair<QString, QString>>& columns)
    {
        // The two databases spell a self-counting key differently. The tests rely on that key: it
        // rises with each insert, so "order by ID" gives the rows in the order in which they were
        // written.
        const bool sqlite = db.kind() == sql_server_kind::sqlite;
        QStringList parts = {sqlite ? QStringLiteral("ID integer primary key autoincrement")
                                    : QStringLiteral("ID int auto_increment primary key")};
        for (const auto& [name, kind] : columns) {
            // A kind not named here, such as "int" or "datetime", is used as the SQL type itself.
            // The size 50 matters to the test of refused rows, whose text of 60 characters must
            // not fit. MariaDB needs "longblob" for large files, since its plain "blob" ends at 64
            // KB.
            const QString type = kind == QLatin1String("text")    ? QStringLiteral("varchar(50)")
                                 : kind == QLatin1String("float") ? QStringLiteral("double precision")
                                 : kind == QLatin1String("blob")  ? (sqlite ? QStringLiteral("blob") : QStringLiteral("longblob"))
                                                                  : kind;
            // The names have to be escaped because some are words of SQL, such as "index" in the
            // method table.
            parts << db.escape_identifier(name) + u' ' + type;
        }
        ASSERT_TRUE(db.exec(QStringLiteral("create table ") + db.escape_identifier(table) + QStringLiteral(" (") +
                            parts.join(QStringLiteral(", ")) + u')'))
            << db.last_error().toStdString();
    }
    void create_results_table(const QString& table)
    {
        // "Rs" is the only parameter with a column. A test that adds another parameter to the
        // store, such as "Tvis", gets the case of a column the table lacks.
        create_table(table, {{"Time", "datetime"},
                             {"VN", "text"},
                             {"Pane_index", "text"},
                             {"Status", "text"},
                             {"Quality_number", "float"},
                             {"Quality_string", "text"},
                             {"Rs", "float"},
                             {"Position_x", "int"},
                             {"Position_y", "int"},
                             {"Position_z", "int"},
                             {"Analysis_method", "int"}});
    }
    // The product's analysis-method table with the columns of the first heads of the line.
    void create_method_table(int heads)
    {
        // The blob columns are numbered by the head's place in the line and not by its name: of
        // the heads "VN1" and "VN5", the second uses the columns starting with "VN2_". For two
        // heads this makes 2 + 2 * 4 = 10 columns beside the ID; for one head "VN5" has no column
        // at all.
        std::vector<std::pair<QString, QString>> columns = {{"index", "int"}, {"description", "text"}};
        for (int head = 1; head <= heads; ++head)
            for (const char* name : {"zuna", "fit_parameters", "first_position", "other_position"})
                columns.emplace_back(QStringLiteral("VN%1_").arg(head) + QLatin1String(name), "blob");
        create_table(QStringLiteral("glass_a_analysis_method"), columns);
    }
    void create_history_table()
    {
        // DateTime is a text column here because the historian's rows carry the time as formatted
        // text, which the tests compare letter by letter.
        create_table(QStringLiteral("History"),
                     {{"DateTime", "text"}, {"TagName", "text"}, {"Value", "float"}, {"wwVersion", "text"}});
    }
    int64_t count(const QString& table)
    {
        // A failed query gives -1 and not 0, so a missing table cannot pass for an empty one.
        return db.select_value(QStringLiteral("select count(*) from ") + db.escape_identifier(table))
            .value_or(QVariant(-1))
            .toLongLong();
    }
    QList<QVariantList> rows(const QString& statement)
    {
        QList<QVariantList> result;
        std::optional<QSqlQuery> query = db.select(statement);
        // The function returns a value, so it can only record a failure and not end the test. A
        // failed select then yields an empty list, and callers that index into the list assert its
        // size first.
        EXPECT_TRUE(query.has_value()) << db.last_error().toStdString();
        while (query && query->next()) {
            QVariantList row;
            for (int i = 0; i < query->record().count(); ++i)
                row << query->value(i);
            result << row;
        }
        return result;
    }
    void configure(sql_mirror& mirror, const QString& table)
    {
        // Only the three settings are filled in; nothing connects before initiate_sql_connection.
        // Calling this again on a mirror that was given an unreachable connection string puts the
        // reachable one back.
        mirror.connection_string = connection_string;
        mirror.default_database = database;
        mirror.table_name = table;
    }
    // A record filed from the lines, with its content.
    const poi_tovra_result& file(const QStringList& lines, result_file_content& content)
    {
        QString reason;
        // The reason is printed if the lines are no valid result file, so a slip in a test's own
        // lines shows here and not as a missing row later.
        EXPECT_EQ(parse_result_file(lines, content, reason), result_file_verdict::valid) << reason.toStdString();
        store.append_result();
        // The reference points into the store. The callers hand it to the mirror at once, before
        // another result is appended.
        poi_tovra_result& record = *store.current_record;
        // Time, head and pane are copied because they belong to the key by which a row is found
        // again. The positions are not copied, yet the first test reads 10, -100000 and -3 from
        // the row, so the mirror takes those from the content.
        record.time = content.time.value_or(0.0);
        record.vn = content.vn.value_or(QString());
        record.pane_index = content.pane_index.value_or(QString());
        // The method number stands in no line of the file. It reaches the row's Analysis_method
        // column through the record, where the first test reads the 3 back.
        record.analysis_method = 3;
        return record;
    }
    // The result's row handed to the mirror, and the writer's outcome taken.
    void mirror_result(sql_mirror& mirror, const QStringList& lines, bool repeat = false)
    {
        result_file_content content;
        const poi_tovra_result& record = file(lines, content);
        // With repeat set, the mirror looks for a row of the same result before it writes: one
        // that is there already is not doubled, one that is missing is added.
        mirror.mirror_result(content, record, store, repeat);
        settle(mirror);
    }
};

// The settings pass from one mirror to another through the product's settings files, then results
// and checks are written, repeated and read back through the test's own connection. The checks
// table is not configured: its name is that of the results table with "_stats_checks" added.
TEST_P(sql_mirror_test, results_and_checks_mirrored_with_typed_values)
{
    create_results_table(QStringLiteral("glass_a"));
    create_table(QStringLiteral("glass_a_stats_checks"),
                 {{"Time", "datetime"}, {"Pane_index", "text"}, {"Specification", "text"}, {"Max_range", "float"}});
    {
        sql_mirror settings;
        configure(settings, QStringLiteral("glass_a"));
        settings.write_settings();
    }
    sql_mirror mirror;
    mirror.read_settings();
    EXPECT_EQ(mirror.connection_string, connection_string);
    EXPECT_EQ(mirror.default_database, database);
    // The connect is finished by the writer and its outcome is taken in settle, so the state and
    // the labels are looked at only afterwards.
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected()) << board_lines().join(u'\n').toStdString();
    EXPECT_EQ(mirror.table_label(), QStringLiteral("glass_a"));
    EXPECT_EQ(mirror.checks_label(), QStringLiteral("glass_a_stats_checks"));

    // The store's parameters decide which pairs of the file are looked for among the columns. "Rs"
    // has a column and "Tvis" has none, while "Other" and "Rs2" are in the file alone.
    store.add_parameter(QStringLiteral("Rs"));
    store.add_parameter(QStringLiteral("Tvis"));
    // "Rs2" begins like "Rs" and its value is no number. Were names matched by their beginning,
    // the Rs column or the list of messages would show it.
    mirror_result(mirror, result_lines({"Rs", "0.897", "Tvis", "12", "Other", "5", "Rs2", "x"}, "VN5", "P7"));
    // The store's parameter the table lacks is named; the file's other pairs are no columns.
    EXPECT_EQ(messages(), QStringList{"Saving to SQL table failed: Tvis"});
    const auto written = rows(QStringLiteral("select Time, VN, Pane_index, Status, Quality_number, Quality_string, Rs, "
                                             "Position_x, Position_y, Position_z, Analysis_method from glass_a"));
    ASSERT_EQ(written.size(), 1);
    const QVariantList& row = written[0];
    EXPECT_EQ(row[0].toDateTime(), result_moment);
    EXPECT_EQ(row[1].toString(), QStringLiteral("VN5"));
    EXPECT_EQ(row[2].toString(), QStringLiteral("P7"));
    EXPECT_EQ(row[3].toString(), QStringLiteral("OK"));
    // The comparison is exact, which holds because the column has double precision. A column of
    // single precision would give back a value slightly off 0.93.
    EXPECT_EQ(row[4].toDouble(), 0.93);
    EXPECT_EQ(row[5].toString(), QStringLiteral("OK"));
    EXPECT_EQ(row[6].toDouble(), 0.897);
    EXPECT_EQ(row[7].toInt(), 10);
    // The file's empty y line is stored as -100000. The number is part of the row's key, so the
    // test of waiting rows has to insert the same one for its row to count as this result.
    EXPECT_EQ(row[8].toInt(), -100000);
    EXPECT_EQ(row[9].toInt(), -3);
    EXPECT_EQ(row[10].toInt(), 3);

    // Filed again after a kill (the store saved before it lacks the record): the row is there
    // already. Another pane is another row.
    store.results.pop_back();
    // The record was taken out of the store and is now appended again, so the store has one record
    // of this key and the table one row, and nothing is added. Had it stayed in the store, the new
    // one would be a second record of the key, which is a result of its own.
    mirror_result(mirror, result_lines({"Rs", "0.897"}, "VN5", "P7"), true);
    EXPECT_EQ(count(QStringLiteral("glass_a")), 1);
    mirror_result(mirror, result_lines({"Rs", "0.5"}, "VN5", "P8"), true);
    EXPECT_EQ(count(QStringLiteral("glass_a")), 2);

    // The value counts in days, so the 0.5 added further down is twelve hours and clearly another
    // moment in the datetime column.
    const double now = date_time_value(result_moment);
    mirror.mirror_check_row({now, QStringLiteral("P7"), QStringLiteral("Bad"), {{QStringLiteral("Max_range"), 0.25}}});
    settle(mirror);
    // The pane finished again later with the same figures (a kill, a re-import): no second row; with
    // other figures, a row of its own.
    mirror.mirror_check_row(
        {now + 0.5, QStringLiteral("P7"), QStringLiteral("Bad"), {{QStringLiteral("Max_range"), 0.25}}});
    settle(mirror);
    EXPECT_EQ(count(QStringLiteral("glass_a_stats_checks")), 1);
    // Both the specification and the figure differ from the first row here. The time is the same
    // as in the repetition before, so it is not the time that makes this a new row.
    mirror.mirror_check_row(
        {now + 0.5, QStringLiteral("P7"), QStringLiteral("Good"), {{QStringLiteral("Max_range"), 0.125}}});
    settle(mirror);
    EXPECT_EQ(count(QStringLiteral("glass_a_stats_checks")), 2);
    // With the second row gone, the reads below see the first one alone. Its time must still be
    // the first moment, which shows that the repetition twelve hours later did not overwrite it
    // either.
    ASSERT_TRUE(db.exec(QStringLiteral("delete from glass_a_stats_checks where Specification = 'Good'")));
    const auto checks = rows(QStringLiteral("select Time, Pane_index, Specification, Max_range from glass_a_stats_checks"));
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0][0].toDateTime(), result_moment);
    EXPECT_EQ(checks[0][1].toString(), QStringLiteral("P7"));
    EXPECT_EQ(checks[0][2].toString(), QStringLiteral("Bad"));
    EXPECT_EQ(checks[0][3].toDouble(), 0.25);

    mirror.shutdown_sql_connection();
    EXPECT_FALSE(mirror.connected());
    EXPECT_FALSE(mirror.connection_open());
    EXPECT_EQ(mirror.table_label(), QStringLiteral("---"));
    // The result is filed in the store as before, but a mirror that has been shut down adds no
    // row: the count stays at 2.
    mirror_result(mirror, result_lines({"Rs", "0.1"}, "VN5", "P9"));
    EXPECT_EQ(count(QStringLiteral("glass_a")), 2);
}

TEST_P(sql_mirror_test, missing_settings_and_a_missing_checks_table)
{
    sql_mirror mirror;
    const struct {
        const char* connection;
        const char* database;
        const char* table;
        const char* line;
    } missing[] = {
        {"", "db", "t", "SQL connection failed - no connection string provided!"},
        {"x", "", "t", "SQL connection failed - no database specified!"},
        {"x", "db", "", "SQL connection failed - no tablename specified!"},
    };
    // Each case leaves one of the three settings empty. The board is cleared first and must then
    // hold exactly one line, so a setting is found missing before any connect is tried with the
    // placeholder "x".
    for (const auto& m : missing) {
        message_board->clear();
        mirror.connection_string = QLatin1String(m.connection);
        mirror.default_database = QLatin1String(m.database);
        mirror.table_name = QLatin1String(m.table);
        mirror.initiate_sql_connection();
        settle(mirror);
        EXPECT_EQ(board_lines(), QStringList{QLatin1String(m.line)});
        EXPECT_FALSE(mirror.connected());
        EXPECT_FALSE(mirror.connection_open());
    }

    create_results_table(QStringLiteral("glass_a"));
    configure(mirror, QStringLiteral("glass_a"));
    mirror.write_settings();
    message_board->clear();
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected());
    // The missing checks table costs a line on the board but not the connection: connected()
    // speaks for the results table, and the checks label alone falls back to "---".
    EXPECT_EQ(board_lines(), QStringList{"glass_a_stats_checks could not be opened"});
    EXPECT_EQ(mirror.checks_label(), QStringLiteral("---"));
    store.add_parameter(QStringLiteral("Rs"));
    mirror_result(mirror, result_lines({"Rs", "0.2"}, "VN1", "1"));
    // The row has no table to go to. It must neither break the connection nor keep the result
    // filed just before from being written.
    mirror.mirror_check_row({0.0, QStringLiteral("1"), QStringLiteral("Good"), {}});
    settle(mirror);
    EXPECT_EQ(count(QStringLiteral("glass_a")), 1);
    EXPECT_TRUE(mirror.connected());

    // Another product without settings files has no mirror at all.
    mirror.shutdown_sql_connection();
    // The folder of the second product exists but holds no settings. Reading them has to empty the
    // fields left over from "glass_a"; if they stayed, the results of "glass_b" would go into the
    // other product's table.
    product = QStringLiteral("glass_b");
    QDir().mkpath(folders.base() + QStringLiteral("database/products/glass_b"));
    mirror.read_settings();
    EXPECT_TRUE(mirror.connection_string.isEmpty());
    EXPECT_TRUE(mirror.default_database.isEmpty());
    EXPECT_TRUE(mirror.table_name.isEmpty());
    mirror.initiate_sql_connection();
    settle(mirror);
    EXPECT_FALSE(mirror.connected());
}

TEST_P(sql_mirror_test, a_refused_row_is_kept_aside_and_the_next_rows_go_on)
{
    create_results_table(QStringLiteral("glass_a"));
    // The trigger's text names the column because the test below looks for "Quality_string" in the
    // reason shown on the board, as the server's own message has it.
    if (db.kind() == sql_server_kind::sqlite) {
        // SQLite keeps a text of any length: the column's size is a trigger's.
        ASSERT_TRUE(db.exec(QStringLiteral("create trigger short_texts before insert on glass_a when "
                                           "length(new.Quality_string) > 50 begin select raise(abort, "
                                           "'Data too long for column Quality_string'); end")));
    }
    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected());
    // Connecting has already put a line about the missing checks table on the board. It is cleared
    // so that the size of 1 below counts the refusal alone.
    message_board->clear();
    store.add_parameter(QStringLiteral("Rs"));
    QStringList long_quality = result_lines({"Rs", "0.1"}, "VN1", "1");
    // Index 4 is the quality text: the pair "Rs" and its value take 0 and 1, the separator 2 and
    // the quality number 3. Sixty characters exceed the column's 50, so the database refuses this
    // row and no other.
    long_quality[4] = QString(60, u'q');
    mirror_result(mirror, long_quality);
    for (const char* pane : {"2", "3", "4"})
        mirror_result(mirror, result_lines({"Rs", "0.2"}, "VN1", pane));

    // Four results were handed over and only the first one gives a line. It is named "result 0"
    // because the store starts its numbering at 0.
    ASSERT_EQ(board_lines().size(), 1) << board_lines().join(u'\n').toStdString();
    EXPECT_TRUE(board_lines()[0].startsWith(QStringLiteral("The SQL row of result 0 is refused by glass_a: ")))
        << board_lines()[0].toStdString();
    EXPECT_TRUE(board_lines()[0].contains(QStringLiteral("Quality_string"))) << "the database's reason";
    EXPECT_TRUE(mirror.connected());
    // A refused row does not wait, as trying it again would fail again. It goes to the file of
    // refused rows and the three after it are written.
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    const auto written = rows(QStringLiteral("select Pane_index from glass_a order by ID"));
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[2][0].toString(), QStringLiteral("4"));
    const std::deque<sql_row> refused = read_sql_rows(folders.product_folder() + sql_mirror::refused_rows_file);
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].table, QStringLiteral("glass_a"));
    // The column is searched by its name, so the test does not depend on the order in which the
    // row's values are kept in the file.
    const auto quality = std::find_if(refused[0].values.begin(), refused[0].values.end(),
                                      [](const auto& column) { return column.first == "Quality_string"; });
    ASSERT_NE(quality, refused[0].values.end());
    EXPECT_EQ(quality->second.toString(), QString(60, u'q'));
    const auto time = std::find_if(refused[0].values.begin(), refused[0].values.end(),
                                   [](const auto& column) { return column.first == "Time"; });
    ASSERT_NE(time, refused[0].values.end());
    EXPECT_EQ(time->second.toDateTime(), result_moment) << "each value keeps its kind";
}

// A missing table is neither a refusal nor an outage: its rows wait, the connection stays, and
// rows for other tables are not held up. The test has one table that never comes back and one that
// does.
TEST_P(sql_mirror_test, a_missing_table_is_said_once_and_its_rows_wait_until_it_answers)
{
    // While this object lives, the clock behind the retry interval moves only when the test moves
    // it. The retries therefore depend on the steps below and not on how fast the test runs.
    const manual_ticks ticks;
    create_results_table(QStringLiteral("glass_a"));
    store.add_parameter(QStringLiteral("Rs"));
    // A row of an earlier connect waits for a table that is gone since.
    sql_row gone{QStringLiteral("gone_table"), {{QStringLiteral("VN"), QStringLiteral("VN1")}}, {}, true,
                 QStringLiteral("result 99")};
    // The row is put into the waiting-rows file before the mirror exists. The connect has to pick
    // it up from there, as after a restart of the program.
    ASSERT_TRUE(append_sql_row(folders.product_folder() + sql_mirror::waiting_rows_file, gone));
    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected());
    EXPECT_EQ(mirror.rows_waiting(), 1u);
    ASSERT_EQ(board_lines().filter("The SQL table gone_table does not answer").size(), 1)
        << board_lines().join(u'\n').toStdString();
    EXPECT_TRUE(board_lines().filter("The SQL table gone_table")[0].contains("Create the table"));

    // The results table dropped, then six results: one line, the rows wait; the table back, they
    // are written at the next attempt, in their order, and the other table's row waits on.
    ASSERT_TRUE(db.exec(QStringLiteral("drop table glass_a")));
    message_board->clear();
    for (const char* pane : {"1", "2", "3", "4", "5", "6"})
        mirror_result(mirror, result_lines({"Rs", "0.2"}, "VN1", pane));
    ASSERT_EQ(board_lines().size(), 1) << board_lines().join(u'\n').toStdString();
    EXPECT_TRUE(board_lines()[0].startsWith("The SQL table glass_a does not answer")) << board_lines()[0].toStdString();
    EXPECT_FALSE(mirror.connection_lost());
    // Seven are the six results of this test and the one row for "gone_table". Both groups wait
    // although the connection itself is still good.
    EXPECT_EQ(mirror.rows_waiting(), 7u);
    create_results_table(QStringLiteral("glass_a"));
    // The table is there again, but the clock has not moved since the last attempt, so this call
    // must leave all seven rows waiting.
    mirror.retry_if_due();
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 7u) << "tried again only after the retry interval";
    // One full interval makes the next attempt due. It writes the six results and leaves the row
    // for "gone_table", so the count goes from 7 to 1.
    ticks.source().now += sql_mirror::retry_interval_ms;
    mirror.retry_if_due();
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 1u);
    const auto written = rows(QStringLiteral("select Pane_index from glass_a order by ID"));
    ASSERT_EQ(written.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(written[i][0].toString(), QString::number(i + 1));
    EXPECT_EQ(board_lines().size(), 1) << "the missing table is said once";
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::refused_rows_file));
    // The waiting-rows file has to shrink along with the rows in memory. If the written ones
    // stayed in it, the next connect would take them up again.
    EXPECT_EQ(read_sql_rows(folders.product_folder() + sql_mirror::waiting_rows_file).size(), 1u);
}

TEST_P(sql_mirror_test, waiting_records_of_one_second_head_and_pane_are_each_written_once)
{
    create_results_table(QStringLiteral("glass_a"));
    store.add_parameter(QStringLiteral("Rs"));
    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    // Only the connection string is replaced. The table and the database stay right, so the rows
    // that wait are already meant for the real table.
    mirror.connection_string = unreachable_connection_string();
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connection_lost());
    // Two results of one second, head and pane, no positions between them.
    mirror_result(mirror, result_lines({"Rs", "0.1"}, "VN1", "7"));
    // Both results have the same second, head, pane and positions and differ in "Rs" alone. A
    // search by the key could take the second for the first, so both have to arrive as rows of
    // their own.
    mirror_result(mirror, result_lines({"Rs", "0.2"}, "VN1", "7"));
    EXPECT_EQ(mirror.rows_waiting(), 2u);
    // The two waiting results have the numbers 0 and 1, so the highest kept is 1. A fresh store
    // that began at 0 again would give out numbers the waiting rows already use.
    EXPECT_EQ(sql_mirror::highest_kept_result_id(), 1) << "a store started anew continues above it";
    configure(mirror, QStringLiteral("glass_a"));
    mirror.initiate_sql_connection();
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    const auto written = rows(QStringLiteral("select Rs from glass_a order by ID"));
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0][0].toDouble(), 0.1);
    EXPECT_EQ(written[1][0].toDouble(), 0.2);

    // The second filed again after a kill finds its row; a third of the same key is new.
    store.results.pop_back();
    // The store is back at two records of this key and the table has two rows, so the second
    // record finds its row and nothing is added. The next result makes three records against two
    // rows and is written, although repeat is set there as well.
    mirror_result(mirror, result_lines({"Rs", "0.2"}, "VN1", "7"), true);
    EXPECT_EQ(count(QStringLiteral("glass_a")), 2);
    mirror_result(mirror, result_lines({"Rs", "0.3"}, "VN1", "7"), true);
    EXPECT_EQ(count(QStringLiteral("glass_a")), 3);
}

TEST_P(sql_mirror_test, a_server_down_at_connect_gets_the_rows_and_history_rows_in_order_once_it_is_up)
{
    if (socket.isEmpty())
        GTEST_SKIP() << "an SQLite file has no server";
    const manual_ticks ticks;
    create_results_table(QStringLiteral("glass_a"));
    create_history_table();
    store.add_parameter(QStringLiteral("Rs"));
    mariadb_server& server = mariadb_server::shared();
    // The test's own connection would not survive the stop. It is closed first and opened again
    // once the server is back.
    db.close();
    ASSERT_TRUE(server.stop());
    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    sql_mirror historian;
    // In customized mode the mirror needs no results table, so the table name may be empty. Such a
    // mirror carries rows whose table is named in the row itself.
    configure(historian, QString());
    historian.customized = true;
    for (sql_mirror* m : {&mirror, &historian}) {
        m->initiate_sql_connection();
        settle(*m);
        EXPECT_TRUE(m->connection_lost());
    }
    // Each of the two mirrors reports its own failed connect, hence two lines.
    EXPECT_EQ(board_lines().filter("SQL connection failed - ").filter("tried again every 30 s").size(), 2)
        << board_lines().join(u'\n').toStdString();
    for (const char* pane : {"1", "2", "3"}) {
        mirror_result(mirror, result_lines({"Rs", "0.1"}, "VN1", pane));
        // The three rows have the same DateTime text, and the third member lists the tag alone as
        // the key. The tags differ, so each is a row of its own.
        historian.write_row({QStringLiteral("History"),
                             {{QStringLiteral("DateTime"), QStringLiteral("t")}, {QStringLiteral("TagName"), QLatin1String(pane)}},
                             {{QStringLiteral("TagName"), QLatin1String(pane)}},
                             false,
                             QStringLiteral("the historian tag ") + QLatin1String(pane)});
        settle(historian);
    }
    EXPECT_EQ(mirror.rows_waiting(), 3u);
    EXPECT_EQ(historian.rows_waiting(), 3u);

    ASSERT_TRUE(server.start());
    // The step of 40 s lies beyond the 30 s named on the board, so the next call of each mirror
    // finds its attempt due.
    ticks.source().now += 40000;
    mirror.retry_if_due();
    settle(mirror);
    historian.retry_if_due();
    settle(historian);
    EXPECT_FALSE(mirror.connection_lost());
    EXPECT_TRUE(mirror.connected());
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    EXPECT_EQ(historian.rows_waiting(), 0u);
    ASSERT_TRUE(db.open(server.settings(database))) << db.last_error().toStdString();
    const auto panes = rows(QStringLiteral("select Pane_index from glass_a order by ID"));
    const auto tags = rows(QStringLiteral("select TagName from History order by ID"));
    ASSERT_EQ(panes.size(), 3);
    ASSERT_EQ(tags.size(), 3);
    // The loop compares both tables with 1, 2, 3 in the order of their IDs. It fails for a lost
    // row, a doubled one and a changed order alike.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panes[i][0].toString(), QString::number(i + 1));
        EXPECT_EQ(tags[i][0].toString(), QString::number(i + 1));
    }
}

// A server that takes statements and keeps its answer back (another connection holds the table
// locked): the event loop goes on serving meanwhile; the statement fails within the time-out and is
// an outage; once the table is free, the rows are written, each once.
TEST_P(sql_mirror_test, a_server_that_hangs_holds_neither_the_event_loop_nor_a_row)
{
    if (QLatin1String(GetParam()) != QLatin1String("mariadb"))
        GTEST_SKIP() << "the time-outs of the server's own driver";
    const manual_ticks ticks;
    create_results_table(QStringLiteral("glass_a"));
    store.add_parameter(QStringLiteral("Rs"));
    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected());
    // The count stands for turns of the event loop. If a call blocked the thread, the timer could
    // not fire and the rate would fall.
    int timer_ticks = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++timer_ticks; });
    timer.start();
    QElapsedTimer clock;
    clock.start();
    // A second with nothing to do gives the rate to compare with. At an interval of 10 ms this is
    // about 100 ticks at best.
    QTest::qWait(1000);
    const double ticks_per_ms_before = double(timer_ticks) / double(clock.elapsed());

    // The lock belongs to the test's connection, so the mirror's insert is accepted by the server
    // but gets no answer until "unlock tables".
    ASSERT_TRUE(db.exec(QStringLiteral("lock tables glass_a write"))) << db.last_error().toStdString();
    // The results are handed over without settle: it would sleep on this thread and so stop the
    // very timer whose rate is measured.
    const auto file_three = [&] {
        for (const char* pane : {"1", "2", "3"}) {
            result_file_content content;
            const poi_tovra_result& record = file(result_lines({"Rs", "0.1"}, "VN1", pane), content);
            mirror.mirror_result(content, record, store, false);
        }
    };
    timer_ticks = 0;
    clock.restart();
    file_three();
    // The wait keeps the event loop running and allows three times the read and write time-out
    // before it counts as a failure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mirror.connection_lost(); }, 3000 * sql_mirror::read_write_timeout_seconds));
    const qint64 hang_ms = clock.elapsed();
    const double ticks_per_ms_during = double(timer_ticks) / double(hang_ms);
    std::cout << "timer ticks per second before the hang: " << 1000 * ticks_per_ms_before
              << ", during its " << hang_ms << " ms: " << 1000 * ticks_per_ms_during << std::endl;
    // Half the earlier rate is enough: with 100 ticks a second before, at least 50 are needed
    // during the hang. This leaves room for a busy machine but not for a blocked loop.
    EXPECT_GE(2 * ticks_per_ms_during, ticks_per_ms_before);
    // An outage found much sooner would mean that the writer never waited for the locked table.
    // One second is allowed for inexact timing.
    EXPECT_GE(hang_ms, 1000 * sql_mirror::read_write_timeout_seconds - 1000) << "the writer waited for the server";
    EXPECT_EQ(mirror.rows_waiting(), 3u);
    EXPECT_EQ(board_lines().filter("The SQL connection is lost").size(), 1) << board_lines().join(u'\n').toStdString();

    // The lock has to go before the clock is moved, or the attempt that is then due would run into
    // it again.
    ASSERT_TRUE(db.exec(QStringLiteral("unlock tables")));
    ticks.source().now += sql_mirror::retry_interval_ms;
    mirror.retry_if_due();
    settle(mirror);
    EXPECT_FALSE(mirror.connection_lost());
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    EXPECT_EQ(rows(QStringLiteral("select Pane_index from glass_a order by ID")),
              (QList<QVariantList>{{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}}));
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::refused_rows_file));
    // The file itself disappears with its last row, so its absence shows that nothing is left to
    // wait.
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::waiting_rows_file));
}

// The mirror as the window runs it, on a MariaDB server through its own driver and through ODBC,
// whose statements the driver does not bound.
class sql_mirror_outage_test : public sql_mirror_test {
protected:
    // A result of the pane filed and handed to the mirror, not waited for.
    void hand_over(int pane)
    {
        result_file_content content;
        const poi_tovra_result& record = file(result_lines({"Rs", "0.1"}, "VN1", QString::number(pane)), content);
        // The content ends with this function while the writer may still be busy, so mirror_result
        // must have taken what it needs from it by the time it returns.
        mirror->mirror_result(content, record, store, false);
    }
    QStringList panes_written()
    {
        // The panes come in the order of their IDs. Compared with panes(first, last), one check
        // covers lost rows, doubled rows and their order.
        QStringList panes;
        for (const QVariantList& row : rows(QStringLiteral("select Pane_index from glass_a order by ID")))
            panes << row[0].toString();
        return panes;
    }
    static QStringList panes(int first, int last)
    {
        // The bounds are inclusive: panes(1, 3) gives "1", "2", "3". A last below the first gives
        // an empty list.
        QStringList result;
        for (int pane = first; pane <= last; ++pane)
            result << QString::number(pane);
        return result;
    }
    void connect_mirror()
    {
        create_results_table(QStringLiteral("glass_a"));
        store.add_parameter(QStringLiteral("Rs"));
        configure(*mirror, QStringLiteral("glass_a"));
        // The settings are saved so that a second mirror in the same test can read them back, as a
        // restarted program does.
        mirror->write_settings();
        mirror->initiate_sql_connection();
        settle(*mirror);
        ASSERT_TRUE(mirror->connection_open()) << board_lines().join(u'\n').toStdString();
    }
    void TearDown() override
    {
        // A test that failed while the server hung leaves it answering for the next.
        mariadb_server::shared().resume();
        // The mirror ends only after resume(), beside a server that answers again, and before the
        // base fixture clears up.
        mirror.reset();
        sql_mirror_test::TearDown();
    }

    // Held as an optional so that a test can end the mirror at a chosen point with reset() and
    // start its successor with emplace().
    std::optional<sql_mirror> mirror{std::in_place};
};

// Another connection locks the results table, or the server hangs longer than the writer is given,
// while results are filed: the event loop and the window's tick go on at the rate they had before,
// no row is refused, and once the server answers every row is written once.
TEST_P(sql_mirror_outage_test, a_locked_table_or_a_hung_server_holds_neither_the_ticks_nor_a_row)
{
    // The lock lasts about as long as the statement time-out, so it may end with or without an
    // outage being seen. The hang lasts 5 s longer than answer_wait_ms, so there the mirror has to
    // report the connection as lost.
    enum class outage { table_locked, server_hung };
    const struct {
        const char* name;
        outage kind;
        int64_t ms;
    } cases[] = {
        {"the table locked", outage::table_locked, 1000 * sql_mirror::read_write_timeout_seconds},
        {"the server hung", outage::server_hung, sql_mirror::answer_wait_ms + 5000},
    };
    const manual_ticks ticks;
    connect_mirror();
    // The count runs on through both cases. The panes stay distinct, and the comparison at the end
    // of the second case covers the rows of the first as well.
    int filed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The event loop's timer, and the window's tick: the mirror's retries every 3 s of real time.
        int timer_ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++timer_ticks; });
        QTimer window_tick;
        window_tick.setInterval(100);
        // The outage thread writes the state and the event loop's thread reads it, hence the
        // atomic. An outage that cannot be started goes from 0 straight to 2.
        std::atomic<int> state = 0;  // 1 under way, 2 over
        bool lost_meanwhile = false;
        QObject::connect(&window_tick, &QTimer::timeout, [&] {
            // Thirty ticks of 100 ms add up to one retry interval, so an attempt falls due after
            // 30 * 100 ms = 3 s.
            ticks.source().now += sql_mirror::retry_interval_ms / 30;
            mirror->retry_if_due();
            // The finding is kept once made, because the mirror may be connected again by the time
            // it is checked after the outage.
            lost_meanwhile = lost_meanwhile || (state == 1 && mirror->connection_lost());
        });
        timer.start();
        window_tick.start();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(1000);
        const double ticks_per_ms_before = double(timer_ticks) / double(clock.elapsed());

        const sql_connection_settings settings = mariadb_server::shared().settings(database);
        // The outage is timed on a thread of its own, since a sleep on this one would stop the
        // timers being measured. The second connection is opened inside that thread because Qt
        // allows a database connection to be used only by the thread that created it.
        std::thread outage_thread([&] {
            sql_connection other;
            const bool started = c.kind == outage::table_locked
                                     ? other.open(settings) && other.exec(QStringLiteral("lock tables glass_a write"))
                                     : mariadb_server::shared().hang();
            if (started) {
                state = 1;
                std::this_thread::sleep_for(std::chrono::milliseconds(c.ms));
                if (c.kind == outage::table_locked)
                    other.exec(QStringLiteral("unlock tables"));
                else
                    mariadb_server::shared().resume();
            }
            state = 2;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return state != 0; }, 30000));
        timer_ticks = 0;
        clock.restart();
        // The first pane of this case is remembered for the number printed below. The loop files
        // at least one result; a wait that runs out after 1 s files the next, and a state other
        // than 1 ends it.
        const int first = filed + 1;
        // A result a second while the outage lasts.
        do
            hand_over(++filed);
        while (!QTest::qWaitFor([&] { return state != 1; }, 1000));
        const qint64 outage_ms = clock.elapsed();
        const double ticks_per_ms_during = double(timer_ticks) / double(outage_ms);
        outage_thread.join();
        std::cout << c.name << ": timer ticks per second before " << 1000 * ticks_per_ms_before << ", during its "
                  << outage_ms << " ms " << 1000 * ticks_per_ms_during << "; results filed " << filed - first + 1
                  << std::endl;
        // An outage that never began would have ended the loop almost at once. This check keeps
        // such a run from passing as a success.
        ASSERT_GE(outage_ms, c.ms - 1000) << "the outage began";
        EXPECT_GE(2 * ticks_per_ms_during, ticks_per_ms_before);
        // Longer than the writer is given: whether or not the driver bounds its statements, the mirror
        // says the connection is lost and the rows wait.
        if (c.kind == outage::server_hung) {
            EXPECT_TRUE(lost_meanwhile);
        }

        // The window's tick still runs during this wait and drives the retries that write the
        // waiting rows. The timers may therefore be stopped only after it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !mirror->busy() && !mirror->connection_lost() && mirror->rows_waiting() == 0; }, 120000))
            << board_lines().join(u'\n').toStdString();
        timer.stop();
        window_tick.stop();
        EXPECT_EQ(panes_written(), panes(1, filed));
        EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::refused_rows_file));
        EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::waiting_rows_file));
    }
}

// The mirror ends while the server hangs with a row under way: the end does not wait for the
// server (it is over long before the hang), the rows not written stay in the waiting-rows file, and
// the next start writes each once.
TEST_P(sql_mirror_outage_test, the_end_beside_a_hung_server_is_bounded_and_keeps_the_rows)
{
    connect_mirror();
    // The first pane is written while the server still answers. This shows a working mirror before
    // the hang and leaves a row the later start must not repeat.
    hand_over(1);
    settle(*mirror);
    ASSERT_EQ(panes_written(), panes(1, 1));

    // The hang is three times the read and write time-out, so an end that waited for the server
    // would clearly outlast the bound tested below.
    constexpr int64_t hang_ms = 3000 * sql_mirror::read_write_timeout_seconds;
    ASSERT_TRUE(mariadb_server::shared().hang());
    std::atomic<bool> resumed = false;
    // The server has to be resumed from another thread, because this one may be held up in the
    // mirror's end. The flag then tells which of the two came first.
    std::thread resumer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(hang_ms));
        mariadb_server::shared().resume();
        resumed = true;
    });
    for (int pane = 2; pane <= 4; ++pane)
        hand_over(pane);
    // Half a second lets the writer take up the first of the three rows, so the mirror ends with a
    // statement under way and not with an idle writer.
    QTest::qWait(500);
    EXPECT_TRUE(mirror->busy()) << "the writer has a row under way";
    QElapsedTimer clock;
    clock.start();
    mirror.reset();
    const qint64 end_ms = clock.elapsed();
    std::cout << "the end took " << end_ms << " ms beside a hang of " << hang_ms << " ms" << std::endl;
    EXPECT_FALSE(resumed) << "the end returned while the server still hung";
    // The three are the panes 2 to 4. The row whose statement was under way is kept too, as its
    // outcome is not known.
    EXPECT_EQ(read_sql_rows(folders.product_folder() + sql_mirror::waiting_rows_file).size(), 3u);
    mirror.emplace();
    // The join waits until the server has been resumed, so the new mirror connects to a server
    // that answers.
    resumer.join();

    mirror->read_settings();
    mirror->initiate_sql_connection();
    settle(*mirror);
    // The statement under way at the end may or may not have reached the table. In both cases pane
    // 2 has to be there once, which a comparison with exactly 1 to 4 checks.
    EXPECT_EQ(panes_written(), panes(1, 4));
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::waiting_rows_file));
}

// The server hangs while an analysis method's save waits for a lock on its table: the entry ends
// once the server has not answered for answer_wait_ms (a driver that bounds its statements may end
// it sooner) with one message, the window's loop going on meanwhile. Once the server answers and
// the lock is gone, nothing of that save is in the table, and the next save writes its row.
TEST_P(sql_mirror_outage_test, an_analysis_method_save_beside_a_hung_server_ends_and_writes_nothing)
{
    coating_line line;
    lay_out_two_heads(folders, line);
    create_method_table(2);
    const QString table = QStringLiteral("glass_a_analysis_method");
    // The mirror is configured but never connected here. Saving a method needs its settings only.
    configure(*mirror, QStringLiteral("glass_a"));
    // Read, never written: the save's statements wait for it after the columns were read.
    ASSERT_TRUE(db.exec(QStringLiteral("lock tables glass_a_analysis_method read"))) << db.last_error().toStdString();
    // Once the description is asked, the save's statements wait for the lock; then the server hangs.
    bool asked = false;
    bool hung = false;
    int turns = 0;
    QTimer poll;
    poll.setInterval(10);
    // The save below does not return until it has ended, but it keeps the event loop running, so
    // this timer can follow it from inside. An entry in the dialogs' log means that the
    // description has been asked.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        ++turns;
        if (asked || scripted_dialogs().log.empty())
            return;
        asked = true;
        // The second in between gives the save's statements time to reach the locked table before
        // the server stops answering.
        QTimer::singleShot(1000, [&] { hung = mariadb_server::shared().hang(); });
    });
    poll.start();
    scripted_dialogs().queue_text(QStringLiteral("given up"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(analysis_methods::save_analytical_method_to_sql(*mirror, line, 2));
    const qint64 save_ms = clock.elapsed();
    poll.stop();
    // Without the hang, the false returned above could have another cause, so this premise is
    // asserted before the result is judged.
    ASSERT_TRUE(hung) << "the server hung while the save waited";
    ASSERT_TRUE(mariadb_server::shared().resume());
    std::cout << "the save ended after " << save_ms << " ms; loop turns meanwhile " << turns << std::endl;
    EXPECT_LT(save_ms, sql_mirror::answer_wait_ms + 5000);
    // At 10 ms a turn, about save_ms / 10 turns are possible, and a tenth of that is asked for: a
    // save of 20000 ms needs more than 200 turns.
    EXPECT_GT(turns, save_ms / 100) << "the loop went on";
    const QStringList said = messages();
    ASSERT_EQ(said.size(), 1) << said.join(u'\n').toStdString();
    if (QLatin1String(GetParam()) == QLatin1String("odbc")) {
        // The driver does not bound its statements: the entry gives the server up.
        QString error;
        const std::optional<sql_connection_settings> settings = mirror->connection_settings(error);
        ASSERT_TRUE(settings);
        EXPECT_EQ(said[0], QStringLiteral("Saving analysis method 2 to the SQL table glass_a_analysis_method stopped: "
                                          "the SQL server ") +
                               sql_server_name(*settings) +
                               QStringLiteral(" has not answered for 20 s. Nothing was changed."));
        // The server's name is shown to the user, so it must not carry the password part of a
        // connection string.
        EXPECT_FALSE(sql_server_name(*settings).contains(QStringLiteral("PWD"), Qt::CaseInsensitive));
    } else {
        // MariaDB's own driver may end the statement before the entry gives the server up. Which
        // comes first depends on timing, so either message is accepted.
        EXPECT_TRUE(said[0].contains(QStringLiteral("has not answered")) ||
                    said[0].startsWith(QStringLiteral("The analysis method could not be saved")))
            << said[0].toStdString();
    }

    ASSERT_TRUE(db.exec(QStringLiteral("unlock tables"))) << db.last_error().toStdString();
    // The writer given up ends its statements once the server answers, committing nothing.
    QTest::qWait(2000);
    // The lock is gone and the server answers, so a late commit of the save that was given up
    // would show here as a row.
    EXPECT_EQ(count(table), 0);
    scripted_dialogs().clear();
    scripted_dialogs().queue_text(QStringLiteral("after the hang"));
    ASSERT_TRUE(analysis_methods::save_analytical_method_to_sql(*mirror, line, 2))
        << messages().join(u'\n').toStdString();
    // The pause gives a late statement of the first save another chance to appear. The single
    // description read below then shows that only the second save wrote.
    QTest::qWait(1000);
    EXPECT_EQ(rows(QStringLiteral("select description from glass_a_analysis_method")),
              (QList<QVariantList>{{QStringLiteral("after the hang")}}));
}

// SQLite is left out because these tests need a server that can hang. The tests of the base
// fixture are not repeated by this line; they have their own instantiation.
INSTANTIATE_TEST_SUITE_P(backends, sql_mirror_outage_test, testing::Values("mariadb", "odbc"));

TEST_P(sql_mirror_test, waiting_rows_outlive_the_mirror_and_a_product_switch_and_are_written_once)
{
    create_results_table(QStringLiteral("glass_a"));
    store.add_parameter(QStringLiteral("Rs"));
    {
        sql_mirror settings;
        configure(settings, QStringLiteral("glass_a"));
        settings.write_settings();
    }
    {
        // The server cannot be reached: the rows wait.
        sql_mirror mirror;
        mirror.read_settings();
        // The unreachable string replaces the one in memory only. The settings file keeps the
        // reachable one, which the later mirror reads.
        mirror.connection_string = unreachable_connection_string();
        mirror.initiate_sql_connection();
        settle(mirror);
        ASSERT_TRUE(mirror.connection_lost());
        for (const char* pane : {"1", "2", "3"})
            mirror_result(mirror, result_lines({"Rs", "0.1"}, "VN1", pane));
        ASSERT_EQ(mirror.rows_waiting(), 3u);
        // The first row got in before the program ended: the next connect finds it there.
        mirror.shutdown_sql_connection();
    }
    // The inserted row has the time, head, pane and positions of the first waiting row, with
    // -100000 for the empty y, but no "Rs". It is found by these key columns alone, so the connect
    // adds just panes 2 and 3 and the table ends with three rows.
    ASSERT_TRUE(db.exec(QStringLiteral("insert into glass_a (Time, VN, Pane_index, Position_x, Position_y, Position_z) "
                                       "values (?, 'VN1', '1', 10, -100000, -3)"),
                        {result_moment}));

    // Another product's connect leaves them; the product's own writes them, each once.
    sql_mirror mirror;
    product = QStringLiteral("glass_b");
    QDir().mkpath(folders.base() + QStringLiteral("database/products/glass_b"));
    mirror.read_settings();
    mirror.initiate_sql_connection();
    settle(mirror);
    // The waiting rows lie in the folder of their product, so a connect for "glass_b" neither
    // counts nor writes those of "glass_a".
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    product = QStringLiteral("glass_a");
    mirror.read_settings();
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connected());
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    const auto written = rows(QStringLiteral("select Pane_index from glass_a order by ID"));
    ASSERT_EQ(written.size(), 3);
    EXPECT_EQ(written[1][0].toString(), QStringLiteral("2"));
    EXPECT_EQ(written[2][0].toString(), QStringLiteral("3"));
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::waiting_rows_file));
}

TEST_P(sql_mirror_test, customized_mode_opens_only_the_connection)
{
    const manual_ticks ticks;
    sql_mirror mirror;
    configure(mirror, QString());
    mirror.customized = true;
    mirror.initiate_sql_connection();
    settle(mirror);
    // The two questions differ in this mode: connected() stays false because no results table is
    // open, while connection_open() tells that rows can be sent.
    EXPECT_FALSE(mirror.connected());
    EXPECT_TRUE(mirror.connection_open());
    EXPECT_EQ(mirror.table_label(), QStringLiteral("Customized SQL export"));
    // A shutdown closes the results mirror but leaves the connection of the customized mode open,
    // and the rows handed over next rely on it.
    mirror.shutdown_sql_connection();
    EXPECT_TRUE(mirror.connection_open());

    // A historian row while History is missing waits; with the table there, it is written at the
    // next attempt.
    const sql_row tag{QStringLiteral("History"),
                      {{QStringLiteral("DateTime"), QStringLiteral("x")}, {QStringLiteral("TagName"), QStringLiteral("t")}},
                      {{QStringLiteral("DateTime"), QStringLiteral("x")}, {QStringLiteral("TagName"), QStringLiteral("t")}},
                      false,
                      QStringLiteral("the historian tag t")};
    mirror.write_row(tag);
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 1u);
    EXPECT_FALSE(QFile::exists(folders.product_folder() + sql_mirror::refused_rows_file));
    create_history_table();
    ticks.source().now += sql_mirror::retry_interval_ms;
    mirror.retry_if_due();
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 0u);
    EXPECT_EQ(count(QStringLiteral("History")), 1);
}

// One History table is followed through the whole test, so each count builds on the one before. An
// export of the result used here gives four rows.
TEST_P(sql_mirror_test, historian_rows_with_counter_base_name_and_bound_values)
{
    create_history_table();
    sql_mirror mirror;
    configure(mirror, QString());
    mirror.customized = true;
    mirror.initiate_sql_connection();
    settle(mirror);
    ASSERT_TRUE(mirror.connection_open());
    store.add_parameter(QStringLiteral("Tl"));
    store.add_parameter(QStringLiteral("Rs"));
    sprachen items;
    items.new_word(QStringLiteral("Tl"));
    // The text at index 1 becomes the end of the tag's name. "Rs" is given none, and although the
    // file has its value, no tag for it is among the rows expected below.
    items.meine_liste.back()[1] = QStringLiteral("TL");
    items.new_word(QStringLiteral("Rs"));
    customer_historian historian;
    int32_t counter = 0;
    // A product name with "postbake" in it, in capitals or not, gives one base name; "glass_a"
    // gets the other, which the tags below begin with.
    EXPECT_EQ(customer_historian::basename_for(QStringLiteral("PostBake2")), QStringLiteral("SE_POS93"));
    EXPECT_EQ(customer_historian::basename_for(QStringLiteral("line_POSTBAKE")), QStringLiteral("SE_POS93"));
    const QString basename = customer_historian::basename_for(product);
    const auto export_result = [&](const QStringList& lines) {
        result_file_content content;
        const poi_tovra_result& record = file(lines, content);
        // The counter is taken only for a head whose results are exported: "vn5" and "VN5" get
        // one, "VN1" gets none, and then nothing is written and no number is used up.
        const std::optional<int32_t> taken = historian.take_counter(record.vn);
        if (taken)
            customer_historian::customer_defined_SQL_export(mirror, items, basename, default_sql_time_format,
                                                            content.lines, store, record, counter = *taken, false);
        settle(mirror);
    };
    const QStringList vn5 = result_lines({"Tl", "0.897", "Rs", "0.1", "Other", "7"}, "vn5", "12", "1500");
    export_result(vn5);
    const auto written = rows(QStringLiteral("select DateTime, TagName, Value, wwVersion from History order by ID"));
    ASSERT_EQ(written.size(), 4);
    // The time is 15:05:09 on 12 April 2011, written with the month first and a twelve-hour clock.
    const QString time = QStringLiteral("04/12/2011 03:05:09 PM");
    const QStringList expected_tags = {"SE_POS91_01_TL", "SE_POS91_01_Fitq", "SE_POS91_01_Plate_Number",
                                       "SE_POS91_01_POS"};
    // The values are the parameter, the quality number, the pane index read as a number and the y
    // position, in the order of the tags above.
    const double expected_values[] = {0.897, 0.93, 12, 1500};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(written[i][0].toString(), time);
        EXPECT_EQ(written[i][1].toString(), expected_tags[i]);
        EXPECT_EQ(written[i][2].toDouble(), expected_values[i]);
        EXPECT_EQ(written[i][3].toString(), QStringLiteral("RealTime"));
    }
    // Another head writes nothing and leaves the counter; the 15th export is 15, the 16th 01 again.
    export_result(result_lines({"Tl", "0.5"}, "VN1", "12"));
    EXPECT_EQ(count(QStringLiteral("History")), 4);
    // Fifteen more exports make sixteen. The counter runs from 1 to 15 and then starts at 1 again,
    // so the tag at index 14 ends its number at 15 and the one at index 15 is back at 01.
    for (int i = 2; i <= 16; ++i)
        export_result(vn5);
    const auto tags = rows(QStringLiteral("select TagName from History where TagName like '%_TL' order by ID"));
    ASSERT_EQ(tags.size(), 16);
    EXPECT_EQ(tags[14][0].toString(), QStringLiteral("SE_POS91_15_TL"));
    EXPECT_EQ(tags[15][0].toString(), QStringLiteral("SE_POS91_01_TL"));

    // Exported again after a kill with its counter: only the tag that is missing is written.
    ASSERT_TRUE(db.exec(QStringLiteral("delete from History where TagName = 'SE_POS91_01_Fitq'")));
    {
        result_file_content content;
        const poi_tovra_result& record = file(vn5, content);
        customer_historian::customer_defined_SQL_export(mirror, items, basename, default_sql_time_format, content.lines,
                                                        store, record, counter, true);
        settle(mirror);
    }
    EXPECT_EQ(count(QStringLiteral("History")), 16 * 4 - 1);
    EXPECT_EQ(rows(QStringLiteral("select ID from History where TagName = 'SE_POS91_01_Fitq'")).size(), 1);

    // A value line that is no number skips its row, named on the board.
    message_board->clear();
    export_result(result_lines({"Tl", "0.7"}, "VN5", "pane 3", "1500"));
    // The pane "pane 3" is no number, so the plate number's row is left out and the other three
    // are written: 63 + 3 = 66.
    EXPECT_EQ(count(QStringLiteral("History")), 16 * 4 + 2);
    ASSERT_EQ(board_lines().size(), 1);
    EXPECT_TRUE(board_lines()[0].contains(QStringLiteral("\"pane 3\""))) << board_lines()[0].toStdString();

    // The test button writes its proposed row; a statement typed into the box is never run.
    scripted_dialogs().queue_text(QStringLiteral("DROP TABLE History"));
    customer_historian::test_statement(mirror, default_sql_time_format);
    settle(mirror);
    // An unchanged count shows two things at once: the table still exists, and the typed text led
    // to no row.
    EXPECT_EQ(count(QStringLiteral("History")), 16 * 4 + 2);
    scripted_dialogs().queue_cancel();
    customer_historian::test_statement(mirror, default_sql_time_format);
    settle(mirror);
    const auto demo = rows(QStringLiteral("select Value, wwVersion from History where TagName = 'tag_demo'"));
    ASSERT_EQ(demo.size(), 1);
    EXPECT_EQ(demo[0][0].toDouble(), 3.456);
    const auto& proposal = scripted_dialogs().log.back();
    EXPECT_EQ(proposal.caption, QStringLiteral("SQL export test"));
}

// A method is one row, found by its number, with the files of all heads in its blob columns. The
// test saves, replaces and loads such rows, then does the same with a table that has columns for
// one head only.
TEST_P(sql_mirror_test, analysis_methods_in_the_sql_table)
{
    coating_line line;
    lay_out_two_heads(folders, line);
    ASSERT_EQ(line.heads().size(), 2u);
    create_method_table(2);
    const auto head_file = [&](const char* head, const char* name) {
        // The lambda has the name of the function it calls, so the leading "::" is needed to reach
        // the function.
        return ::head_file(folders, QLatin1String(head), name);
    };

    sql_mirror mirror;
    configure(mirror, QStringLiteral("glass_a"));
    scripted_dialogs().queue_text(QStringLiteral("first"));
    ASSERT_TRUE(analysis_methods::save_analytical_method_to_sql(mirror, line, 3)) << messages().join(u'\n').toStdString();
    // The file changes between two saves under the same number. The count of 1 and the content
    // read back later show that the second save replaced the row and did not add one.
    folders.write_bytes(head_file("VN1", "zuna.mvd"), "changed");
    scripted_dialogs().queue_text(QStringLiteral("second"));
    ASSERT_TRUE(analysis_methods::save_analytical_method_to_sql(mirror, line, 3));
    EXPECT_EQ(count(QStringLiteral("glass_a_analysis_method")), 1);
    scripted_dialogs().queue_text(QStringLiteral("other"));
    ASSERT_TRUE(analysis_methods::save_analytical_method_to_sql(mirror, line, 4));
    EXPECT_EQ(count(QStringLiteral("glass_a_analysis_method")), 2);

    // With the files gone, whatever is found after the load must have come from the table.
    for (const char* head : {"VN1", "VN5"})
        for (const char* name : analysis_methods::method_files)
            QFile::remove(head_file(head, name));
    scripted_dialogs().clear();
    ASSERT_TRUE(analysis_methods::load_analytical_method_from_sql(mirror, line, 3));
    // The message appears once for each of the two heads, with the description of the second save.
    EXPECT_EQ(messages(), (QStringList{"Method loaded:\n\rsecond", "Method loaded:\n\rsecond"}));
    QFile zuna(head_file("VN1", "zuna.mvd"));
    ASSERT_TRUE(zuna.open(QIODevice::ReadOnly));
    EXPECT_EQ(zuna.readAll(), QByteArray("changed"));
    QFile fit(head_file("VN5", "fit_parameters.fps"));
    ASSERT_TRUE(fit.open(QIODevice::ReadOnly));
    // "VN5" is the second head, so this content went through the columns that begin with "VN2_",
    // zero byte included.
    EXPECT_EQ(fit.readAll(), method_bytes(QStringLiteral("VN5"), "fit_parameters.fps"));
    // The file was absent at the save. The load must leave it absent and not create an empty one.
    EXPECT_FALSE(QFile::exists(head_file("VN5", "first_position.fps")));

    scripted_dialogs().clear();
    EXPECT_FALSE(analysis_methods::load_analytical_method_from_sql(mirror, line, 9));
    EXPECT_EQ(messages(), QStringList{"Error: No database record found."});

    // A table without the second head's columns: that head is refused, the first still served.
    ASSERT_TRUE(db.exec(QStringLiteral("drop table glass_a_analysis_method")));
    create_method_table(1);
    scripted_dialogs().clear();
    // The button answers the message about the refused head and the text answers the question for
    // the description, so both answers have to be queued before the save.
    scripted_dialogs().queue_button(dialog_answer::ok);
    scripted_dialogs().queue_text(QStringLiteral("one head"));
    ASSERT_TRUE(analysis_methods::save_analytical_method_to_sql(mirror, line, 1));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("VN5"))) << messages()[0].toStdString();
    const auto saved = rows(QStringLiteral("select description from glass_a_analysis_method"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0][0].toString(), QStringLiteral("one head"));
}

INSTANTIATE_TEST_SUITE_P(backends, sql_mirror_test, testing::Values("mariadb", "sqlite", "odbc"));

TEST(sql_mirror_rows, each_row_of_the_table_finds_its_record_by_its_key_and_its_place_among_the_key)
{
    // Records of 14 December 2026, 20:05:42.300 on: the first two share their second, head and pane.
    const double moment = date_time_value(QDateTime(QDate(2026, 12, 14), QTime(20, 5, 42, 300)));
    poi_tovra_results store;
    const auto add = [&](double seconds, const QString& vn, const QString& pane) {
        store.append_result();
        // The record's time counts in days, so the seconds are divided by 86400. An offset of 0.5
        // moves 42.3 s to 42.8 s, which is still the same whole second.
        store.current_record->time = moment + seconds / 86400.0;
        store.current_record->vn = vn;
        store.current_record->pane_index = pane;
        // The two other positions are left at 0, which matches the 0, 500, 0 in the keys built by
        // hand below.
        store.current_record->position_y = 500;
        return row_key_of(*store.current_record);
    };
    // This record takes the number 0, so the ones that follow are 1 to 4 and a wrong 0 in the
    // result cannot pass for a match.
    add(-3600.0, "VN1", "0");
    const result_row_key first = add(0.0, "VN1", "1");
    add(0.5, "VN1", "1");
    const result_row_key other_head = add(0.0, "VN2", "1");
    const result_row_key later = add(5.0, "VN1", "2");
    // The server keeps whole seconds and gives them back in its own time spec.
    const result_row_key read_back = row_key_of(QDateTime(QDate(2026, 12, 14), QTime(20, 5, 42), Qt::UTC), "VN1",
                                                "1", 0, 500, 0);
    // The keys are equal although one moment has 300 ms and local time and the other whole seconds
    // and UTC. What counts is the date and clock time as read, down to the second.
    EXPECT_EQ(read_back, first);
    const result_row_key unknown = row_key_of(QDateTime(QDate(2026, 12, 14), QTime(20, 5, 43)), "VN9", "1", 0, 500, 0);
    // The first two keys are the same, and so are those of records 1 and 2: the first row gets 1
    // and the second gets 2, by their order. A key without a record gives -1.
    EXPECT_EQ(result_ids_of_rows(store, {first, read_back, other_head, later, unknown}),
              (std::vector<int64_t>{1, 2, 3, 4, -1}));
    EXPECT_TRUE(result_ids_of_rows(store, {}).empty());
}

TEST_F(product_folders_test, analysis_method_folders_round_trip)
{
    coating_line line;
    lay_out_two_heads(folders, line);
    const auto head_file = [&](const QString& head, const char* name) { return ::head_file(folders, head, name); };
    analysis_methods::save_analytical_method_to_folder(line, 3);
    EXPECT_TRUE(QFile::exists(folders.product_folder() + "analysis_methods/3/VN1/first_position.fps"));
    EXPECT_FALSE(QFile::exists(folders.product_folder() + "analysis_methods/3/VN5/first_position.fps"));

    // The files are overwritten, even the one "VN5" did not have at the save. What the load brings
    // back can then be told from what it leaves alone.
    for (const QString head : {"VN1", "VN5"})
        for (const char* name : analysis_methods::method_files)
            folders.write_bytes(head_file(head, name), "other");
    EXPECT_TRUE(analysis_methods::load_analytical_method_from_folder(line, 3));
    EXPECT_EQ(messages(), QStringList());
    for (const QString head : {"VN1", "VN5"})
        for (const char* name : analysis_methods::method_files) {
            QFile file(head_file(head, name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            // The one file that was missing at the save keeps the content "other": the load
            // neither deletes nor empties a file the saved method does not have.
            const bool kept = head == QLatin1String("VN5") && QLatin1String(name) == QLatin1String("first_position.fps");
            EXPECT_EQ(file.readAll(), kept ? QByteArray("other") : method_bytes(head, name)) << name;
        }

    // A method without a head's "zuna.mvd": warned, the head's other files still loaded.
    QFile::remove(folders.product_folder() + "analysis_methods/3/VN5/zuna.mvd");
    // The mark "other" is set again so that the check below proves this second load wrote the
    // file, and not the first one.
    folders.write_bytes(head_file("VN5", "fit_parameters.fps"), "other");
    // The load still counts as done although one file is missing; the user learns of it by the
    // warning. Only a method with no folder at all, such as number 8 below, gives false.
    EXPECT_TRUE(analysis_methods::load_analytical_method_from_folder(line, 3));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Warning!\n\r")));
    EXPECT_TRUE(messages()[0].endsWith(QStringLiteral("/analysis_methods/3/VN5\\zuna.mvd has not been found. Method "
                                                      "loading failed!")))
        << messages()[0].toStdString();
    QFile fit(head_file("VN5", "fit_parameters.fps"));
    ASSERT_TRUE(fit.open(QIODevice::ReadOnly));
    EXPECT_EQ(fit.readAll(), method_bytes(QStringLiteral("VN5"), "fit_parameters.fps"));
    EXPECT_FALSE(analysis_methods::load_analytical_method_from_folder(line, 8));
}

TEST_F(product_folders_test, a_sql_server_that_does_not_answer_is_named_on_the_board)
{
    sql_mirror mirror;
    // Port 1 of the loopback: nobody listens there.
    mirror.connection_string = QStringLiteral("Provider=SQLNCLI.1;Data Source=127.0.0.1,1;User ID=sa;Password=pw");
    mirror.default_database = QStringLiteral("Runtime");
    mirror.table_name = QStringLiteral("glass_a");
    QElapsedTimer clock;
    clock.start();
    mirror.initiate_sql_connection();
    settle(mirror);
    // The bound keeps a driver with a long log-in time-out from passing unnoticed.
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_TRUE(mirror.connection_lost()) << "tried again as a lost connection is";
    ASSERT_EQ(board_lines().size(), 1);
    EXPECT_TRUE(board_lines()[0].startsWith(QStringLiteral("SQL connection failed - ")));
    EXPECT_TRUE(board_lines()[0].endsWith(QStringLiteral("the connection is tried again every 30 s.")));
    // The fixed words at both ends of the line are shorter than this, so the length shows that a
    // reason stands between them.
    EXPECT_GT(board_lines()[0].size(), 100) << "the driver's own error follows";

    // In customized export mode the historian's rows wait for it as well.
    mirror.customized = true;
    mirror.initiate_sql_connection();
    settle(mirror);
    // The second connect has failed as well and put its line on the board. After the clearing, the
    // empty board below shows that a row which merely waits is not reported.
    message_board->clear();
    mirror.write_row({QStringLiteral("History"), {{QStringLiteral("TagName"), QStringLiteral("x")}}, {}, false,
                      QStringLiteral("the historian tag x")});
    settle(mirror);
    EXPECT_EQ(mirror.rows_waiting(), 1u);
    EXPECT_EQ(board_lines(), QStringList());
}

TEST_F(product_folders_test, creation_scripts_of_both_tables)
{
    statistics_test specifications;
    specifications.set_new_length(2);
    specifications.target_checks[0].target_name = QStringLiteral("Max range");
    specifications.target_checks[1].target_name = QStringLiteral("Rs_avg");
    const QString checks = sql_statistics_checks_script(QStringLiteral("Line 1"), specifications);
    EXPECT_EQ(checks, QStringLiteral("USE [TOVRA]\nGO\nSET ANSI_NULLS ON\nGO\nSET QUOTED_IDENTIFIER ON\nGO\n"
                                     "CREATE TABLE [dbo].[Line 1_stats_checks](\n"
                                     "[ID] [int] IDENTITY(1,1) NOT NULL,\n"
                                     "[Time] [datetime] NULL,\n"
                                     "\t[Pane_index] [nvarchar](50) NULL,\n"
                                     "\t[Specification] [nvarchar](50) NULL,\n"
                                     "[Max_range] [float] NULL,\n"
                                     "[Rs_avg] [float] NULL,\n"
                                     " CONSTRAINT [PK_Result_Line 1_stats_checks] PRIMARY KEY CLUSTERED\n"
                                     "(\n"
                                     "\t[ID] ASC\n"
                                     ")WITH (PAD_INDEX  = OFF, STATISTICS_NORECOMPUTE  = OFF, IGNORE_DUP_KEY = OFF, "
                                     "ALLOW_ROW_LOCKS  = ON, ALLOW_PAGE_LOCKS  = ON) ON [PRIMARY]\n"
                                     ") ON [PRIMARY]\n"
                                     "GO"));
    poi_tovra_results results;
    results.add_parameter(QStringLiteral("Rs"));
    ASSERT_TRUE(save_sql_scripts(checks, results.sql_table_script(product)));
    QFile checks_file(folders.product_folder() + "sql_script_product_stats_checks.sql");
    ASSERT_TRUE(checks_file.open(QIODevice::ReadOnly));
    QByteArray expected = checks.toUtf8();
    // The script is built with plain line feeds, while the file has a carriage return before each
    // of them and one more line end after the last line.
    expected.replace("\n", "\r\n");
    EXPECT_EQ(checks_file.readAll(), expected + "\r\n");
    EXPECT_EQ(temporary_base_folder::read_lines(folders.product_folder() + "sql_script_product.sql"),
              results.sql_table_script(product).split(u'\n'));
}

}  // namespace
