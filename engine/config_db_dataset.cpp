/*
 * Runs a statement, copies its whole result into memory and lets callers move along the rows
 * without asking the server again. Changes are gathered in one buffer between append or edit and
 * post, which builds an insert or update from the fields that were set. The state decides what a
 * call may do: inactive without rows, browse for reading, edit and insert while a change is
 * pending. A refused call returns false and leaves its reason in last_error, which later successes
 * do not clear.
 */
#include "engine/config_db_dataset.h"

#include <QFile>
#include <QRegularExpression>

namespace {
namespace config_db_dataset_unit {

const QString key_field = QStringLiteral("idx");

// A record with the fields of another and every value empty.
QSqlRecord empty_like(QSqlRecord record)
{
    record.clearValues();
    return record;
}

}  // namespace config_db_dataset_unit
}  // namespace

sql_dataset::sql_dataset(sql_connection& connection, const QString& statement, QObject* parent)
    : QObject(parent), connection_(connection), statement_(statement)
{
}

void sql_dataset::set_statement(const QString& statement, const QVariantList& values)
{
    close();
    statement_ = statement;
    values_ = values;
}

// Closes first, so a statement that fails leaves the query inactive and without its former rows.
bool sql_dataset::open()
{
    close();
    if (statement_.trimmed().isEmpty())
        return refuse(QStringLiteral("The query has no statement."));
    std::optional<QSqlQuery> rows = connection_.select(statement_, values_);
    if (!rows)
        return refuse(connection_.last_error());
    // Taken from the result before the first row is read, so the field list is known even when no
    // row comes back, and append works on an empty result.
    buffer_ = config_db_dataset_unit::empty_like(rows->record());
    field_names_.clear();
    for (int i = 0; i < buffer_.count(); ++i)
        field_names_ << buffer_.fieldName(i);
    while (rows->next())
        rows_.push_back(rows->record());
    state_ = dataset_state::browse;
    // Listeners learn of the new rows before the current row is announced; a view told of the row
    // first would look it up among rows it does not know yet.
    emit rows_replaced();
    set_row(rows_.empty() ? -1 : 0);
    return true;
}

bool sql_dataset::exec_sql()
{
    close();
    if (statement_.trimmed().isEmpty())
        return refuse(QStringLiteral("The query has no statement."));
    return connection_.exec(statement_, values_) || refuse(connection_.last_error());
}

// Drops a pending change without posting it. A query that was already closed emits nothing, so
// repeated calls cause no needless redraws.
void sql_dataset::close()
{
    const bool was_open = is_open();
    rows_.clear();
    changed_.clear();
    state_ = dataset_state::inactive;
    row_ = -1;
    eof_ = bof_ = true;
    if (was_open) {
        emit rows_replaced();
        emit current_row_changed(-1);
    }
}

bool sql_dataset::refresh()
{
    // Has to be read before open, which resets the row to -1 and then to the first one. That is
    // also why row 0 needs no second set_row below.
    const int kept = row_;
    if (!open())
        return false;
    if (kept > 0 && kept < record_count())
        set_row(kept);
    return true;
}

// Returns a copy, so a caller may keep it while the query is reopened or a new row is appended.
QSqlRecord sql_dataset::current_record() const
{
    if (state_ == dataset_state::edit || state_ == dataset_state::insert)
        return buffer_;
    return row_ >= 0 ? rows_[size_t(row_)] : QSqlRecord();
}

void sql_dataset::set_row(int row)
{
    row_ = row;
    eof_ = rows_.empty();
    bof_ = rows_.empty() || row == 0;
    emit current_row_changed(row_);
}

// Leaving a row posts its pending change first; when the server refuses it, the query stays on the
// row with the change still open.
bool sql_dataset::move_to(int row)
{
    if (row < 0 || row >= record_count())
        return false;
    if ((state_ == dataset_state::edit || state_ == dataset_state::insert) && !post())
        return false;
    if (row != row_)
        set_row(row);
    else
        eof_ = bof_ = false;
    return true;
}

// At the end the row number stays and only eof changes: with five rows and row 4 current, next
// returns false and row remains 4.
bool sql_dataset::next()
{
    if (row_ + 1 >= record_count()) {
        eof_ = true;
        return false;
    }
    return move_to(row_ + 1);
}

bool sql_dataset::prior()
{
    if (row_ <= 0) {
        bof_ = true;
        return false;
    }
    return move_to(row_ - 1);
}

// Searches the rows in memory, not the table, so a record the statement did not select is not
// found. A hit goes through move_to and may therefore post a pending change.
bool sql_dataset::locate(const QString& field, const QVariant& value)
{
    for (int row = 0; row < record_count(); ++row) {
        const QSqlRecord& record = rows_[size_t(row)];
        const int index = record.indexOf(field);
        if (index >= 0 && record.value(index) == value)
            return move_to(row);
    }
    return false;
}

QVariant sql_dataset::field(const QString& name) const
{
    const QSqlRecord record = current_record();
    const int index = record.indexOf(name);
    return index < 0 ? QVariant() : record.value(index);
}

QStringList sql_dataset::field_names() const
{
    return field_names_;
}

bool sql_dataset::refuse(const QString& reason)
{
    last_error_ = reason;
    return false;
}

// Checks shared by append, editable and post. The table test refuses changes when no name can be
// read from the statement, as post would have nothing to write to.
bool sql_dataset::writable()
{
    if (read_only_)
        return refuse(QStringLiteral("The query is read-only."));
    if (!is_open())
        return refuse(QStringLiteral("The query is not open."));
    if (table().isEmpty())
        return refuse(QStringLiteral("The query names no table to write to."));
    return true;
}

bool sql_dataset::append()
{
    if (!writable())
        return false;
    // A change still pending is posted before its buffer is reused; if that fails, the earlier
    // change stays open and no new row is begun.
    if (state_ != dataset_state::browse && !post())
        return false;
    buffer_ = config_db_dataset_unit::empty_like(buffer_);
    changed_.clear();
    state_ = dataset_state::insert;
    return true;
}

bool sql_dataset::editable()
{
    if (!writable())
        return false;
    if (row_ < 0)
        return refuse(QStringLiteral("The query has no row to edit."));
    // The update finds its row by idx alone, and a comparison with null matches no row in SQL.
    if (rows_[size_t(row_)].value(config_db_dataset_unit::key_field).isNull())
        return refuse(QStringLiteral("The row has no idx to post a change by."));
    return true;
}

bool sql_dataset::edit()
{
    // A change already begun is carried on, not restarted, so fields set earlier stay in the
    // buffer and a pending new row remains an insert.
    if (state_ == dataset_state::edit || state_ == dataset_state::insert)
        return writable();
    if (!editable())
        return false;
    buffer_ = rows_[size_t(row_)];
    changed_.clear();
    state_ = dataset_state::edit;
    return true;
}

bool sql_dataset::set_field(const QString& name, const QVariant& value)
{
    if (state_ != dataset_state::edit && state_ != dataset_state::insert)
        return refuse(QStringLiteral("The query is neither being edited nor appended to."));
    const int index = buffer_.indexOf(name);
    if (index < 0)
        return refuse(QStringLiteral("The query has no field ") + name + u'.');
    buffer_.setValue(index, value);
    // Recorded in the buffer's own spelling: setting "Tag" and then "tag" finds the same field and
    // yields one column in the statement, with the later value.
    const QString field = buffer_.fieldName(index);
    if (!changed_.contains(field))
        changed_ << field;
    return true;
}

// The buffer keeps its values, but current_record ignores it in the browse state, so the stored
// row shows again. A closed query stays closed.
void sql_dataset::cancel()
{
    if (state_ == dataset_state::edit || state_ == dataset_state::insert)
        state_ = dataset_state::browse;
    changed_.clear();
}

QVariant sql_dataset::new_row_key()
{
    // MariaDB and SQL Server both answer @@IDENTITY for the session's last insert; the ODBC driver
    // does not report the key itself.
    if (connection_.kind() == sql_server_kind::sql_server)
        return connection_.select_value(QStringLiteral("select @@IDENTITY")).value_or(QVariant());
    return connection_.last_insert_id();
}

QSqlRecord sql_dataset::fetch_row(const QVariant& key)
{
    std::optional<QSqlQuery> rows =
        connection_.select(QStringLiteral("select * from ") + connection_.escape_identifier(table()) +
                               QStringLiteral(" where ") + connection_.escape_identifier(config_db_dataset_unit::key_field) +
                               QStringLiteral(" = ?"),
                           {key});
    return rows && rows->next() ? rows->record() : QSqlRecord();
}

// Without a pending change there is nothing to send and the result is true. When the server
// refuses the statement, the edit or insert state and the set values remain, so the caller must
// correct them or call cancel.
bool sql_dataset::post()
{
    using config_db_dataset_unit::key_field;
    if (state_ == dataset_state::browse || state_ == dataset_state::inactive)
        return true;
    if (!writable())
        return false;
    const QString name = connection_.escape_identifier(table());
    QStringList columns;
    QVariantList values;
    for (const QString& field : changed_) {
        columns << connection_.escape_identifier(field);
        values << buffer_.value(field);
    }
    if (state_ == dataset_state::edit) {
        if (!changed_.isEmpty()) {
            // Taken from the stored row, not the buffer, so the row is still found when idx itself
            // is among the changed fields. It is appended last because its place holder comes
            // last: for tag and size the text reads tag = ?, size = ? where idx = ?, with names
            // escaped.
            const QVariant key = rows_[size_t(row_)].value(key_field);
            values << key;
            if (!connection_.exec(QStringLiteral("update ") + name + QStringLiteral(" set ") +
                                      columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? where ") +
                                      connection_.escape_identifier(key_field) + QStringLiteral(" = ?"),
                                  values))
                return refuse(connection_.last_error());
            // Read again so that values the server set or rounded are shown; if the row cannot be
            // fetched, the buffer stands in for it.
            const QSqlRecord fetched = fetch_row(key);
            rows_[size_t(row_)] = fetched.isEmpty() ? buffer_ : fetched;
        }
        cancel();
        emit rows_replaced();
        set_row(row_);
        return true;
    }
    QString statement;
    // With no field set there is no column list to write, and the servers spell an all-defaults
    // insert differently.
    if (columns.isEmpty())
        statement = QStringLiteral("insert into ") + name +
                    (connection_.kind() == sql_server_kind::mariadb ? QStringLiteral(" () values ()")
                                                                    : QStringLiteral(" default values"));
    else
        statement = QStringLiteral("insert into ") + name + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(") values (") + QStringList(values.size(), QStringLiteral("?")).join(u',') + u')';
    if (!connection_.exec(statement, values))
        return refuse(connection_.last_error());
    // Asked for right after the insert, since another insert in the same session would replace the
    // answer.
    const QVariant key = new_row_key();
    cancel();
    // The new row is shown among the rows of the statement, or after them when the statement does
    // not select it.
    if (!refresh())
        return false;
    // The state is browse again after refresh, so the move inside locate does not lead back into
    // post.
    if (!locate(key_field, key)) {
        const QSqlRecord fetched = fetch_row(key);
        if (!fetched.isEmpty()) {
            rows_.push_back(fetched);
            emit rows_replaced();
            set_row(record_count() - 1);
        }
    }
    return true;
}

// Only fills the buffer: the query must already be in edit or insert, and nothing reaches the
// server before post. An empty file gives 0, which counts as success.
qint64 sql_dataset::load_blob_from_file(const QString& name, const QString& file_name)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(QStringLiteral("Could not read ") + file_name);
        return -1;
    }
    const QByteArray content = file.readAll();
    return set_field(name, content) ? content.size() : -1;
}

bool sql_dataset::save_blob_to_file(const QString& name, const QString& file_name)
{
    const QByteArray content = field(name).toByteArray();
    QFile file(file_name);
    // Comparing the written count with the content's size catches a write that stopped early.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return refuse(QStringLiteral("Could not write ") + file_name);
    return true;
}

// Takes the first word after "from", past an opening backtick, double quote or bracket: select *
// from "zuna" where ... gives zuna.
QString sql_dataset::table() const
{
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+[`\"\\[]?([A-Za-z_][A-Za-z0-9_]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = from.match(statement_);
    return match.hasMatch() ? match.captured(1) : QString();
}
