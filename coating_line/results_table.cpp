/*
 * Keeps result rows in an SQLite file that also describes itself: beside the records it stores the
 * list of fields and indexes, from which open rebuilds the structure. A table is defined, then
 * created, then opened; create leaves nothing open. Reading goes through rows, which applies the
 * active index and the filter, while post adds rows in one transaction, optionally with a numbered
 * mark that tells later whether a batch arrived. The order of fields_ is the order of values in
 * every row, so the two must stay in step. Two free functions carry the rows to and from CSV.
 */
#include "coating_line/results_table.h"

#include "coating_line/coating_line.h"
#include "foundation/folders.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <atomic>

namespace {
namespace results_table_unit {

// These names are part of the file format: renaming one makes existing files unreadable to
// read_structure or hides their marks.
const QString records_table = QStringLiteral("records");
const QString fields_table = QStringLiteral("table_layer_fields");
const QString indexes_table = QStringLiteral("table_layer_indexes");
const QString marks_table = QStringLiteral("table_layer_marks");

// Both lists are indexed by the number of the field_type, so their order must follow the enum. The
// type names are written into the file; date-times are stored as REAL numbers.
const char* const type_names[] = {"date-time", "string", "float", "integer"};
const char* const sql_types[] = {"REAL", "TEXT", "REAL", "INTEGER"};

QString field_type_name(results_table::field_type type)
{
    return QLatin1String(type_names[int(type)]);
}

// Leaves type untouched when the name is unknown, and the caller then rejects the file.
bool type_from_name(const QString& name, results_table::field_type& type)
{
    for (int i = 0; i < 4; ++i) {
        if (name == QLatin1String(type_names[i])) {
            type = results_table::field_type(i);
            return true;
        }
    }
    return false;
}

// Qt keeps connections in one list for the whole process, and adding a name a second time replaces
// the first connection. The atomic counter gives each table its own name, also across threads.
QString new_connection_name()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("results_table_%1").arg(counter++);
}

// Doubles the quotes inside and puts quotes around, so 5" wide becomes "5"" wide" and commas need
// no further care.
QString csv_quoted(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// One CSV line into its fields ("" inside quotes is one quote).
QStringList csv_fields(const QString& line)
{
    QStringList result;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            // The doubled quote has to be tested before the single one, or the first of the pair
            // would end the field. The extra step of i skips the second quote.
            if (c == QLatin1Char('"') && i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                current += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                current += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            result << current;
            current.clear();
        } else {
            current += c;
        }
    }
    // The last field has no comma after it and is added here. So "a," gives two fields, the second
    // empty, and an empty line gives one empty field.
    result << current;
    return result;
}

// Null becomes empty text. In numeric fields value_from_text turns that back into null; in string
// fields it comes back as an empty string.
QString value_text(const QVariant& value, results_table::field_type type)
{
    if (value.isNull())
        return {};
    switch (type) {
    case results_table::field_type::string: return value.toString();
    case results_table::field_type::integer: return QString::number(value.toLongLong());
    // 17 significant digits bring a double back exactly: 0.1 is written as 0.10000000000000001.
    default: return QString::number(value.toDouble(), 'g', 17);
    }
}

// Text that is not a number gives null instead of 0, so a damaged cell does not turn into a
// plausible measurement. Strings are taken as they are, empty ones included.
QVariant value_from_text(const QString& text, results_table::field_type type)
{
    if (type == results_table::field_type::string)
        return text;
    if (text.isEmpty())
        return {};
    bool ok = false;
    const QVariant value = type == results_table::field_type::integer ? QVariant(text.toLongLong(&ok))
                                                                      : QVariant(text.toDouble(&ok));
    return ok ? value : QVariant();
}

}  // namespace results_table_unit
}  // namespace

results_table::results_table() = default;

results_table::~results_table()
{
    close();
}

// Lays out six fixed fields, one per line parameter, the three positions and the method. With 4
// parameters that makes 14 fields: the parameters at 6 to 9, the positions at 10 to 12 and
// Analysis_method at 13. Code that fills rows by position depends on this order.
void results_table::define_results_table(const coating_line& line)
{
    fields_ = {
        {QStringLiteral("Time"), field_type::date_time, 0, true},
        {QStringLiteral("VN"), field_type::string, 30, true},
        {QStringLiteral("Pane_index"), field_type::string, 30, true},
        {QStringLiteral("Status"), field_type::string, 30, true},
        {QStringLiteral("Quality_number"), field_type::floating, 0, true},
        {QStringLiteral("Quality_string"), field_type::string, 30, true},
    };
    // Parameters are not required, so a result without a value for one of them can still be posted
    // as null.
    for (int32_t i = 0; i < line.no_parameters(); ++i)
        fields_.push_back({line.parameter_name(i), field_type::floating, 0, false});
    for (const char* name : {"Position_x", "Position_y", "Position_z"})
        fields_.push_back({QLatin1String(name), field_type::integer, 0, true});
    fields_.push_back({QStringLiteral("Analysis_method"), field_type::integer, 0, false});
    indexes_ = {
        {QStringLiteral("bytime"), {QStringLiteral("Time"), QStringLiteral("VN")}},
        {QStringLiteral("byvn"), {QStringLiteral("VN"), QStringLiteral("Pane_index"), QStringLiteral("Time")}},
        {QStringLiteral("bypane"), {QStringLiteral("Pane_index"), QStringLiteral("Time")}},
    };
}

// Sets the structure in memory only; create writes it into a file, and open replaces it with what
// the file says.
void results_table::define(std::vector<field> fields, std::vector<index> indexes)
{
    fields_ = std::move(fields);
    indexes_ = std::move(indexes);
}

// Builds a new file with the defined structure. An existing file is never touched: the call then
// returns false. All tables and indexes are made in one transaction.
bool results_table::create(const QString& file_name)
{
    using namespace results_table_unit;
    close();
    const QString path = local_path(file_name);
    if (QFileInfo::exists(path))
        return false;
    // The inner block ends the life of the database handle before anything else happens, and the
    // queries end within it too: Qt wants none left when a connection is removed.
    bool created = false;
    {
        const QString name = new_connection_name();
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        if (database.open()) {
            QSqlDriver* driver = database.driver();
            const auto id = [driver](const QString& text) {
                return driver->escapeIdentifier(text, QSqlDriver::FieldName);
            };
            // From here each step runs only while created is still true, so the first failure
            // stops the rest and leads to the rollback.
            created = database.transaction();
            QSqlQuery query(database);
            created = created &&
                      query.exec(QStringLiteral("CREATE TABLE %1 (position INTEGER, name TEXT, type TEXT, size "
                                                "INTEGER, required INTEGER)")
                                     .arg(id(fields_table))) &&
                      query.exec(QStringLiteral("CREATE TABLE %1 (position INTEGER, name TEXT, fields TEXT)")
                                     .arg(id(indexes_table)));
            QStringList columns;
            for (size_t i = 0; i < fields_.size() && created; ++i) {
                const field& f = fields_[i];
                QString column = id(f.name) + QLatin1Char(' ') + QLatin1String(sql_types[int(f.type)]);
                if (f.required)
                    column += QStringLiteral(" NOT NULL");
                // Size 0 means no limit. SQLite does not enforce lengths by itself, hence the
                // check: VN with size 30 becomes "VN" TEXT NOT NULL CHECK (length("VN") <= 30).
                if (f.size > 0)
                    column += QStringLiteral(" CHECK (length(%1) <= %2)").arg(id(f.name)).arg(f.size);
                columns << column;
                query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, ?)").arg(id(fields_table)));
                query.addBindValue(qlonglong(i));
                query.addBindValue(f.name);
                query.addBindValue(field_type_name(f.type));
                query.addBindValue(f.size);
                query.addBindValue(f.required ? 1 : 0);
                created = query.exec();
            }
            created = created && query.exec(QStringLiteral("CREATE TABLE %1 (%2)")
                                                 .arg(id(records_table), columns.join(QStringLiteral(", "))));
            // Index columns run descending, the direction order_clause asks for. The field names
            // are also saved joined by semicolons, which read_structure splits again, so a field
            // name used in an index must not contain one.
            for (size_t i = 0; i < indexes_.size() && created; ++i) {
                QStringList parts;
                for (const QString& f : indexes_[i].fields)
                    parts << id(f) + QStringLiteral(" DESC");
                created = query.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                                         .arg(id(indexes_[i].name), id(records_table), parts.join(u',')));
                query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?)").arg(id(indexes_table)));
                query.addBindValue(qlonglong(i));
                query.addBindValue(indexes_[i].name);
                query.addBindValue(indexes_[i].fields.join(u';'));
                created = created && query.exec();
            }
            created = created ? database.commit() : (database.rollback(), false);
            database.close();
        }
        // Assigning an empty database drops the last handle, which removeDatabase needs.
        database = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
    // The path was free at the start, so the file removed here can only be one left by the failed
    // attempt; without this the next create would refuse it.
    if (!created)
        QFile::remove(path);
    return created;
}

// Closes the table open before, then opens the file and takes its structure from it. On failure
// the operator is told and nothing stays open.
bool results_table::open(const QString& file_name)
{
    close();
    const QString path = local_path(file_name);
    // SQLite would create a missing file; a file of another program starts with other bytes.
    QFile file(path);
    // The header is 16 bytes, with the closing zero as the last one. A missing or shorter file
    // fails the comparison too.
    const bool sqlite_file = file.open(QIODevice::ReadOnly) && file.read(16) == QByteArrayLiteral("SQLite format 3\0");
    file.close();
    if (sqlite_file) {
        connection_ = results_table_unit::new_connection_name();
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        database.setDatabaseName(path);
        file_name_ = file_name;
        if (database.open() && read_structure()) {
            // Index and filter belong to the previous use and would otherwise silently order or
            // hide rows of this table.
            active_index_.clear();
            clear_filter();
            return true;
        }
        close();
    }
    show_message(QStringLiteral("The results table ") + file_name +
                 QStringLiteral(" is not a table of this program; it is not read and stays as it is."));
    return false;
}

// Reads into local lists and hands them over only at the end, so a file rejected on the way leaves
// fields_ and indexes_ as they were.
bool results_table::read_structure()
{
    using namespace results_table_unit;
    // The false keeps Qt from reopening a connection that is closed.
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlDriver* driver = database.driver();
    const auto id = [driver](const QString& text) { return driver->escapeIdentifier(text, QSqlDriver::FieldName); };
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("SELECT name, type, size, required FROM %1 ORDER BY position").arg(id(fields_table))))
        return false;
    std::vector<field> read_fields;
    while (query.next()) {
        field f{query.value(0).toString(), field_type::string, query.value(2).toInt(), query.value(3).toInt() != 0};
        if (!type_from_name(query.value(1).toString(), f.type))
            return false;
        read_fields.push_back(f);
    }
    if (read_fields.empty() ||
        !query.exec(QStringLiteral("SELECT name, fields FROM %1 ORDER BY position").arg(id(indexes_table))))
        return false;
    std::vector<index> read_indexes;
    while (query.next())
        read_indexes.push_back({query.value(0).toString(), query.value(1).toString().split(u';')});
    // The described fields must be as many as the real columns of the records; a table that is
    // missing has none and is rejected as well.
    const QSqlRecord columns = database.record(records_table);
    if (columns.count() != qsizetype(read_fields.size()))
        return false;
    fields_ = std::move(read_fields);
    indexes_ = std::move(read_indexes);
    return true;
}

// Does nothing when no connection is held, so it may be called repeatedly. The block lets the
// handle go before the connection is removed.
void results_table::close()
{
    if (connection_.isEmpty())
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(connection_, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
}

// Only remembers the name; the next rows call uses it. An unknown name is not reported and gives
// the order of posting.
void results_table::set_index(const QString& name)
{
    active_index_ = name;
}

// Takes effect with the next rows call. The text "all", in any case, lets every value of its field
// through.
void results_table::set_filter(const QString& vn, const QString& pane)
{
    filtered_ = true;
    filter_vn_ = vn;
    filter_pane_ = pane;
}

void results_table::clear_filter()
{
    filtered_ = false;
}

// Builds the order from the active index: "bytime" gives Time, then VN, then rowid, all
// descending, so the newest row comes first.
QString results_table::order_clause() const
{
    QSqlDriver* driver = QSqlDatabase::database(connection_, false).driver();
    for (const index& i : indexes_) {
        if (i.name.compare(active_index_, Qt::CaseInsensitive) != 0)
            continue;
        QStringList parts;
        for (const QString& f : i.fields)
            parts << driver->escapeIdentifier(f, QSqlDriver::FieldName) + QStringLiteral(" DESC");
        // Rows equal in the index keep the order they were posted in.
        return QStringLiteral(" ORDER BY ") + parts.join(u',') + QStringLiteral(", rowid DESC");
    }
    // Without a matching index the rows come in the order of posting, oldest first.
    return QStringLiteral(" ORDER BY rowid");
}

std::vector<results_table::row> results_table::rows() const
{
    return rows(0, -1);
}

// Reads one stretch of the filtered and ordered rows; a closed table or a failed query gives an
// empty list. With offset 200 and limit 100 it returns rows 200 to 299, counted from 0.
std::vector<results_table::row> results_table::rows(int64_t offset, int64_t limit) const
{
    std::vector<row> result;
    if (!is_open())
        return result;
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlDriver* driver = database.driver();
    QStringList columns;
    for (const field& f : fields_)
        columns << driver->escapeIdentifier(f.name, QSqlDriver::FieldName);
    QString statement = QStringLiteral("SELECT ") + columns.join(u',') + QStringLiteral(" FROM ") +
                        driver->escapeIdentifier(results_table_unit::records_table, QSqlDriver::TableName);
    // Each value stands twice in the condition and is therefore bound twice, in this order. With
    // "All" and "12", every VN passes but only rows whose Pane_index is 12.
    if (filtered_)
        statement += QStringLiteral(" WHERE (lower(?) = 'all' OR \"VN\" = ?) AND (lower(?) = 'all' OR \"Pane_index\" = ?)");
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.prepare(statement + order_clause() + QStringLiteral(" LIMIT ? OFFSET ?"));
    if (filtered_) {
        query.addBindValue(filter_vn_);
        query.addBindValue(filter_vn_);
        query.addBindValue(filter_pane_);
        query.addBindValue(filter_pane_);
    }
    // SQLite reads a limit of -1 as no limit, so any negative value returns everything from the
    // offset on.
    query.addBindValue(qlonglong(limit < 0 ? -1 : limit));
    query.addBindValue(qlonglong(std::max<int64_t>(offset, 0)));
    if (!query.exec())
        return result;
    while (query.next()) {
        row values;
        for (size_t i = 0; i < fields_.size(); ++i)
            values.push_back(query.value(int(i)));
        result.push_back(std::move(values));
    }
    return result;
}

// Counts what rows returns, so an active filter lowers the number, and a closed table gives 0.
int64_t results_table::row_count() const
{
    return int64_t(rows().size());
}

bool results_table::post(const std::vector<row>& new_rows)
{
    return post(new_rows, -1, QString());
}

// Adds all rows or none: the first row refused undoes those before it. A mark of 0 or more is
// written in the same transaction, so it is in the file exactly when its rows are; a negative mark
// writes none.
bool results_table::post(const std::vector<row>& new_rows, int64_t mark, const QString& label)
{
    if (!is_open())
        return false;
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlDriver* driver = database.driver();
    QStringList columns;
    QStringList places;
    for (const field& f : fields_) {
        columns << driver->escapeIdentifier(f.name, QSqlDriver::FieldName);
        places << QStringLiteral("?");
    }
    if (!database.transaction())
        return false;
    QSqlQuery query(database);
    query.prepare(QStringLiteral("INSERT INTO ") +
                  driver->escapeIdentifier(results_table_unit::records_table, QSqlDriver::TableName) +
                  QStringLiteral(" (") + columns.join(u',') + QStringLiteral(") VALUES (") + places.join(u',') +
                  QLatin1Char(')'));
    for (const row& values : new_rows) {
        // Values go by position. A row that is too short is filled with nulls, and a null in a
        // required field fails the whole batch.
        for (size_t i = 0; i < fields_.size(); ++i)
            query.addBindValue(i < values.size() ? values[i] : QVariant());
        if (!query.exec()) {
            database.rollback();
            return false;
        }
    }
    if (mark >= 0) {
        const QString marks = driver->escapeIdentifier(results_table_unit::marks_table, QSqlDriver::TableName);
        QSqlQuery marking(database);
        // The marks table is made on first use, since create does not make it. A mark already
        // present keeps its first label and does not stop the rows, so a caller avoiding double
        // posting asks has_mark first.
        const bool marked = marking.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + marks +
                                         QStringLiteral(" (mark INTEGER PRIMARY KEY, label TEXT)")) &&
                            marking.prepare(QStringLiteral("INSERT OR IGNORE INTO ") + marks +
                                            QStringLiteral(" VALUES (?, ?)"));
        marking.addBindValue(qlonglong(mark));
        marking.addBindValue(label);
        if (!marked || !marking.exec()) {
            database.rollback();
            return false;
        }
    }
    return database.commit();
}

bool results_table::has_mark(int64_t mark) const
{
    if (!is_open())
        return false;
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT 1 FROM ") +
                  database.driver()->escapeIdentifier(results_table_unit::marks_table, QSqlDriver::TableName) +
                  QStringLiteral(" WHERE mark = ?"));
    query.addBindValue(qlonglong(mark));
    // In a file that never got a mark the table is absent and the query fails, which rightly reads
    // as not marked.
    return query.exec() && query.next();
}

int64_t results_table::last_mark(const QString& label) const
{
    return highest_mark_where(QStringLiteral(" WHERE label = ?"), label);
}

int64_t results_table::highest_mark() const
{
    return highest_mark_where(QString(), QVariant());
}

// Shared by last_mark and highest_mark. An invalid value means that the condition has no
// placeholder to bind.
int64_t results_table::highest_mark_where(const QString& condition, const QVariant& value) const
{
    if (!is_open())
        return -1;
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlQuery query(database);
    query.prepare(QStringLiteral("SELECT max(mark) FROM ") +
                  database.driver()->escapeIdentifier(results_table_unit::marks_table, QSqlDriver::TableName) +
                  condition);
    if (value.isValid())
        query.addBindValue(value);
    // max over no rows still returns one row holding null, so both that and an absent marks table
    // end as -1.
    return query.exec() && query.next() && !query.value(0).isNull() ? query.value(0).toLongLong() : -1;
}

// Extends an open table by the wanted fields it lacks and returns the names really added. Each
// field has its own transaction, so one that fails is left out without holding up the others.
QStringList results_table::add_missing_fields(const std::vector<field>& wanted)
{
    using namespace results_table_unit;
    QStringList added;
    if (!is_open())
        return added;
    QSqlDatabase database = QSqlDatabase::database(connection_, false);
    QSqlDriver* driver = database.driver();
    const auto id = [driver](const QString& text) { return driver->escapeIdentifier(text, QSqlDriver::FieldName); };
    for (const field& w : wanted) {
        // SQLite column names ignore case, so "Time" and "time" would collide.
        const bool present = std::any_of(fields_.begin(), fields_.end(), [&](const field& f) {
            return f.name.compare(w.name, Qt::CaseInsensitive) == 0;
        });
        if (present || !database.transaction())
            continue;
        QSqlQuery query(database);
        // The new field goes last, as ADD COLUMN also does: after 14 fields at 0 to 13 it gets
        // position 14. It is stored as not required because existing rows have no value for it.
        query.prepare(QStringLiteral("INSERT INTO %1 VALUES (?, ?, ?, ?, 0)").arg(id(fields_table)));
        query.addBindValue(qlonglong(fields_.size()));
        query.addBindValue(w.name);
        query.addBindValue(field_type_name(w.type));
        query.addBindValue(w.size);
        QString column = id(w.name) + QLatin1Char(' ') + QLatin1String(sql_types[int(w.type)]);
        if (w.size > 0)
            column += QStringLiteral(" CHECK (length(%1) <= %2)").arg(id(w.name)).arg(w.size);
        QSqlQuery alter(database);
        if (query.exec() &&
            alter.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(id(records_table), column)) &&
            database.commit()) {
            // Added only after the commit, so that fields_ never names a column the file lacks.
            fields_.push_back({w.name, w.type, w.size, false});
            added << w.name;
        } else {
            database.rollback();
        }
    }
    return added;
}

// Writes a header and then the rows as rows gives them, so the active filter and index decide
// which rows are written and in what order.
bool write_table_csv(const results_table& table, const QString& csv_file)
{
    using namespace results_table_unit;
    QStringList lines;
    QStringList header;
    for (const auto& f : table.fields())
        header << csv_quoted(f.name);
    lines << header.join(u',');
    for (const auto& values : table.rows()) {
        QStringList cells;
        for (size_t i = 0; i < values.size(); ++i)
            cells << csv_quoted(value_text(values[i], table.fields()[i].type));
        lines << cells.join(u',');
    }
    return save_string_list(lines, csv_file, string_list_encoding::utf16le_with_bom);
}

// Posts the lines after the header in one batch, so one refused row leaves the table unchanged.
// False also when the file cannot be read or is empty.
bool post_table_csv(results_table& table, const QString& csv_file)
{
    using namespace results_table_unit;
    QStringList lines;
    if (!load_string_list(csv_file, lines) || lines.isEmpty())
        return false;
    const QStringList header = csv_fields(lines.front());
    std::vector<results_table::row> new_rows;
    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList cells = csv_fields(lines[l]);
        results_table::row values;
        for (const auto& f : table.fields()) {
            // Columns are found by their title, in exact case, so their order in the file is free.
            // Unknown columns are ignored, and a missing column or cell becomes null.
            const qsizetype column = header.indexOf(f.name);
            values.push_back(column >= 0 && column < cells.size() ? value_from_text(cells[column], f.type) : QVariant());
        }
        new_rows.push_back(std::move(values));
    }
    return table.post(new_rows);
}
