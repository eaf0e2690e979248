/*
 * Mirrors results and statistics checks as rows of an SQL database, through a writer that is given
 * tasks and hands back outcomes. A row goes into the waiting file and pending_ first and to the
 * writer after that; its outcome then removes it, moves it to the refused file or leaves it
 * waiting. take_outcomes applies the outcomes, and the flags they set decide whether the next row
 * is sent or held. initiate_sql_connection has to come before the rows, and retry_if_due has to be
 * called again and again, because lost connections, missing tables and silent servers are dealt
 * with there.
 */
#include "coating_line/sql_mirror.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/result_file.h"
#include "coating_line/statistics_test.h"
#include "engine/password_files.h"
#include "foundation/date_time_format.h"
#include "foundation/date_time_value.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/sql_connection_string.h"
#include "foundation/string_list_file.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QFileInfo>
#include <QHash>
#include <QScopedValueRollback>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

const QString sql_mirror::connection_string_file = QStringLiteral("sql_access_connection_string.bin");
const QString sql_mirror::database_file = QStringLiteral("sql_access_database.bin");
const QString sql_mirror::table_name_file = QStringLiteral("sql_access_tablename.bin");
const QString sql_mirror::checks_suffix = QStringLiteral("_stats_checks");
const QString sql_mirror::waiting_rows_file = QStringLiteral("sql_waiting_rows.txt");
const QString sql_mirror::refused_rows_file = QStringLiteral("sql_refused_rows.txt");

namespace {
namespace sql_mirror_unit {

using column_values = sql_mirror::column_values;

// A number as its text says, in double precision; invalid (NULL) when it is none.
QVariant number_of(const QString& text)
{
    // NaN stands for "no number", so that a text of 0 stays the value 0 and is not mixed up with
    // NULL.
    const long double value = float_from_text(text, std::numeric_limits<long double>::quiet_NaN());
    return std::isnan(value) ? QVariant() : QVariant(double(value));
}

// Keeps each column once, without regard to case, since an INSERT may not name a column twice. The
// later value wins but the first spelling and place stay: after "vn" a set of "VN" changes the
// value under "vn".
void set(column_values& values, const QString& column, const QVariant& value)
{
    for (auto& [name, old] : values)
        if (name.compare(column, Qt::CaseInsensitive) == 0) {
            old = value;
            return;
        }
    values.emplace_back(column, value);
}

// The place of the record among the store's records that share its key in the table, from 1.
int64_t key_ordinal(const poi_tovra_results& store, const poi_tovra_result& record)
{
    const result_row_key key = row_key_of(record);
    int64_t ordinal = 0;
    for (const auto& other : store.results) {
        // The texts and positions first: the time is converted for the few records that share them.
        if (other->vn == record.vn && other->pane_index == record.pane_index &&
            other->position_x == record.position_x && other->position_y == record.position_y &&
            other->position_z == record.position_z && row_key_of(*other) == key)
            ++ordinal;
        // The record is found by its address, not its contents, and has just counted itself: with
        // two equal records before it the ordinal is 3.
        if (other.get() == &record)
            return ordinal;
    }
    // The record is not in the store, so it counts as the one after all its equals: two equal
    // records in the store give 3.
    return ordinal + 1;
}

}  // namespace sql_mirror_unit
}  // namespace

QString format_sql_time(const QString& format, double time)
{
    return format_date_time(format, date_time_from_value(time));
}

// Gives the CREATE script of the checks table: two text columns, then one float column per target
// of the specifications, in their order. The table is named after product_name, not after the
// mirror's table_name.
QString sql_statistics_checks_script(const QString& product_name, const statistics_test& specifications)
{
    QStringList columns = {QStringLiteral("\t[Pane_index] [nvarchar](50) NULL,"),
                           QStringLiteral("\t[Specification] [nvarchar](50) NULL,")};
    for (const statistics_target& target : specifications.target_checks) {
        // A copy, because replace() changes the string in place. Blanks become underscores before
        // the name is quoted: "Layer one" gives the column Layer_one.
        QString column = target.target_name;
        columns << sql_server_identifier(column.replace(u' ', u'_')) + QStringLiteral(" [float] NULL,");
    }
    return sql_server_table_script(product_name + sql_mirror::checks_suffix, columns);
}

// A script that cannot be written is reported and the other one is still tried; the result is true
// only when both were saved.
bool save_sql_scripts(const QString& checks_script, const QString& results_script)
{
    const std::pair<QString, const QString*> files[] = {
        {product_file(QStringLiteral("sql_script_product_stats_checks.sql")), &checks_script},
        {product_file(QStringLiteral("sql_script_product.sql")), &results_script},
    };
    bool saved = true;
    for (const auto& [file, script] : files) {
        if (!save_string_list(script->split(QLatin1Char('\n')), file)) {
            message_board_message(QStringLiteral("The SQL script ") + file + QStringLiteral(" could not be written."));
            saved = false;
        }
    }
    return saved;
}

result_row_key row_key_of(const QDateTime& time, const QString& vn, const QString& pane, int32_t x, int32_t y,
                          int32_t z)
{
    // The date and clock reading are taken as they stand and cut to whole seconds, so times that
    // differ only in milliseconds share a key. 1 January 2000, 00:00:10 is Julian day 2451545 and
    // gives 2451545 * 86400 + 10 = 211813488010. An invalid time gives 0.
    const int64_t second =
        time.isValid() ? time.date().toJulianDay() * 86400 + time.time().msecsSinceStartOfDay() / 1000 : 0;
    return {second, vn, pane, {x, y, z}};
}

result_row_key row_key_of(const poi_tovra_result& record)
{
    // Goes through the overload above, so that keys made from records and keys made from table
    // rows are cut in the same way and can be equal.
    return row_key_of(date_time_from_value(record.time), record.vn, record.pane_index, record.position_x,
                      record.position_y, record.position_z);
}

// Finds the record id of each table row, one entry per row in the same order, -1 where no record
// fits. Rows with the same key are paired with the records of that key by their order: three such
// rows and the records 7 and 9 give 7, 9 and -1. This is why the rows have to come oldest first,
// in the order of the store.
std::vector<int64_t> result_ids_of_rows(const poi_tovra_results& store,
                                        const std::vector<result_row_key>& rows_oldest_first)
{
    using namespace sql_mirror_unit;
    // An empty list has no front() for the search of the earliest row to start from.
    if (rows_oldest_first.empty())
        return {};
    // The earliest row bounds the records whose keys are worked out at all. For midnight of 1
    // January 2000 the bound is 2451545 - 2415019 = 36526 days, less one second. A row without a
    // valid time has second 0, which puts the bound far before any usual date and so lets the
    // records through.
    int64_t earliest = rows_oldest_first.front().second;
    for (const result_row_key& row : rows_oldest_first)
        earliest = std::min(earliest, row.second);
    // The same bound in the records' days, a second to spare for rounding.
    const double earliest_day =
        double(earliest) / 86400.0 - double(QDate(1899, 12, 30).toJulianDay()) - 1.0 / 86400.0;
    QHash<result_row_key, std::vector<int64_t>> ids_of_key;
    for (const auto& record : store.results)
        if (record->time >= earliest_day)
            ids_of_key[row_key_of(*record)].push_back(record->result_id);
    QHash<result_row_key, size_t> rows_of_key;
    std::vector<int64_t> ids;
    ids.reserve(rows_oldest_first.size());
    for (const result_row_key& row : rows_oldest_first) {
        // The hash starts a new key at 0, so this is the number of rows with the same key seen
        // before this one.
        const size_t place = rows_of_key[row]++;
        // constFind does not insert an empty entry for a row that has no record.
        const auto found = ids_of_key.constFind(row);
        ids.push_back(found != ids_of_key.cend() && place < found->size() ? (*found)[place] : -1);
    }
    return ids;
}

// ---- Settings ----

void sql_mirror::read_settings()
{
    // Each product has its own settings or none: nothing of the previous product stays.
    connection_string.clear();
    default_database.clear();
    table_name.clear();
    const std::pair<const QString*, QString*> files[] = {
        {&connection_string_file, &connection_string}, {&database_file, &default_database}, {&table_name_file, &table_name}};
    for (const auto& [name, text] : files) {
        const QString file = product_file(*name);
        // A missing file leaves its text empty; without a connection string or a database
        // initiate_sql_connection reports that and starts no writer.
        if (exist(file))
            read_password_from_file(*text, file);
    }
}

// The files are those of the product that is current now, the same paths that read_settings uses.
void sql_mirror::write_settings() const
{
    write_password_to_file(connection_string, product_file(connection_string_file));
    write_password_to_file(default_database, product_file(database_file));
    write_password_to_file(table_name, product_file(table_name_file));
}

// Turns the stored texts into settings for the writer; without a result, error carries the reason.
// It is worked out anew for each connect, so a changed text takes effect with the next one.
std::optional<sql_connection_settings> sql_mirror::connection_settings(QString& error) const
{
    std::optional<sql_connection_settings> settings =
        settings_from_connection_string(connection_string, default_database, error);
    if (!settings)
        return settings;
    // SQLite gets a time of its own, as there the wait is for another program's lock on the file
    // and not for a server.
    settings->read_write_timeout_seconds =
        settings->kind == sql_server_kind::sqlite ? sqlite_lock_wait_seconds : read_write_timeout_seconds;
    // An SQLite file named without its folder lies below the base folder.
    if (settings->kind == sql_server_kind::sqlite && QFileInfo(settings->database).isRelative() &&
        settings->database != QLatin1String(":memory:"))
        settings->database = local_path(tovra_path + settings->database);
    return settings;
}

// ---- Connecting ----

sql_mirror::~sql_mirror()
{
    // The callbacks go first: take_outcomes below would otherwise call into an owner that may
    // itself be in the middle of its destruction.
    state_changed = nullptr;
    newest_rows = nullptr;
    // The rows handed over are written while the database answers; the end waits no longer than the
    // time-out of one statement. The rows not written stay in the waiting-rows file.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(read_write_timeout_seconds);
    // All the waits below share one deadline. What one writer uses up is missing for the next, and
    // once it has passed the remaining waits get 0 ms.
    const auto left = [end] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max(end - std::chrono::steady_clock::now(), std::chrono::steady_clock::duration::zero()));
    };
    if (writer_) {
        writer_->close_after_tasks();
        writer_->wait_finished(left());
    }
    // Has to come before retire_writer, which empties writer_: the rows written during the wait
    // leave the waiting file here and need no look-up at the next connect.
    take_outcomes();
    retire_writer();
    // The writer retired just above is in this list too, together with those given up earlier.
    for (std::unique_ptr<sql_writer>& writer : retired_) {
        writer->wait_finished(left());
        sql_writer::abandon(std::move(writer));
    }
}

QString sql_mirror::table_label() const
{
    const QString name = customized && export_open_ ? QStringLiteral("Customized SQL export")
                         : results_open_            ? table_name
                                                    : QString();
    if (name.isEmpty())
        return QStringLiteral("---");
    // Asked before lost_, because a retry sets connecting_ while lost_ still holds until the
    // connect succeeds.
    if (connecting_)
        return name + QStringLiteral(" - connecting ...");
    if (lost_)
        return name + QStringLiteral(" - not connected, the rows wait");
    return name;
}

QString sql_mirror::checks_label() const
{
    return checks_open_ && connection_open() ? checks_table() : QStringLiteral("---");
}

void sql_mirror::changed()
{
    if (state_changed)
        state_changed();
}

// True means that a connect has been handed to the writer, not that it succeeded; the answer
// arrives later in take(connected). False comes from settings that cannot be used, and then no
// writer is made.
bool sql_mirror::start_connect(QString& error)
{
    const std::optional<sql_connection_settings> settings = connection_settings(error);
    if (!settings)
        return false;
    // After a lost connection the same writer is used again; a new one is made only when the last
    // was retired.
    if (!writer_)
        writer_ = std::make_unique<sql_writer>([this] {
            // Whatever thread the writer calls from, the queued call runs take_outcomes in the
            // thread of inbox_, so the state here needs no lock. Qt drops queued calls whose
            // context object is gone.
            QMetaObject::invokeMethod(&inbox_, [this] { take_outcomes(); }, Qt::QueuedConnection);
        });
    // The tables are asked for until a connect has answered once; a later reconnect passes an
    // empty list and keeps what was found then.
    writer_->connect(*settings, tables_unchecked_ ? QStringList{table_name, checks_table()} : QStringList());
    connecting_ = true;
    return true;
}

// Stops the writer without waiting for it and sets it aside; retry_if_due removes it once it has
// finished. Its outcomes are not taken after this, so a caller that needs them calls take_outcomes
// first. Clearing sent_ makes its unanswered rows free to be sent by the next writer.
void sql_mirror::retire_writer()
{
    if (!writer_)
        return;
    writer_->stop();
    retired_.push_back(std::move(writer_));
    connecting_ = reading_ = false;
    sent_.clear();
}

// Sets the whole state back and builds it up from the current settings and the waiting file of the
// current product. It returns before the database has answered.
void sql_mirror::initiate_sql_connection()
{
    // Always connected afresh, with the settings as they are now.
    retire_writer();
    results_open_ = checks_open_ = export_open_ = lost_ = outage_reported_ = tables_unchecked_ = false;
    missing_tables_.clear();
    missing_said_.clear();
    // The paths are fixed here, so that rows keep going to the files of the product that was
    // connected until the next connect.
    waiting_file_ = product_file(waiting_rows_file);
    refused_file_ = product_file(refused_rows_file);
    // The rows in memory are also in the waiting file, where write_row puts them first, so they
    // are read back from there.
    pending_.clear();
    for (row& kept : read_sql_rows(waiting_file_)) {
        // The database may have taken the row before it was removed from the file; without the
        // look-up it could be entered twice.
        kept.look_up_first = true;
        pending_.emplace(next_row_++, std::move(kept));
    }
    QString error;
    if (connection_string.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no connection string provided!"));
    } else if (default_database.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no database specified!"));
    } else if (!customized && table_name.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no tablename specified!"));
    } else {
        // The rows wait for the writer's answer as for a connection that answers.
        export_open_ = customized;
        // The tables count as open until the first answer, so that write_row accepts rows
        // meanwhile; tables_unchecked_ marks this as an assumption that take(connected) has to
        // settle.
        results_open_ = checks_open_ = tables_unchecked_ = !customized;
        if (!start_connect(error))
            connect_failed(error);
    }
    // True only when one of the settings was missing; a failed start leaves the flags set and has
    // given its own message.
    if (!results_open_ && !export_open_)
        say_rows_wait_for_next_connect();
    changed();
}

// Starts an outage. While one is on it does nothing, so the failing retries do not repeat the
// message; retry_if_due has then already set the time of the next attempt.
void sql_mirror::connect_failed(const QString& error)
{
    if (lost_)
        return;
    // The settings are complete: the rows wait for the server as for a lost connection.
    lost_ = outage_reported_ = true;
    next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    message_board_message(QStringLiteral("SQL connection failed - ") + error + QStringLiteral(" - the rows wait in ") +
                          waiting_file_ +
                          QStringLiteral(" and the connection is tried again every %1 s.").arg(retry_interval_ms / 1000));
}

void sql_mirror::say_rows_wait_for_next_connect()
{
    if (!pending_.empty())
        message_board_message(QStringLiteral("%1 SQL rows wait in ").arg(pending_.size()) + waiting_file_ +
                              QStringLiteral(" for the next connect."));
}

void sql_mirror::take(const sql_writer::connected& outcome)
{
    connecting_ = false;
    // tables_unchecked_ stays as it is on a failure, so the first connect that does succeed still
    // checks the tables.
    if (!outcome.error.isEmpty()) {
        connect_failed(outcome.error);
        changed();
        return;
    }
    lost_ = false;
    // A connection that had not answered yet: its tables are seen for the first time.
    if (tables_unchecked_) {
        tables_unchecked_ = false;
        results_open_ = outcome.tables_present.contains(table_name);
        if (!results_open_)
            message_board_message(QStringLiteral("SQL connection failed - the table ") + table_name +
                                  QStringLiteral(" could not be opened!"));
        // The checks table is optional: without it the results are still mirrored, while without
        // the results table neither is.
        checks_open_ = results_open_ && outcome.tables_present.contains(checks_table());
        if (results_open_ && !checks_open_)
            message_board_message(checks_table() + QStringLiteral(" could not be opened"));
    }
    // Serves the first connect and a reconnect alike: the rows that gathered meanwhile go out now.
    if (results_open_ || export_open_) {
        send_waiting_rows();
    } else {
        // Without a results table the connection is of no use. The change of writer_ also tells
        // the loop in take_outcomes to stop.
        retire_writer();
        say_rows_wait_for_next_connect();
    }
    changed();
}

void sql_mirror::shutdown_sql_connection()
{
    if (customized)
        return;
    // Taken before the writer is retired, so that rows already written leave the waiting file and
    // are not looked up at the next connect.
    take_outcomes();
    retire_writer();
    results_open_ = checks_open_ = lost_ = tables_unchecked_ = false;
    // The waiting rows stay in their file.
    pending_.clear();
    missing_tables_.clear();
    missing_said_.clear();
    changed();
}

// Gives up a writer whose present task has run longer than answer_wait_ms. The program does not
// wait for it: the outage begins, and its rows stay pending.
void sql_mirror::give_up_unanswered_writer()
{
    if (!writer_ || writer_->task_ms() <= answer_wait_ms)
        return;
    // Kept now because retire_writer resets connecting_; the loop over sent_ has to run before it
    // for the same reason.
    const bool was_connecting = connecting_;
    // The rows it had may have got in before the server stopped answering.
    for (const uint64_t number : sent_)
        pending_.at(number).look_up_first = true;
    retire_writer();
    const QString error = QStringLiteral("the database has not answered for %1 s").arg(answer_wait_ms / 1000);
    if (was_connecting)
        connect_failed(error);
    else
        lose_connection(error);
    changed();
}

// The periodic step: takes what has come in, gives up a silent writer, clears away finished ones
// and then makes at most one new attempt.
void sql_mirror::retry_if_due()
{
    take_outcomes();
    give_up_unanswered_writer();
    std::erase_if(retired_, [](const std::unique_ptr<sql_writer>& writer) { return writer->finished(); });
    // Nothing to do while a connect is under way, while neither the connection nor a table is
    // missing, or before the interval is over.
    if (connecting_ || (!lost_ && missing_tables_.empty()) || my_gettickcount() < next_attempt_ms_)
        return;
    // One connection at a time waits for a server that does not answer: the next is tried once the
    // last one given up has its answer.
    if (lost_ && !retired_.empty())
        return;
    // Set before the attempt, so that a failed one also waits a full interval.
    next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    // Forgetting the missing tables lets their rows be sent again as the test. A table still
    // missing comes back through miss_table, without a second message because missing_said_ is
    // kept.
    missing_tables_.clear();
    // The connection itself is alive and only a table was missing, so no reconnect is needed.
    if (!lost_) {
        send_waiting_rows();
        return;
    }
    // Settings that say no connection stay an outage.
    QString error;
    if (start_connect(error))
        changed();
}

// ---- Rows ----

int64_t sql_mirror::highest_kept_result_id()
{
    // The files are looked up by the current product and not through waiting_file_, so no connect
    // is needed before. -1 remains when they hold no row with a higher id.
    int64_t highest = -1;
    for (const QString& file : {waiting_rows_file, refused_rows_file})
        for (const sql_row& kept : read_sql_rows(product_file(file)))
            highest = std::max(highest, kept.result_id);
    return highest;
}

bool sql_mirror::in_use(const QString& table) const
{
    // A customized export may name any table while it is open; otherwise the name has to equal one
    // of the two tables exactly, including case.
    if (customized)
        return export_open_;
    return (results_open_ && table == table_name) || (checks_open_ && table == checks_table());
}

// Takes over a row in a fixed order: check the table, keep it in the file, enter it in pending_,
// then send it if nothing stands in the way. A row that has to wait is sent later by
// send_waiting_rows.
void sql_mirror::write_row(row new_row)
{
    // Brings lost_, connecting_ and missing_tables_ up to date before they decide about this row.
    take_outcomes();
    if (!in_use(new_row.table)) {
        message_board_message(QStringLiteral("The SQL row of ") + new_row.what +
                              QStringLiteral(" is not written: the table ") + new_row.table +
                              QStringLiteral(" is not open."));
        return;
    }
    // Kept from the start: a kill before the database has it leaves it for the next connect.
    if (!append_sql_row(waiting_file_, new_row))
        message_board_message(QStringLiteral("The SQL row of ") + new_row.what + QStringLiteral(" cannot be kept in ") +
                              waiting_file_ + QStringLiteral("; it is lost if the program ends before it is written."));
    const uint64_t number = next_row_++;
    // Worked out before the next line moves new_row away, as it still needs the table name.
    const bool waits = lost_ || connecting_ || missing_tables_.count(new_row.table);
    pending_.emplace(number, std::move(new_row));
    if (!waits)
        send(number);
}

// Expects a writer and a number that is in pending_. The row stays in pending_ until its outcome
// arrives, so a failure on the way does not lose it.
void sql_mirror::send(uint64_t number)
{
    const row& r = pending_.at(number);
    sent_.insert(number);
    writer_->write(number, r, r.look_up_first);
}

void sql_mirror::send_waiting_rows()
{
    // Rows already with the writer are left out, so this can be called at any time without writing
    // a row twice.
    for (const auto& [number, r] : pending_)
        if (!sent_.count(number) && !missing_tables_.count(r.table))
            send(number);
}

// Only starts the reading; the rows arrive through the newest_rows callback. False means that
// nothing was started, also when an earlier reading is still open.
bool sql_mirror::read_newest_rows(int limit)
{
    take_outcomes();
    if (!results_open_ || !connection_open() || reading_)
        return false;
    reading_ = true;
    writer_->read_newest(table_name, QStringLiteral("ID"), limit);
    return true;
}

void sql_mirror::take_outcomes()
{
    // Called again from what an outcome starts (the page reading its rows, a message box's event
    // loop): the outcomes of this call are taken in their order first.
    if (!writer_ || taking_)
        return;
    // Set back on every way out of the function, so that an early end cannot block later calls.
    const QScopedValueRollback taking(taking_, true);
    const sql_writer* from = writer_.get();
    bool done_any = false;
    for (const sql_writer::outcome& outcome : writer_->take_outcomes()) {
        // A connect that finds no results table ends the writer: what it did after is not asked for.
        if (writer_.get() != from)
            break;
        // take stands on the left of the || on purpose: the other way round, the first finished
        // row would keep the later ones from being taken.
        if (const auto* row_done = std::get_if<sql_writer::row_done>(&outcome))
            done_any = take(*row_done) || done_any;
        else if (const auto* connected = std::get_if<sql_writer::connected>(&outcome))
            take(*connected);
        else if (const auto* read = std::get_if<sql_writer::rows_read>(&outcome))
            take(*read);
    }
    // The file is rewritten once for the whole batch, not once per row.
    if (done_any)
        keep_pending_rows_in_file();
}

void sql_mirror::keep_pending_rows_in_file()
{
    // The file is written anew from all of pending_, including rows that are with the writer,
    // since their outcome is still open.
    std::deque<row> rows;
    for (const auto& [number, r] : pending_)
        rows.push_back(r);
    // Rows the file still names after a failure here are looked up before they are written again.
    if (!write_sql_rows(waiting_file_, rows))
        message_board_message(QStringLiteral("The SQL rows written could not be removed from ") + waiting_file_ +
                              QStringLiteral("; they are looked up when it is read again."));
}

// True when the row is finished, written or refused, and so has to leave the waiting file; false
// when it stays pending.
bool sql_mirror::take(const sql_writer::row_done& outcome)
{
    sent_.erase(outcome.id);
    const auto found = pending_.find(outcome.id);
    // The number is unknown once a shutdown or a new connect has cleared pending_.
    if (found == pending_.end())
        return false;
    row& r = found->second;
    for (const QString& column : outcome.unknown_columns)
        show_message(QStringLiteral("Saving to SQL table failed: ") + column);
    switch (outcome.result) {
    case sql_writer::row_result::written:
        // Only a row that got in ends the silence about an outage. A server that accepts
        // connections but loses each row is therefore reported once and not at every reconnect.
        ++rows_written_;
        outage_reported_ = false;
        missing_said_.erase(r.table);
        break;
    // A refused row counts as finished, so that one bad row does not hold up those behind it.
    case sql_writer::row_result::refused: refuse(r, outcome.error); break;
    case sql_writer::row_result::table_missing:
        r.look_up_first = true;
        miss_table(r.table, outcome.error);
        return false;
    case sql_writer::row_result::lost:
        // Whether the database took the row before the connection broke is not known, so the next
        // try looks for it first.
        r.look_up_first = true;
        lose_connection(outcome.error);
        return false;
    }
    // Erased last, because r refers into this entry.
    pending_.erase(found);
    return true;
}

void sql_mirror::take(const sql_writer::rows_read& outcome)
{
    // Reset even when the reading failed, or read_newest_rows would refuse every later call.
    reading_ = false;
    if (outcome.open && newest_rows)
        newest_rows(outcome);
}

void sql_mirror::miss_table(const QString& table, const QString& error)
{
    // Only the first missing table sets the time; one that follows shortly after joins the same
    // attempt and does not put it off.
    if (missing_tables_.empty())
        next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    missing_tables_.insert(table);
    // insert tells whether the name is new, which limits the message to one per table until a row
    // gets into it or the connection is set up again.
    if (!missing_said_.insert(table).second)
        return;
    message_board_message(QStringLiteral("The SQL table ") + table + QStringLiteral(" does not answer (") + error +
                          QStringLiteral("); its rows wait in ") + waiting_file_ +
                          QStringLiteral(" and are written once it does (tried every %1 s). Create the table (the "
                                         "SQL page gives its script) or switch the SQL connection off.")
                              .arg(retry_interval_ms / 1000));
}

void sql_mirror::refuse(const row& r, const QString& error)
{
    const QString& file = refused_file_;
    // Put into the refused file before take_outcomes rewrites the waiting file: a kill between the
    // two leaves the row in both files and not in neither.
    const bool kept = append_sql_row(file, r, error);
    message_board_message(QStringLiteral("The SQL row of ") + r.what + QStringLiteral(" is refused by ") + r.table +
                          QStringLiteral(": ") + error +
                          (kept ? QStringLiteral(" - it is kept in ") + file
                                : QStringLiteral(" - it could not be kept in ") + file) +
                          QStringLiteral("; the next rows are written."));
}

void sql_mirror::lose_connection(const QString& error)
{
    // Several rows on their way can all come back as lost; the first one sets the state and the
    // time of the next attempt, the others change nothing.
    if (!lost_) {
        lost_ = true;
        next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
        changed();
    }
    // A flag apart from lost_, which a successful connect clears: this one holds until a row has
    // been written.
    if (!outage_reported_) {
        outage_reported_ = true;
        message_board_message(QStringLiteral("The SQL connection is lost: ") + error +
                              QStringLiteral(" - the rows wait in ") + waiting_file_ +
                              QStringLiteral(" and are written when it answers again; it is tried every %1 s.")
                                  .arg(retry_interval_ms / 1000));
    }
}

// Builds the row from the parts of the result file that are there; an absent part gets no column
// value. The key, on the other hand, always names time, VN, pane index and the three positions,
// with NULL for an absent one.
void sql_mirror::mirror_result(const result_file_content& content, const poi_tovra_result& record,
                               const poi_tovra_results& store, bool repeat)
{
    using namespace sql_mirror_unit;
    if (customized || !results_open_)
        return;
    row new_row;
    new_row.table = table_name;
    new_row.look_up_first = repeat;
    new_row.what = QStringLiteral("result ") + QString::number(record.result_id);
    new_row.result_id = record.result_id;
    column_values& values = new_row.values;
    set(values, QStringLiteral("Analysis_method"), record.analysis_method);
    // Parameters the store does not know are left out. The fixed columns are set after these,
    // apart from Analysis_method, so they win over a parameter of the same name.
    for (const auto& parameter : content.parameters)
        if (store.parameter_exists(parameter.name))
            set(values, parameter.name.trimmed(), number_of(parameter.value_text));
    const qsizetype s = content.separator;
    // The quality number stands on the line after the separator. With the separator at 5, seven
    // lines give lines[6], while six lines give no value.
    if (s >= 0 && s + 1 < content.lines.size())
        set(values, QStringLiteral("Quality_number"), number_of(content.lines[s + 1]));
    // The value comes from the record; content.time only decides whether the row has a time at
    // all.
    const QVariant time = date_time_from_value(record.time);
    const QVariant texts[] = {content.quality_string ? QVariant(*content.quality_string) : QVariant(),
                              content.time ? time : QVariant(), content.vn ? QVariant(*content.vn) : QVariant(),
                              content.pane_index ? QVariant(*content.pane_index) : QVariant()};
    const char* const text_columns[] = {"Quality_string", "Time", "VN", "Pane_index"};
    for (int k = 0; k < 4; ++k) {
        if (!texts[k].isNull())
            set(values, QLatin1String(text_columns[k]), texts[k]);
        // Quality_string, at k = 0, is a column but not part of the key.
        if (k > 0)
            new_row.key.emplace_back(QLatin1String(text_columns[k]), texts[k]);
    }
    const char* const positions[] = {"Position_x", "Position_y", "Position_z"};
    for (int k = 0; k < 3; ++k) {
        const QVariant position = content.position[k] ? QVariant(*content.position[k]) : QVariant();
        if (content.position[k])
            set(values, QLatin1String(positions[k]), position);
        new_row.key.emplace_back(QLatin1String(positions[k]), position);
    }
    set(values, QStringLiteral("Status"), content.status);
    // Tells results with equal keys apart: the second of two gets 2.
    new_row.key_ordinal = key_ordinal(store, record);
    write_row(std::move(new_row));
}

// Builds the row of one pane's check; dropped without a message when the checks table is not open
// or the export is customized.
void sql_mirror::mirror_check_row(const pane_statistics::sql_check_row& check)
{
    using namespace sql_mirror_unit;
    if (customized || !checks_open_)
        return;
    row new_row;
    new_row.table = checks_table();
    new_row.what = QStringLiteral("the statistics check of pane ") + check.pane;
    const QVariant time = date_time_from_value(check.time);
    set(new_row.values, QStringLiteral("Time"), time);
    set(new_row.values, QStringLiteral("Pane_index"), check.pane);
    set(new_row.values, QStringLiteral("Specification"), check.specification);
    for (const auto& [column, value] : check.values)
        set(new_row.values, column, value);
    // A pane finished again (after a kill, or by a re-import into a new database) gives the same
    // verdict and figures at a later time: it is looked up by them.
    new_row.look_up_first = true;
    // Time is left out of the key, while each figure is in it: the same pane with one different
    // figure counts as another row.
    new_row.key = {{QStringLiteral("Pane_index"), check.pane}, {QStringLiteral("Specification"), check.specification}};
    for (const auto& [column, value] : check.values)
        new_row.key.emplace_back(column, value);
    write_row(std::move(new_row));
}
