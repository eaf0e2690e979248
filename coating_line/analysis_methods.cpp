#include "coating_line/analysis_methods.h"

#include "coating_line/coating_line.h"
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "coating_line/sql_mirror.h"
#include "coating_line/varnel.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/safe_copy.h"
#include "foundation/user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlRecord>

namespace analysis_methods {

const char* const method_files[4] = {"zuna.mvd", "fit_parameters.fps", "first_position.fps", "other_position.fps"};

namespace {

const char* const column_names[4] = {"zuna", "fit_parameters", "first_position", "other_position"};

QString column(int head_number, int file)
{
    return QStringLiteral("VN") + QString::number(head_number) + u'_' + QLatin1String(column_names[file]);
}

// Replaces the head's file by the method's; the deletion failure goes to the board.
bool replace_head_file(const QString& head, const QString& source, const QString& name)
{
    const QString target = head_folder(head) + name;
    if (exist(target) && !QFile::remove(local_path(target)))
        message_board_message(QStringLiteral("Warning! ") + tovra_path + QStringLiteral("database\\products\\") +
                              product + u'\\' + head + u'\\' + name + QStringLiteral(" could not be deleted!"));
    return copy_file(source, target);
}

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
        ++number;
        bool complete = true;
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

// The table's columns after opening a connection of its own as the mirror's settings say; empty
// (with a message) when it cannot be used.
QStringList open_table(const sql_mirror& mirror, sql_connection& db)
{
    QString error;
    const std::optional<sql_connection_settings> settings = mirror.connection_settings(error);
    if (!settings || !db.open(*settings)) {
        message_board_message(QStringLiteral("SQL connection failed - ") + (settings ? db.last_error() : error));
        show_message(QStringLiteral("The SQL connection could not be opened; see the message board."));
        return {};
    }
    const QStringList columns = db.columns(sql_table());
    if (columns.isEmpty())
        show_message(QStringLiteral("The table ") + sql_table() + QStringLiteral(" is not in the SQL database."));
    return columns;
}

}  // namespace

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

int32_t save_analytical_method_to_folder(const coating_line& line, int32_t index)
{
    int32_t copied = 0;
    for (const varnel* head : line.heads()) {
        const QString target = method_folder(index) + head->name + u'/';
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

bool save_analytical_method_to_sql(const sql_mirror& mirror, const coating_line& line, int32_t index)
{
    sql_connection db;
    const QStringList columns = open_table(mirror, db);
    if (columns.isEmpty())
        return false;
    const auto heads = heads_with_columns(line, columns);
    QString description;
    dialogs().input_box(QStringLiteral("Input"), QStringLiteral("Description of this method"), description);
    QStringList names = {db.escape_identifier(QStringLiteral("description"))};
    QVariantList values = {description};
    for (const auto& [number, head] : heads)
        for (int f = 0; f < 4; ++f) {
            QFile file(local_path(head_folder(head) + QLatin1String(method_files[f])));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            names << db.escape_identifier(column(number, f));
            values << file.readAll();
        }
    const QString table = db.escape_identifier(sql_table());
    const QString index_column = db.escape_identifier(QStringLiteral("index"));
    bool saved = db.begin_transaction();
    if (saved) {
        const std::optional<QVariant> count =
            db.select_value(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE ") +
                                index_column + QStringLiteral(" = ?"),
                            {index});
        if (count && count->toLongLong() > 0) {
            QStringList assignments;
            for (const QString& name : names)
                assignments << name + QStringLiteral(" = ?");
            saved = db.exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") +
                                assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + index_column +
                                QStringLiteral(" = ?"),
                            values + QVariantList{index});
        } else {
            QStringList marks(names.size() + 1, QStringLiteral("?"));
            saved = count && db.exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + index_column +
                                         QStringLiteral(", ") + names.join(QStringLiteral(", ")) +
                                         QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + u')',
                                     QVariantList{index} + values);
        }
        saved = saved && db.commit();
    }
    if (!saved) {
        show_message(QStringLiteral("The analysis method could not be saved to ") + sql_table() +
                     QStringLiteral(": ") + db.last_error());
        db.rollback();
    }
    return saved;
}

bool load_analytical_method_from_sql(const sql_mirror& mirror, const coating_line& line, int32_t index)
{
    sql_connection db;
    const QStringList columns = open_table(mirror, db);
    if (columns.isEmpty())
        return false;
    const auto heads = heads_with_columns(line, columns);
    std::optional<QSqlQuery> rows =
        db.select(QStringLiteral("SELECT * FROM ") + db.escape_identifier(sql_table()) + QStringLiteral(" WHERE ") +
                      db.escape_identifier(QStringLiteral("index")) + QStringLiteral(" = ?"),
                  {index});
    if (!rows) {
        show_message(QStringLiteral("The analysis method could not be read from ") + sql_table() +
                     QStringLiteral(": ") + db.last_error());
        return false;
    }
    if (!rows->next()) {
        show_message(QStringLiteral("Error: No database record found."));
        return false;
    }
    const QSqlRecord record = rows->record();
    const auto value_of = [&](const QString& name) {
        for (int i = 0; i < record.count(); ++i)
            if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
                return rows->value(i);
        return QVariant();
    };
    const QString description = value_of(QStringLiteral("description")).toString();
    bool loaded = false;
    for (const auto& [number, head] : heads) {
        for (int f = 0; f < 4; ++f) {
            const QByteArray bytes = value_of(column(number, f)).toByteArray();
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
