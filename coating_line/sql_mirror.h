#pragma once

// The mirror of a product's results in an SQL database: while connected, every result filed
// becomes a row of the results table and every finished pane with critical checks a row of the
// table named like it followed by "_stats_checks". Its settings are three small padded files in
// the product folder: connection string, default database, results table. In customized export
// mode only the connection is opened (the historian writes its rows through it).
//
// No result is lost to a database error: the row is kept, the error goes to the message board,
// the mirror disconnects, and the kept rows are written first when it next connects. A record
// filed again after a kill gets its row only when no row of the same time, head, pane and
// positions is there, looked up in the transaction of the insert.

#include "coating_line/pane_statistics.h"
#include "foundation/sql_connection.h"

#include <QString>
#include <QVariantList>

#include <deque>
#include <functional>

class poi_tovra_result;
class poi_tovra_results;
class statistics_test;
struct result_file_content;

inline const QString default_sql_time_format = QStringLiteral("mm\"/\"dd\"/\"yyyy hh:mm:ss AM/PM");

// The time as the format text of the settings says (the system's format syntax, not Qt's).
QString format_sql_time(const QString& format, double time);

// The creation script of the statistics-check table of the product, lines joined by line feeds.
QString sql_statistics_checks_script(const QString& product_name, const statistics_test& specifications);
// Writes both creation scripts into the product folder, "sql_script_product_stats_checks.sql" and
// "sql_script_product.sql", one script line per text line; false (with a board line) on failure.
bool save_sql_scripts(const QString& checks_script, const QString& results_script);

class sql_mirror {
public:
    static const QString connection_string_file;
    static const QString database_file;
    static const QString table_name_file;
    static const QString checks_suffix;

    QString connection_string;
    QString default_database;
    QString table_name;
    // Customized export mode: the connection only.
    bool customized = false;

    // Called whenever the connection or the tables opened or closed, and after rows were written.
    std::function<void()> state_changed;

    sql_mirror() = default;
    sql_mirror(const sql_mirror&) = delete;
    sql_mirror& operator=(const sql_mirror&) = delete;

    // The three settings emptied, then each file of the current product that exists read.
    void read_settings();
    // The three files of the current product written, in the order connection string, database,
    // table name.
    void write_settings() const;

    // Connects as the settings say; missing settings and errors of the database go to the board.
    void initiate_sql_connection();
    // Closes tables and connection; nothing in customized export mode.
    void shutdown_sql_connection();
    // Opens the connection alone, when it is not open; false (with a board line) when it fails.
    bool open_connection();

    // The check box: the results table is open.
    bool connected() const { return results_open_; }
    bool checks_table_open() const { return checks_open_; }
    // "---", the results table's name, or "Customized SQL export".
    QString table_label() const;
    QString checks_label() const;
    sql_connection& connection() { return connection_; }
    // Rows kept for the next connect.
    size_t rows_waiting() const { return waiting_.size(); }

    // The row of a result just filed; repeat: the record is filed again after a kill.
    void mirror_result(const result_file_content& content, const poi_tovra_result& record,
                       const poi_tovra_results& store, bool repeat);
    // The row of a finished pane in the statistics-check table.
    void mirror_check_row(const pane_statistics::sql_check_row& row);

    // One row of a table, as column names and bound values. key: the columns that find the row
    // when it is there already (looked up first when look_up_first, and always for a row written
    // late). what: how the board names the row.
    using column_values = std::vector<std::pair<QString, QVariant>>;
    struct row {
        QString table;
        column_values values;
        column_values key;
        bool look_up_first = false;
        QString what;
    };
    // Writes the row, or keeps it for the next connect when the mirror lost its connection; a row
    // for a table that is not open otherwise is named on the board and not written.
    void write_row(row new_row);

private:
    sql_connection connection_;
    bool results_open_ = false;
    bool checks_open_ = false;
    // Rows not written after a database error, oldest first; kept until the next connect.
    std::deque<row> waiting_;
    // A database error disconnected the mirror: new rows wait too.
    bool keeping_rows_ = false;

    QString checks_table() const { return table_name + checks_suffix; }
    void changed();
    // Whether rows of the table can be written now.
    bool table_ready(const QString& table) const;
    // false when it failed: the board names the row and the error, and the mirror disconnects.
    bool write_now(const row& r, bool look_up_first);
    void write_waiting_rows();
    // Looks the row up when asked to and inserts it, in one transaction; the error, or empty.
    QString insert(const row& r, bool look_up_first);
};
