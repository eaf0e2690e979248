/*
 * Copies numbered sets of method files between the heads' folders and either a folder tree or an
 * SQL table. The folder entries copy file by file on the calling thread. The SQL entries first
 * open a method_connection, which holds the line and reads the table's columns, then match heads
 * to columns and run one database step on the worker. Files are read and written on the calling
 * thread, so only bytes and names cross to the worker. An entry returns as soon as a step gives no
 * result, since the connection cannot be used after that.
 */
#include "coating_line/analysis_methods.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/sql_mirror.h"
#include "coating_line/sql_writer.h"
#include "coating_line/varnel.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/running_work.h"
#include "foundation/safe_copy.h"
#include "foundation/sql_connection_string.h"
#include "foundation/timing.h"
#include "foundation/user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace analysis_methods {

// The position in this array is the file number f used throughout, and column_names follows the
// same order; a change in one needs the same change in the other.
const char* const method_files[4] = {"zuna.mvd", "fit_parameters.fps", "first_position.fps", "other_position.fps"};

namespace {

// These are the column endings for method_files at the same positions: position 1 pairs
// "fit_parameters" with fit_parameters.fps.
const char* const column_names[4] = {"zuna", "fit_parameters", "first_position", "other_position"};

// Head numbers count from 1 and file from 0, so column(2, 1) gives "VN2_fit_parameters". A file
// outside 0 to 3 would read past column_names.
QString column(int head_number, int file)
{
    return QStringLiteral("VN") + QString::number(head_number) + u'_' + QLatin1String(column_names[file]);
}

// Replaces the head's file by the method's; the deletion failure goes to the board.
bool replace_head_file(const QString& head, const QString& source, const QString& name)
{
    // head_folder ends in a slash, so the name can be appended directly.
    const QString target = head_folder(head) + name;
    if (exist(target) && !QFile::remove(local_path(target)))
        message_board_message(QStringLiteral("Warning! ") + tovra_path + QStringLiteral("database\\products\\") +
                              product + u'\\' + head + u'\\' + name + QStringLiteral(" could not be deleted!"));
    // The copy is tried even after a failed deletion, and its result alone decides what the caller
    // hears.
    return copy_file(source, target);
}

// Writes through QSaveFile, which collects the bytes in a temporary file and puts it in place of
// the target only at commit. A failed open, a short write or a failed commit therefore leaves the
// head's previous file as it was.
bool write_head_file(const QString& head, const QString& name, const QByteArray& bytes)
{
    QSaveFile file(local_path(head_folder(head) + name));
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    message_board_message(QStringLiteral("The method file ") + head_folder(head) + name +
                          QStringLiteral(" could not be written."));
    return false;
}

// The heads whose four columns the table has, as (number from 1, head); the others refused.
std::vector<std::pair<int, QString>> heads_with_columns(const coating_line& line, const QStringList& columns)
{
    std::vector<std::pair<int, QString>> heads;
    int number = 0;
    for (const varnel* head : line.heads()) {
        // Counted for every head, also for those refused below, because the number is part of the
        // column name. With heads A, B, C and no columns for B the result is (1, A), (3, C);
        // numbering only the accepted heads would give C the columns of B.
        ++number;
        bool complete = true;
        // One missing column refuses the whole head, so a method is not stored or loaded for part
        // of its files. Case is ignored because databases differ in how they report column names.
        for (int f = 0; f < 4; ++f)
            complete = complete && columns.contains(column(number, f), Qt::CaseInsensitive);
        if (complete)
            heads.emplace_back(number, head->name);
        else
            show_message(QStringLiteral("The table ") + sql_table() + QStringLiteral(" has no columns ") +
                         column(number, 0) + QStringLiteral(" ... ") + column(number, 3) +
                         QStringLiteral(" for the measuring head ") + head->name +
                         QStringLiteral("; its method files are left out."));
    }
    return heads;
}

// The driver's error text goes to the board only; the dialog stays short and points there.
void connection_failed(const QString& error)
{
    message_board_message(QStringLiteral("SQL connection failed - ") + error);
    show_message(QStringLiteral("The SQL connection could not be opened; see the message board."));
}

// The database work of a menu entry: a thread of its own with its own connection (opened as the
// mirror's settings say) does each step while the window goes on, its tick and intake included. The
// entry waits for each step inside its running work, which holds the line, so that the entry
// started again and a product switch are refused meanwhile. A step the server has not answered
// within the mirror's answer_wait_ms (a driver may not bound its statements) ends the entry with one
// message: its writer is given up, commits nothing more and frees itself once the driver lets it go.
class method_connection {
public:
    // What a step gives back, kept beside the step: a step given up may still run after the entry.
    template <typename Result>
    using step = std::function<void(sql_connection&, const std::function<bool()>& commit, Result&)>;

    // The entry's connection with the table's columns read; null, with one message, when work holds
    // the line, the settings say no connection, the table cannot be used or the server does not
    // answer. action as the board and the messages name it, what as the running work.
    static std::unique_ptr<method_connection> open(const sql_mirror& mirror, const coating_line& line,
                                                   const QString& action, const QString& what)
    {
        // Asked before the connection object exists, because its running_work member takes hold of
        // the line itself.
        if (!refuse_while_held(&line, action))
            return nullptr;
        QString error;
        std::optional<sql_connection_settings> settings = mirror.connection_settings(error);
        if (!settings) {
            connection_failed(error);
            return nullptr;
        }
        // The constructor is private, which std::make_unique could not reach. The settings are
        // passed as a copy, since the first step below still needs them.
        auto connection = std::unique_ptr<method_connection>(new method_connection(line, action, what, *settings));
        // The first step opens the database on the worker, so that a slow connect also falls under
        // the answer limit. Settings and table name are captured by value: the step may outlive
        // this call.
        const std::optional<table_columns> table =
            connection->run<table_columns>([settings = *settings, table = sql_table()](
                                               sql_connection& db, const std::function<bool()>&, table_columns& read) {
                read.opened = db.open(settings);
                if (!read.opened) {
                    read.error = db.last_error();
                    return;
                }
                read.columns = db.columns(table);
            });
        // run has already reported a server that does not answer, so a second message here would
        // repeat it.
        if (!table)
            return nullptr;
        if (!table->opened) {
            connection_failed(table->error);
            return nullptr;
        }
        // An empty column list is taken as a missing table, which keeps callers from building
        // statements against it.
        if (table->columns.isEmpty()) {
            show_message(QStringLiteral("The table ") + sql_table() + QStringLiteral(" is not in the SQL database."));
            return nullptr;
        }
        connection->columns_ = table->columns;
        return connection;
    }

    ~method_connection()
    {
        // Left with a step under way only when the program ends: the end does not wait for the server.
        if (worker_ && worker_->task_ms() > 0)
            sql_writer::abandon(std::move(worker_));
    }

    // Filled by open before the connection is handed out, so callers never see it unread.
    const QStringList& columns() const { return columns_; }

    // Does the step on the worker and waits for it; what it gave back, or nullopt when the program
    // ends meanwhile or the server does not answer (said once).
    template <typename Result>
    std::optional<Result> run(step<Result> s)
    {
        // Shared between this call and the queued step: if the wait is given up, the step still
        // has a valid place to write its result, while the caller has long returned.
        auto result = std::make_shared<Result>();
        worker_->use_connection([s = std::move(s), result](sql_connection& db, const std::function<bool()>& commit) {
            s(db, commit, *result);
        });
        // An outcome in the list means that the step has ended. Only one step is queued at a time,
        // so it cannot belong to another one.
        while (worker_->take_outcomes().empty()) {
            // Returns with worker_ still set and its step under way; the destructor then abandons
            // it instead of waiting.
            if (application_terminated)
                return std::nullopt;
            // Checked on each turn of the loop, so the limit applies to each step by itself and
            // not to the entry as a whole.
            if (worker_->task_ms() > sql_mirror::answer_wait_ms) {
                give_up();
                return std::nullopt;
            }
            // Waits in short slices, so that an outcome, the end of the program or the time limit
            // is noticed within about one slice.
            Delay(wait_step_ms, work_);
        }
        // The step has ended by now and no longer touches the result, so it can be moved out
        // instead of copied.
        return std::move(*result);
    }

private:
    static constexpr int32_t wait_step_ms = 20;
    // The connection opened and the table's columns read.
    struct table_columns {
        bool opened = false;
        QString error;
        QStringList columns;
    };

    method_connection(const coating_line& line, const QString& action, const QString& what,
                      sql_connection_settings settings)
        : action_(action), work_(what, {&line}), settings_(std::move(settings))
    {
        message_board_message(action + QStringLiteral(" ..."));
    }

    // Moves worker_ away and leaves it null, so run must not be called again on this connection.
    // The destructor tests for that null.
    void give_up()
    {
        sql_writer::abandon(std::move(worker_));
        // Whole seconds by integer division: a limit of 2500 ms would be shown as 2 s.
        show_message(action_ + QStringLiteral(" stopped: the SQL server ") + sql_server_name(settings_) +
                     QStringLiteral(" has not answered for %1 s. Nothing was changed.")
                         .arg(sql_mirror::answer_wait_ms / 1000));
    }

    QString action_;
    // Lives as long as the connection, so the line stays held between the steps too, while the
    // description is typed and while the loaded files are written.
    running_work work_;
    sql_connection_settings settings_;
    // Declared after work_ and therefore destroyed before it: the worker is gone before the line
    // is released.
    std::unique_ptr<sql_writer> worker_ = std::make_unique<sql_writer>(nullptr);
    QStringList columns_;
};

}  // namespace

// Gives the path with its closing slash, which callers rely on when they append a file name.
QString head_folder(const QString& head)
{
    return product_file(head + u'/');
}

QString method_folder(int32_t index)
{
    return product_file(QStringLiteral("analysis_methods/") + QString::number(index) + u'/');
}

QString sql_table()
{
    return product + QStringLiteral("_analysis_method");
}

// Goes through each head and each of the four names, so two heads give at most 8. A file that is
// absent or fails to copy is not counted, and the loop goes on with the next. For index 3 and head
// H1 the target is analysis_methods/3/H1/.
int32_t save_analytical_method_to_folder(const coating_line& line, int32_t index)
{
    int32_t copied = 0;
    for (const varnel* head : line.heads()) {
        const QString target = method_folder(index) + head->name + u'/';
        // mkpath creates the missing parent folders as well, so the first save of an index needs
        // no preparation.
        QDir().mkpath(local_path(target));
        for (const char* name : method_files) {
            const QString source = head_folder(head->name) + QLatin1String(name);
            if (exist(source) && copy_file(source, target + QLatin1String(name)))
                ++copied;
        }
    }
    return copied;
}

bool load_analytical_method_from_folder(const coating_line& line, int32_t index)
{
    bool loaded = false;
    for (const varnel* head : line.heads()) {
        const QString source = method_folder(index) + head->name + u'/';
        for (int f = 0; f < 4; ++f) {
            const QString name = QLatin1String(method_files[f]);
            if (exist(source + name))
                loaded = replace_head_file(head->name, source + name, name) || loaded;
            else if (f == 0)
                show_message(QStringLiteral("Warning!\n\r") + source.chopped(1) +
                             QStringLiteral("\\zuna.mvd has not been found. Method loading failed!"));
        }
    }
    return loaded;
}

// Works in two steps on one connection: open reads the columns, then a transaction counts the
// index's rows and updates or inserts. The description is asked for and the files are read between
// the two, when no step is being waited for, so the user's typing does not run into the answer
// limit.
bool save_analytical_method_to_sql(const sql_mirror& mirror, const coating_line& line, int32_t index)
{
    const QString table_name = sql_table();
    const std::unique_ptr<method_connection> connection = method_connection::open(
        mirror, line, QStringLiteral("Saving analysis method %1 to the SQL table %2").arg(index).arg(table_name),
        QStringLiteral("the SQL save of analysis method %1").arg(index));
    if (!connection)
        return false;
    const auto heads = heads_with_columns(line, connection->columns());
    QString description;
    dialogs().input_box(QStringLiteral("Input"), QStringLiteral("Description of this method"), description);
    // names and values grow in pairs and must keep the same order, as the statements bind by
    // position. The description comes first, so the SET list is not empty even when no file can be
    // read.
    QStringList names = {QStringLiteral("description")};
    QVariantList values = {description};
    for (const auto& [number, head] : heads)
        for (int f = 0; f < 4; ++f) {
            QFile file(local_path(head_folder(head) + QLatin1String(method_files[f])));
            // An unreadable file adds no column: an update then keeps what the row already has
            // there, and an insert leaves the column to its default.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            names << column(number, f);
            values << file.readAll();
        }
    struct save_outcome {
        bool saved = false;
        QString error;
    };
    // Everything is captured by value, because after a given-up wait the step may still run when
    // this function's locals are gone.
    const std::optional<save_outcome> outcome = connection->run<save_outcome>(
        [names, values, index, table_name](sql_connection& db, const std::function<bool()>& commit,
                                           save_outcome& outcome) {
            QStringList escaped;
            for (const QString& name : names)
                escaped << db.escape_identifier(name);
            const QString table = db.escape_identifier(table_name);
            // INDEX is a keyword in SQL, so this column name works only when quoted by the
            // driver's rules.
            const QString index_column = db.escape_identifier(QStringLiteral("index"));
            bool saved = db.begin_transaction();
            if (saved) {
                // Three results are possible: no value when the query fails, 0 for a new index,
                // more for an existing one.
                const std::optional<QVariant> count =
                    db.select_value(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                                        index_column + QStringLiteral(" = ?"),
                                    {index});
                if (count && count->toLongLong() > 0) {
                    QStringList assignments;
                    for (const QString& name : escaped)
                        assignments << name + QStringLiteral(" = ?");
                    // The placeholders of SET come before the one of WHERE, so the index is bound
                    // last. With description and two files that is three values, then the index.
                    saved = db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                        assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") +
                                        index_column + QStringLiteral(" = ?"),
                                    values + QVariantList{index});
                } else {
                    // One mark more than there are names, for the index, which is bound first
                    // here: three names give "?, ?, ?, ?". A failed count also reaches this
                    // branch, and "count &&" then stops it before anything is inserted.
                    QStringList marks(escaped.size() + 1, QStringLiteral("?"));
                    saved = count && db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                                                 index_column + QStringLiteral(", ") +
                                                 escaped.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                                 marks.join(QStringLiteral(", ")) + u')',
                                             QVariantList{index} + values);
                }
            }
            // Commits through the function the worker passes in, not on db directly, since that is
            // what holds back the commit of a writer given up. It is reached only when each
            // statement succeeded.
            outcome.saved = saved && commit();
            if (outcome.saved)
                return;
            // Read before the rollback, which is itself a database call and could replace the
            // error text.
            outcome.error = db.last_error();
            db.rollback();
        });
    if (!outcome)
        return false;
    if (!outcome->saved)
        show_message(QStringLiteral("The analysis method could not be saved to ") + table_name + QStringLiteral(": ") +
                     outcome->error);
    return outcome->saved;
}

// Fetches the whole row in one step on the worker and then writes the files on the calling thread.
// Only the heads accepted by heads_with_columns are written.
bool load_analytical_method_from_sql(const sql_mirror& mirror, const coating_line& line, int32_t index)
{
    const QString table_name = sql_table();
    const std::unique_ptr<method_connection> connection = method_connection::open(
        mirror, line, QStringLiteral("Loading analysis method %1 from the SQL table %2").arg(index).arg(table_name),
        QStringLiteral("the SQL load of analysis method %1").arg(index));
    if (!connection)
        return false;
    // The index's row by its column names, none when it has no row; or the error.
    struct index_row {
        QString error;
        std::optional<std::vector<std::pair<QString, QVariant>>> fields;
    };
    const std::optional<index_row> row = connection->run<index_row>(
        [index, table_name](sql_connection& db, const std::function<bool()>&, index_row& read) {
            std::optional<QSqlQuery> rows = db.select(QStringLiteral("SELECT * FROM ") + db.escape_identifier(table_name) +
                                                          QStringLiteral(" WHERE ") +
                                                          db.escape_identifier(QStringLiteral("index")) +
                                                          QStringLiteral(" = ?"),
                                                      {index});
            if (!rows) {
                read.error = db.last_error();
                return;
            }
            // Leaves both error and fields unset, which the caller reads as "no record" and not as
            // a failure.
            if (!rows->next())
                return;
            const QSqlRecord record = rows->record();
            read.fields.emplace();
            // Names and values are copied out here because the query belongs to the worker's
            // connection, and Qt allows a connection's use only on its own thread.
            for (int i = 0; i < record.count(); ++i)
                read.fields->emplace_back(record.fieldName(i), rows->value(i));
        });
    if (!row)
        return false;
    const auto heads = heads_with_columns(line, connection->columns());
    if (!row->error.isEmpty()) {
        show_message(QStringLiteral("The analysis method could not be read from ") + table_name +
                     QStringLiteral(": ") + row->error);
        return false;
    }
    if (!row->fields) {
        show_message(QStringLiteral("Error: No database record found."));
        return false;
    }
    // Looks a field up by name without regard to case, as the column check does. An unknown name
    // gives an invalid QVariant, which turns into an empty string or empty bytes.
    const auto value_of = [&](const QString& name) {
        for (const auto& [field, value] : *row->fields)
            if (field.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        return QVariant();
    };
    const QString description = value_of(QStringLiteral("description")).toString();
    bool loaded = false;
    for (const auto& [number, head] : heads) {
        for (int f = 0; f < 4; ++f) {
            const QByteArray bytes = value_of(column(number, f)).toByteArray();
            // A NULL or empty column leaves the head's present file untouched. The write stands
            // left of || so that it runs even after an earlier success.
            if (!bytes.isEmpty())
                loaded = write_head_file(head, QLatin1String(method_files[f]), bytes) || loaded;
        }
        show_message(QStringLiteral("Method loaded:\n\r") + description);
    }
    return loaded;
}

void show_restart_message()
{
    show_message(QStringLiteral("New analysis method files have been loaded. Please re-start all Varnel applications!"));
}

}  // namespace analysis_methods
