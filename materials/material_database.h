#pragma once

// The material database as the materials list reaches it: importing a missing material from the
// folder form or from the SQL tables, exporting the current material into the folder, and the
// database browser that the list owns. The database units implement it and register
// make_material_database at start-up; without it the list works without a database (imports
// fail, exports do nothing, the folder is empty).

#include <QString>

#include <functional>
#include <memory>

class Tdf_list;

class material_database {
public:
    virtual ~material_database() = default;

    // Makes the named material (and a mixture's constituents) available in the list, importing it
    // from the folder when needed; true when the list then holds it.
    virtual bool database_import_file(const QString& material_name) = 0;
    // The same from the SQL tables.
    virtual bool database_import_sql(const QString& material_name) = 0;
    // Exports the material of the list's current grid row into the folder; silent asks nothing
    // but an overwrite.
    virtual void database_export_action(bool silent) = 0;

    // ---- The browser ----
    // The folder of material files, ending with a separator; empty when none is set.
    virtual QString path_to_database() const = 0;
    virtual void set_path_to_database(const QString& folder) = 0;
    // The browser reads its folder anew.
    virtual void reread_folder() = 0;
    virtual void show_browser() = 0;
};

// Makes the database of a materials list, owned by the list; unset while no database is built.
inline std::function<std::unique_ptr<material_database>(Tdf_list& list)> make_material_database;
