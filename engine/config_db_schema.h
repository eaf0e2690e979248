#pragma once

// The tables of the SQL configuration database on its two servers: the creation statements of
// MariaDB/MySQL (one statement per table, sent as they are) and the creation batches of SQL Server
// (one batch per table or added column, lines broken by LF then CR), the fit-results table of one
// configuration and the names of its result columns. Creation never replaces a table that exists.

#include "foundation/sql_connection.h"

#include <QString>
#include <QStringList>

namespace config_db_schema {

// The line break inside a multi-line statement: LF, then CR.
inline const QString line_break = QStringLiteral("\n\r");

// MySQL: "CREATE TABLE IF NOT EXISTS" statements of the twelve tables, in creation order.
QStringList mysql_statements();
// SQL Server: the batches of the fifteen tables and the added columns, in creation order.
QStringList sql_server_batches();
// SQL Server: the batch that creates a fit-results table with the given result columns.
QString results_table_batch(const QString& table, const QStringList& result_columns);
// "fp" 1..parameters, then "of" 1..functions, then "fn" 1..numbers.
QStringList fit_result_columns(int parameters, int functions, int numbers);
// The application name followed by "_results_"; the configuration index completes a table name.
QString results_table_name_root();

// Sends the MySQL statements over the connection; false with the connection's error at the first
// one the server refuses. (The SQL Server batches go through the window's configuration query.)
bool generate_tables(sql_connection& connection);

}  // namespace config_db_schema
