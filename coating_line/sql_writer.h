#pragma once

// The thread that does database work for the window (the SQL mirror's rows, the analysis methods'
// table), so that a database that is slow, locked by another program or hung never holds the
// window. It owns its connection: opened, used and closed on its own thread. Its caller hands it
// tasks (connect, write a row, read the newest rows, a step of its own) that it does one after the
// other, and takes their outcomes from its inbox; notify, when given, is called (on the writer's
// thread, never after stop; it must not call the writer) whenever an outcome arrives there.
//
// A driver that does not bound its statements may keep the thread in one for as long as the server
// hangs. The caller sees how long the task under way has taken (task_ms) and may give the writer up
// (abandon): told to stop, it commits nothing more, and it ends and frees itself once the driver
// lets it go, or with the process.

#include "coating_line/sql_row_files.h"
#include "foundation/sql_connection.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

class sql_writer {
public:
    // What became of a row.
    enum class row_result {
        written,
        // The database refused this row alone (the connection answers).
        refused,
        // The connection was lost, or the database is busy or locked by another program.
        lost,
        // The row's table is not there (the connection answers).
        table_missing,
    };

    struct connected {
        // Empty when the connection opened.
        QString error;
        // Of the tables asked for, those the database has.
        QStringList tables_present;
    };
    struct row_done {
        uint64_t id = 0;
        row_result result = row_result::written;
        QString error;
        // Columns of the row the table does not have: left out of the row.
        QStringList unknown_columns;
    };
    // The newest rows of a table, newest first, with its column names (none when the read failed).
    struct rows_read {
        // False when there was no connection to read through.
        bool open = true;
        QStringList columns;
        std::vector<QVariantList> rows;
    };
    // A step given to use_connection is done.
    struct used {};
    using outcome = std::variant<connected, row_done, rows_read, used>;

    explicit sql_writer(std::function<void()> notify);
    // As finish.
    ~sql_writer();
    // Stops the writer and lets it go: freed at once when its thread has ended, else by its thread
    // when that ends. Nothing it does after is committed or reported.
    static void abandon(std::unique_ptr<sql_writer> writer);
    sql_writer(const sql_writer&) = delete;
    sql_writer& operator=(const sql_writer&) = delete;

    // Opens the connection anew; the outcome names which of the tables the database has.
    void connect(const sql_connection_settings& settings, const QStringList& tables);
    // Writes the row, looked up first when asked to, in one transaction. After a lost connection
    // every row fails at once as lost until the next connect.
    void write(uint64_t id, const sql_row& row, bool look_up_first);
    // Reads at most limit rows of the table, highest order column first.
    void read_newest(const QString& table, const QString& order_column, int limit);
    // Calls step with the connection on the writer's thread, and with the commit the step ends its
    // transaction with: it rolls back instead once the writer is told to stop, so that a step given
    // up commits nothing (true when committed). What the step gives back through its captures may be
    // read once the outcome is taken.
    using step = std::function<void(sql_connection&, const std::function<bool()>& commit)>;
    void use_connection(step s);
    // The tasks not begun yet are dropped: the one under way ends (within the connection's time-out,
    // a row it has not committed yet is not), then the connection closes and the thread ends.
    void stop();
    // Does the tasks given (none after stop), then closes the connection and ends the thread. A row
    // that fails meanwhile is lost without further statements, and so are the rows after it.
    void finish();
    // As finish, without waiting for the thread's end.
    void close_after_tasks();
    // The thread has ended.
    bool finished() const;
    // Waits at most timeout for the thread to end; whether it has.
    bool wait_finished(std::chrono::milliseconds timeout) const;
    // Milliseconds the task under way has taken so far; 0 when there is none.
    int64_t task_ms() const;

    // The outcomes since the last call, oldest first.
    std::vector<outcome> take_outcomes();

private:
    struct connect_task {
        sql_connection_settings settings;
        QStringList tables;
    };
    struct write_task {
        uint64_t id;
        sql_row row;
        bool look_up_first;
    };
    struct read_task {
        QString table;
        QString order_column;
        int limit;
    };
    struct use_task {
        step run;
    };
    using task = std::variant<connect_task, write_task, read_task, use_task>;

    // Guards the tasks, the outcomes, the flags and the start of the task under way.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    mutable std::condition_variable ended_;
    std::deque<task> tasks_;
    std::vector<outcome> outcomes_;
    bool stopping_ = false;
    bool closing_ = false;
    bool finished_ = false;
    // Given up by its owner: the thread frees the writer when it ends.
    bool abandoned_ = false;
    std::optional<std::chrono::steady_clock::time_point> task_started_;
    std::function<void()> notify_;

    // Used on the writer's thread only.
    sql_connection connection_;
    std::map<QString, QStringList> columns_;

    std::thread thread_;

    void give(task t);
    bool stopped() const;
    // Told to stop or to finish.
    bool ending() const;
    void run();
    void post(outcome o);
    outcome perform(connect_task& t);
    outcome perform(write_task& t);
    outcome perform(read_task& t);
    outcome perform(use_task& t);
    const QStringList& columns_of(const QString& table);
    // Commits the transaction under way, or rolls it back once told to stop; the error, or empty.
    QString commit_unless_stopped();
    // Looks the row up when asked to and inserts it, in one transaction; the error, or empty.
    QString insert(const sql_row& r, bool look_up_first, QStringList& unknown_columns);
};
