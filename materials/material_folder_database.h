#pragma once

// The material database in its folder form: every material as a header "<name>.oc" (cp1252 text,
// CR LF: name, type, spectral minimum and maximum, unit, author, date, comment, and for a
// two-material mixture its matrix and particle names) beside its object file "<name>.b". Names
// are found without regard to letter case. The same database reaches the SQL tables
// (material_sql_tables.h) when the SQL form is in use.

#include "materials/material_database.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDF_Database;
class Tdf_list;
class generic_keldo_object;

// The file of the folder whose name equals name + extension, letter case ignored (an exact match
// first); empty when there is none.
QString database_file(const QString& folder, const QString& name, const QString& extension);

// A lower or upper end of a spectral range as the header writes it: 23 characters, a blank or
// "-", one digit, ".", 14 digits, "E", the exponent's sign and four digits.
QString header_number(float value);

// The lines of the header of the material, with the author and comment given.
QStringList header_lines(generic_keldo_object& material, const QString& author, const QString& comment);

// Whether the name may be a file name of the folder; otherwise the refusal by language is shown.
bool legal_database_name(const QString& name);

// Asks for the author and the comment of a database entry (unless silent): the engine's user name
// is the author when set.
void ask_author_and_comment(const QString& caption, bool silent, QString& author, QString& comment,
                            bool ask_comment = true);

// The steps both forms share. The export action: the generation asked unless silent (and restored
// afterwards), an older-model mixture's constituents exported first when in_database misses them,
// then the material of the list's current row; single(position, caption) exports one.
void database_export_with_constituents(Tdf_list& list, bool silent,
                                       const std::function<bool(const QString&)>& in_database,
                                       const std::function<void(int32_t, const QString&)>& single);
// The import: true when the list holds the name; otherwise type_of gives the stored type (empty
// for none) and single(mixed, mixture, matrix, particle) creates the material, whose constituents
// are then resolved.
using single_import =
    std::function<bool(bool mixed, generic_keldo_object*& mixture, QString& matrix, QString& particle)>;
bool database_import_with_constituents(Tdf_list& list, const QString& name, const QString& stored_type,
                                       const single_import& single);

class material_folder_database : public material_database {
public:
    explicit material_folder_database(Tdf_list& list);

    bool database_import_file(const QString& material_name) override;
    bool database_import_sql(const QString& material_name) override;
    // Without a folder refused with a message. The exported materials are then shown in the
    // browser, and unless silent a message names them and the folder.
    void database_export_action(bool silent) override;
    QString path_to_database() const override { return folder_; }
    void set_path_to_database(const QString& folder) override { folder_ = folder; }
    // The material folder becomes the database folder followed by "materials"; the browser, once
    // made, rereads it.
    void reread_folder() override;
    // Shows the browser, made on first use and set as DF_Database.
    void show_browser() override;
    TDF_Database& browser();

    // Writes the material at the 0-based position as "<name>.b" and then "<name>.oc"; a given
    // comment replaces the one asked for. True when both were written; without a folder refused
    // with a message.
    bool database_export_single(int32_t position, const QString& caption_box, bool silent,
                                const QString& given_comment = QString());
    // Creates one material from the lines of its header and its object file; false (and no material
    // left behind) when the header names no kind or the object file fails.
    bool database_import_single(const QString& material_name, const QStringList& header, bool mixed_df,
                                generic_keldo_object*& mixed_df_ptr, QString& name_matrix, QString& name_particle);

    ~material_folder_database() override;

private:
    Tdf_list& list_;
    QString folder_;
    std::unique_ptr<TDF_Database> browser_;
};

// Registers the folder database as every materials list's database.
void register_material_database();
