#pragma once

// The engine's window onto the SQL configuration database, without its pages: the two
// connections with the logbook of every connect, the rule by which an operation chooses its
// server (the MySQL/MariaDB connection while open, else the SQL Server one while open, else
// none: then nothing is sent), and the sample and position rows the measurements are kept under.
// Values typed by the user or taken from the model go into the statements as bound parameters.

#include "materials/config_db_access.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <cstdint>

class Tconfig_db_window : public Tconfig_db_access {
public:
    Tconfig_db_window();
    ~Tconfig_db_window() override;

    // The read-only list of lines on the Settings page.
    const QStringList& logbook() const { return logbook_; }

    // A MySQL profile: closes the SQL Server connection, opens this one and creates the tables it
    // lacks. A failed connect only writes its logbook line.
    bool mysql_connect(const sql_connection_settings& profile);
    // The SQL Server connection: closes both, opens it with the stored connection text and the
    // default database, and creates the tables and columns it lacks.
    bool ado_connect(const QString& connection_string, const QString& default_database);

    bool sample_exists(const QString& name);
    // The idx of the first sample row of that name; 0 when there is none or no connection.
    int32_t sample_index(const QString& name);
    // The idx of the position row of that sample at exactly these coordinates; 0 when none.
    int32_t sample_position_index(const QString& sample_name, float x, float y, float z);
    bool sample_position_exists(const QString& sample_name, float x, float y, float z)
    {
        return sample_position_index(sample_name, x, y, z) > 0;
    }
    // Appends the sample (unless one of that name exists) and the position (unless that sample has
    // one at exactly these coordinates); the position's idx, 0 with no connection, -1 when the
    // server refused a statement (the reason is in last_error).
    int32_t save_sample_and_position(const QString& name, const QString& description, float x, float y, float z);
    QString last_error() const { return last_error_; }

    // The configuration record the page shows; empty before one is selected.
    QSqlRecord current_configuration;
    // Makes the configuration row of that idx the current record; false when there is none.
    bool select_configuration(int32_t idx);
    // The stored content of that configuration; empty when it has none.
    QByteArray configuration_content(int32_t idx);
    bool mysql_connected() const { return mysql_side(); }

private:
    bool mysql_side() const { return MySQL_Connection.is_open(); }
    // The first column of the statement's first row as an integer, 0 without a row or connection.
    int32_t first_index(const QString& mysql_statement, const QString& sql_server_statement, const QVariantList& values);
    QStringList logbook_{QStringLiteral("Not connected yet ...")};
    QString last_error_;
};
