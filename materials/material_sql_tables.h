#pragma once

// The material database in the SQL tables of the engine's SQL database window: one row of
// "material" per material (the header data of the folder form, the comment "---" when empty, the
// generation written and, for a two-material mixture, its constituents in object_notes), its
// object file in "material_blob" and a picture of it in "material_png". An export is one
// transaction: an existing row keeps its idx.

#include "foundation/sql_connection.h"

#include <QString>

#include <cstdint>

class Tdf_list;
class generic_keldo_object;

enum class material_statement {
    row_of_name,
    insert_row,
    update_row,
    blob_rows,
    blob_data,
    insert_blob,
    update_blob,
    png_rows,
    insert_png,
    update_png,
    insert_layer_stack,
};

// The statement text for the server kind; values are bound in the order of its "?" marks.
QString material_sql_statement(sql_server_kind kind, material_statement statement);

// "VACUUM" in any letter case, or the material table holds the name.
bool df_in_database_sql(const QString& name);
QString get_type_of_sql_material(const QString& name);

// Exports the material of the list's current row (with the constituents of an older-model
// mixture the tables lack) into the tables.
void database_export_action_sql(Tdf_list& list, bool silent);
// One material; false (the transaction rolled back, with a message) when it was not stored.
bool database_export_single_sql(Tdf_list& list, int32_t position, const QString& caption_box, bool silent);
// Makes the material available in the list, importing it and a mixture's constituents from the
// tables; false while no connection is open.
bool database_import_sql(Tdf_list& list, const QString& name);
bool database_import_single_sql(Tdf_list& list, const QString& name, bool mixed_df, generic_keldo_object*& mixed_df_ptr,
                                QString& name_matrix, QString& name_particle);
