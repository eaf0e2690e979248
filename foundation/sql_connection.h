#pragma once

// One connection to an SQL database, the layer every SQL user of the program goes through: a
// MariaDB or MySQL server (Qt's QMYSQL driver), an embedded SQLite file (QSQLITE) or a SQL
// Server reached through ODBC with FreeTDS (QODBC). Statements carry their values as bound
// parameters ("?" in the text, values in order), never pasted into the text. Each connection has
// a name of its own, so that several may be open at once; it is closed when the object goes.

#include <QByteArray>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

enum class sql_server_kind { mariadb, sqlite, sql_server };

struct sql_connection_settings {
    sql_server_kind kind = sql_server_kind::sqlite;
    // The server's host and port, or its local socket (MariaDB: socket wins when set).
    QString host;
    int port = 0;
    QString socket;
    // The database (schema) name; for SQLite the file (":memory:" for one in memory); for SQL
    // Server the ODBC connection string or data source name.
    QString database;
    QString user;
    QString password;
    // Seconds a login may take before it fails; 0 leaves the driver's own time-out.
    int login_timeout_seconds = 0;
    // Seconds a statement may wait for the server to read or answer before it fails, so that a
    // server that hangs cannot hold its caller; 0 leaves the driver's own (none). For SQLite, the
    // longest wait for a lock another connection holds on the file.
    int read_write_timeout_seconds = 0;
};

class sql_connection {
public:
    sql_connection();
    ~sql_connection();
    sql_connection(const sql_connection&) = delete;
    sql_connection& operator=(const sql_connection&) = delete;

    // Opens (or reopens) the connection; false with last_error when it cannot be opened.
    bool open(const sql_connection_settings& settings);
    void close();
    bool is_open() const;
    sql_server_kind kind() const { return settings_.kind; }
    QString last_error() const { return last_error_; }
    // The last error came from a lock another connection holds (the database is busy or locked, a
    // lock wait timed out or was given up for a deadlock): the statement may succeed later.
    bool last_error_is_busy() const { return last_error_busy_; }
    // A table or column name quoted for this server, to be put into a statement text.
    QString escape_identifier(const QString& name) const;
    // The column names of the table, in their order; empty when there is no such table.
    QStringList columns(const QString& table) const;
    // The connection for Qt's models (a grid over a table); invalid while not open.
    QSqlDatabase database() const;

    // Runs the statement with the values bound in order; false with last_error on failure.
    bool exec(const QString& statement, const QVariantList& values = {});
    // The rows of a select, positioned before the first; nullopt (with last_error) on failure.
    std::optional<QSqlQuery> select(const QString& statement, const QVariantList& values = {});
    // The first column of the first row; nullopt when there is no row or the statement fails.
    std::optional<QVariant> select_value(const QString& statement, const QVariantList& values = {});
    // The key the last insert gave its auto-increment column.
    QVariant last_insert_id() const { return last_insert_id_; }

    bool begin_transaction();
    bool commit();
    void rollback();

private:
    std::optional<QSqlQuery> run(const QString& statement, const QVariantList& values);
    void note_error(const QSqlError& error) const;
    QString name_;
    sql_connection_settings settings_;
    // Also noted by the reading calls that are const.
    mutable QString last_error_;
    mutable bool last_error_busy_ = false;
    QVariant last_insert_id_;
};
