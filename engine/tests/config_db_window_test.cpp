/*
 * Runs the configuration database window against a live MariaDB server and against a copy of a
 * SQLite demo file. The fixture makes a fresh database and a new window for each of its tests. The
 * tests then connect, save samples and positions, and read results back through the window's
 * active connection, its page sources and its logbook. The window holds a MySQL and an ODBC
 * connection, and opening one through its connect methods closes the other. The return codes
 * matter throughout: a positive index is success, 0 means no connection or nothing found, and -1
 * is a refused write.
 */
#include "engine/config_db_window.h"
#include "foundation/sql_connection_string.h"
#include "test_support/mariadb_server.h"
#include "test_support/scripted_user_dialogs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// GoogleTest builds a new fixture object for each test, so the window starts unconnected with one
// logbook line, while the server process behind mariadb_server::shared() is common to the tests.
class config_db_window_test : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can rely on a running
    // server and a filled profile.
    void SetUp() override
    {
        mariadb_server& server = mariadb_server::shared();
        ASSERT_TRUE(server.running()) << server.failure().toStdString();
        profile = server.fresh_database(QStringLiteral("configurations"));
        // The MariaDB client reaches "localhost" through the profile's socket. The name also
        // appears in the logbook lines the tests compare.
        profile.host = QStringLiteral("localhost");
    }
    // Returns -1 when the query yields no value, which keeps a failure apart from an empty table's
    // 0. The active connection is dereferenced unchecked, so one must be open. The table name goes
    // into the statement unquoted.
    int count(const QString& table)
    {
        return window.active_connection()
            ->select_value(QStringLiteral("select count(*) from ") + table)
            .value_or(-1)
            .toInt();
    }
    // The MariaDB ODBC driver over the fixture's socket, with double-quoted names as SQL Server has them.
    bool open_odbc_side()
    {
        // The session mode belongs to the one connection, so it is set after the open; a failure
        // at any step skips the rest. This bypasses ado_connect and leaves the MySQL connection
        // alone, so callers close that one first.
        QString error;
        const auto odbc = settings_from_connection_string(odbc_text(), profile.database, error);
        return odbc && window.Ado_Connection.open(*odbc)
               && window.Ado_Connection.exec(QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES'"));
    }
    // The database is not part of the text: it is handed over separately, both to the parser and
    // to ado_connect.
    QString odbc_text() const
    {
        return QStringLiteral("Provider=MSDASQL;DRIVER={MariaDB Unicode};SOCKET=%1;UID=root").arg(profile.socket);
    }
    // Tests that need a failing connection change a copy, so that the original still serves to
    // reconnect.
    sql_connection_settings profile;
    Tconfig_db_window window;
};

TEST_F(config_db_window_test, connecting_twice_creates_the_tables_once_and_keeps_the_rows)
{
    ASSERT_TRUE(window.mysql_connect(profile)) << window.last_error().toStdString();
    // The result is the index of the position, 1 for the first one in a fresh database.
    EXPECT_EQ(window.save_sample_and_position(QStringLiteral("pane 1"), QStringLiteral("float glass"), 1.5f, 2, 0), 1);
    // Connecting again to a filled database would lose the row if the tables were dropped and
    // recreated, and the counts below would be 0.
    ASSERT_TRUE(window.mysql_connect(profile)) << window.last_error().toStdString();
    EXPECT_EQ(count(QStringLiteral("sample")), 1);
    EXPECT_EQ(count(QStringLiteral("sample_position")), 1);
    EXPECT_EQ(window.logbook(), (QStringList{"Not connected yet ...", "Connecting to localhost ...",
                                             "Connected to localhost", "Connecting to localhost ...",
                                             "Connected to localhost"}));
    EXPECT_EQ(MySQL_database_window, &window);
}

TEST_F(config_db_window_test, a_failed_connect_only_writes_its_logbook_line)
{
    // Host and socket both change, because a valid socket left in the profile could still lead to
    // the running server.
    sql_connection_settings nowhere = profile;
    nowhere.host = QStringLiteral("nowhere");
    nowhere.socket = QStringLiteral("/nonexistent/mariadb.sock");
    EXPECT_FALSE(window.mysql_connect(nowhere));
    EXPECT_FALSE(window.ado_connect(QStringLiteral("Provider=MSDASQL;DRIVER={No such driver}"), QStringLiteral("ZUNA_demo")));
    EXPECT_EQ(window.logbook(), (QStringList{"Not connected yet ...", "Connecting to nowhere ...",
                                             "No connection to SQL server", "Connecting to Microsoft SQL server ...",
                                             "Could not connect to Microsoft SQL server"}));
    // A profile's editors: the server as typed, with a port after ":".
    window.server2_editor->setText(QStringLiteral("nowhere.invalid:3307"));
    window.user2_editor->setText(QStringLiteral("root"));
    // The settings come from the editors here. The .invalid domain is reserved never to resolve,
    // so the attempt cannot reach a server by accident.
    EXPECT_FALSE(window.mysql_connect_2());
    // The logbook is cumulative: the opening line and two lines for each of the two failures above
    // make five, so mid(5) leaves what this attempt added.
    EXPECT_EQ(window.logbook().mid(5), (QStringList{"Connecting to nowhere.invalid:3307 ...", "No connection to SQL server"}));
    // With no connection open nothing is sent and nothing found.
    EXPECT_EQ(window.active_connection(), nullptr);
    // 0 stands for "not found" here; no error is raised for the missing connection.
    EXPECT_EQ(window.sample_index(QStringLiteral("pane 1")), 0);
    EXPECT_EQ(window.save_sample_and_position(QStringLiteral("pane 1"), QString(), 0, 0, 0), 0);
}

TEST_F(config_db_window_test, connecting_to_one_server_closes_the_other)
{
    ASSERT_TRUE(window.mysql_connect(profile)) << window.last_error().toStdString();
    // The ODBC connection opens, but a MariaDB server refuses the SQL Server batches: the
    // failure comes after the connection was opened, and the MySQL connection is closed.
    EXPECT_FALSE(window.ado_connect(odbc_text(), profile.database));
    EXPECT_FALSE(window.MySQL_Connection.is_open());
    EXPECT_TRUE(window.Ado_Connection.is_open());
    EXPECT_EQ(window.logbook().last(), QStringLiteral("Could not connect to Microsoft SQL server"));
    EXPECT_FALSE(window.last_error().isEmpty());
    // The batches went through the configuration query, which has its own statement back.
    EXPECT_EQ(window.ADO_zuna_query.statement(), QStringLiteral("select * from \"zuna\""));
    ASSERT_TRUE(window.mysql_connect(profile));
    EXPECT_FALSE(window.Ado_Connection.is_open());
    EXPECT_EQ(window.active_connection(), &window.MySQL_Connection);
    // A profile that fails leaves no rows of the connection before on the pages.
    ASSERT_TRUE(window.generate_new_record());
    // The single row is what gives the row count of 0 after the failed connect its meaning.
    ASSERT_EQ(window.DataSource_zuna.rowCount(), 1);
    sql_connection_settings nowhere = profile;
    // The host stays "localhost", so the socket path alone makes this attempt fail.
    nowhere.socket = QStringLiteral("/nonexistent/mariadb.sock");
    EXPECT_FALSE(window.mysql_connect(nowhere));
    EXPECT_FALSE(window.SQL_zuna_query.is_open());
    EXPECT_EQ(window.DataSource_zuna.rowCount(), 0);
}

// Positions match exactly, also for coordinates that a single-precision column cannot hold as
// typed; a coordinate one step away is a new position. Runs the MySQL statements and, through
// ODBC, the SQL Server ones.
TEST_F(config_db_window_test, saving_twice_at_one_position_finds_sample_and_position)
{
    ASSERT_TRUE(window.mysql_connect(profile)) << window.last_error().toStdString();
    // Both passes write to the same database, so the counts after the loop add up over them.
    for (const bool odbc : {false, true}) {
        SCOPED_TRACE(odbc ? "SQL Server statements over ODBC" : "MySQL statements");
        if (odbc) {
            // Closed by hand because open_odbc_side() does not do it, and active_connection() must
            // return the ODBC side for the calls below to use the SQL Server statements.
            window.MySQL_Connection.close();
            ASSERT_TRUE(open_odbc_side()) << window.Ado_Connection.last_error().toStdString();
            ASSERT_EQ(window.active_connection(), &window.Ado_Connection);
        }
        // Different names keep the second pass from finding the rows of the first. The single and
        // double quotes in them would break a statement that did not escape its text.
        const QString name = odbc ? QStringLiteral("Probe 'B' \"2\"") : QStringLiteral("Probe 'A'");
        const float x = 0.1f, y = 12.345678f, z = -3.3f;
        const int32_t first = window.save_sample_and_position(name, QStringLiteral("coated"), x, y, z);
        ASSERT_GT(first, 0) << window.last_error().toStdString();
        EXPECT_EQ(window.save_sample_and_position(name, QStringLiteral("coated"), x, y, z), first);
        EXPECT_TRUE(window.sample_position_exists(name, x, y, z));
        EXPECT_EQ(window.sample_position_index(name, x, y, z), first);
        // Between 8 and 16 neighbouring floats are 2^-20 apart, about 0.00000095, so a comparison
        // with a coarser tolerance would take this for the same position.
        const float next_y = std::nextafter(y, 100.0f);
        const int32_t other = window.save_sample_and_position(name, QString(), x, next_y, z);
        EXPECT_GT(other, first);
        EXPECT_TRUE(window.sample_exists(name));
        // "probe" is the beginning of both names apart from case, so a prefix search would find it
        // wrongly.
        EXPECT_FALSE(window.sample_exists(QStringLiteral("probe")));
        EXPECT_EQ(window.sample_position_index(QStringLiteral("Probe"), x, y, z), 0);
    }
    // Two names give two samples, and two y values for each name give four positions. The counts
    // are read through the ODBC connection, the one open at this point.
    EXPECT_EQ(count(QStringLiteral("sample")), 2);
    EXPECT_EQ(count(QStringLiteral("sample_position")), 4);
}



// Every page source follows the connected server; a connect closes the other server's connection.
TEST_F(config_db_window_test, the_page_sources_follow_the_connected_server)
{
    ASSERT_TRUE(window.mysql_connect(profile)) << window.last_error().toStdString();
    // Each source is paired with its MySQL query first and its ODBC query second; the loops below
    // compare against one side or the other.
    const std::vector<std::pair<sql_dataset_model*, std::pair<sql_dataset*, sql_dataset*>>> sources{
        {&window.DataSource_zuna, {&window.SQL_zuna_query, &window.ADO_zuna_query}},
        {&window.DataSource_material, {&window.SQL_material_query, &window.ado_material_query}},
        {&window.DataSource_sample, {&window.SQL_sample_query, &window.ADO_sample_query}},
        {&window.DataSource_sample_position, {&window.SQL_sample_position_query, &window.ADO_sample_position_query}},
        {&window.DataSource_sample_state, {&window.SQL_sample_state_query, &window.ADO_sample_state_query}},
        {&window.DataSource_spectrum, {&window.SQL_spectrum_query, &window.ADO_spectrum_Query}},
    };
    for (const auto& [source, queries] : sources) {
        EXPECT_EQ(source->dataset(), queries.first);
        EXPECT_TRUE(queries.first->is_open());
        EXPECT_FALSE(queries.first->read_only());
    }
    EXPECT_EQ(window.pages->currentWidget(), window.configuration_page);
    EXPECT_EQ(window.SQL_zuna_query.statement(), QStringLiteral("Select * from zuna"));

    window.MySQL_Connection.close();
    ASSERT_TRUE(open_odbc_side());
    // Called directly because ado_connect fails on a MariaDB server, which refuses the SQL Server
    // batches.
    window.set_ado_datasources();
    for (const auto& [source, queries] : sources)
        EXPECT_EQ(source->dataset(), queries.second);
    ASSERT_TRUE(window.mysql_connect(profile));
    EXPECT_FALSE(window.Ado_Connection.is_open());
    for (const auto& [source, queries] : sources)
        EXPECT_EQ(source->dataset(), queries.first);
}

// The shipped demo database: read with the MySQL statements, nothing created, every write refused.
TEST(config_db_demo, the_demo_connection_reads_and_refuses_every_write)
{
    const QString shipped =
        QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/demo/config_db_demo.sqlite"));
    ASSERT_TRUE(QFileInfo::exists(shipped));
    QTemporaryDir folder;
    // The test works on a copy, so even a write that wrongly succeeded would leave the shipped
    // database untouched.
    const QString copy = folder.filePath(QStringLiteral("demo.sqlite"));
    ASSERT_TRUE(QFile::copy(shipped, copy));
    const QByteArray before = [&] {
        QFile file(copy);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    Tconfig_db_window window;
    ASSERT_TRUE(window.demo_connect(copy)) << window.last_error().toStdString();
    EXPECT_EQ(window.logbook(),
              (QStringList{"Not connected yet ...", "Connecting to demo server ...", "Connected to demo server"}));
    EXPECT_EQ(window.DataSource_zuna.dataset(), &window.SQL_zuna_query);
    EXPECT_GE(window.SQL_zuna_query.record_count(), 1);
    EXPECT_GE(window.SQL_material_query.record_count(), 1);
    EXPECT_TRUE(window.material_exists(QStringLiteral("ITO")));
    // The demo connection uses the queries of the MySQL side, so these are the ones that must
    // refuse an append.
    for (sql_dataset* query : {&window.SQL_zuna_query, &window.SQL_sample_query, &window.SQL_sample_position_query,
                               &window.SQL_spectrum_query, &window.SQL_material_query, &window.SQL_sample_state_query}) {
        EXPECT_TRUE(query->read_only());
        EXPECT_FALSE(query->append());
    }
    EXPECT_FALSE(window.generate_new_record());
    EXPECT_FALSE(window.MySQL_Connection.exec(QStringLiteral("delete from zuna")));
    EXPECT_FALSE(window.MySQL_Connection.exec(QStringLiteral("create table extra (idx int)")));
    // -1 rather than 0: a connection is open, but the write was refused.
    EXPECT_EQ(window.save_sample_and_position(QStringLiteral("new"), QString(), 1, 2, 3), -1);
    // A change typed into a record field is refused, said and undone.
    scripted_dialogs().clear();
    const QString stored_name = window.filename_edit->text();
    window.filename_edit->setText(QStringLiteral("changed"));
    // setText() clears the modified flag and does not emit editingFinished, so typing is imitated
    // by setting the flag afterwards and emitting the signal by hand.
    window.filename_edit->setModified(true);
    emit window.filename_edit->editingFinished();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("The query is read-only.")});
    EXPECT_EQ(window.filename_edit->text(), stored_name);
    // Closed before the file is read again, so the comparison sees the file as the connection
    // finally leaves it.
    window.MySQL_Connection.close();
    QFile file(copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);

    // A missing demo file is not created.
    const QString missing = folder.filePath(QStringLiteral("missing.sqlite"));
    // SQLite by default creates a database file that does not exist when it is opened, so a plain
    // open would succeed here and leave an empty file behind.
    EXPECT_FALSE(window.demo_connect(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(window.logbook().last(), QStringLiteral("No connection to demo server"));
}

}  // namespace
