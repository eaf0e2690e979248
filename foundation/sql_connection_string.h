#pragma once

// The connection text a user stores for an SQL database, in the key=value form of ADO
// ("Provider=SQLNCLI.1;Data Source=host\instance;Initial Catalog=...;User ID=...;Password=...;
// Integrated Security=SSPI"), turned into the settings of sql_connection:
//   SQLNCLI*, SQLOLEDB, MSOLEDBSQL (or no provider) - SQL Server through ODBC with FreeTDS;
//   MSDASQL      - ODBC: every other pair goes to the ODBC driver as it stands;
//   MariaDB, MySQL - a MariaDB server: Data Source (or Server) host[:port], Port, Socket;
//   SQLite       - an SQLite file named by Data Source.
// The default database, when given, wins over the one the text names. Every login may take
// login_timeout seconds.

#include "foundation/sql_connection.h"

#include <QString>

#include <optional>

inline constexpr int sql_login_timeout_seconds = 5;

// nullopt, with error set, for a text that names no database or a provider not listed above.
std::optional<sql_connection_settings> settings_from_connection_string(const QString& connection_string,
                                                                       const QString& default_database,
                                                                       QString& error);

// The server as a message names it: a MariaDB server's socket or host (and port), the SQLite file,
// the ODBC connection's pairs without its password.
QString sql_server_name(const sql_connection_settings& settings);
