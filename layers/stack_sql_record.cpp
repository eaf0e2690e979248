#include "layers/stack_sql_record.h"

#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "layers/layer_controller.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_text_file.h"
#include "materials/config_db_access.h"
#include "materials/material_sql_tables.h"

#include <QBuffer>

bool all_materials_in_sql_database(const Tlayer_controller& stack)
{
    QStringList missing;
    for (const QString& name : needed_material_names(stack_entries(stack), false))
        if (!df_in_database_sql(name))
            missing << name;
    missing.removeDuplicates();
    for (const QString& name : missing)
        show_message(QStringLiteral("Error: ") + name + QStringLiteral(" not in database!\n\r\n\r")
                     + QStringLiteral("Layer stack will not be saved."));
    return missing.isEmpty();
}

bool export_stack_to_sql(Tlayer_controller& stack, bool with_halfspaces)
{
    sql_connection* connection = MySQL_database_window ? MySQL_database_window->active_connection() : nullptr;
    if (!connection) {
        show_message(QStringLiteral("No SQL database is connected: the layer stack cannot be saved there."));
        return false;
    }
    const float entered =
        ask_object_generation(QStringLiteral("Enter object generation for saving the layer stack (use 2 digits): "));
    const program_generation_scope generation(entered + 0.00001f);
    if (!all_materials_in_sql_database(stack))
        return false;
    QString description = MySQL_database_window->caption;
    dialogs().input_box(QStringLiteral("Save layer stack to database"),
                        QStringLiteral("Enter name of layer stack in database: "), description);
    QString tag;
    dialogs().input_box(QStringLiteral("Save layer stack to database"),
                        QStringLiteral("Enter tags for layer stack search: "), tag);
    QBuffer data;
    data.open(QIODevice::WriteOnly);
    try {
        const wait_cursor hourglass;
        write_stack_stream(stack, data, with_halfspaces, QStringLiteral("Dummy"));
    } catch (const std::exception&) {
        show_message(QStringLiteral("Layer stack definition not saved properly!"));
        return false;
    }
    if (!connection->exec(material_sql_statement(connection->kind(), material_statement::insert_layer_stack),
                          {description, tag, data.data()})) {
        show_message(QStringLiteral("The layer stack could not be stored in the database: ")
                     + connection->last_error());
        return false;
    }
    return true;
}
