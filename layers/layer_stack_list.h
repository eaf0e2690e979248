#pragma once

// The engine's layer stacks ("Layer stacks"): the list owns every stack, makes new ones with their
// two halfspaces, stores them with the configuration, and numbers the entries of all stacks in one
// global layer number, by which fit parameters, parameter views and fit-parameter sets find a
// layer again after loading: the entry's 0-based position in its stack (halfspaces and marks
// included) plus the entries of all stacks before it. It also spreads the thickness fluctuations
// over all stacks, hands evaluations and commands of scripts to the stack they name, and lets a
// stack be dragged from its grid onto the windows of layer_stack_drop_targets.h.

#include "layers/layer_controller.h"
#include "materials/layer_material_list.h"
#include "objects/generic_list.h"
#include "objects/grid_drag.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

class generic_layer;

class Tlayer_stack_list : public Tgeneric_list {
    Q_OBJECT

public:
    explicit Tlayer_stack_list(QWidget* owner = nullptr);

    // The engine's materials, which every new stack receives.
    layer_material_list* the_df_list = nullptr;

    // The stack at the 0-based position; null outside the list.
    Tlayer_controller* stack(int32_t index) const;
    // The 0-based position of the stack; -1 when the list does not hold it.
    int32_t layer_stack_position(const Tlayer_controller* the_stack) const;

    // ---- Global layer numbers ----
    // The global number of the entry; -1 when no stack holds it (the first stack that does
    // decides).
    int32_t layer_index(const generic_keldo_object* layer) const;
    // The entry of the global number; null for a negative number, and null with the message
    // "Layer not found in layer stacks" for one at or beyond the total.
    generic_layer* get_layer(int32_t index) const;
    // The position of the stack that holds the entry; -1 when none does.
    int32_t layer_stack_index(const generic_keldo_object* layer) const;
    // The stack's name, a blank, the entry's 1-based position in it, a blank; "Layer not found"
    // when no stack holds the entry.
    QString layer_name(const generic_keldo_object* layer) const;
    // The entries of all stacks.
    virtual int32_t no_layers() const;
    // The entries of the stacks before the given one; of all stacks when the list does not hold it.
    int32_t layer_count_offset_this_layer_controller(const Tlayer_controller* the_stack) const;

    // ---- Stacks ----
    // Appends a new stack with the materials, this list as its list and two "Halfspace" entries,
    // named "Standard" when it is the first and "Noname" otherwise; null (with "Warning: Object
    // could not be created!") when it cannot be made.
    virtual Tlayer_controller* new_layer_stack();
    // Stacks are made by new_layer_stack only.
    void new_item(const QString&) override {}
    // The New button and "New".
    void New_buttonClick() override;
    // Deletes the stack of the current row when the owners agree; the stacks behind it renumber.
    void delete_item() override;
    // "Duplicate": a new last stack with a copy of the current row's stack, read back from the
    // stack's own stream in memory. A copy that cannot be read back is removed again and reported.
    void duplicate_item() override;
    // Appends a stack read from the binary stack file, named stack_name. A file that cannot be read
    // adds nothing and is reported; the list stays as it was. True when the stack was added.
    bool append_new_layer_stack_from_file(const QString& file_name, const QString& stack_name);
    // The first stack of that name in any letter case; null when none.
    generic_keldo_object* object_from_name(const QString& name) const;
    // The stack's name; empty for an object that is no stack of the list.
    QString name_from_object(const generic_keldo_object* object) const;

    // ---- The table: one column "Name" ----
    QString column_name(int32_t column) override;
    QString cell_name(int32_t row, int32_t column) override;

    // ---- The stacks together ----
    void update_after_loading() override;
    // Every stack renews its stack number and its entries' positions, then the table repaints.
    void update_lists() override;
    // The open stack windows renew their side trees from the database folder (the others do when
    // they are shown).
    void update_database_path();
    int32_t number_of_measured_plates() const;
    int32_t no_fluctuating_quantities() const;
    // The operations of the i-th (1-based) fluctuating layer counted over all stacks in list order.
    void fl_hi_value(int32_t i);
    void fl_lo_value(int32_t i);
    void fl_original_value(int32_t i);
    // Its description; empty when there is no i-th.
    QString fl_variation_id(int32_t i);
    void fl_backup_values() override;
    void fl_random_values() override;
    void fl_restore_values() override;
    // For every stack "\n\r", its name and its own description.
    void fl_give_info(QString& info_string) override;

    // ---- Scripts ----
    // The request of the first stack named object in any letter case (its evaluate_request); false
    // when no stack has that name or the stack does not know the request.
    bool evaluate_string(const QString& object, const QString& argument, float& number) override;
    // True as soon as one stack, in list order, takes the command.
    bool object_command(const QString& object, const QString& command, list_operation = {}) override;
    // The workbook page of the stack at the 0-based position.
    void save_object_data_to_workbook(int32_t index) override;
    // Every stack's report at level 1 into the workbook window.
    void export_all_stacks_to_workbook();
    // The stack at the 1-based stack_index runs its pane wizard for the entry in grid row
    // layer_index (from 1); false, with nothing shown, when either is out of range.
    bool show_pane_wizard(int32_t stack_index, int32_t layer_index);
    // The stack at the 1-based stack_index writes its deposition sequence to the file; false
    // without that stack or when the sequence is refused or not written.
    bool save_dns(int32_t stack_index, const QString& file_name);
    // The material selected in the database browser (DF_Database, by its name) becomes the
    // material of the entry at the 0-based position of the stack at the 0-based stack_position
    // (assign_material_to_layer). False without that stack; without a browser or a selection in it
    // a message says so and nothing changes.
    bool assign_selected_database_material_to_layer(int32_t stack_position, int32_t position);
    // The first stack is emptied down to its halfspaces, gets a "Thick layer" (pane and foil
    // wizard) or a "Glass coating (measured)" (coating wizard) in grid row 2, and runs the wizard
    // on it; false, with nothing changed, without a stack.
    bool start_pane_wizard_externally();
    bool start_foil_wizard_externally();
    bool start_coating_wizard_externally();

    // ---- Stream ----
    // The stack's own stream, which begins with its type name.
    void store_action(int32_t index, QIODevice& stream) override;
    // A new stack, then its stream.
    void load_action(int32_t index, QIODevice& stream) override;

    // ---- Drag and drop ----
    // The end of a drag of the current row's stack onto the target at (x, y) in the target's
    // pixels; what the target is decides what happens (layer_stack_drop_targets.h). Nothing
    // without a stack in the current row.
    void gridEndDrag(QObject* target, int32_t x, int32_t y);

protected:
    // Drags start from the grid with the left button after a move of 5 pixels; the grid takes no
    // drops.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The position of the first stack that holds the entry and the entry's position in it; false
    // when no stack holds it.
    bool find_layer(const generic_keldo_object* layer, int32_t& stack_position, int32_t& local) const;
    // The stack and the local number of the i-th fluctuating layer over all stacks; null beyond
    // the last.
    Tlayer_controller* fluctuating_stack(int32_t i, int32_t& local) const;
    // Removes the last stack again, with the table state it had before it was made.
    void drop_last_stack(int32_t row_count_before, int32_t grid_row_before);
    bool start_wizard_externally(const QString& layer_kind, void (Tlayer_controller::*start)());
    // The operation of the stack that holds the i-th fluctuating layer, with its local number.
    void for_fluctuating(int32_t i, void (Tlayer_controller::*operation)(int32_t));
    void drag_current_stack();

    grid_drag_gesture drag_gesture_;
};
