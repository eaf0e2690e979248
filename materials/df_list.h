#pragma once

// The engine's materials list, the window "Materials": materials of both object models made from
// their type names, stored with the configuration, and the one place where the engine finds a
// material by name (a missing one falls back to the vacuum material). It carries the commands
// that act on all materials at once.

#include "foundation/spectral_unit.h"
#include "objects/generic_list.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <vector>

class poi_nk_data;

// Names of materials compared without regard to the case of the letters A to Z only.
bool same_material_name(const QString& a, const QString& b);

class Tdf_list : public Tgeneric_list {
    Q_OBJECT

public:
    // Caption "Materials", type "Dielectric function list", one "Vacuum" material.
    explicit Tdf_list(QWidget* owner = nullptr);

    // ---- Finding materials ----
    // 0-based position of the first material of that name (letter case of A-Z ignored); -1 none.
    int32_t object_index(const QString& material_name) const;
    bool object_exists(const QString& material_name) override;
    generic_keldo_object* object_from_name(const QString& material_name) override;
    // The material of that name, imported when missing; otherwise the vacuum material, with
    // "DF <name> not in list or database - used vacuum DF instead!" on the message board when
    // silent, else in a dialog. check tells whether the name was found.
    generic_keldo_object* pointer_to_df(const QString& material_name, bool& check, bool silent);
    // The last material whose type is exactly "Vacuum"; "Internal error - no vacuum df!" and null
    // when there is none. check is left untouched.
    generic_keldo_object* pointer_to_vacuum_df(bool& check);
    // True when the name is in the list. The material database fetches missing names here.
    virtual bool database_import_flexible(const QString& material_name);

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
    // "Delete all": every material not named exactly "Vacuum", last first. A vacuum material is
    // made again when none is left, so that lookups always have one to fall back to.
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

protected:
    // Every material's update_after_loading once the whole list is read.
    void after_list_read(bool appended) override;
};
