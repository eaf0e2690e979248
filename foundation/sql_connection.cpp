#include "foundation/sql_connection.h"

#include <QSqlDatabase>
#include <QSqlError>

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

QString next_connection_name()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("sql_connection_") + QString::number(++counter);
}

}  // namespace

sql_connection::sql_connection() : name_(next_connection_name()) {}

sql_connection::~sql_connection()
{
    close();
}

bool sql_connection::open(const sql_connection_settings& settings)
{
    close();
    settings_ = settings;
    {
        QSqlDatabase database = QSqlDatabase::addDatabase(driver_of(settings.kind), name_);
        database.setDatabaseName(settings.database);
        if (!settings.host.isEmpty())
            database.setHostName(settings.host);
        if (settings.port > 0)
            database.setPort(settings.port);
        database.setUserName(settings.user);
        database.setPassword(settings.password);
        if (settings.kind == sql_server_kind::mariadb && !settings.socket.isEmpty())
            database.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + settings.socket);
        if (database.open())
            return true;
        last_error_ = database.lastError().text();
    }
    close();
    return false;
}

void sql_connection::close()
{
    if (!QSqlDatabase::contains(name_))
        return;
    QSqlDatabase::database(name_, false).close();
    QSqlDatabase::removeDatabase(name_);
}

bool sql_connection::is_open() const
{
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

std::optional<QSqlQuery> sql_connection::run(const QString& statement, const QVariantList& values)
{
    if (!is_open()) {
        last_error_ = QStringLiteral("The database connection is not open.");
        return std::nullopt;
    }
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (!query.prepare(statement)) {
        last_error_ = query.lastError().text();
        return std::nullopt;
    }
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        last_error_ = query.lastError().text();
        return std::nullopt;
    }
    last_insert_id_ = query.lastInsertId();
    return query;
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
    if (!rows || !rows->next())
        return std::nullopt;
    return rows->value(0);
}

bool sql_connection::begin_transaction()
{
    if (is_open() && QSqlDatabase::database(name_, false).transaction())
        return true;
    last_error_ = is_open() ? QSqlDatabase::database(name_, false).lastError().text()
                            : QStringLiteral("The database connection is not open.");
    return false;
}

bool sql_connection::commit()
{
    if (is_open() && QSqlDatabase::database(name_, false).commit())
        return true;
    if (is_open())
        last_error_ = QSqlDatabase::database(name_, false).lastError().text();
    return false;
}

void sql_connection::rollback()
{
    if (is_open())
        QSqlDatabase::database(name_, false).rollback();
}
