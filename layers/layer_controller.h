#pragma once

// One layer stack of the engine: the editable, top-down list of its entries (entry 0 the top
// halfspace, the last entry the bottom halfspace), created by kind name and stored as the 31-byte
// kind name followed by the entry's stream, and the stack-wide scattering-loss settings.

#include "foundation/numerics/equation.h"
#include "layers/layer.h"
#include "materials/layer_material_list.h"
#include "objects/generic_list.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

class Tlayer_controller : public Tgeneric_list {
    Q_OBJECT

public:
    explicit Tlayer_controller(QWidget* owner = nullptr);

    // The engine's materials; every new entry is linked to it.
    layer_material_list* the_df_list = nullptr;
    // Set by the list of stacks that owns the stack: its 1-based position there (1 without one)
    // and the number of layers in the stacks before it.
    int32_t stack_number = 1;
    int32_t layers_before = 0;
    // The entry created last; null before the first.
    generic_layer* last_layer = nullptr;
    bool use_scattering_loss_formula = false;
    QString scattering_loss_formula;
    // The parsed formula, prepared by compute_scattering_loss_formula; null for a text that is no
    // formula.
    formula_tree scattering_loss_formula_pointer;
    std::array<float, 6> scattering_loss_parameter_value{1, 1, 1, 1, 1, 1};
    std::array<QString, 6> scattering_loss_parameter_name;

    // The entry at the 0-based position; null outside the list.
    generic_layer* entry(int32_t index) const;

    // ---- Entries ----
    // Creates the entry of the kind name before the current row (appended when the current row
    // holds no entry), gives it the vacuum material and renumbers the entries. An unknown name is
    // reported and nothing is added.
    void new_item(const QString& new_type) override;
    // Deletes the entry of the current row unless some object objects (halfspaces never go).
    void delete_item() override;
    // Deletes every entry between the two halfspaces.
    void delete_stack_keeping_halfspaces();
    // Renews the stack number and the 1-based position of every entry.
    virtual void update_layer_index();
    // True when every entry agrees and the object is no halfspace.
    bool delete_ok(generic_keldo_object* the_object) override;
    // The material of exactly that name (letter case counts) becomes the material of entry 0, of
    // the last entry, or of the entry at the 0-based position; nothing happens without one.
    void assign_material_to_top_halfspace(const QString& the_material);
    void assign_material_to_bottom_halfspace(const QString& the_material);
    void assign_material_to_layer(const QString& the_material, int32_t the_layer_index);

    // ---- Quantities ----
    // 1 / sum(1 / Rs) over the entries that are no halfspaces, skipping Rs <= 1e-10; 1e20 when
    // the sum is at most 1e-20.
    float sheet_resistance();
    // Whether the entry at the 0-based position is a simple layer that is not coherent.
    bool original_layer_is_incoherent(int32_t index) const;
    // For every incoherent simple layer two lines: its material name and its thickness in
    // micrometres rounded to an integer.
    void build_sound_insulation_stack(QStringList& mylist) const;

    // ---- The table ----
    // 1 "Type", 2 "Material", 3 "Thickness", 4 "Variation", 5 "Superposition".
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    color_ref cell_color(int32_t row, int32_t column) override;
    // The entry of the row takes the edit; an accepted edit repaints and marks the stack changed.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;
    int32_t list_view_no_columns() override { return 3; }
    QString list_view_header(int32_t column) override;
    QString list_view_content(int32_t row, int32_t column) override;
    float list_view_column_offset_fraction(int32_t column) override;
    float list_view_column_width_fraction(int32_t column) override;

    // ---- Fluctuations: the simple layers with a fluctuation range ----
    int32_t no_fluctuating_quantities() const;
    // The operation of the i-th (1-based) fluctuating entry only.
    void fl_hi_value(int32_t i);
    void fl_original_value(int32_t i);
    void fl_lo_value(int32_t i);
    // "Layer <row>   <material>  <thickness>" of the i-th fluctuating entry; empty without one.
    QString fl_variation_id(int32_t i);
    void fl_backup_values() override;
    void fl_random_values() override;
    void fl_restore_values() override;
    void fl_give_info(QString& info_string) override;

    // While the formula is on, parses its text anew.
    void compute_scattering_loss_formula();

    // ---- Commands ----
    // For the stack's own name: "generate fit parameters for level <level>" and "generate fit
    // parameters of subobject <entry> for level <level> with option <option>" (blank-separated)
    // are accepted. Other commands and names are not.
    bool object_command(const QString& the_object, const QString& the_command, list_operation = {}) override;
    // Global layer number of the stack's entry 0.
    int32_t my_offset() const { return layers_before; }
    // Adds to the engine's fit-parameter list every parameter of the given level of every entry
    // (of the one entry at the 0-based position), with the fit option; nothing without the engine
    // main window.
    void generate_fit_parameters_by_level(int32_t the_level, const QString& the_option);
    void generate_fit_parameters_of_subobject_by_level(int32_t the_subobject, int32_t the_level,
                                                       const QString& the_option);

    // ---- Fit parameters: C1 .. C6 of the scattering-loss formula ----
    int32_t no_of_fit_parameters() override { return 6; }
    void get_fit_parameter(int32_t n, int32_t& decimals, float& value) override;
    QString name_of_fit_parameter(int32_t n) override;
    void set_fit_parameter(int32_t n, float value) override;

    // ---- Stream ----
    // The list's stream, then the scattering-loss section from generation 4.09 on (4.09 stored
    // as a single counts as above 4.09); older streams give its defaults.
    void load_config(QIODevice& stream) override;
    void store_config(QIODevice& stream) override;
    // An entry whose required generation is above the one being written is reported and still
    // written, so that the stored count stays true and the stream readable.
    void store_action(int32_t index, QIODevice& stream) override;
    // Reads the kind name, appends an entry of that kind and lets it read its stream. A kind that
    // cannot be created ends the read (raises): the entry's stream has no length to skip it by.
    void load_action(int32_t index, QIODevice& stream) override;
    void update_after_loading() override;

private:
    void set_scattering_loss_defaults();
    simple_layer* fluctuating_entry(int32_t i) const;
};
