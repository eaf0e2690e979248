/*
 * Runs database tasks one after another on a thread of its own. Callers queue tasks through give;
 * run takes each, performs it without the lock and posts its outcome, which the owner fetches with
 * take_outcomes. The queue, the outcomes and the flags are shared under mutex_. A writer ends in
 * one of two ways: closing_ lets the queued tasks run first, stopping_ drops them and the outcome
 * of the one under way. Writes and reads need a connect before them.
 */
#include "coating_line/sql_writer.h"

#include <QSqlRecord>

#include <algorithm>
#include <utility>

sql_writer::sql_writer(std::function<void()> notify) : notify_(std::move(notify)), thread_([this] { run(); }) {}

sql_writer::~sql_writer()
{
    finish();
}

void sql_writer::finish()
{
    close_after_tasks();
    // An abandoned writer is deleted by its own thread, which is detached by then; without this
    // test it would try to join itself.
    if (thread_.joinable())
        thread_.join();
}

void sql_writer::close_after_tasks()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_one();
}

void sql_writer::abandon(std::unique_ptr<sql_writer> writer)
{
    writer->stop();
    {
        // run sets finished_ and reads abandoned_ under this same lock, so just one side frees the
        // writer: either finished_ is seen here and reset joins the thread, or abandoned_ is seen
        // there and the thread deletes it.
        const std::lock_guard lock(writer->mutex_);
        if (!writer->finished_) {
            // The thread is still in the driver: it frees the writer at its end (run).
            writer->abandoned_ = true;
            writer->thread_.detach();
            writer.release();
            return;
        }
    }
    writer.reset();
}

void sql_writer::connect(const sql_connection_settings& settings, const QStringList& tables)
{
    give(connect_task{settings, tables});
}

void sql_writer::write(uint64_t id, const sql_row& row, bool look_up_first)
{
    give(write_task{id, row, look_up_first});
}

void sql_writer::read_newest(const QString& table, const QString& order_column, int limit)
{
    give(read_task{table, order_column, limit});
}

void sql_writer::use_connection(step s)
{
    give(use_task{std::move(s)});
}

// Does not interrupt a statement under way; outcomes posted before can still be taken.
void sql_writer::stop()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_one();
}

bool sql_writer::stopped() const
{
    const std::lock_guard lock(mutex_);
    return stopping_;
}

bool sql_writer::ending() const
{
    const std::lock_guard lock(mutex_);
    return stopping_ || closing_;
}

bool sql_writer::finished() const
{
    const std::lock_guard lock(mutex_);
    return finished_;
}

bool sql_writer::wait_finished(std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    return ended_.wait_for(lock, timeout, [this] { return finished_; });
}

int64_t sql_writer::task_ms() const
{
    const std::lock_guard lock(mutex_);
    // Time in the queue does not count: the clock starts when run picks the task up and is cleared
    // by post, so an idle writer gives 0.
    if (!task_started_)
        return 0;
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - *task_started_)
        .count();
}

std::vector<sql_writer::outcome> sql_writer::take_outcomes()
{
    const std::lock_guard lock(mutex_);
    return std::exchange(outcomes_, {});
}

void sql_writer::give(task t)
{
    {
        const std::lock_guard lock(mutex_);
        if (stopping_)
            return;
        tasks_.push_back(std::move(t));
    }
    wake_.notify_one();
}

void sql_writer::run()
{
    for (;;) {
        task next;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return !tasks_.empty() || stopping_ || closing_; });
            // The queue decides, not the flags: with closing_ set and three tasks queued, all
            // three still run before the loop ends. stop has emptied the queue, so there it ends
            // at once.
            if (tasks_.empty())
                break;
            next = std::move(tasks_.front());
            tasks_.pop_front();
            task_started_ = std::chrono::steady_clock::now();
        }
        post(std::visit([this](auto& t) { return perform(t); }, next));
    }
    // Closed on the thread that opened it, as Qt's SQL connections demand, and before finished_ is
    // set, so a finished writer no longer holds the database.
    connection_.close();
    bool abandoned = false;
    {
        const std::lock_guard lock(mutex_);
        finished_ = true;
        task_started_.reset();
        abandoned = abandoned_;
    }
    ended_.notify_all();
    // Must stay last and outside the lock: the mutex goes with the object.
    if (abandoned)
        delete this;
}

// notify_ is called on the writer's thread with the mutex held, so it must neither wait for the
// owner nor call back into the writer.
void sql_writer::post(outcome o)
{
    const std::lock_guard lock(mutex_);
    task_started_.reset();
    if (stopping_)
        return;
    outcomes_.push_back(std::move(o));
    // Under the lock: once stop has returned, its owner may be gone, and notify with it.
    if (notify_)
        notify_();
}

sql_writer::outcome sql_writer::perform(connect_task& t)
{
    connection_.close();
    columns_.clear();
    connected result;
    if (!connection_.open(t.settings)) {
        result.error = connection_.last_error();
        return result;
    }
    for (const QString& table : t.tables)
        if (!columns_of(table).isEmpty())
            result.tables_present << table;
    return result;
}

sql_writer::outcome sql_writer::perform(write_task& t)
{
    row_done done{t.id, row_result::written, QString(), {}};
    done.error = insert(t.row, t.look_up_first, done.unknown_columns);
    if (done.error.isEmpty())
        return done;
    // At the end no statement asks why: the row stays waiting, and so do the rows after it, which
    // fail at once without the connection.
    if (ending()) {
        done.result = row_result::lost;
        connection_.close();
        columns_.clear();
        return done;
    }
    // A lock held elsewhere is an outage. The connection answers otherwise: the database refuses
    // this row alone, or its table is not there.
    const QString& table = t.row.table;
    // Makes the check below ask the database again; a table dropped since its columns were cached
    // would otherwise still seem present and the row be taken for refused.
    columns_.erase(table);
    if (!connection_.last_error_is_busy() && connection_.select_value(QStringLiteral("SELECT 1"))) {
        if (!columns_of(table).isEmpty()) {
            done.result = row_result::refused;
            return done;
        }
        // The list may also be empty because this very lookup met a lock; the table is then not
        // called missing and the case falls to lost.
        if (!connection_.last_error_is_busy()) {
            done.result = row_result::table_missing;
            return done;
        }
    }
    done.result = row_result::lost;
    connection_.close();
    columns_.clear();
    return done;
}

sql_writer::outcome sql_writer::perform(read_task& t)
{
    rows_read result;
    result.open = connection_.is_open();
    if (!result.open)
        return result;
    // The newest rows only: the table may grow without end.
    const QString table = connection_.escape_identifier(t.table);
    const QString order =
        QStringLiteral(" ORDER BY ") + connection_.escape_identifier(t.order_column) + QStringLiteral(" DESC");
    const QString statement =
        connection_.kind() == sql_server_kind::sql_server
            ? QStringLiteral("SELECT TOP %1 * FROM ").arg(t.limit) + table + order
            : QStringLiteral("SELECT * FROM ") + table + order + QStringLiteral(" LIMIT %1").arg(t.limit);
    // After a failed statement open stays true but there are no columns, which sets it apart from
    // a table without rows, whose column names are still given.
    std::optional<QSqlQuery> rows = connection_.select(statement);
    if (!rows)
        return result;
    const QSqlRecord record = rows->record();
    for (int c = 0; c < record.count(); ++c)
        result.columns << record.fieldName(c);
    while (rows->next()) {
        QVariantList values;
        values.reserve(record.count());
        for (int c = 0; c < record.count(); ++c)
            values << rows->value(c);
        result.rows.push_back(std::move(values));
    }
    return result;
}

sql_writer::outcome sql_writer::perform(use_task& t)
{
    // The step gets a commit function that rolls back and returns false once the writer is
    // stopped. The outcome says only that the step has run, not whether it succeeded.
    t.run(connection_, [this] { return commit_unless_stopped().isEmpty(); });
    return used{};
}

const QStringList& sql_writer::columns_of(const QString& table)
{
    auto known = columns_.find(table);
    // An empty list is not taken from the cache, so a table created after the connect is found at
    // the next row.
    if (known == columns_.end() || known->second.isEmpty())
        known = columns_.insert_or_assign(table, connection_.columns(table)).first;
    return known->second;
}

QString sql_writer::insert(const sql_row& r, bool look_up_first, QStringList& unknown_columns)
{
    const QStringList& table_columns = columns_of(r.table);
    if (table_columns.isEmpty())
        return connection_.is_open() ? QStringLiteral("the table is not in the database")
                                     : QStringLiteral("The database connection is not open.");
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : r.values) {
        // Names match without regard to case and the table's own spelling is used: a value named
        // pane goes into a column PANE. A value without a column is reported and the rest of the
        // row is still written.
        const auto column = std::find_if(table_columns.begin(), table_columns.end(), [&](const QString& c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column == table_columns.end()) {
            unknown_columns << name;
            continue;
        }
        columns << connection_.escape_identifier(*column);
        marks << QStringLiteral("?");
        values << value;
    }
    if (columns.isEmpty())
        return QString();
    const QString table = connection_.escape_identifier(r.table);
    if (!connection_.begin_transaction())
        return connection_.last_error();
    bool there = false;
    if (look_up_first && !r.key.empty()) {
        QStringList conditions;
        QVariantList key_values;
        for (const auto& [name, value] : r.key) {
            const QString column = connection_.escape_identifier(name);
            // In SQL "= NULL" matches nothing, so a null gets IS NULL and binds no value: a key of
            // a = 5 and b null gives "a = ? AND b IS NULL" with the one value 5.
            conditions << (value.isNull() ? column + QStringLiteral(" IS NULL") : column + QStringLiteral(" = ?"));
            if (!value.isNull())
                key_values << value;
        }
        const std::optional<QVariant> count = connection_.select_value(
            QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                conditions.join(QStringLiteral(" AND ")),
            key_values);
        if (!count) {
            const QString error = connection_.last_error();
            connection_.rollback();
            return error;
        }
        // With key_ordinal 2 and one row of the key in the table, 1 >= 2 is false and the row is
        // inserted; with two rows it is there already.
        there = count->toLongLong() >= r.key_ordinal;
    }
    if (!there && !connection_.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                        columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                        marks.join(QStringLiteral(", ")) + u')',
                                    values)) {
        const QString error = connection_.last_error();
        connection_.rollback();
        return error;
    }
    // Given up while the statements were under way, the row waits for the next writer, which looks
    // it up; committed here too, it would be there twice.
    return commit_unless_stopped();
}

// An empty text means committed; after a stop or a failed commit the transaction is rolled back
// and the reason returned.
QString sql_writer::commit_unless_stopped()
{
    if (stopped()) {
        connection_.rollback();
        return QStringLiteral("the writer was stopped");
    }
    if (connection_.commit())
        return QString();
    const QString error = connection_.last_error();
    connection_.rollback();
    return error;
}
