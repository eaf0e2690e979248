#pragma once

// The current product's results mirrored into a table of the product's name in a fresh database of
// the test program's MariaDB server.

#include "coating_line/sql_mirror.h"
#include "foundation/sql_connection.h"
#include "test_support/mariadb_server.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include <optional>

// Creates the database and the results table, writes the product's mirror settings (through the
// server's own driver, or through ODBC, whose statements the driver does not bound) and opens db on
// the database.
inline void mirror_into_mariadb(sql_connection& db, const QString& database, const QString& table,
                                bool through_odbc = false)
{
    mariadb_server& server = mariadb_server::shared();
    ASSERT_TRUE(server.running()) << server.failure().toStdString();
    const sql_connection_settings settings = server.fresh_database(database);
    ASSERT_TRUE(db.open(settings)) << db.last_error().toStdString();
    ASSERT_TRUE(db.exec("create table " + table +
                        " (ID int auto_increment primary key, Time datetime, VN nvarchar(50), "
                        "Pane_index nvarchar(50), Status nvarchar(50), Quality_number float, "
                        "Quality_string nvarchar(50), Position_x int, Position_y int, Position_z int, "
                        "Analysis_method int)"));
    sql_mirror mirror;
    mirror.connection_string = through_odbc
                                   ? "Provider=MSDASQL;Driver={MariaDB Unicode};User=root;Socket=" + settings.socket
                                   : "Provider=MariaDB;User ID=root;Socket=" + settings.socket;
    mirror.default_database = settings.database;
    mirror.table_name = table;
    mirror.write_settings();
}

// The panes of the table's rows, in their order.
inline QStringList mirrored_panes_of(sql_connection& db, const QString& table)
{
    QStringList panes;
    std::optional<QSqlQuery> rows = db.select("select Pane_index from " + table + " order by ID");
    while (rows && rows->next())
        panes << rows->value(0).toString();
    return panes;
}
