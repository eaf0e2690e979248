#pragma once

// The mirror of a product's results in an SQL database: while connected, every result filed
// becomes a row of the results table and every finished pane with critical checks a row of the
// table named like it followed by "_stats_checks". Its settings are three small padded files in
// the product folder: connection string, default database, results table. In customized export
// mode only the connection is opened (the historian writes its rows through it).
//
// No row is lost. The database work runs on the mirror's writer thread (sql_writer), which owns
// the connection: the window only hands it rows and takes its outcomes, at each tick and as they
// come, so that a slow, locked or hung database never holds the window. Each row is kept in the
// product's waiting-rows file from the moment it is given until the database has it or refused
// it. A row the database refuses while the connection answers (a text longer than its column)
// goes with its reason to the board and to the product's refused-rows file, and the next rows go
// on. A table that is not there is said once; its rows wait and are tried again with the waiting
// rows, while the rows of the other tables go on. A database busy or locked by another program, a
// connection lost, or failing at connect, is reported once; the rows wait, in memory and in the
// waiting-rows file, and the mirror tries again every 30 s until it is switched off. Waiting rows
// outlive a product switch and the program's end: each connect of the product writes them first,
// each looked up first. A record filed again after a kill gets its row only when the table does
// not hold it yet: records of the same time (to the second), head, pane and positions are told
// apart by their place among them, looked up in the transaction of the insert. Statements wait at
// most the connection's read and write time-out for the server.

#include "coating_line/pane_statistics.h"
#include "coating_line/sql_row_files.h"
#include "coating_line/sql_writer.h"
#include "foundation/sql_connection.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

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

// What tells a result's row in the results table from others: its time to the second (counted from
// the calendar fields, whatever the server's time zone), head, pane and positions; a position the
// row leaves empty reads as 0, as the record stores it.
struct result_row_key {
    int64_t second = 0;
    QString vn;
    QString pane;
    int32_t position[3] = {0, 0, 0};
    bool operator==(const result_row_key& other) const = default;
};
inline size_t qHash(const result_row_key& key, size_t seed = 0)
{
    return qHashMulti(seed, key.second, key.vn, key.pane, key.position[0], key.position[1], key.position[2]);
}
result_row_key row_key_of(const QDateTime& time, const QString& vn, const QString& pane, int32_t x, int32_t y,
                          int32_t z);
result_row_key row_key_of(const poi_tovra_result& record);
// The result ids of rows of the results table, given by their keys oldest first. The table has no
// column for the result id (its ID is the server's own numbering), so each row is looked up in the
// store: the n-th row of a key is the n-th record of that key, the place the mirror writes by. -1
// where no record answers (deleted, trimmed, or a row the program did not write). Only records
// from the second of the oldest row on are looked at.
std::vector<int64_t> result_ids_of_rows(const poi_tovra_results& store,
                                        const std::vector<result_row_key>& rows_oldest_first);

class sql_mirror {
public:
    static const QString connection_string_file;
    static const QString database_file;
    static const QString table_name_file;
    static const QString checks_suffix;
    static const QString waiting_rows_file;
    static const QString refused_rows_file;
    // How long after a failed attempt the connection is tried again, in ms of the tick source.
    static constexpr int64_t retry_interval_ms = 30000;
    // How long a statement waits for the server before it fails, so that a server that hangs
    // does not hold the writer's rows for long.
    static constexpr int read_write_timeout_seconds = 10;
    // How long a statement waits for a lock another program holds on an SQLite file; a lock held
    // longer is an outage, as a lost connection is.
    static constexpr int sqlite_lock_wait_seconds = 1;
    // How long the writer may take over one task (a connect, a row) before the database counts as
    // not answering, for a driver that keeps a statement waiting past the time-out above: the writer
    // is given up, its rows wait for the next connection.
    static constexpr int64_t answer_wait_ms = 2000 * read_write_timeout_seconds;

    QString connection_string;
    QString default_database;
    QString table_name;
    // Customized export mode: the connection only.
    bool customized = false;

    // Called whenever the connection or the tables opened, closed, were lost or came back.
    std::function<void()> state_changed;
    // Called with the rows read_newest_rows asked for, when they are read.
    std::function<void(const sql_writer::rows_read&)> newest_rows;

    sql_mirror() = default;
    // Waits for the writers' statements under way only, at most the statement time-out in all; a
    // writer still in the driver then is left to end on its own. The rows not written stay in the
    // waiting-rows file for the next connect.
    ~sql_mirror();
    sql_mirror(const sql_mirror&) = delete;
    sql_mirror& operator=(const sql_mirror&) = delete;

    // The three settings emptied, then each file of the current product that exists read.
    void read_settings();
    // The three files of the current product written, in the order connection string, database,
    // table name.
    void write_settings() const;
    // The connection's settings as the three settings say; nullopt with the error when they say none.
    std::optional<sql_connection_settings> connection_settings(QString& error) const;

    // Connects as the settings say, then writes the rows the product's waiting-rows file holds;
    // missing settings and errors of the database go to the board. Until the writer answers, the
    // tables count as open and the rows wait for it.
    void initiate_sql_connection();
    // Closes tables and connection; nothing in customized export mode. Waiting rows stay in their
    // file for the product's next connect.
    void shutdown_sql_connection();
    // Once a tick: takes the writer's outcomes and gives up a writer whose task has taken longer than
    // answer_wait_ms (an outage); after a lost connection, tries it again when retry_interval_ms
    // have passed since the last attempt and no writer given up is still waiting for the server, and
    // writes the waiting rows when it answers.
    void retry_if_due();
    // Takes the writer's outcomes into the state, the board and the files.
    void take_outcomes();
    // The writer has work whose outcome is not taken yet.
    bool busy() const { return connecting_ || reading_ || !sent_.empty(); }

    // The results table is in use (also while its connection is being made or is lost): its rows
    // are kept.
    bool connected() const { return results_open_; }
    // The check box: the results table is in use and its connection answers.
    bool results_table_open() const { return results_open_ && connection_open(); }
    bool checks_table_open() const { return checks_open_; }
    // The connection was lost: rows wait and it is tried again.
    bool connection_lost() const { return lost_; }
    // The writer's connection opened and is not known to be lost.
    bool connection_open() const { return writer_ && !connecting_ && !lost_; }
    // Rows written since the start, for the page that shows the newest.
    uint64_t rows_written() const { return rows_written_; }
    // "---", the results table's name, or "Customized SQL export", followed by " - connecting ..."
    // while the connection is being made and " - not connected, the rows wait" while it is lost.
    QString table_label() const;
    // "---", or the statistics-check table's name while it is open and its connection answers.
    QString checks_label() const;
    // Rows that wait for the connection (not those the writer has at hand).
    size_t rows_waiting() const { return pending_.size() - sent_.size(); }
    // The highest result id of the rows the current product's waiting-rows and refused-rows files
    // keep; -1 for none.
    static int64_t highest_kept_result_id();
    // Asks the writer for the newest rows of the results table, for newest_rows; false (nothing
    // asked) while the connection is not open or a read is under way.
    bool read_newest_rows(int limit);

    // The row of a result just filed; repeat: the record is filed again after a kill.
    void mirror_result(const result_file_content& content, const poi_tovra_result& record,
                       const poi_tovra_results& store, bool repeat);
    // The row of a finished pane in the statistics-check table.
    void mirror_check_row(const pane_statistics::sql_check_row& row);

    using column_values = sql_column_values;
    using row = sql_row;
    // Hands the row to the writer, or keeps it waiting while the connection is lost; a row for a
    // table that is not in use is named on the board and not written.
    void write_row(row new_row);

private:
    // Receives the writer's notices on this thread; goes after the writers.
    QObject inbox_;
    std::unique_ptr<sql_writer> writer_;
    // Writers told to stop whose statement under way has not ended yet.
    std::vector<std::unique_ptr<sql_writer>> retired_;
    // The waiting-rows and refused-rows files of the product the connection was made for.
    QString waiting_file_;
    QString refused_file_;
    bool results_open_ = false;
    bool checks_open_ = false;
    // Customized export mode: the connection was opened for the historian.
    bool export_open_ = false;
    bool lost_ = false;
    // A connect is under way at the writer.
    bool connecting_ = false;
    bool reading_ = false;
    bool taking_ = false;
    // The connection has not answered since the settings were taken: whether the tables are there
    // is not known yet.
    bool tables_unchecked_ = false;
    // The board has the current outage: set at its first line, cleared by the next row written.
    bool outage_reported_ = false;
    int64_t next_attempt_ms_ = 0;
    // Tables found missing since the last attempt: their rows wait. And those the board was told
    // of, until a row of theirs is written.
    std::set<QString> missing_tables_;
    std::set<QString> missing_said_;
    // Rows not written yet, in the order they were given, by their number; the same as the
    // waiting-rows file. Those the writer has at hand are in sent_.
    std::map<uint64_t, row> pending_;
    std::set<uint64_t> sent_;
    uint64_t next_row_ = 0;
    uint64_t rows_written_ = 0;

    QString checks_table() const { return table_name + checks_suffix; }
    void changed();
    // Whether rows of the table are mirrored now.
    bool in_use(const QString& table) const;
    // Asks the writer to connect (a new writer when there is none); false with the error when the
    // settings say no connection.
    bool start_connect(QString& error);
    // The writer told to stop; its rows stay in the file.
    void retire_writer();
    // A writer whose task has taken longer than answer_wait_ms is given up: an outage.
    void give_up_unanswered_writer();
    void connect_failed(const QString& error);
    void take(const sql_writer::connected& outcome);
    // True when the row is done with (written or refused).
    bool take(const sql_writer::row_done& outcome);
    void take(const sql_writer::rows_read& outcome);
    void send(uint64_t number);
    void send_waiting_rows();
    void keep_pending_rows_in_file();
    void say_rows_wait_for_next_connect();
    void refuse(const row& r, const QString& error);
    void lose_connection(const QString& error);
    void miss_table(const QString& table, const QString& error);
};
