#include "materials/config_db_access.h"

#include "materials/material_sql_tables.h"

#include <QStringList>

namespace {

// Column types per server: key, names, long texts, binary data, the table options.
struct table_dialect {
    const char* key;
    const char* text;
    const char* blob;
    const char* options;
};

table_dialect dialect_of(sql_server_kind kind)
{
    switch (kind) {
    case sql_server_kind::mariadb:
        return {"int(10) unsigned not null auto_increment primary key", "text", "longblob",
                " character set latin1 collate latin1_german2_ci"};
    case sql_server_kind::sql_server: return {"int identity(1,1) primary key", "text", "varbinary(max)", ""};
    case sql_server_kind::sqlite: break;
    }
    return {"integer primary key autoincrement", "text", "blob", ""};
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
    const QString if_missing = sql_server ? QString() : QStringLiteral("if not exists ");
    const QString options = QString::fromLatin1(d.options);
    const QString key = QString::fromLatin1(d.key);
    const QString blob = QString::fromLatin1(d.blob);
    const QStringList statements{
        QStringLiteral("create table ") + if_missing + QStringLiteral("material (idx ") + key + QStringLiteral(", name ")
            + name_type + QStringLiteral("(50) not null unique") + nocase + QStringLiteral(", type ") + name_type
            + QStringLiteral("(50) not null, minimum float not null, maximum float not null, unit ") + name_type
            + QStringLiteral("(20) not null, author ") + name_type + QStringLiteral("(50) not null, tag ") + name_type
            + QStringLiteral("(255), date datetime, comment text, object_generation float not null default 4.11, "
                             "object_notes text)")
            + options,
        QStringLiteral("create table ") + if_missing + QStringLiteral("material_blob (idx ") + key
            + QStringLiteral(", material_idx integer, data ") + blob + u')' + options,
        QStringLiteral("create table ") + if_missing + QStringLiteral("material_png (idx ") + key
            + QStringLiteral(", material_idx integer, png ") + blob + u')' + options,
        QStringLiteral("create table ") + if_missing + QStringLiteral("layer_stack (idx ") + key
            + QStringLiteral(", description ") + name_type + QStringLiteral("(255), tag ") + name_type
            + QStringLiteral("(255), data ") + blob + u')' + options,
    };
    for (const QString& statement : statements)
        if (!connection.exec(statement))
            return false;
    return true;
}
