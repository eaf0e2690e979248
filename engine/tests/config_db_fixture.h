#pragma once

// The SQL configuration database of a test: a database of its own on the test program's MariaDB
// server, reached by the window's MySQL connection or, with the statements of SQL Server, by its
// SQL Server connection through the MariaDB ODBC driver with double-quoted names.

#include "engine/config_db_window.h"
#include "foundation/sql_connection_string.h"
#include "test_support/mariadb_server.h"

#include <gtest/gtest.h>

class config_db_fixture {
public:
    // A fresh database of that name; false when the server did not come up.
    bool make_database(const QString& name)
    {
        mariadb_server& server = mariadb_server::shared();
        if (!server.running())
            return false;
        profile = server.fresh_database(name);
        profile.host = QStringLiteral("localhost");
        return true;
    }
    // Closes the MySQL connection and opens the SQL Server one over ODBC.
    bool open_odbc_side(Tconfig_db_window& window) const
    {
        QString error;
        const auto odbc = settings_from_connection_string(odbc_text(), profile.database, error);
        window.MySQL_Connection.close();
        return odbc && window.Ado_Connection.open(*odbc)
               && window.Ado_Connection.exec(QStringLiteral("SET SESSION sql_mode = 'ANSI_QUOTES'"));
    }
    QString odbc_text() const
    {
        return QStringLiteral("Provider=MSDASQL;DRIVER={MariaDB Unicode};SOCKET=%1;UID=root").arg(profile.socket);
    }
    static int count(Tconfig_db_window& window, const QString& table)
    {
        return window.active_connection()
            ->select_value(QStringLiteral("select count(*) from ") + table)
            .value_or(-1)
            .toInt();
    }

    sql_connection_settings profile;
};
