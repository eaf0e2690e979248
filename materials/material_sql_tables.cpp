#include "materials/material_sql_tables.h"

#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/user_dialogs.h"
#include "materials/config_db_access.h"
#include "materials/df_list.h"
#include "materials/material_folder_database.h"
#include "materials/mixture_binding.h"
#include "materials/mixture_parameters.h"
#include "objects/fields/field_pictures.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QSqlRecord>

namespace {

// SQL Server encloses column names in double quotes.
QString sql_column(sql_server_kind kind, const char* name)
{
    const QString text = QString::fromLatin1(name);
    return kind == sql_server_kind::sql_server ? u'"' + text + u'"' : text;
}

QString material_columns(sql_server_kind kind)
{
    QStringList columns;
    for (const char* name : {"name", "type", "object_generation", "minimum", "maximum", "unit", "author", "date",
                             "comment", "tag", "object_notes"})
        columns << sql_column(kind, name);
    return columns.join(QStringLiteral(", "));
}

sql_connection* active_connection()
{
    return MySQL_database_window ? MySQL_database_window->active_connection() : nullptr;
}

// The file's bytes; empty when it cannot be read.
QByteArray file_bytes(const QString& file_name)
{
    QFile file(local_path(file_name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Removes the temporary file when it goes.
struct temporary_file {
    QString name = temporary_filename_in_user_folder();
    ~temporary_file() { QFile::remove(local_path(name)); }
};

// Stores the bytes in the first row of the table whose material_idx is the key, or in a new row.
bool upsert_data(sql_connection& connection, material_statement rows, material_statement insert,
                 material_statement update, const QVariant& key, const QByteArray& data)
{
    const sql_server_kind kind = connection.kind();
    const std::optional<QVariant> existing = connection.select_value(material_sql_statement(kind, rows), {key});
    if (existing)
        return connection.exec(material_sql_statement(kind, update), {data, *existing});
    return connection.exec(material_sql_statement(kind, insert), {key, data});
}

}  // namespace

QString material_sql_statement(sql_server_kind kind, material_statement statement)
{
    const auto c = [kind](const char* name) { return sql_column(kind, name); };
    // The statements of the two data tables, material_blob (data) and material_png (png).
    const auto rows_of = [&](const char* table, const char* selected) {
        return QStringLiteral("select ") + c(selected) + QStringLiteral(" from ") + QString::fromLatin1(table)
               + QStringLiteral(" where ") + c("material_idx") + QStringLiteral(" = ?");
    };
    const auto insert_into = [&](const char* table, const char* data) {
        return QStringLiteral("insert into ") + QString::fromLatin1(table) + QStringLiteral(" (") + c("material_idx")
               + QStringLiteral(", ") + c(data) + QStringLiteral(") values (?, ?)");
    };
    const auto update_of = [&](const char* table, const char* data) {
        return QStringLiteral("update ") + QString::fromLatin1(table) + QStringLiteral(" set ") + c(data)
               + QStringLiteral(" = ? where ") + c("idx") + QStringLiteral(" = ?");
    };
    switch (statement) {
    case material_statement::row_of_name:
        return QStringLiteral("select * from material where ") + c("name") + QStringLiteral(" = ?");
    case material_statement::insert_row:
        return QStringLiteral("insert into material (") + material_columns(kind)
               + QStringLiteral(") values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    case material_statement::update_row: {
        QStringList assignments;
        for (const QString& name : material_columns(kind).split(QStringLiteral(", ")))
            assignments << name + QStringLiteral(" = ?");
        return QStringLiteral("update material set ") + assignments.join(QStringLiteral(", "))
               + QStringLiteral(" where ") + c("idx") + QStringLiteral(" = ?");
    }
    case material_statement::blob_rows: return rows_of("material_blob", "idx");
    case material_statement::blob_data: return rows_of("material_blob", "data");
    case material_statement::insert_blob: return insert_into("material_blob", "data");
    case material_statement::update_blob: return update_of("material_blob", "data");
    case material_statement::png_rows: return rows_of("material_png", "idx");
    case material_statement::insert_png: return insert_into("material_png", "png");
    case material_statement::update_png: return update_of("material_png", "png");
    case material_statement::insert_layer_stack:
        return QStringLiteral("insert into layer_stack (") + c("description") + QStringLiteral(", ") + c("tag")
               + QStringLiteral(", ") + c("data") + QStringLiteral(") values (?, ?, ?)");
    }
    return QString();
}

bool df_in_database_sql(const QString& name)
{
    return name.toUpper() == QStringLiteral("VACUUM")
           || (MySQL_database_window && MySQL_database_window->material_exists(name));
}

QString get_type_of_sql_material(const QString& name)
{
    return MySQL_database_window ? MySQL_database_window->object_type(name) : QString();
}

void database_export_action_sql(Tdf_list& list, bool silent)
{
    database_export_with_constituents(list, silent, df_in_database_sql,
                                      [&list, silent](int32_t position, const QString& caption) {
                                          database_export_single_sql(list, position, caption, silent);
                                      });
}

bool database_export_single_sql(Tdf_list& list, int32_t position, const QString& caption_box, bool silent)
{
    sql_connection* connection = active_connection();
    generic_keldo_object* material = list.item(position);
    if (!connection || !with_material(material, [](auto&) { return true; }))
        return false;
    const QString name = material->name();
    const bool exists = MySQL_database_window->material_exists(name);
    if (exists
        && dialogs().message_box(QStringLiteral("Overwrite existing database item?"),
                                 QStringLiteral("Database item exists ... "), dialog_buttons::yes_no,
                                 dialog_icon::question)
               != dialog_answer::yes)
        return false;
    const temporary_file object_file;
    const bool saved = material->savetofile(object_file.name);
    const QByteArray object_data = file_bytes(object_file.name);
    const QByteArray picture = png_bytes(image_of(*material, png_export_size));
    QString author;
    QString comment;
    ask_author_and_comment(caption_box + u' ' + name, silent, author, comment, false);
    QVariantList values;
    with_material(material, [&](auto& field) {
        const auto* binding = dynamic_cast<const mixture_binding*>(material);
        const mixture_components* parts = binding ? binding->components() : nullptr;
        values << name << field.type_spec.text() << double(program_object_version) << double(field.min)
               << double(field.max) << unitstring_from_unit(field.spectral_unit) << author
               << QDateTime::currentDateTime()
               << (field.database_comment.isEmpty() ? QStringLiteral("---") : field.database_comment)
               << field.database_tag
               << (parts ? QVariant(parts->matrix_name() + QStringLiteral("\n\r") + parts->particle_name())
                         : QVariant(QMetaType::fromType<QString>()));
        return true;
    });
    const sql_server_kind kind = connection->kind();
    bool stored = saved && !object_data.isEmpty() && connection->begin_transaction();
    QVariant key;
    if (stored && exists) {
        key = connection->select_value(material_sql_statement(kind, material_statement::row_of_name), {name})
                  .value_or(QVariant());
        stored = key.isValid() && connection->exec(material_sql_statement(kind, material_statement::update_row),
                                                   values + QVariantList{key});
    } else if (stored) {
        stored = connection->exec(material_sql_statement(kind, material_statement::insert_row), values);
        key = connection->last_insert_id();
        stored = stored && key.isValid();
    }
    stored = stored
             && upsert_data(*connection, material_statement::blob_rows, material_statement::insert_blob,
                            material_statement::update_blob, key, object_data)
             && upsert_data(*connection, material_statement::png_rows, material_statement::insert_png,
                            material_statement::update_png, key, picture)
             && connection->commit();
    if (!stored) {
        connection->rollback();
        show_message(QStringLiteral("Export of ") + name + QStringLiteral(" to the SQL database failed: ")
                     + connection->last_error());
    }
    return stored;
}

bool database_import_sql(Tdf_list& list, const QString& name)
{
    if (list.object_index(name) >= 0)
        return true;
    if (!active_connection() || !df_in_database_sql(name))
        return false;
    return database_import_with_constituents(
        list, name, get_type_of_sql_material(name),
        [&](bool mixed, generic_keldo_object*& mixture, QString& matrix, QString& particle) {
            return database_import_single_sql(list, name, mixed, mixture, matrix, particle);
        });
}

bool database_import_single_sql(Tdf_list& list, const QString& name, bool mixed_df, generic_keldo_object*& mixed_df_ptr,
                                QString& name_matrix, QString& name_particle)
{
    sql_connection* connection = active_connection();
    if (!connection)
        return false;
    const sql_server_kind kind = connection->kind();
    std::optional<QSqlQuery> row =
        connection->select(material_sql_statement(kind, material_statement::row_of_name), {name});
    if (!row || !row->next())
        return false;
    const QSqlRecord record = row->record();
    const QStringList notes =
        record.value(QStringLiteral("object_notes")).toString().split(QRegularExpression(QStringLiteral("[\n\r]")));
    if (mixed_df) {
        name_matrix = notes.value(0);
        name_particle = notes.value(2);
    }
    const int32_t before = list.count();
    list.new_item(record.value(QStringLiteral("type")).toString());
    if (list.count() == before)
        return false;
    generic_keldo_object* created = list.item(list.count() - 1);
    const QVariant key = record.value(QStringLiteral("idx"));
    std::optional<QSqlQuery> blob = connection->select(material_sql_statement(kind, material_statement::blob_data), {key});
    bool loaded = false;
    if (blob && blob->next()) {
        const temporary_file object_file;
        QFile file(local_path(object_file.name));
        if (file.open(QIODevice::WriteOnly) && file.write(blob->value(0).toByteArray()) >= 0) {
            file.close();
            loaded = created->loadfromfile(object_file.name);
        }
    }
    if (!loaded) {
        list.delete_last_item_no_question();
        return false;
    }
    rename_object(*created, name);
    with_material(created, [&](auto& field) {
        field.database_comment = record.value(QStringLiteral("comment")).toString();
        field.database_tag = record.value(QStringLiteral("tag")).toString();
        return true;
    });
    if (mixed_df)
        mixed_df_ptr = created;
    return true;
}
