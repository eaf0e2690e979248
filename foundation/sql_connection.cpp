/*
 * Runs SQL statements over one named Qt connection and keeps the text and kind of the last
 * failure. The object holds the name and the settings; the handle itself stays in Qt's registry
 * and is fetched by name for each call. open registers the handle, and exec, select and
 * select_value share run, which prepares, binds and executes. Driver errors met on the way go
 * through note_error, which judges by the settings' kind whether a lock was the cause.
 */
#include "foundation/sql_connection.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace {

QString driver_of(sql_server_kind kind)
{
    switch (kind) {
    case sql_server_kind::mariadb: return QStringLiteral("QMYSQL");
    case sql_server_kind::sql_server: return QStringLiteral("QODBC");
    case sql_server_kind::sqlite: break;
    }
    return QStringLiteral("QSQLITE");
}

// The counter is atomic, so objects made on different threads still get different names; the first
// is "sql_connection_1".
QString next_connection_name()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("sql_connection_") + QString::number(++counter);
}

// SQLite's busy and locked results (extended codes keep the primary one in the low byte);
// MariaDB's lock wait time-out and deadlock.
bool busy_error(sql_server_kind kind, const QSqlError& error)
{
    // Qt gives the native code as text; an empty or non-numeric one counts as not busy.
    bool number = false;
    const int code = error.nativeErrorCode().toInt(&number);
    if (!number)
        return false;
    // 261, for example, is 0x105 and its low byte is 5, so this extended code counts as busy too.
    if (kind == sql_server_kind::sqlite)
        return (code & 0xff) == 5 || (code & 0xff) == 6;
    if (kind == sql_server_kind::mariadb)
        return code == 1205 || code == 1213;
    return false;
}

QString connect_options(const sql_connection_settings& settings)
{
    QStringList options;
    const QString timeout = QString::number(settings.login_timeout_seconds);
    if (settings.kind == sql_server_kind::mariadb) {
        if (!settings.socket.isEmpty())
            options << QStringLiteral("UNIX_SOCKET=") + settings.socket;
        if (settings.login_timeout_seconds > 0)
            options << QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=") + timeout;
        // One setting serves both directions: reading and writing get the same number of seconds.
        if (settings.read_write_timeout_seconds > 0) {
            const QString read_write = QString::number(settings.read_write_timeout_seconds);
            options << QStringLiteral("MYSQL_OPT_READ_TIMEOUT=") + read_write
                    << QStringLiteral("MYSQL_OPT_WRITE_TIMEOUT=") + read_write;
        }
    } else if (settings.kind == sql_server_kind::sqlite) {
        // The settings count in seconds but this option in milliseconds: 5 becomes 5000.
        if (settings.read_write_timeout_seconds > 0)
            options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=") + QString::number(settings.read_write_timeout_seconds * 1000);
    } else if (settings.kind == sql_server_kind::sql_server) {
        // With a login time-out of 5 and no read-write time-out both options are 5; with 5 and 30
        // the login keeps 5 and the connection gets 30.
        if (settings.login_timeout_seconds > 0)
            options << QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=") + timeout;
        // The time-out of every request on the connection other than the login.
        if (const int seconds = std::max(settings.login_timeout_seconds, settings.read_write_timeout_seconds); seconds > 0)
            options << QStringLiteral("SQL_ATTR_CONNECTION_TIMEOUT=") + QString::number(seconds);
    }
    return options.join(u';');
}

// Qt's ODBC driver hands a bound text over with its terminating zero counted, and the server
// keeps that zero as a character of the text. Each text's place holder is therefore cut to the
// text's own length on the server: "?" becomes "LEFT(?, n)". Place holders are the "?" outside
// quoted texts and names.
QString statement_for_odbc(const QString& statement, const QVariantList& values)
{
    // With the text "abc" bound, "a = ? AND b = '?'" becomes "a = LEFT(?, 3) AND b = '?'". The
    // number of place holders stays the same, so run can bind the values in their old order.
    QString result;
    qsizetype value = 0;
    QChar quote;
    for (const QChar c : statement) {
        // A doubled quote inside a quoted text closes it and opens it again at once, so the
        // characters after it still count as quoted.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"' || c == u'`') {
            quote = c;
        } else if (c == u'[') {
            quote = u']';
        } else if (c == u'?') {
            // A number, a date or a place holder with no value left keeps its bare "?"; an empty
            // text becomes LEFT(?, 0).
            const bool text = value < values.size() && values[value].typeId() == QMetaType::QString;
            const qsizetype length = text ? values[value].toString().size() : 0;
            // Counted for values of other types too, or the next text would get the wrong length.
            ++value;
            if (text) {
                result += QStringLiteral("LEFT(?, %1)").arg(length);
                continue;
            }
        }
        result += c;
    }
    return result;
}

}  // namespace

sql_connection::sql_connection() : name_(next_connection_name()) {}

sql_connection::~sql_connection()
{
    close();
}

bool sql_connection::open(const sql_connection_settings& settings)
{
    // The name is used again for the new connection, so the old registration has to go first.
    close();
    // Stored before the attempt, because note_error reads the kind from here to judge a failed
    // login.
    settings_ = settings;
    {
        // This handle must be gone before close removes the connection below: Qt wants no copy of
        // it alive at that moment, hence the inner block.
        QSqlDatabase database = QSqlDatabase::addDatabase(driver_of(settings.kind), name_);
        database.setDatabaseName(settings.database);
        if (!settings.host.isEmpty())
            database.setHostName(settings.host);
        if (settings.port > 0)
            database.setPort(settings.port);
        database.setUserName(settings.user);
        database.setPassword(settings.password);
        database.setConnectOptions(connect_options(settings));
        if (database.open())
            return true;
        note_error(database.lastError());
    }
    // Takes the failed registration out again; the error noted above stays for the caller.
    close();
    return false;
}

void sql_connection::close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    // The false keeps Qt from opening a closed connection just to hand it out. The temporary
    // handle ends with this statement, before the removal; queries from select and copies from
    // database() should be gone by then as well.
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

bool sql_connection::is_open() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

QString sql_connection::escape_identifier(const QString& name) const
{
    // While the connection is closed there is no driver to ask, and the name comes back unquoted.
    const QSqlDatabase connection = database();
    if (!connection.isValid())
        return name;
    return connection.driver()->escapeIdentifier(name, QSqlDriver::FieldName);
}

QStringList sql_connection::columns(const QString& table) const
{
    QStringList names;
    const QSqlDatabase connection = database();
    if (!connection.isOpen())
        return names;
    // Asked of the table itself: the drivers' catalogue functions differ in how they take names.
    QSqlQuery query(connection);
    // The condition is false for every row, so no data is fetched, yet the result still describes
    // its columns.
    if (!query.exec(QStringLiteral("SELECT * FROM ") + escape_identifier(table) + QStringLiteral(" WHERE 1 = 0"))) {
        note_error(query.lastError());
        return names;
    }
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        names << record.fieldName(i);
    return names;
}

QSqlDatabase sql_connection::database() const
{
    return is_open() ? QSqlDatabase::database(name_, false) : QSqlDatabase();
}

std::optional<QSqlQuery> sql_connection::run(const QString& statement, const QVariantList& values)
{
    if (!is_open()) {
        last_error_ = QStringLiteral("The database connection is not open.");
        last_error_busy_ = false;
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(name_, false));
    const QString prepared =
        settings_.kind == sql_server_kind::sql_server ? statement_for_odbc(statement, values) : statement;
    if (!query.prepare(prepared)) {
        note_error(query.lastError());
        return std::nullopt;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        note_error(query.lastError());
        return std::nullopt;
    }
    // Asked after every statement that succeeds, not just inserts, so the key should be read
    // before the next statement runs.
    if (query.driver()->hasFeature(QSqlDriver::LastInsertId))
        last_insert_id_ = query.lastInsertId();
    return query;
}

// Const because columns reports through it. A later success does not clear what is noted here, so
// last_error has a meaning only after a failure.
void sql_connection::note_error(const QSqlError& error) const
{
    last_error_ = error.text();
    last_error_busy_ = busy_error(settings_.kind, error);
}

bool sql_connection::exec(const QString& statement, const QVariantList& values)
{
    return run(statement, values).has_value();
}

std::optional<QSqlQuery> sql_connection::select(const QString& statement, const QVariantList& values)
{
    return run(statement, values);
}

std::optional<QVariant> sql_connection::select_value(const QString& statement, const QVariantList& values)
{
    std::optional<QSqlQuery> rows = run(statement, values);
    // No row gives nullopt, whereas a NULL in the first column gives a QVariant that is null.
    if (!rows || !rows->next())
        return std::nullopt;
    return rows->value(0);
}

bool sql_connection::begin_transaction()
{
    if (is_open() && QSqlDatabase::database(name_, false).transaction())
        return true;
    if (is_open()) {
        // The handle is fetched anew but shares its driver with the one that failed, so it still
        // knows the error.
        note_error(QSqlDatabase::database(name_, false).lastError());
    } else {
        last_error_ = QStringLiteral("The database connection is not open.");
        last_error_busy_ = false;
    }
    return false;
}

bool sql_connection::commit()
{
    if (is_open() && QSqlDatabase::database(name_, false).commit())
        return true;
    if (is_open())
        note_error(QSqlDatabase::database(name_, false).lastError());
    return false;
}

void sql_connection::rollback()
{
    // A failure here is neither returned nor noted, so last_error still tells what led to the
    // rollback.
    if (is_open())
        QSqlDatabase::database(name_, false).rollback();
}
