#pragma once

// The base of the special computations (studies over the whole model: colour box, fluctuations,
// parameter variations, polynomial fit): the virtual operations every kind implements, the base
// stream and the item file through which the list duplicates an item.

#include "foundation/plot/drawing_target.h"
#include "foundation/running_work.h"
#include "objects/type_name.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class QTreeWidgetItem;
class engine_main_window_service;
class generic_keldo_object;
class generic_view;
class special_computation_engine;

class generic_special_computation {
public:
    generic_special_computation();
    virtual ~generic_special_computation() = default;
    generic_special_computation(const generic_special_computation&) = delete;
    generic_special_computation& operator=(const generic_special_computation&) = delete;

    // At most 30 characters; "Dummy" at creation.
    type_name name{QStringLiteral("Dummy")};
    // The kind's type name; set by the constructor.
    type_name type_spec{QStringLiteral("Generic special computation")};
    // The engine main window that owns the object; set by the list when it creates it.
    engine_main_window_service* main_window = nullptr;
    // Recompute whenever the engine recomputes (the list's update_data).
    bool automatic_update = false;
    color_ref color_in_list = 0xC0C0C0;
    // Owned by the tree; set while the object tree is in use.
    QTreeWidgetItem* my_tree_node = nullptr;
    // The lowest object generation that can hold this kind.
    float required_object_generation = 2.0f;
    // The view element that last drew the object; set by the view.
    generic_view* my_view_object = nullptr;

    // ---- Virtual operations, in slot order ----
    // Automatic update (1 byte), colour (int32), name (31 bytes).
    virtual void load_config(QIODevice& stream);
    // Writes the base stream; below the required generation a warning comes first and the object is
    // written all the same.
    virtual void store_config(QIODevice& stream);
    virtual void edit();
    virtual void re_compute();
    virtual void export_to_workbook();
    virtual void export_to_file();
    // Column 1 takes the name (30 characters kept); other columns are refused.
    virtual bool accept_value(int32_t column, const QString& text);
    virtual void draw_it(drawing_target&) {}
    // With the object tree in use and a parent in a tree, a child node with the name.
    virtual void create_treeview_item(QTreeWidgetItem* parent);
    virtual generic_keldo_object* get_subobject() { return nullptr; }
    // Sets the number to 0; false.
    virtual bool evaluate_request(const QString& argument, float& number);
    // Accepted when the object's name equals the addressed one, letter case aside; the command
    // "update" (exactly) recomputes first.
    virtual bool object_command(const QString& object_name, const QString& command);

    // ---- The item file: the writer's generation (a single), then the item's stream ----
    // False when the file cannot be written.
    bool savetofile(const QString& file_name);
    // The stored generation becomes file_object_version; a generation younger than the program's
    // loads nothing, with "Error: Object version in file younger than program version!". The file
    // is deleted in every case. False when nothing was loaded.
    bool loadfromfile(const QString& file_name);

    // The engine main window that owns the object; null for another owner or none.
    special_computation_engine* engine() const;
    // False with "Main window of application has wrong type! Please contact Halvik Hard and
    // Software." when the object is not owned by the engine main window.
    bool main_window_ok() const;
    // Whether a study may vary the model now: false, with a message naming the object, while
    // another study runs.
    bool no_study_running() const;
};

// Marks a study as running while it lives (study_running) and announces it as running work that
// holds the study; clears a stop request at its start.
class study_run_scope {
public:
    explicit study_run_scope(const generic_special_computation& study);
    ~study_run_scope();
    study_run_scope(const study_run_scope&) = delete;
    study_run_scope& operator=(const study_run_scope&) = delete;

    // An object the study reads while it runs: it is not deleted meanwhile.
    void hold(const generic_keldo_object* object) { work_.hold(object); }
    const running_work& work() const { return work_; }

private:
    running_work work_;
};
