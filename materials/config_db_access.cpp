#include "materials/config_db_access.h"

#include "materials/material_sql_tables.h"

#include <QStringList>

namespace {

// Column types per server: key, names, long texts, binary data, the table options.
struct table_dialect {
    const char* key;
    const char* blob;
    const char* options;
};

table_dialect dialect_of(sql_server_kind kind)
{
    switch (kind) {
    case sql_server_kind::mariadb:
        return {"int(10) unsigned not null auto_increment primary key", "longblob",
                " character set latin1 collate latin1_german2_ci"};
    case sql_server_kind::sql_server: return {"int identity(1,1) primary key", "varbinary(max)", ""};
    case sql_server_kind::sqlite: break;
    }
    return {"integer primary key autoincrement", "blob", ""};
}

}  // namespace

sql_connection* Tconfig_db_access::active_connection()
{
    if (MySQL_Connection.is_open())
        return &MySQL_Connection;
    if (Ado_Connection.is_open())
        return &Ado_Connection;
    return nullptr;
}

bool Tconfig_db_access::material_exists(const QString& name)
{
    sql_connection* connection = active_connection();
    return connection
           && connection->select_value(material_sql_statement(connection->kind(), material_statement::row_of_name),
                                       {name})
                  .has_value();
}

QString Tconfig_db_access::object_type(const QString& name)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return QString();
    std::optional<QSqlQuery> rows =
        connection->select(material_sql_statement(connection->kind(), material_statement::row_of_name), {name});
    return rows && rows->next() ? rows->value(QStringLiteral("type")).toString() : QString();
}

bool Tconfig_db_access::create_tables(sql_connection& connection)
{
    const table_dialect d = dialect_of(connection.kind());
    const bool sql_server = connection.kind() == sql_server_kind::sql_server;
    const QString name_type = sql_server ? QStringLiteral("nvarchar") : QStringLiteral("varchar");
    const QString nocase = connection.kind() == sql_server_kind::sqlite ? QStringLiteral(" collate nocase") : QString();
    const QString blob = QString::fromLatin1(d.blob);
    // SQL Server knows no "if not exists" in create table: the statement asks for the table first.
    const auto create = [&](const QString& table, const QString& columns) {
        const QString statement = (sql_server ? QStringLiteral("if object_id(N'") + table
                                                    + QStringLiteral("', N'U') is null create table ")
                                              : QStringLiteral("create table if not exists "))
                                  + table + QStringLiteral(" (idx ") + QString::fromLatin1(d.key)
                                  + QStringLiteral(", ") + columns + u')' + QString::fromLatin1(d.options);
        return statement;
    };
    const QStringList statements{
        create(QStringLiteral("material"),
               QStringLiteral("name ") + name_type + QStringLiteral("(50) not null unique") + nocase
                   + QStringLiteral(", type ") + name_type
                   + QStringLiteral("(50) not null, minimum float not null, maximum float not null, unit ") + name_type
                   + QStringLiteral("(20) not null, author ") + name_type + QStringLiteral("(50) not null, tag ")
                   + name_type
                   + QStringLiteral("(255), date datetime, comment text, object_generation float not null default "
                                    "4.11, object_notes text")),
        create(QStringLiteral("material_blob"), QStringLiteral("material_idx integer, data ") + blob),
        create(QStringLiteral("material_png"), QStringLiteral("material_idx integer, png ") + blob),
        create(QStringLiteral("layer_stack"), QStringLiteral("description ") + name_type + QStringLiteral("(255), tag ")
                                                  + name_type + QStringLiteral("(255), data ") + blob),
    };
    for (const QString& statement : statements)
        if (!connection.exec(statement))
            return false;
    return true;
}
