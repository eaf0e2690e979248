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

// A connection text split into what may be shown and stored in sight, and its password: every
// "Password" and "PWD" pair is taken out of the text, the rest stands as it was written.
struct connection_string_parts {
    QString shown;
    QString password;
};
connection_string_parts split_connection_password(const QString& connection_string);
// The shown text with the password joined back as its last pair ("Password=...", in double quotes
// when the value needs them); the shown text alone for an empty password.
QString join_connection_password(const QString& shown, const QString& password);

// The connection text that arrives from a file that holds no passwords (configurations, the defaults
// file): held, with its password, when arriving has none and names the same as held without its
// password; arriving otherwise. A string pointing elsewhere never takes the held password along.
QString connection_string_keeping_password(const QString& arriving, const QString& held);

// nullopt, with error set, for a text that names no database or a provider not listed above.
std::optional<sql_connection_settings> settings_from_connection_string(const QString& connection_string,
                                                                       const QString& default_database,
                                                                       QString& error);

// The server as a message names it: a MariaDB server's socket or host (and port), the SQLite file,
// the ODBC connection's pairs without its password.
QString sql_server_name(const sql_connection_settings& settings);
