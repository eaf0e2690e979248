#pragma once

// What the materials and the layer stacks use of the engine's SQL database window: its two
// connections (the MySQL/MariaDB one and the SQL Server one), the window caption (the default name
// of a stored stack), the questions whether a material row exists and of which type it is, and
// the creation of the material and layer-stack tables. The engine's window registers itself in
// MySQL_database_window while it exists; tests register one over their own connection.

#include "foundation/sql_connection.h"

#include <QString>

class Tconfig_db_access {
public:
    virtual ~Tconfig_db_access() = default;

    sql_connection MySQL_Connection;
    sql_connection Ado_Connection;
    QString caption = QStringLiteral("SQL database");

    // The connection the materials use: the MySQL one while it is open, else the SQL Server one
    // while that is open; null while neither is.
    sql_connection* active_connection();
    // Whether the material table holds a row of that name (letter case as the table's collation
    // compares it).
    virtual bool material_exists(const QString& name);
    // The type column of the row of that name; empty when there is none.
    virtual QString object_type(const QString& name);
    // Creates the tables "material", "material_blob", "material_png" and "layer_stack" on the
    // connection where they are missing; false with the connection's error otherwise.
    static bool create_tables(sql_connection& connection);
};

// The engine's SQL database window while it exists, else null.
inline Tconfig_db_access* MySQL_database_window = nullptr;
