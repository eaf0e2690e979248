#pragma once

// The engine's materials list, the window "Materials": materials of both object models made from
// their type names, stored with the configuration, and the one place where the engine finds a
// material by name (a missing one falls back to the vacuum material). It carries the commands
// that act on all materials at once.

#include "foundation/spectral_unit.h"
#include "materials/layer_material_list.h"
#include "materials/material_database.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class poi_nk_data;

// Names of materials compared without regard to the case of the letters A to Z only.
bool same_material_name(const QString& a, const QString& b);

// Layers reach the materials through layer_material_list; every material the list holds counts,
// and the vacuum materials are those of the vacuum classes (gases included).
class Tdf_list : public Tgeneric_list, public layer_material_list {
    Q_OBJECT

public:
    // Caption "Materials", type "Dielectric function list", one "Vacuum" material, the material
    // database when one is registered.
    explicit Tdf_list(QWidget* owner = nullptr);

    // Menu items "Export", "Import", "Database" (hidden, does nothing) and "Database" (shows the
    // browser).
    window_part<QAction> Export1{parts_builder()};
    window_part<QAction> Import1{parts_builder()};
    window_part<QAction> Database_hidden{parts_builder()};
    window_part<QAction> Database1{parts_builder()};
    // The material database and its browser; null without one.
    std::unique_ptr<material_database> my_DF_Database;

    // ---- layer_material_list ----
    int32_t material_count() const override { return count(); }
    generic_keldo_object* material_at(int32_t index) const override { return item(index); }
    bool is_vacuum(const generic_keldo_object* material) const override;

    // A list file opened into the list replaces every material; the list as read keeps a vacuum
    // (after_list_read), so the rule that the last vacuum stays is not asked of the materials going.
    bool may_be_replaced(const QString& action) override;
    bool being_replaced_whole() const { return being_replaced_whole_; }

    // ---- Finding materials ----
    // 0-based position of the first material of that name (letter case of A-Z ignored); -1 none.
    int32_t object_index(const QString& material_name) const;
    bool object_exists(const QString& material_name) override;
    generic_keldo_object* object_from_name(const QString& material_name) override;
    // The material of that name, imported when missing; otherwise the vacuum material, with
    // "DF <name> not in list or database - used vacuum DF instead!" on the message board when
    // silent, else in a dialog. check tells whether the name was found.
    generic_keldo_object* pointer_to_df(const QString& material_name, bool& check, bool silent) override;
    // The materials whose header is in the database folder, by name.
    QStringList database_material_names() const override;
    // The last material whose type is exactly "Vacuum"; "Internal error - no vacuum df!" and null
    // when there is none. check is left untouched.
    generic_keldo_object* pointer_to_vacuum_df(bool& check);
    // True when the name is in the list; otherwise the import from the SQL tables (use_sql_database
    // on) or from the folder decides.
    virtual bool database_import_flexible(const QString& material_name);

    // ---- The material database ----
    // The folder import, the SQL import and the export of the current row's material; without a
    // database the imports are false and the export is refused with a message.
    bool database_import_file(const QString& material_name);
    bool database_import_sql(const QString& material_name);
    void database_export_action(bool silent);
    // The browser's folder; empty without a database.
    QString filepath_database() const;
    // The folder holds material_name + ".oc".
    bool material_exists_in_database(const QString& material_name) const;
    // "VACUUM" in any letter case, or the folder holds material_name + ".oc" and + ".b".
    bool df_in_database(const QString& material_name) const override;
    // When database_path is set: into the browser with a separator at its end; the browser rereads.
    void update_database_path();
    // "Import": asks for a name and imports it from the folder.
    void import_click();

    // ---- Requests and commands ----
    // The request goes to the first material whose name equals the object name exactly.
    bool evaluate_string(const QString& object, const QString& argument, float& number) override;
    // Offered to every material in order until one accepts.
    bool object_command(const QString& object_name, const QString& command, list_operation = {}) override;
    bool fill_field(const QString& field_name, int32_t number_of_points, float minimum, float maximum,
                    spec_unit_type unit, std::vector<float>& values) override;

    // ---- All materials ----
    virtual void update_all_df();
    void recalc_all_DFs();
    void update_after_loading() override;
    void update_plot() override;
    void update_lists() override;
    // On every model and mixture material.
    void set_all_ranges(float minimum, float maximum, int32_t points, spec_unit_type unit);
    void set_all_range_min(float minimum);
    void set_all_range_max(float maximum);
    void set_all_no_points(int32_t points);
    void set_spectral_range_of_object(const QString& material_name, float minimum, float maximum, int32_t points,
                                      const QString& unit_text);
    void remove_weak_oscillators(const QString& material_name, float threshold);
    void rename_material_by_index(int32_t position, const QString& new_name);
    void rename_material_dialog(int32_t position);
    void generate_new_material_from_poi(const poi_nk_data& data, const QString& new_name);
    // Appends a mixture of the host and particle materials: kind 1 "Maxwell-Garnett model", 2
    // "Bruggeman model", 3 "Looyenga model"; other kinds add nothing.
    void generate_effective_medium(int32_t kind, const QString& host_name, const QString& particle_name,
                                   float volume_fraction, const QString& new_name);
    // Of the newer-model material pointer_to_df finds (silently); 0 for a name not found. An
    // older-model material has none: "Error - material <name> not found. No deposition rate
    // available." and 0.
    float get_deposition_rate(const QString& material_name);
    // The same; a name not found changes nothing.
    void set_deposition_rate(const QString& material_name, float rate);
    // Loads the object file into every newer-model material of that name up to and including the
    // first older-model one (names ignoring case), each replaced whole (replace_object_from_file);
    // each keeps its name.
    void load_object_from_binary_file(const QString& material_name, const QString& file_name);
    // Imports the n,k table file (x, n, k; the grid from the file) into every newer-model material
    // of that name (letter case ignored); each keeps its name and shows the file's name without
    // folder as its real-part plot title. Older-model materials are left alone. False when no
    // material took the table.
    bool substrate_update(const QString& material_name, const QString& file_name);
    // "Delete all": every material not named exactly "Vacuum", last first, when every one may go
    // (items_may_go: a mixture and its constituents go together); while a running work holds one
    // or the model outside the list still uses one (a layer's material), none goes and the user
    // is told once. A vacuum material is made again when none is left, so that lookups always have
    // one to fall back to.
    void clear_except_vacuum();

    // ---- Items ----
    // Appended at the end whatever the current row.
    void new_item(const QString& type_text) override;
    // A copy of the current row's material with the same name, through a temporary file.
    void duplicate_item() override;
    void edit_item() override;
    // The caption stays "Materials".
    void change_name(const QString& new_name) override;

    // ---- The list as a table for view elements ----
    int32_t list_view_no_columns() override { return 1; }
    QString list_view_header(int32_t column) override;
    float list_view_column_offset_fraction(int32_t column) override;
    float list_view_column_width_fraction(int32_t) override { return 1.0f; }
    int32_t list_view_column_alignment(int32_t) override { return -1; }
    void save_object_data_to_workbook(int32_t position) override;

    void dopaint() override;

    // ---- Drag and drop ----
    // The end of a drag of the current row's material onto the target at (x, y) in the target's
    // pixels; each kind of target (material_drop_targets.h) the target is takes the material in
    // turn. Nothing without a material in the current row.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    // Every material's update_after_loading once the whole list is read; a configuration without
    // a vacuum material gets one at its end.
    void after_list_read(bool appended) override;
    // The grid accepts every drag.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_window();
    // Makes a vacuum material at the end when the list holds none.
    void keep_a_vacuum();
    // Started from the grid with the left button.
    void drag_current_material();
    grid_drag_gesture drag_gesture_;
    bool being_replaced_whole_ = false;
};
