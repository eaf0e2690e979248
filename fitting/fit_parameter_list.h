#pragma once

// The engine's list of fit parameters ("Fit parameters"): binds fit parameters to model objects by
// five numbers (kind, object, sub-object, sub-sub-object, parameter), keeps them in the
// configuration stream with the pre-fit block, computes formula-mode parameters from the master
// values, offers the operations of the fit, the batch fit, views and the operator window's
// prediction (values by index, by name and from value texts), and answers the object commands of
// "fit parameter list".
//
// prepare_formulas, compute_slaves, send_best_value and do_all_grid_fits touch the model: they run
// on the GUI thread. The fit thread reaches them through its blocking hand-off to the GUI thread.

#include "fitting/fit_parameter.h"
#include "fitting/plain_item_list.h"
#include "foundation/spectral_unit.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_drop_targets.h"

#include <QAction>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QToolButton;
class Tdf_list;
class Tfit_parameter_selector;
class Tslider;

// A line of the selection dialog and, for a parameter line, the binding it stands for.
struct selection_line {
    QString text;
    bool binds;
    int32_t kind;
    int32_t object;
    int32_t subobject;
    int32_t parameter;
};

// The parameter groups selected on the active material.
enum class active_material_group { all, oscillators, strengths, damping };
class Tlayer_stack_list;
class Tmaster_parameters;
class Tspectra_list;

class Tfit_parameter_list : public plain_item_list<fit_parameter>,
                            public fit_parameter_list_service,
                            public fit_parameter_grid_drop_target {
    Q_OBJECT

public:
    explicit Tfit_parameter_list(QWidget* owner = nullptr);

    // Wired by the engine main window (the_boss, materials/engine_main_window_service.h).
    Tdf_list* the_df_list = nullptr;
    Tlayer_stack_list* the_layer_stacks = nullptr;
    Tspectra_list* the_spectra_list = nullptr;
    Tmaster_parameters* the_master_list = nullptr;

    // Grid fits.
    bool gridfit_multidimensional = false;
    bool gridfit_export_to_file = false;
    QString gridfit_filename;
    std::vector<float> gridfit_min, gridfit_delta;
    std::vector<int32_t> gridfit_n, indices, winner, fitparameter_index, gridfit_divisor;
    int32_t user_defined_number_of_grid_points = 200;
    // The material the selection commands work on, and the oscillator last found.
    QString active_material;
    QString active_material_oscillator_name;
    int32_t active_material_oscillator_index = -1;
    // Pre-fit sets: set 0 holds the current parameters, sets 1 to no_prefit_sets the stored ones.
    // Each set's no_prefit_set_parameters values follow the previous set's in
    // prefit_set_parameter_value, so that sets of no parameters take no memory (prefit_set).
    bool prefit_use_in_fit = false;
    bool prefit_include_current_parameters = false;
    int32_t no_prefit_sets = 0;
    int32_t no_prefit_set_parameters = 0;
    int32_t best_prefit_set_index = 0;
    int32_t prefit_set_index = 0;
    std::vector<float> prefit_set_parameter_value;
    std::vector<QString> prefit_set_parameter_name;
    // The values of set 0 to no_prefit_sets.
    std::span<float> prefit_set(int32_t set);

    // ---- Binding ----
    // A new fit parameter, appended and bound (activate_fit_parameter).
    void new_fit_parameter(int32_t kind, int32_t object, int32_t subobject, int32_t subsubobject,
                           int32_t parameter) override;
    // Binds the fit parameter to the target the numbers name, then reads its value and digits. A
    // term parameter inside a Kramers-Kronig term binds to the inner term holding it (parameter
    // counted from that term). With thickness_slider_range above 0 a layer parameter gets the
    // limits value -+ that percentage.
    virtual void activate_fit_parameter(fit_parameter& fp, int32_t kind, int32_t object, int32_t subobject,
                                        int32_t subsubobject, int32_t parameter);
    // The same for a fit parameter held elsewhere, with range checks: a target that does not exist
    // makes the kind -2 (missing); a term index outside the term list leaves the term unset (the
    // parameter then has no target). No thickness_slider_range.
    void set_dialog_fit_parameter(fit_parameter& fp, int32_t kind, int32_t object, int32_t subobject,
                                  int32_t subsubobject, int32_t parameter);
    // The object numbers of the binding, by the fit parameter's own kind; -1 where none applies.
    virtual void fit_parameter_pointer_to_numbers(const fit_parameter& fp, int32_t kind, int32_t& object,
                                                  int32_t& subobject, int32_t& subsubobject);
    // Whether the fit parameter's material is a master model.
    bool parameter_is_master_model_parameter(const fit_parameter& fp) const;

    // ---- Fit and recomputation ----
    // The parser's master tables anew, and every formula-mode formula parsed again.
    void prepare_formulas();
    // Master values into the parser, then every formula-mode parameter evaluated and sent.
    void compute_slaves();
    // prepare_formulas, compute_slaves, the main window's update_data and update_plot, repaint.
    void update();
    // "Update" of the window's menu: update.
    void Update1Click() override { update(); }
    virtual void save_test_as_best();
    void get_values_from_sources();
    virtual void send_test_data(float time);
    virtual void update_list();
    // ---- Pre-fit sets (displayed values, factor x value; loaded divided by the factor) ----
    // The state of the sets on the list window's caption button.
    QToolButton* prefit_caption = nullptr;
    // A new set of the current values; needs a fit parameter. A changed number of fit parameters
    // resizes every set (new positions 0) and the names (new positions take the current names).
    void prefit_set_new();
    // The current values into the set of prefit_set_index.
    void prefit_set_update();
    // Removes the set of prefit_set_index.
    void prefit_set_delete();
    // With two or more sets: the next (previous) set, wrapping, is loaded.
    void prefit_set_next();
    void prefit_set_previous();
    // Loads the set of prefit_set_index when check_prefit_names agrees, then update.
    void get_prefit_values();
    // False with "wrong number of parameters" for another number of fit parameters, false without
    // a message when a name differs.
    bool check_prefit_names();
    // "Pre-fit set (0/0)" without sets, else "Pre-fit set (<index>/<count>)".
    QString prefit_text() const;
    void update_prefit_text();
    // At the start of a fit: the set of the smallest fit deviation (the earlier on ties, set 0 or 1
    // evaluated twice) is loaded.
    void prefit();

    // What a running fit holds: the list, its parameters and their targets (layers, stacks,
    // materials, terms, spectra, masters), as the removal path compares them.
    std::vector<const void*> held_by_a_fit() const;

    // ---- Grid fits ----
    // The main window's grid test on the fit parameter of the current row, then recomputation.
    virtual void fit_the_grid(int32_t points);
    // Every fit parameter in a grid mode: one after the other through the main window's grid test
    // (the result is the sum of their points), or all together with gridfit_multidimensional (the
    // result is the number of combinations; the last of equal deviations wins). 0 without grid
    // parameters or for a grid of more than 2^31 - 1 combinations (refused with a message).
    virtual int32_t do_all_grid_fits();

    // ---- Confidence limits ----
    // The values above and below the best value of the fit parameter of the row at which the model
    // leaves the experimental limits, found with fits with that parameter frozen; to the board.
    void find_confidence_interval(int32_t row);
    // "New": the selection window in creation mode; every selected parameter line becomes a new
    // fit parameter; then a repaint.
    virtual void process_fp_selector_dialog();
    // The positions the fit varies: modes 0 and 2 to 10, master parameters (kind 4) first, then
    // the others, each group in list order. False with a message for 500 or more.
    bool fit_order(std::vector<int32_t>& order) const;
    // Whether the fit varies the parameter: modes 0 and 2 to 10.
    static bool optimised(const fit_parameter& fp);

    // ---- Values ----
    int32_t no_fit_parameters() const { return no_items(); }
    // The item's name; empty outside the list.
    QString fit_parameter_name(int32_t index) const;
    // factor x best_value; 0 outside the list.
    float fit_parameter_value(int32_t index) const;
    // Stores the value unchanged and sends it; ignored outside the list.
    void set_fit_parameter_value_by_index(int32_t index, float value);
    // The first fit parameter whose name equals the name in any letter case.
    float fit_parameter_value_by_name(const QString& name) const;
    bool get_fit_parameter_value_by_name(const QString& name, float& value) const;
    bool set_fit_parameter_value_by_name(const QString& name, float value);
    // The best value of the last fit parameter whose name contains the text (any letter case); 0
    // and found unchanged when none does.
    float get_number_from_search_string(const QString& text, bool& found) const;
    void freeze_all();
    void set_all_to_downhill_simplex();
    void set_all_to_honey_mode();
    // The list's table, then on the active sheet "Deviation:" in row 2 and the main window's fit
    // deviation in row 3 (column 1).
    void write_report(report_window_service* window, uint8_t level) override;
    // True only when every fit parameter agrees.
    bool delete_ok(generic_keldo_object* the_object) override;
    bool delete_ok(const master_parameter* the_master) const;

    // ---- Value texts: name line, value line (factor x best value, 15 significant digits) ----
    void fpv_export_to_stringlist(QStringList& lines) const;
    QString fpv_as_text() const;
    // False, with an error message, when the file cannot be written.
    bool fpv_export(const QString& file_name) const;
    // Every line but the last is tested as a name (exactly, first match); the line after it, when
    // it converts as a whole, is stored unchanged in best_value and sent. No recomputation.
    void fpv_import_from_stringlist(const QStringList& lines);
    void fpv_import_from_text(const QString& text);
    // The same for displayed values (factor x best value), as another engine's value text holds
    // them: each is divided by its parameter's factor (a factor of 0 keeps it).
    void fpv_import_displayed_values_from_text(const QString& text);
    // The lines of the file, then update. False, with an error message, when it cannot be read.
    bool fpv_import(const QString& file_name);
    // Counts the values the imports above stored and sent: an import that leaves it as it was
    // changed no fit parameter and nothing of the model.
    uint64_t values_imported = 0;
    void export_values_to_fpv_file();
    void import_values_from_fpv_file();

    // ---- The grid ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;
    color_ref cell_color(int32_t row, int32_t column) override;
    bool cell_editable(int32_t row, int32_t column) const override;
    void new_item(const QString&) override {}
    void edit_item() override {}
    void New_buttonClick() override { process_fp_selector_dialog(); }
    int32_t list_view_no_columns() override { return 2; }
    QString list_view_header(int32_t column) override;
    QString list_view_content(int32_t row, int32_t column) override;
    float list_view_column_offset_fraction(int32_t column) override;
    float list_view_column_width_fraction(int32_t column) override;
    int32_t list_view_column_alignment(int32_t column) override;
    // The grid keys: Ctrl+H honey mode and Ctrl+D downhill simplex in column 3; F4 and F5 step the
    // variation mode in column 3 while not editing. True when the key was used.
    bool grid_key(int key, Qt::KeyboardModifiers modifiers, bool editing);
    void show_original_parameter_name();
    // Asks for a positive honey-mode mobility of the current row until one is given.
    void edit_honey_mode_mobility();
    // False when the list refused (a fit runs) and kept its items.
    bool delete_all_fit_parameters();

    // ---- Object commands of "fit parameter list" ----
    bool object_command(const QString& object, const QString& command, list_operation = {}) override;

    // ---- Stream: the list stream, then the pre-fit block ----
    // Kind, three object numbers, the parameter number (inner Kramers-Kronig parameters counted
    // through the inner model), then the fit parameter's own stream.
    void store_action(int32_t index, QIODevice& stream) override;
    void load_action(int32_t index, QIODevice& stream) override;
    // The binding alone: kind, three object numbers, the parameter number.
    void store_binding(const fit_parameter& fp, QIODevice& stream);
    // The pre-fit block that follows the items.
    void store_prefit_settings_to_stream(QIODevice& stream) { store_after_items(stream); }
    void load_prefit_settings_from_stream(QIODevice& stream) { load_after_items(stream); }

    // ---- Selection (fit_parameter_selection.cpp) ----
    // The selection list: materials (master-model, term, interpolation-table and mixing
    // parameters), layers through all stacks, stacks, spectra, master parameters (value and
    // fluctuation range), each group after its header and followed by an empty line.
    std::vector<selection_line> selection_lines() const;
    // Fills the dialog, runs it and binds every selected parameter line: new fit parameters, or in
    // variation mode fp itself (the last selected line wins). False on Cancel.
    bool process_fp_selector_dialog(Tfit_parameter_selector& dialog, fit_parameter* fp);
    void set_active_material();
    // The active material when it has an owner, with its position in the materials list.
    generic_keldo_object* active_material_object(int32_t& index) const;
    // Appends one fit parameter per parameter of the group, in term then parameter order.
    void select_on_active_material(active_material_group group);
    // Default names (sort false) or sorted terms of the active material model.
    void tidy_active_material_terms(bool sort);
    // The threshold as a number (0 when invalid).
    void remove_weak_oscillators_of_active_material(const QString& threshold);
    // The active material model's oscillator at the position, kept in the two oscillator fields.
    QString oscillator_name(spec_unit_type unit, float position);
    void set_level_1_parameters();
    void get_level_1_parameters();
    void get_level_1_parameters_of_material_by_index(int32_t index);
    // "s,_,p": a term parameter (kind 1) for s >= 0, else a material parameter (kind 0).
    void generate_material_fitparameter(int32_t index, const QString& text);
    // "<mode>,<minimum>,<maximum>" on the last fit parameter; an unreadable limit keeps its value
    // and is noted on the message board.
    void apply_fit_option_to_last_fitparameter(const QString& option);

    // ---- Sliders ----
    // The row's slider (menu "Slider", right press): for a parameter not in formula mode, created
    // with this window as owner and shown; null otherwise.
    Tslider* open_slider(int32_t index);
    // Every open slider takes the step text and the mode, and recomputes its limits.
    void update_all_sliders(const QString& delta, bool percent);
    // Every other open slider below the previous one, starting below the given one, at its left
    // edge.
    void follow_this_slider(const Tslider& slider);
    // Every parameter with an open slider takes the slider's limits as its range.
    void limits_from_sliders();
    // The end of a drag of the current row (a left press and a move on the grid): on a spectrum
    // window the row's slider opens at the drop point, on another fit parameter's slider right of it
    // (drop point in its right half) or below it.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

    // ---- fit_parameter_list_service, fit_parameter_grid_drop_target ----
    void repaint_grid() override;
    // Shows the window, selects the last row and opens its slider.
    QWidget* open_slider_for_last() override;
    fit_parameter_list_service& fit_parameter_list() override { return *this; }

protected:
    bool may_delete(int32_t) override { return true; }
    // While a fit runs its thread reads the parameters by position: they stay.
    bool list_lets_items_go() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The list window takes every drag (the grid passes drops on to it).
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Name line and value line pairs; displayed values are divided by the factor.
    void fpv_import_pairs(const QStringList& lines, bool displayed);
    enum class binding_checks { none, ranges };
    void bind(fit_parameter& fp, int32_t kind, int32_t object, int32_t subobject, int32_t parameter,
              binding_checks checks);
    // The object at the position of the list the kind names; null outside it.
    int32_t stored_parameter_number(const fit_parameter& fp) const;
    void store_after_items(QIODevice& stream) override;
    void load_after_items(QIODevice& stream) override;
    void build_menus();
    void copy_current_values_into_prefit_set(int32_t set);
    // Writes the grid values of the point indices into the grid parameters and recomputes.
    void set_grid_values(const std::vector<int32_t>& point);
    int32_t multidimensional_grid_fit(const running_work& grid_fit);
    // One trial of the confidence search: the value, a fit of the others, the violation; none when
    // the user stopped that fit.
    std::optional<float> confidence_trial(fit_parameter& fp, float value);
    // The limit on one side; none without a result, stopped set when the user stopped a trial's fit.
    std::optional<float> confidence_limit(fit_parameter& fp, bool upwards, float best, float step, bool& stopped);
    void drag_current_row();
    // "Export to JSON file" and "Import values from JSON file": the engine main window's exchange
    // of the values; the import is followed by update.
    void export_to_json_file();
    void import_values_from_json_file();
};

// The grid points of a fit parameter by its variation mode: 2: 10, 3: 20, 4: 50, 5: 100, 9: the
// user-defined number (at least 1); 0 for other modes.
int32_t grid_points(const fit_parameter& fp, int32_t user_defined_points);
// (maximum - minimum) / (points - 1); 0 for fewer than 2 points.
float grid_step(float minimum, float maximum, int32_t points);
