#pragma once

// One layer stack of the engine: the editable, top-down list of its entries (entry 0 the top
// halfspace, the last entry the bottom halfspace), created by kind name and stored as the 31-byte
// kind name followed by the entry's stream, and the stack-wide scattering-loss settings. The
// stack flattens itself for its computations: simple_layer_list (bottom-up, with the coherent
// groups and incoherent spaces) for the current computation and the older engines, and
// master_layer_list for the older master list. The flattened records point to the entries, so a
// flattening is valid until the entries change; removing entries forgets it.

#include "foundation/numerics/equation.h"
#include "layers/flattened_stack.h"
#include "layers/layer.h"
#include "layers/layer_stack_drop_targets.h"
#include "layers/material_reader.h"
#include "layers/material_spectrum.h"
#include "layers/plain_engine.h"
#include "layers/stack_spectrum.h"
#include "materials/layer_material_list.h"
#include "materials/material_drop_targets.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"
#include "objects/window_part.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <typeinfo>
#include <vector>

class QAction;
class QSpacerItem;
class Tfoil_wizard;
class Tglass_coating_wizard;
class Tpane_wizard;
class Tscreenprint_wizard;
class QTreeWidget;
class QTreeWidgetItem;
class Tlayer_stack_list;

// The files of a database folder that the side tree offers: the folder's own files and those of
// its subfolders, with the extensions "ls", "txt", "bmp" and "ico".
struct database_file_list {
    struct file {
        QString subfolder;  // empty for the folder's own files
        QString path;
    };
    std::vector<file> files;
    // Reads the folder anew; false (and no files) when it does not exist.
    bool read(const QString& folder);
};

class Tlayer_controller : public Tgeneric_list,
                          public older_engine_stack,
                          public stack_window_drop_target,
                          public layer_stack_grid_drop_target {
    Q_OBJECT

public:
    explicit Tlayer_controller(QWidget* owner = nullptr);

    // The engine's materials; every new entry is linked to it.
    layer_material_list* the_df_list = nullptr;
    // The list of stacks that owns the stack; null without one.
    Tlayer_stack_list* the_stacks = nullptr;
    // The stack's 1-based position in the_stacks (1 without one), renewed by update_layer_index.
    int32_t stack_number = 1;
    // The entry created last; null before the first.
    generic_layer* last_layer = nullptr;
    bool use_scattering_loss_formula = false;
    QString scattering_loss_formula;
    // The parsed formula, prepared by compute_scattering_loss_formula; null for a text that is no
    // formula.
    formula_tree scattering_loss_formula_pointer;
    std::array<float, 6> scattering_loss_parameter_value{1, 1, 1, 1, 1, 1};
    std::array<QString, 6> scattering_loss_parameter_name;
    // Set by the callers of the older engines: the older flattenings turn their list upside down.
    bool flip_stack = false;
    flattened_stack simple_layer_list;
    flattened_stack master_layer_list;

    // The entry at the 0-based position; null outside the list.
    generic_layer* entry(int32_t index) const;

    // ---- Entries ----
    // Creates the entry of the kind name before the current row (appended when the current row
    // holds no entry), gives it the vacuum material and renumbers the entries. An unknown name is
    // reported and nothing is added.
    void new_item(const QString& new_type) override;
    // An "Include layer stack" entry referring to insert, placed before the row as new_item places
    // it. A stack that is this one or includes it is refused ("Error! You cannot enter a layer stack
    // as a sublayer in itself.") and nothing is added; false then.
    bool add_sublayer(int32_t the_row, Tlayer_controller* insert);
    // Opens the editor of the entry in the current row.
    void edit_item() override;
    // Deletes the entry of the current row unless some object objects (halfspaces never go).
    void delete_item() override;
    // Deletes every entry between the two halfspaces when every one may go (entries_may_go);
    // otherwise none, the user told once why.
    void delete_stack_keeping_halfspaces();
    // "Delete all": the entries between the halfspaces, all or none; true when none is left.
    bool delete_all() override;
    // Whether the action may free the entries from first up to end (0-based): the halfspaces among
    // them, which the stack never lets go by themselves, are asked of the running works only, the
    // others through items_may_go. The first that refuses has told the user why.
    bool entries_may_go(int32_t first, int32_t end, const QString& action);
    // A file opened into the stack frees every entry.
    bool may_be_replaced(const QString& action) override { return entries_may_go(0, count(), action); }
    // Puts the scratch stack's entries from scratch_first up to scratch_end in place of the entries
    // from first up to end (generic_list::replace_items_by) and renumbers them; without a scratch
    // the entries go. Asks nobody.
    void replace_entries_by(int32_t first, int32_t end, Tlayer_controller* scratch = nullptr,
                            int32_t scratch_first = 0, int32_t scratch_end = 0);
    // Renews the stack number and, in every entry, it and the entry's 1-based position.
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

    // ---- Flattening and computation ----
    // The flattening of the current computation into simple_layer_list: the sequence, then groups,
    // spaces and heights, then the glass-coating check. False (and nothing done) while
    // configuration_still_ok is off; false, with configuration_still_ok switched off, when a glass
    // coating is misplaced.
    bool prepare_layer_list_new();
    // The older flattening into simple_layer_list (no groups), messages only when shout is on; a
    // stack with anisotropic entries flattens to its bottom halfspace with engine choice 2. More
    // than one variable-thickness layer fails it ("Error: More than one layer with variable
    // thickness defined!") and switches configuration_still_ok off.
    bool prepare_layer_list(bool shout) override;
    // The older flattening into master_layer_list; always true.
    bool prepare_master_layer_list(bool shout);
    // Frees the groups and spaces of simple_layer_list.
    void clear_space_and_interface_list();
    void flip_simple_layer_stack();
    void flip_master_layer_stack();
    // Every entry updates its optical values for the point, and the flattened records take them.
    void prepare_wavenumber(float wavenumber, float angle) override;
    // The same for the current computation: the entries' kinds and materials were resolved by
    // prepare_layer_list_new, and layers read their material without being asked for their kind.
    void prepare_wavenumber_new(float wavenumber, float angle);
    // The values of every flattened layer at all the wavenumbers, for compute_r_t_spectrum, with
    // the entries' values for the preparation angle (rough interfaces read it). Each material is
    // read once for all the wavenumbers; a stack with entries that do more than read a material
    // is prepared point by point (prepare_wavenumber_new).
    void prepare_spectrum(std::span<const float> wavenumbers, float preparation_angle);
    // R and T, s and p, at every prepared wavenumber at the angle of incidence, which may differ
    // from the preparation angle (an angle distribution prepares once); incidence_epsilon replaces
    // the incidence medium's dielectric function at every point; request limits the computation to
    // what the caller reads (::compute_r_t_spectrum).
    int32_t compute_r_t_spectrum(float angle, r_t_spectrum& result,
                                 std::optional<Tcomplex> incidence_epsilon = std::nullopt, r_t_request request = {});
    flattened_stack& older_layer_list() override { return simple_layer_list; }
    // The partial waves and the incoherent intensities of simple_layer_list (stack_waves.h), right
    // after compute_r_t at the same point.
    void compute_waves(uint8_t polarization, float wavenumber, float angle);
    void compute_intensity_flow(float angle, uint8_t polarization);
    // R and T of the flattened stack at one point for polarization 0 (s) or 1 (p); always 0.
    int32_t compute_r_t(float wavenumber, float incidence_angle, uint8_t polarization, float& refl, float& trans);
    // Entries of the editable list of the kind "Anisotropic layer".
    int32_t anisotropic_included() const;
    // 2 while the editable list holds a scattering layer, else 1.
    int32_t get_number_of_channels() const;
    // The older engines of the stack (layer_controller_engines.cpp). The anisotropic engines take
    // the entries of the editable list themselves (its plain layers; engine 1 the entries 0 .. 2),
    // entry 0 the incidence medium; the variable-thickness engine and its second
    // form run on simple_layer_list (older_coherent_engines.h), the partial-stack engine on
    // master_layer_list. A wavenumber of 0 computes as 0.00001 1/cm.
    bool anisotropic1_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                  float& trans) override;
    bool anisotropic2_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                  float& trans) override;
    bool var_thick_multilayer_calculation(float wavenumber, float angle, uint8_t polarization, float& refl,
                                          float& trans) override;
    bool var_thick_multilayer_calculation_2(int32_t index_top, int32_t index_bottom, float wavenumber, float angle,
                                            uint8_t polarization, float& refl, float& trans);
    bool partial_stack_calculation(int32_t low, int32_t high, float wavenumber, float angle, uint8_t polarization,
                                   float& refl, float& trans, float& refl_from_below) override;
    // prepare_wavenumber, then the ellipsometric quantities of simple_layer_list as the caller
    // flattened it (ellipsometry.h).
    void calculate_ellipse(float wavenumber, float angle, float& tan_psi, float& cos_delta, float& sin_delta);
    // R and T of the part of simple_layer_list from group interface_top to group interface_bottom
    // (stack_waves.h), and the intensities and waves on the message board; always 0.
    int32_t compute_partial_r_t(int32_t interface_top, int32_t interface_bottom, float wavenumber,
                                float incidence_angle, uint8_t polarization, float& refl, float& trans);
    void intensity_info();

    // Whether the flattened layer at the index is incoherent; false outside the list.
    bool layer_is_incoherent(int32_t index) const;
    // Entries of the kind "Plate (measured spectra)" (glass coatings are not counted).
    int32_t number_of_measured_plates() const;
    // The flattened lists, one line per layer with its material and a last line with the count of
    // incoherent layers: the master list (flattened with messages first) and the simple list in
    // one message each, the simple list on the message board between two empty lines.
    void show_master_layer_list();
    void show_simple_layer_list();
    void show_simple_layer_list_in_message_board();
    // "Reflectance at", "Transmittance at", "Absorption at" followed by a position and its unit
    // (blank-separated items 3 and 4), and "Sheet resistance"; the beginning in any letter case.
    // R, T and 1 - R - T come from the older engines at normal incidence for s polarization. A
    // position that does not convert is reported ("Error in function evaluation! Argument:" and
    // the request) and leaves the number unchanged, as does a stack the older engines cannot
    // compute (which stays a consistent configuration); either still counts as answered. Other
    // requests give false.
    bool evaluate_request(const QString& the_argument, float& the_number);

    // ---- Commands ----
    // For the stack's own name: "generate fit parameters for level <level>" and "generate fit
    // parameters of subobject <entry> for level <level> with option <option>" (blank-separated)
    // are accepted; other commands are not. Another name passes the command to every measured
    // coating whose name in lower case it is; the answer of the last of them (false without one).
    bool object_command(const QString& the_object, const QString& the_command, list_operation = {}) override;
    // Global layer number of the stack's entry 0: the number of entries of the stacks before this
    // one in the_stacks (0 without one).
    int32_t my_offset() const;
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

    // Loads a binary stack file (stack_binary_file.h).
    virtual bool import_binary_as_stack(const QString& file_name, bool inverse, bool clear, bool silent,
                                        float external_thermal_conductivity);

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

    // Removing entries forgets the flattenings, whose records point to them.
    void delete_item_no_question() override;
    void delete_last_item_no_question() override;
    void clear() override;
    QString deletion_refused_text() const override { return QStringLiteral("Object cannot be deleted!"); }

    // ---- The window ----
    // The side trees: new entries, database layers and the configuration's stacks on the left,
    // materials on the right.
    window_part<QTreeWidget> stacks{parts_builder()};
    window_part<QTreeWidget> materials{parts_builder()};
    window_part<QAction> Importlayerstackdefinition1{parts_builder()};
    window_part<QAction> Savelayerstackdefinition1{parts_builder()};
    window_part<QAction> SaveAsTextinclHS1{parts_builder()};
    window_part<QAction> Saveturningsuperlattices1{parts_builder()};
    window_part<QAction> ExportDNS1{parts_builder()};
    window_part<QAction> ParametersUvalue1{parts_builder()};
    window_part<QAction> Usescatteringlossformula1{parts_builder()};
    window_part<QAction> Setscatteringlossformula1{parts_builder()};
    window_part<QAction> Check1{parts_builder()};
    window_part<QAction> Flippartoflayerstack1{parts_builder()};
    window_part<QAction> Convertsuperlattices1{parts_builder()};
    window_part<QAction> Updatelists1{parts_builder()};
    window_part<QAction> Fluctuation1{parts_builder()};
    window_part<QAction> Panewizard1{parts_builder()};
    window_part<QAction> Foilwizard1{parts_builder()};
    window_part<QAction> Glasscoatingwizard1{parts_builder()};
    window_part<QAction> Screenprintwizard1{parts_builder()};
    window_part<QAction> Oceanexport1{parts_builder()};
    database_file_list layerstack_list;
    database_file_list substrate_list;
    // Made on first use, owned by the window.
    Tpane_wizard* the_pane_wizard = nullptr;
    Tfoil_wizard* the_foil_wizard = nullptr;
    Tglass_coating_wizard* the_glass_coating_wizard = nullptr;
    Tscreenprint_wizard* the_screenprint_wizard = nullptr;

    // Reads the database folder's file lists and renews both side trees from them (a window not
    // built fills its trees when it is built); nothing while database_path is empty.
    void update_database_path();
    // The nodes of the database coatings; true when the folder held files of its own.
    bool update_layerstack_list();
    // The nodes of the configuration's stacks and of the gas, foil, pane and substrate folders.
    bool update_substrate_list();
    // The last file of the kind (extension without dot) in the substrate list (ident 0) or the
    // layer-stack list (ident 1) whose base name is the name; false when there is none.
    bool exist_file(const QString& name, const QString& typ, int32_t ident, QString& fn) const;
    // The first line of the "txt" file of that name; empty without one.
    QString hint_for_selection(const QString& name, int32_t ident) const;
    void dopaint() override;
    // A right-button press edits the entry of the row.
    void gridMouseDown(int32_t row, int32_t column, Qt::MouseButton button) override;
    // The entry of the current row dragged onto the fit-parameter list or a view page.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);
    // F4 and F5 on the grid's current cell; shift holds the modifiers.
    void gridKeyDown(int key, Qt::KeyboardModifiers shift);
    // A simple layer at the 0-based entry index takes the next (or previous) material of the
    // materials list, cyclically, as F4 (F5) in its material cell gives it.
    void step_material(int32_t index, bool forward);
    // The current node of the tree dropped on the grid at the point (grid viewport pixels).
    void stacksEndDrag(QObject* target, int32_t x, int32_t y);
    void materialsEndDrag(QObject* target, int32_t x, int32_t y);
    void Setscatteringlossformula1Click();
    void Fluctuation1Click();
    void start_pane_wizard();
    void start_pane_wizard_for_indexed_layer(int32_t row);
    void start_foil_wizard();
    void start_glass_coating_wizard();
    void start_screenprint_wizard();
    // Every measured plate (and the plate behind an inverted measured coating) divides its
    // spectra by 100; glass coatings keep theirs.
    void divide_all_measured_plate_spectra_by_100();
    void process_key_input(int& key, Qt::KeyboardModifiers shift) override;
    // "&Update" and "&Check": the base's update, then the older flattening with its messages;
    // "Error in preparation of layer stack" when it fails.
    void Update1Click() override;

    // ---- Drops on the grid ----
    void include_layer_stack_at(int32_t x, int32_t y, Tlayer_controller& stack) override;
    void set_simple_layer_material_at(int32_t x, int32_t y, generic_keldo_object& material) override;
    void repaint_stack_grid() override;

protected:
    // The materials list, the stacks list of an included stack and an anisotropic layer's data.
    void equip_item(generic_keldo_object& item) override;
    void after_list_read(bool appended) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The entries, top-down.
    std::vector<generic_layer*> entries_top_down() const;
    // The same into prepared_top_down_, whose room is kept between computations.
    void collect_entries_top_down();
    std::vector<generic_layer*> prepared_top_down_;
    // The materials prepare_spectrum has read, with the first layer that read each; room kept.
    std::vector<std::pair<const generic_keldo_object*, size_t>> materials_read_;
    // prepare_spectrum's readings, one for each flattened layer, and the wavenumbers they were
    // read at with their generation (counting each change).
    std::vector<material_spectrum> material_spectra_;
    // Per flattened layer the reading its rows hold (0 for values not read from a material_spectrum)
    // and what is known of their constancy; empty after rows written point by point.
    struct row_reading {
        uint64_t reading = 0;
        row_constancy constancy = row_constancy::unknown;
    };
    std::vector<row_reading> row_readings_;
    std::vector<float> spectrum_wavenumbers_;
    uint64_t spectrum_generation_ = 0;
    void forget_flattenings();
    // An entry as the current computation prepares it: a layer whose values are its material's
    // reads it through the reader, any other entry updates itself.
    struct prepared_entry {
        generic_layer* entry = nullptr;
        int32_t type_id = 0;  // the entry's kind when it was resolved
        simple_layer* reading_layer = nullptr;
        material_reader material;
        const std::type_info* material_type = nullptr;  // of the object the reader was made for
    };
    // The entries resolved by prepare_layer_list_new, top-down; empty when forgotten.
    std::vector<prepared_entry> prepared_entries_;
    // Whether prepared_entries_ still are the entries of the list.
    bool prepared_entries_current() const;
    // The records of the last flattening by prepare_layer_list_new before grouping, kept while they
    // follow from the entries alone (flattening_follows_entries): as long as the entries, their
    // kinds and their coherence are the same, the next flattening starts from them instead of
    // walking the entries again. Empty when not kept.
    std::vector<flattened_layer> kept_flattening_;
    bool flattening_kept_ = false;
    bool kept_flattening_fits() const;
    // A layer's reader, renewed when its material has changed, also for a material of another kind
    // in the place of a deleted one.
    static const material_reader& reader_of(prepared_entry& prepared);
    // The lines of a flattened list for the show_ operations.
    QStringList layer_list_lines(const flattened_stack& list) const;

    // The older flattening into simple_layer_list without its verdict on the stack.
    void flatten_for_older_engines(bool shout);
    void set_scattering_loss_defaults();
    simple_layer* fluctuating_entry(int32_t i) const;

    void build_stack_window();
    // The grid row (1 .. count) under the point of the grid's viewport; 0 outside the entries.
    int32_t entry_row_at(int32_t y) const;
    // Imports a database layer file before the current row.
    void import_database_layer(const QString& file, bool ask_inverse);
    void drag_tree_node(QTreeWidget& tree);
    // A new "Imported dielectric function" of the materials list with the wizard's values, named
    // by the user and exported to the material database with the comment; it becomes the layer's
    // material, drawn when its window is painted. Null without a materials list that can make one.
    generic_keldo_object* new_database_material(const generic_keldo_object& values, simple_layer& layer,
                                                const QString& comment);
    // Room beside the tool bar's outer groups that keeps the kind selection in the bar's middle.
    void centre_kind_selection();
    // A window of its own grows, as far as its screen has room, until its grid shows every entry
    // and every column.
    void grow_to_show_every_entry();
    // The width the grid needs to show every column without scrolling sideways.
    int grid_width_needed() const;
    // Each side tree takes a quarter of the window's width; where the grid then could not show
    // every column, both give up width to it, down to what they need to show their captions whole.
    void fit_side_trees();
    QSpacerItem* left_balance_ = nullptr;
    QSpacerItem* right_balance_ = nullptr;
    grid_drag_gesture grid_gesture_{10};
    grid_drag_gesture stacks_gesture_{10};
    grid_drag_gesture materials_gesture_{10};
};
