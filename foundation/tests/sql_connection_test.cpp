// The SQL connection layer on an embedded SQLite database and on a real MariaDB server.

#include "foundation/sql_connection.h"
#include "test_support/mariadb_server.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Runs the same statements on either kind of server. The connection must be open on a database
// without a table t. A failed ASSERT leaves only this function, and the calling test goes on.
void values_are_bound_and_transactions_roll_back(sql_connection& db)
{
    ASSERT_TRUE(db.exec(QStringLiteral("create table t (idx integer, name varchar(50), data longblob)")))
        << db.last_error().toStdString();
    // Pasted into the statement, the quote would end the literal and the rest would run as SQL. As
    // a bound value it must come back unchanged.
    const QString awkward = QStringLiteral("O'Neil \"x\"; drop table t; --");
    // The length is given because the data starts with a zero byte, which would otherwise end it
    // at once.
    const QByteArray bytes("\0\1\2\xff", 4);
    ASSERT_TRUE(db.exec(QStringLiteral("insert into t (idx, name, data) values (?, ?, ?)"), {1, awkward, bytes}));
    EXPECT_EQ(db.select_value(QStringLiteral("select name from t where idx = ?"), {1}).value(), awkward);
    EXPECT_EQ(db.select_value(QStringLiteral("select data from t where name = ?"), {awkward}).value().toByteArray(),
              bytes);
    // No matching row gives an empty optional.
    EXPECT_FALSE(db.select_value(QStringLiteral("select name from t where idx = ?"), {2}).has_value());

    ASSERT_TRUE(db.begin_transaction());
    ASSERT_TRUE(db.exec(QStringLiteral("insert into t (idx, name) values (?, ?)"), {2, QStringLiteral("b")}));
    db.rollback();
    // Only the row inserted before the transaction is left.
    EXPECT_EQ(db.select_value(QStringLiteral("select count(*) from t")).value().toInt(), 1);

    EXPECT_FALSE(db.exec(QStringLiteral("insert into missing_table values (?)"), {1}));
    EXPECT_FALSE(db.last_error().isEmpty());
}

}  // namespace

TEST(sql_connection, sqlite_in_memory)
{
    sql_connection db;
    // A statement on a connection never opened fails and does not open it.
    EXPECT_FALSE(db.exec(QStringLiteral("select 1")));
    EXPECT_FALSE(db.is_open());
    sql_connection_settings settings;
    // SQLite keeps such a database in memory only, so the test leaves no file behind.
    settings.database = QStringLiteral(":memory:");
    ASSERT_TRUE(db.open(settings));
    values_are_bound_and_transactions_roll_back(db);
    db.close();
    EXPECT_FALSE(db.is_open());
}

TEST(sql_connection, mariadb_server)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    sql_connection db;
    ASSERT_TRUE(db.open(server.fresh_database(QStringLiteral("connection_test")))) << db.last_error().toStdString();
    EXPECT_EQ(db.kind(), sql_server_kind::mariadb);
    values_are_bound_and_transactions_roll_back(db);

    sql_connection wrong;
    sql_connection_settings settings = server.settings(QStringLiteral("no_such_database"));
    // An unknown database already fails the opening, not just the first statement.
    EXPECT_FALSE(wrong.open(settings));
    EXPECT_FALSE(wrong.last_error().isEmpty());
}

TEST(sql_connection, a_server_that_does_not_answer_a_statement_ends_it_after_the_read_timeout)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    sql_connection db;
    sql_connection_settings settings = server.fresh_database(QStringLiteral("timeout_test"));
    // The time-out is part of the settings, so it has to be set before they are passed to open.
    settings.read_write_timeout_seconds = 1;
    ASSERT_TRUE(db.open(settings)) << db.last_error().toStdString();
    QElapsedTimer clock;
    clock.start();
    // The server keeps the answer back for a minute.
    EXPECT_FALSE(db.select_value(QStringLiteral("select sleep(60)")).has_value());
    EXPECT_LT(clock.elapsed(), 20000) << "the statement ends long before the server answers";
    EXPECT_FALSE(db.last_error().isEmpty());
}
