// The Material and Layer stack pages of the SQL configuration database window: browsing and
// searching materials, taking them into the engine's material list, the questions the material
// list asks of the window, and stored layer stacks placed into the engine.

#include "engine/config_db_window.h"

#include "engine/config_db_schema.h"
#include "engine/keldo_98_main.h"
#include "foundation/folders.h"
#include "foundation/foundation_startup.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "materials/material_sql_tables.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScopedValueRollback>
#include <QTreeWidget>

using config_db_schema::line_break;

namespace {
namespace config_db_materials_unit {

// use_sql_database on, and the temporary file removed, for the life of a drop.
class sql_materials_scope {
public:
    // The initialiser list reads the flag before the body sets it, so the destructor puts back
    // whatever was there: a flag that was already true stays true afterwards.
    explicit sql_materials_scope(QString file) : file_(std::move(file)), previous_(use_sql_database)
    {
        use_sql_database = true;
    }
    // Runs on each way out of the drop, a failed save included, and only once the import called in
    // the return statement has come back, so the file exists as long as it is being read.
    ~sql_materials_scope()
    {
        use_sql_database = previous_;
        QFile::remove(local_path(file_));
    }
    sql_materials_scope(const sql_materials_scope&) = delete;
    sql_materials_scope& operator=(const sql_materials_scope&) = delete;

private:
    QString file_;
    bool previous_;
};

// Counts the parents above the node: a top-level item is at level 0, its child at 1, a grandchild
// at 2.
int level_of(const QTreeWidgetItem& node)
{
    int level = 0;
    for (const QTreeWidgetItem* parent = node.parent(); parent; parent = parent->parent())
        ++level;
    return level;
}

}  // namespace config_db_materials_unit
}  // namespace

bool Tconfig_db_window::show_all_materials()
{
    return run_statement(SQL_material_query, ado_material_query, QStringLiteral("select * from material"),
                         QStringLiteral("select * from material"));
}

bool Tconfig_db_window::search_materials(const QString& keyword)
{
    // "gold" becomes "%gold%", a match anywhere in the text; an empty keyword becomes "%%", which
    // matches every material whose tag or name is not null.
    const QString pattern = u'%' + keyword + u'%';
    // The pattern is bound twice because each statement has two placeholders. Binding it, rather
    // than joining it into the text, keeps a quote in the keyword from ending the SQL string.
    return run_statement(SQL_material_query, ado_material_query,
                         QStringLiteral("select * from material") + line_break + QStringLiteral("where ((tag like ?)")
                             + line_break + QStringLiteral("or (name like ?))"),
                         QStringLiteral("select * from material") + line_break
                             + QStringLiteral("where ((\"tag\" like ?)") + line_break
                             + QStringLiteral("or (\"name\" like ?))"),
                         {pattern, pattern});
}

bool Tconfig_db_window::search_materials_by_keyword()
{
    return search_materials(material_search_editor->text());
}

bool Tconfig_db_window::search_materials_by_category()
{
    return search_materials(search_material_category->currentText());
}

void Tconfig_db_window::update_material_form()
{
    const sql_dataset::dataset_state state = SQL_material_query.state();
    if (state != sql_dataset::dataset_state::browse || SQL_material_query.row() < 0 || !MySQL_Connection.is_open())
        return;
    SQL_blob_query.set_statement(QStringLiteral("select * from material_png where material_idx = ?"),
                                 {SQL_material_query.field(QStringLiteral("idx"))});
    if (SQL_blob_query.open() && !SQL_blob_query.is_empty()) {
        // A row without a picture leaves the picture of the row before.
        const QString picture = temporary_png_filename_in_user_folder();
        // The blob goes through a file. QPixmap reads it while being constructed, so the file can
        // be removed straight afterwards.
        if (SQL_blob_query.save_blob_to_file(QStringLiteral("png"), local_path(picture)))
            material_picture->setPixmap(QPixmap(local_path(picture)));
        QFile::remove(local_path(picture));
    }
    SQL_blob_query.close();
}

bool Tconfig_db_window::copy_this_material_to_material_list()
{
    TKELDO_98_main* window = engine();
    const sql_dataset* materials = query_of(SQL_material_query, ado_material_query);
    if (!window || !materials || materials->row() < 0)
        return false;
    return database_import_sql(*window->the_df_list, materials->text(QStringLiteral("name")));
}

QSqlRecord Tconfig_db_window::material_row(const QString& name)
{
    sql_dataset* materials = query_of(SQL_material_query, ado_material_query);
    if (!materials)
        return QSqlRecord();
    // The lookup borrows the query the page itself shows, so its statement, bound values, open
    // state and row are noted before the statement is replaced.
    const QString statement = materials->statement();
    const QVariantList values = materials->values();
    const bool was_open = materials->is_open();
    const int row = materials->row();
    // The material page's current-row handler loads a picture unless this flag is set. The
    // rollback lasts until the return, so it covers the lookup as well as the reopening of the
    // page's own statement.
    const QScopedValueRollback picture_kept(material_lookup_, true);
    materials->set_statement(statement_of(QStringLiteral("select * from material where `name` = ?"),
                                          QStringLiteral("select * from material where \"name\" = ?")),
                             {name});
    QSqlRecord found;
    // The record is copied out here because the next steps replace the statement it came from.
    // With no match it stays without fields.
    if (materials->open() && !materials->is_empty())
        found = materials->current_record();
    // The page shows again what it showed before.
    materials->set_statement(statement, values);
    // A query that was closed before gets its statement back but is not reopened.
    if (was_open && materials->open())
        materials->move_to(row);
    return found;
}

bool Tconfig_db_window::material_exists(const QString& name)
{
    // A record is empty when it has no fields, so a found row counts even if its values are null.
    return !material_row(name).isEmpty();
}

QString Tconfig_db_window::object_type(const QString& name)
{
    return material_row(name).value(QStringLiteral("type")).toString();
}

bool Tconfig_db_window::drop_material_on(QWidget* target)
{
    // The mouse is usually over a child of the tree, such as its viewport, so the parents are
    // searched too. A null target skips the loop and is refused.
    for (QWidget* widget = target; widget; widget = widget->parentWidget())
        if (qobject_cast<QTreeWidget*>(widget) && engine() && widget->window() == engine())
            return copy_this_material_to_material_list();
    return false;
}

bool Tconfig_db_window::drop_layer_stack_on(QTreeWidget* tree, QTreeWidgetItem* node)
{
    using namespace config_db_materials_unit;
    TKELDO_98_main* window = engine();
    if (!window || !tree || !node || !Ado_Connection.is_open() || ADO_layer_stack_query.row() < 0)
        return false;
    tree->setCurrentItem(node);
    const int level = level_of(*node);
    // Level 1 adds a new stack, level 2 must be a layer controller and is imported into; every
    // other node is refused.
    auto* stack = level == 2 ? dynamic_cast<Tlayer_controller*>(object_of_tree_node(node)) : nullptr;
    if (level != 1 && !stack)
        return false;
    const QString file = temporary_filename_in_user_folder();
    // Created before the blob is saved, so that a file left by a failed save is removed too.
    const sql_materials_scope materials_from_sql(file);
    if (!ADO_layer_stack_query.save_blob_to_file(QStringLiteral("data"), local_path(file)))
        return report_query_error(ADO_layer_stack_query);
    if (stack)
        return stack->import_binary_as_stack(file, false, true, false, 1.0f);
    return window->stacks->append_new_layer_stack_from_file(file, ADO_layer_stack_query.text(QStringLiteral("description")));
}
