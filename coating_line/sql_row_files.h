#pragma once

// Rows of the SQL mirror kept in files of the product folder, one JSON object a line: the rows
// that wait for the connection, and the rows the database refused, each with its reason.

#include <QString>
#include <QVariant>

#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

using sql_column_values = std::vector<std::pair<QString, QVariant>>;

// One row of a table, as column names and bound values. key: the columns that find the row when
// it is there already (looked up first when look_up_first, and always for a row written late).
// what: how the board names the row.
struct sql_row {
    QString table;
    sql_column_values values;
    sql_column_values key;
    bool look_up_first = false;
    QString what;
    // Records may share a key (two results of a head and pane in one second): the row is there
    // when the table holds at least this many rows of its key, its place among the rows of that key.
    int64_t key_ordinal = 1;
    // The result id of a results row; -1 for other rows.
    int64_t result_id = -1;
};

// Appends the row as one line in one write, with the reason and the moment when a reason is
// given; false when the file cannot be written.
bool append_sql_row(const QString& file, const sql_row& row, const QString& reason = QString());
// The rows of the file, oldest first; none when there is no file. A line a kill cut short is
// skipped.
std::deque<sql_row> read_sql_rows(const QString& file);
// Replaces the file by the rows in one step; removes it when there are none. False on failure.
bool write_sql_rows(const QString& file, const std::deque<sql_row>& rows);
