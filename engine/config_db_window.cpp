#include "engine/config_db_window.h"

#include "engine/config_db_schema.h"
#include "foundation/sql_connection_string.h"

using config_db_schema::line_break;

Tconfig_db_window::Tconfig_db_window()
{
    MySQL_database_window = this;
}

Tconfig_db_window::~Tconfig_db_window()
{
    if (MySQL_database_window == this)
        MySQL_database_window = nullptr;
}

bool Tconfig_db_window::mysql_connect(const sql_connection_settings& profile)
{
    logbook_ << QStringLiteral("Connecting to ") + profile.host + QStringLiteral(" ...");
    Ado_Connection.close();
    sql_connection_settings settings = profile;
    settings.kind = sql_server_kind::mariadb;
    if (!MySQL_Connection.open(settings) || !config_db_schema::generate_tables(MySQL_Connection)) {
        last_error_ = MySQL_Connection.last_error();
        logbook_ << QStringLiteral("No connection to SQL server");
        return false;
    }
    logbook_ << QStringLiteral("Connected to ") + profile.host;
    return true;
}

bool Tconfig_db_window::ado_connect(const QString& connection_string, const QString& default_database)
{
    logbook_ << QStringLiteral("Connecting to Microsoft SQL server ...");
    MySQL_Connection.close();
    Ado_Connection.close();
    const std::optional<sql_connection_settings> settings =
        settings_from_connection_string(connection_string, default_database, last_error_);
    if (!settings || !Ado_Connection.open(*settings) || !config_db_schema::generate_ado_tables(Ado_Connection)) {
        if (settings)
            last_error_ = Ado_Connection.last_error();
        logbook_ << QStringLiteral("Could not connect to Microsoft SQL server");
        return false;
    }
    logbook_ << QStringLiteral("Connected to Microsoft SQL server");
    return true;
}

int32_t Tconfig_db_window::first_index(const QString& mysql_statement, const QString& sql_server_statement,
                                       const QVariantList& values)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return 0;
    return connection->select_value(mysql_side() ? mysql_statement : sql_server_statement, values)
        .value_or(0)
        .toInt();
}

bool Tconfig_db_window::sample_exists(const QString& name)
{
    return sample_index(name) > 0;
}

int32_t Tconfig_db_window::sample_index(const QString& name)
{
    return first_index(QStringLiteral("select idx from sample where `name` = ?"),
                       QStringLiteral("select \"idx\" from sample where \"name\" = ?"), {name});
}

int32_t Tconfig_db_window::sample_position_index(const QString& sample_name, float x, float y, float z)
{
    const int32_t sample = sample_index(sample_name);
    // The coordinates go over as the widened singles, which a single-precision column equals exactly.
    return first_index(QStringLiteral("select idx from sample_position where `sample_idx` = ?") + line_break
                           + QStringLiteral("and `position_x`=?") + line_break + QStringLiteral("and `position_y`=?")
                           + line_break + QStringLiteral("and `position_z`=?"),
                       QStringLiteral("select \"idx\" from sample_position where \"sample_idx\" = ?") + line_break
                           + QStringLiteral("and \"position_x\"=?") + line_break + QStringLiteral("and \"position_y\"=?")
                           + line_break + QStringLiteral("and \"position_z\"=?"),
                       {sample, double(x), double(y), double(z)});
}

int32_t Tconfig_db_window::save_sample_and_position(const QString& name, const QString& description, float x,
                                                    float y, float z)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return 0;
    if (!sample_exists(name)
        && !connection->exec(QStringLiteral("insert into sample (name, description) values (?, ?)"),
                             {name, description})) {
        refused(*connection);
        return -1;
    }
    if (const int32_t position = sample_position_index(name, x, y, z); position > 0)
        return position;
    if (!connection->exec(
            QStringLiteral("insert into sample_position (sample_idx, position_x, position_y, position_z) values (?, ?, ?, ?)"),
            {sample_index(name), double(x), double(y), double(z)})) {
        refused(*connection);
        return -1;
    }
    // Found again rather than taken from the insert: not every ODBC driver reports the new key.
    return sample_position_index(name, x, y, z);
}

bool Tconfig_db_window::select_configuration(int32_t idx)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return false;
    std::optional<QSqlQuery> rows =
        connection->select(mysql_side() ? QStringLiteral("select * from zuna where idx = ?")
                                        : QStringLiteral("select * from zuna where \"idx\" = ?"),
                           {idx});
    if (!rows || !rows->next())
        return false;
    current_configuration = rows->record();
    return true;
}

QByteArray Tconfig_db_window::configuration_content(int32_t idx)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return {};
    return connection
        ->select_value(mysql_side() ? QStringLiteral("select data from zuna_blob where configuration_idx = ?")
                                    : QStringLiteral("select \"data\" from zuna_blob where \"configuration_idx\" = ?"),
                       {idx})
        .value_or(QVariant())
        .toByteArray();
}
