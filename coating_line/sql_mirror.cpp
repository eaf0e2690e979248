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
#include <QStringList>

#include <algorithm>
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
    const long double value = float_from_text(text, std::numeric_limits<long double>::quiet_NaN());
    return std::isnan(value) ? QVariant() : QVariant(double(value));
}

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
        if (other.get() == &record)
            return ordinal;
    }
    return ordinal + 1;
}

}  // namespace sql_mirror_unit
}  // namespace

QString format_sql_time(const QString& format, double time)
{
    return format_date_time(format, date_time_from_value(time));
}

QString sql_statistics_checks_script(const QString& product_name, const statistics_test& specifications)
{
    QStringList columns = {QStringLiteral("\t[Pane_index] [nvarchar](50) NULL,"),
                           QStringLiteral("\t[Specification] [nvarchar](50) NULL,")};
    for (const statistics_target& target : specifications.target_checks) {
        QString column = target.target_name;
        columns << sql_server_identifier(column.replace(u' ', u'_')) + QStringLiteral(" [float] NULL,");
    }
    return sql_server_table_script(product_name + sql_mirror::checks_suffix, columns);
}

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
    const int64_t second =
        time.isValid() ? time.date().toJulianDay() * 86400 + time.time().msecsSinceStartOfDay() / 1000 : 0;
    return {second, vn, pane, {x, y, z}};
}

result_row_key row_key_of(const poi_tovra_result& record)
{
    return row_key_of(date_time_from_value(record.time), record.vn, record.pane_index, record.position_x,
                      record.position_y, record.position_z);
}

std::vector<int64_t> result_ids_of_rows(const poi_tovra_results& store,
                                        const std::vector<result_row_key>& rows_oldest_first)
{
    using namespace sql_mirror_unit;
    if (rows_oldest_first.empty())
        return {};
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
        const size_t place = rows_of_key[row]++;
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
        if (exist(file))
            read_password_from_file(*text, file);
    }
}

void sql_mirror::write_settings() const
{
    write_password_to_file(connection_string, product_file(connection_string_file));
    write_password_to_file(default_database, product_file(database_file));
    write_password_to_file(table_name, product_file(table_name_file));
}

// ---- Connecting ----

QString sql_mirror::table_label() const
{
    if (customized && export_open_)
        return QStringLiteral("Customized SQL export");
    return results_open_ ? table_name : QStringLiteral("---");
}

QString sql_mirror::checks_label() const
{
    return checks_open_ ? checks_table() : QStringLiteral("---");
}

void sql_mirror::changed()
{
    if (state_changed)
        state_changed();
}

QString sql_mirror::connect()
{
    close_connection();
    QString error;
    std::optional<sql_connection_settings> settings =
        settings_from_connection_string(connection_string, default_database, error);
    if (!settings)
        return error;
    settings->read_write_timeout_seconds =
        settings->kind == sql_server_kind::sqlite ? sqlite_lock_wait_seconds : read_write_timeout_seconds;
    // An SQLite file named without its folder lies below the base folder.
    if (settings->kind == sql_server_kind::sqlite && QFileInfo(settings->database).isRelative() &&
        settings->database != QLatin1String(":memory:"))
        settings->database = local_path(tovra_path + settings->database);
    return connection_.open(*settings) ? QString() : connection_.last_error();
}

void sql_mirror::close_connection()
{
    connection_.close();
    columns_.clear();
}

bool sql_mirror::open_connection()
{
    if (connection_.is_open())
        return true;
    const QString error = connect();
    if (error.isEmpty())
        return true;
    message_board_message(QStringLiteral("SQL connection failed - ") + error);
    return false;
}

void sql_mirror::initiate_sql_connection()
{
    // Always connected afresh, with the settings as they are now.
    results_open_ = checks_open_ = export_open_ = lost_ = outage_reported_ = tables_unchecked_ = false;
    close_connection();
    missing_tables_.clear();
    missing_said_.clear();
    waiting_ = read_sql_rows(product_file(waiting_rows_file));
    if (connection_string.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no connection string provided!"));
    } else if (default_database.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no database specified!"));
    } else if (!customized && table_name.isEmpty()) {
        message_board_message(QStringLiteral("SQL connection failed - no tablename specified!"));
    } else if (const QString error = connect(); !error.isEmpty()) {
        // The settings are complete: the rows wait for the server as for a lost connection.
        export_open_ = customized;
        results_open_ = checks_open_ = tables_unchecked_ = !customized;
        lost_ = outage_reported_ = true;
        next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
        message_board_message(QStringLiteral("SQL connection failed - ") + error +
                              QStringLiteral(" - the rows wait in ") + product_file(waiting_rows_file) +
                              QStringLiteral(" and the connection is tried again every %1 s.")
                                  .arg(retry_interval_ms / 1000));
    } else if (customized) {
        export_open_ = true;
    } else {
        open_tables();
    }
    if (!lost_ && (results_open_ || export_open_))
        write_waiting_rows();
    else if (!lost_ && !waiting_.empty())
        message_board_message(QStringLiteral("%1 SQL rows wait in ").arg(waiting_.size()) +
                              product_file(waiting_rows_file) + QStringLiteral(" for the next connect."));
    if (!results_open_ && !customized)
        close_connection();
    changed();
}

void sql_mirror::open_tables()
{
    tables_unchecked_ = false;
    results_open_ = !columns_of(table_name).isEmpty();
    if (!results_open_)
        message_board_message(QStringLiteral("SQL connection failed - the table ") + table_name +
                              QStringLiteral(" could not be opened!"));
    checks_open_ = results_open_ && !columns_of(checks_table()).isEmpty();
    if (results_open_ && !checks_open_)
        message_board_message(checks_table() + QStringLiteral(" could not be opened"));
}

void sql_mirror::shutdown_sql_connection()
{
    if (customized)
        return;
    results_open_ = checks_open_ = lost_ = tables_unchecked_ = false;
    // The waiting rows stay in their file.
    waiting_.clear();
    missing_tables_.clear();
    missing_said_.clear();
    close_connection();
    changed();
}

void sql_mirror::retry_if_due()
{
    if ((!lost_ && missing_tables_.empty()) || my_gettickcount() < next_attempt_ms_)
        return;
    next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    missing_tables_.clear();
    if (!lost_) {
        write_waiting_rows();
        return;
    }
    if (!connect().isEmpty())
        return;
    lost_ = false;
    // A connection that failed at connect: its tables are seen for the first time.
    if (tables_unchecked_)
        open_tables();
    write_waiting_rows();
    if (!results_open_ && !customized) {
        close_connection();
        if (!waiting_.empty())
            message_board_message(QStringLiteral("%1 SQL rows wait in ").arg(waiting_.size()) +
                                  product_file(waiting_rows_file) + QStringLiteral(" for the next connect."));
    }
    changed();
}

// ---- Rows ----

int64_t sql_mirror::highest_kept_result_id()
{
    int64_t highest = -1;
    for (const QString& file : {waiting_rows_file, refused_rows_file})
        for (const sql_row& kept : read_sql_rows(product_file(file)))
            highest = std::max(highest, kept.result_id);
    return highest;
}

bool sql_mirror::in_use(const QString& table) const
{
    if (customized)
        return export_open_;
    return (results_open_ && table == table_name) || (checks_open_ && table == checks_table());
}

const QStringList& sql_mirror::columns_of(const QString& table)
{
    auto known = columns_.find(table);
    if (known == columns_.end() || known->second.isEmpty())
        known = columns_.insert_or_assign(table, connection_.columns(table)).first;
    return known->second;
}

void sql_mirror::write_row(row new_row)
{
    if (!in_use(new_row.table)) {
        message_board_message(QStringLiteral("The SQL row of ") + new_row.what +
                              QStringLiteral(" is not written: the table ") + new_row.table +
                              QStringLiteral(" is not open."));
        return;
    }
    if (!lost_)
        write_waiting_rows();
    // What still waits now belongs to missing tables.
    if (lost_ || missing_tables_.count(new_row.table)) {
        keep_waiting(std::move(new_row));
        return;
    }
    const outcome result = write_now(new_row, new_row.look_up_first);
    if (result == outcome::lost || result == outcome::table_missing)
        keep_waiting(std::move(new_row));
}

void sql_mirror::keep_waiting(row r)
{
    const QString file = product_file(waiting_rows_file);
    if (!append_sql_row(file, r))
        message_board_message(QStringLiteral("The SQL row of ") + r.what + QStringLiteral(" cannot be kept in ") +
                              file + QStringLiteral("; it waits until the program ends."));
    r.look_up_first = true;
    waiting_.push_back(std::move(r));
}

void sql_mirror::write_waiting_rows()
{
    std::deque<row> still_waiting;
    for (row& r : waiting_) {
        const bool waits = lost_ || missing_tables_.count(r.table) ||
                           write_now(r, true) == outcome::lost || missing_tables_.count(r.table);
        if (waits)
            still_waiting.push_back(std::move(r));
    }
    const bool done_any = still_waiting.size() < waiting_.size();
    waiting_ = std::move(still_waiting);
    if (!done_any)
        return;
    // Rows the file still names after a failure here are looked up before they are written again.
    const QString file = product_file(waiting_rows_file);
    if (!write_sql_rows(file, waiting_))
        message_board_message(QStringLiteral("The SQL rows written could not be removed from ") + file +
                              QStringLiteral("; they are looked up when it is read again."));
}

sql_mirror::outcome sql_mirror::write_now(const row& r, bool look_up_first)
{
    const QString error = insert(r, look_up_first);
    if (error.isEmpty()) {
        ++rows_written_;
        outage_reported_ = false;
        missing_said_.erase(r.table);
        return outcome::written;
    }
    // A lock held elsewhere is an outage. The connection answers otherwise: the database refuses
    // this row alone, or its table is not there; the rows of the other tables go on.
    columns_.erase(r.table);
    if (!connection_.last_error_is_busy() && connection_.select_value(QStringLiteral("SELECT 1"))) {
        if (!columns_of(r.table).isEmpty()) {
            refuse(r, error);
            return outcome::refused;
        }
        if (!connection_.last_error_is_busy()) {
            miss_table(r.table, error);
            return outcome::table_missing;
        }
    }
    lose_connection(error);
    return outcome::lost;
}

void sql_mirror::miss_table(const QString& table, const QString& error)
{
    if (missing_tables_.empty())
        next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    missing_tables_.insert(table);
    if (!missing_said_.insert(table).second)
        return;
    message_board_message(QStringLiteral("The SQL table ") + table + QStringLiteral(" does not answer (") + error +
                          QStringLiteral("); its rows wait in ") + product_file(waiting_rows_file) +
                          QStringLiteral(" and are written once it does (tried every %1 s). Create the table (the "
                                         "SQL page gives its script) or switch the SQL connection off.")
                              .arg(retry_interval_ms / 1000));
}

void sql_mirror::refuse(const row& r, const QString& error)
{
    const QString file = product_file(refused_rows_file);
    const bool kept = append_sql_row(file, r, error);
    message_board_message(QStringLiteral("The SQL row of ") + r.what + QStringLiteral(" is refused by ") + r.table +
                          QStringLiteral(": ") + error +
                          (kept ? QStringLiteral(" - it is kept in ") + file
                                : QStringLiteral(" - it could not be kept in ") + file) +
                          QStringLiteral("; the next rows are written."));
}

void sql_mirror::lose_connection(const QString& error)
{
    lost_ = true;
    next_attempt_ms_ = my_gettickcount() + retry_interval_ms;
    close_connection();
    if (!outage_reported_) {
        outage_reported_ = true;
        message_board_message(QStringLiteral("The SQL connection is lost: ") + error +
                              QStringLiteral(" - the rows wait in ") + product_file(waiting_rows_file) +
                              QStringLiteral(" and are written when it answers again; it is tried every %1 s.")
                                  .arg(retry_interval_ms / 1000));
    }
    changed();
}

QString sql_mirror::insert(const row& r, bool look_up_first)
{
    const QStringList& table_columns = columns_of(r.table);
    if (table_columns.isEmpty())
        return QStringLiteral("the table is not in the database");
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const auto& [name, value] : r.values) {
        const auto column = std::find_if(table_columns.begin(), table_columns.end(), [&](const QString& c) {
            return c.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (column == table_columns.end()) {
            show_message(QStringLiteral("Saving to SQL table failed: ") + name);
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
        there = count->toLongLong() >= r.key_ordinal;
    }
    if ((there || connection_.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                       columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                       marks.join(QStringLiteral(", ")) + u')',
                                   values)) &&
        connection_.commit())
        return QString();
    const QString error = connection_.last_error();
    connection_.rollback();
    return error;
}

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
    for (const auto& parameter : content.parameters)
        if (store.parameter_exists(parameter.name))
            set(values, parameter.name.trimmed(), number_of(parameter.value_text));
    const qsizetype s = content.separator;
    if (s >= 0 && s + 1 < content.lines.size())
        set(values, QStringLiteral("Quality_number"), number_of(content.lines[s + 1]));
    const QVariant time = date_time_from_value(record.time);
    const QVariant texts[] = {content.quality_string ? QVariant(*content.quality_string) : QVariant(),
                              content.time ? time : QVariant(), content.vn ? QVariant(*content.vn) : QVariant(),
                              content.pane_index ? QVariant(*content.pane_index) : QVariant()};
    const char* const text_columns[] = {"Quality_string", "Time", "VN", "Pane_index"};
    for (int k = 0; k < 4; ++k) {
        if (!texts[k].isNull())
            set(values, QLatin1String(text_columns[k]), texts[k]);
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
    new_row.key_ordinal = key_ordinal(store, record);
    write_row(std::move(new_row));
}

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
    new_row.key = {{QStringLiteral("Pane_index"), check.pane}, {QStringLiteral("Specification"), check.specification}};
    for (const auto& [column, value] : check.values)
        new_row.key.emplace_back(column, value);
    write_row(std::move(new_row));
}
