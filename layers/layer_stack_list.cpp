/*
 * Keeps an ordered list of layer stacks and answers for all of them together. A number that runs
 * over all stacks, of an entry or of a fluctuating layer, is resolved by walking the list and
 * subtracting each stack's count until the rest falls inside one stack, so the list order is part
 * of the meaning of these numbers. New stacks, copies, imports and loaded stacks all begin in
 * new_layer_stack, and the caller then fills the stack or takes it off again. The current row,
 * grid_row, counts from 1 while stack positions count from 0; it selects what is duplicated or
 * dragged.
 */
#include "layers/layer_stack_list.h"

#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/user_dialogs.h"
#include "layers/deposition_sequence.h"
#include "layers/layer.h"
#include "layers/layer_stack_drop_targets.h"
#include "materials/engine_main_window_service.h"
#include "materials/material_database_browser.h"
#include "materials/material_drop_targets.h"
#include "objects/model_flags.h"
#include "objects/report_window_service.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>

#include <exception>
#include <memory>
#include <stdexcept>

namespace {
namespace layer_stack_list_unit {

bool same_name(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace layer_stack_list_unit
}  // namespace

// The mouse moves 5 pixels with the left button held before the grid drags.
Tlayer_stack_list::Tlayer_stack_list(QWidget* owner) : Tgeneric_list(owner), drag_gesture_(5)
{
    item_kinds.clear();
    set_columns({20, 117});
    type_spec = type_name(QStringLiteral("Layer stack list"));
    setWindowTitle(QStringLiteral("Layer stacks"));
    add_window_step([this] {
        File1->menuAction()->setVisible(false);
        Help1->setVisible(false);
        Type_selection->hide();
        Duplicate1->setVisible(true);
        // Qt delivers the mouse events of a table view to its viewport, so the filter sits there
        // and not on the grid; eventFilter compares against the same widget.
        grid->viewport()->installEventFilter(this);
    });
}

// Callers pass grid_row - 1 or a 1-based script index less 1 without a range check: row 0 becomes
// -1 and comes back as null, which they must test.
Tlayer_controller* Tlayer_stack_list::stack(int32_t index) const
{
    return dynamic_cast<Tlayer_controller*>(item(index));
}

int32_t Tlayer_stack_list::layer_stack_position(const Tlayer_controller* the_stack) const
{
    // Stacks are compared by address and the argument is never dereferenced, so a null pointer is
    // allowed and gives -1; name_from_object relies on that.
    for (int32_t k = 0; k < count(); ++k)
        if (stack(k) == the_stack)
            return k;
    return -1;
}

// ---- Global layer numbers ----

bool Tlayer_stack_list::find_layer(const generic_keldo_object* layer, int32_t& stack_position, int32_t& local) const
{
    // The output parameters serve as the loop variables. They name the entry only when the result
    // is true; after a failed search stack_position equals count() and local means nothing.
    for (stack_position = 0; stack_position < count(); ++stack_position) {
        const Tlayer_controller* holder = stack(stack_position);
        for (local = 0; local < holder->count(); ++local)
            if (holder->item(local) == layer)
                return true;
    }
    return false;
}

int32_t Tlayer_stack_list::layer_index(const generic_keldo_object* layer) const
{
    int32_t k = 0;
    int32_t local = 0;
    // With stacks of 4 and 3 entries, the second entry of the second stack has local position 1
    // and the global number 4 + 1 = 5.
    return find_layer(layer, k, local) ? layer_count_offset_this_layer_controller(stack(k)) + local : -1;
}

generic_layer* Tlayer_stack_list::get_layer(int32_t index) const
{
    // A negative number is refused without a message, so the -1 that layer_index gives for an
    // entry it did not find can be passed in here quietly.
    if (index < 0)
        return nullptr;
    // The reverse of layer_index. For stacks of 4 and 3 entries, number 5 is not below 4, so 4 is
    // taken off; the remaining 1 is below 3 and gives the second entry of the second stack. Number
    // 7 leaves 0 after both stacks and ends in the message.
    int32_t local = index;
    for (int32_t k = 0; k < count(); ++k) {
        const Tlayer_controller* holder = stack(k);
        if (local < holder->count())
            return holder->entry(local);
        local -= holder->count();
    }
    show_message(QStringLiteral("Layer not found in layer stacks"));
    return nullptr;
}

int32_t Tlayer_stack_list::layer_stack_index(const generic_keldo_object* layer) const
{
    int32_t k = 0;
    int32_t local = 0;
    return find_layer(layer, k, local) ? k : -1;
}

QString Tlayer_stack_list::layer_name(const generic_keldo_object* layer) const
{
    int32_t k = 0;
    int32_t local = 0;
    if (!find_layer(layer, k, local))
        return QStringLiteral("Layer not found");
    return stack(k)->name() + u' ' + integer_to_string(local + 1, 0) + u' ';
}

int32_t Tlayer_stack_list::no_layers() const
{
    // A null pointer matches no stack, so the sum below never stops early and covers the whole
    // list.
    return layer_count_offset_this_layer_controller(nullptr);
}

int32_t Tlayer_stack_list::layer_count_offset_this_layer_controller(const Tlayer_controller* the_stack) const
{
    int32_t offset = 0;
    for (int32_t k = 0; k < count() && stack(k) != the_stack; ++k)
        offset += stack(k)->count();
    return offset;
}

// ---- Stacks ----

Tlayer_controller* Tlayer_stack_list::new_layer_stack()
{
    // The unique_ptr owns the stack until insert_item takes it over, so an exception while the
    // halfspaces are made does not leak it. The raw pointer stays usable after the move because
    // the stack itself does not change its address.
    std::unique_ptr<Tlayer_controller> made;
    try {
        made = std::make_unique<Tlayer_controller>(this);
    } catch (const std::exception&) {
        show_message(QStringLiteral("Warning: Object could not be created!"));
        return nullptr;
    }
    Tlayer_controller* created = made.get();
    created->the_df_list = the_df_list;
    created->the_stacks = this;
    for (int halfspace = 0; halfspace < 2; ++halfspace) {
        // Row 0 makes new_item append; it is set again for each halfspace so that both are added
        // in the same way.
        created->grid_row = 0;
        created->new_item(QStringLiteral("Halfspace"));
    }
    // The count must be read before the insertion: afterwards it would be at least 1 and no stack
    // would be named "Standard".
    created->change_name(count() == 0 ? QStringLiteral("Standard") : QStringLiteral("Noname"));
    // Row 0 makes the insertion append. Loading and drop_last_stack depend on the new stack being
    // the last one. The user's current row is put back afterwards, so making a stack does not move
    // the selection.
    const int32_t row = grid_row;
    grid_row = 0;
    insert_item(std::move(made));
    grid_row = row;
    // Comes after the insertion, because the stack's number is its place in the list.
    created->update_layer_index();
    repaint_table();
    return created;
}

void Tlayer_stack_list::New_buttonClick()
{
    new_layer_stack();
    set_grid();
}

void Tlayer_stack_list::delete_item()
{
    Tgeneric_list::delete_item();
    // Deleting a stack shifts the numbers of those behind it, so they are renewed here. This also
    // runs when the deletion was declined, and then the numbers come out as before.
    update_lists();
}

void Tlayer_stack_list::drop_last_stack(int32_t row_count_before, int32_t grid_row_before)
{
    // Right only directly after new_layer_stack, while the stack to remove is still the last. The
    // caller must note row_count and grid_row before it makes the stack, since they cannot be
    // recovered here.
    delete_last_item_no_question();
    row_count = row_count_before;
    grid_row = grid_row_before;
    set_grid();
}

void Tlayer_stack_list::duplicate_item()
{
    Tlayer_controller* original = stack(grid_row - 1);
    if (!original)
        return;
    QBuffer copy_stream;
    copy_stream.open(QIODevice::ReadWrite);
    original->store_config(copy_stream);
    // Writing leaves the position at the end of the buffer; without going back to the start
    // load_config would find nothing to read.
    copy_stream.seek(0);

    const int32_t rows_before = row_count;
    const int32_t row_before = grid_row;
    Tlayer_controller* copy = new_layer_stack();
    if (!copy)
        return;
    // The buffer was written a moment ago by the running program, so it is marked with
    // program_object_version while it is read, whatever generation the last loaded file had. The
    // variable is shared, so both the failure path and the normal path put the earlier value back.
    const float generation_before = file_object_version;
    file_object_version = program_object_version;
    try {
        copy->load_config(copy_stream);
    } catch (const std::exception&) {
        file_object_version = generation_before;
        drop_last_stack(rows_before, row_before);
        show_message(QStringLiteral("Error: Layer stack ") + original->name() +
                     QStringLiteral(" could not be duplicated!"));
        return;
    }
    file_object_version = generation_before;
    copy->update_after_loading();
    update_my_tree_node();
}

bool Tlayer_stack_list::append_new_layer_stack_from_file(const QString& file_name, const QString& stack_name)
{
    const int32_t rows_before = row_count;
    const int32_t row_before = grid_row;
    Tlayer_controller* added = new_layer_stack();
    if (!added)
        return false;
    if (!added->import_binary_as_stack(file_name, true, true, false, 1.0f)) {
        drop_last_stack(rows_before, row_before);
        return false;
    }
    // The name is set after the import, so stack_name holds whatever the import did to the name.
    added->change_name(stack_name);
    added->update_after_loading();
    update_my_tree_node();
    return true;
}

generic_keldo_object* Tlayer_stack_list::object_from_name(const QString& name) const
{
    // Names need not be unique: every new stack after the first starts as "Noname", and of several
    // equal names only the one nearest the top of the list is found.
    for (int32_t k = 0; k < count(); ++k)
        if (layer_stack_list_unit::same_name(stack(k)->name(), name))
            return stack(k);
    return nullptr;
}

QString Tlayer_stack_list::name_from_object(const generic_keldo_object* object) const
{
    const auto* the_stack = dynamic_cast<const Tlayer_controller*>(object);
    // An object that is no layer stack becomes null in the cast, gets position -1, and is
    // therefore not dereferenced.
    return layer_stack_position(the_stack) >= 0 ? the_stack->name() : QString();
}

// ---- The table ----

QString Tlayer_stack_list::column_name(int32_t column)
{
    return column == 1 ? QStringLiteral("Name") : QString();
}

QString Tlayer_stack_list::cell_name(int32_t row, int32_t column)
{
    const Tlayer_controller* shown = stack(row - 1);
    return shown && column == 1 ? shown->name() : QString();
}

// ---- The stacks together ----

void Tlayer_stack_list::update_after_loading()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->update_after_loading();
}

void Tlayer_stack_list::update_lists()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->update_layer_index();
    Tgeneric_list::update_lists();
}

void Tlayer_stack_list::update_database_path()
{
    for (int32_t k = 0; k < count(); ++k)
        if (stack(k)->isVisible())
            stack(k)->update_database_path();
}

int32_t Tlayer_stack_list::number_of_measured_plates() const
{
    int32_t sum = 0;
    for (int32_t k = 0; k < count(); ++k)
        sum += stack(k)->number_of_measured_plates();
    return sum;
}

int32_t Tlayer_stack_list::no_fluctuating_quantities() const
{
    int32_t sum = 0;
    for (int32_t k = 0; k < count(); ++k)
        sum += stack(k)->no_fluctuating_quantities();
    return sum;
}

Tlayer_controller* Tlayer_stack_list::fluctuating_stack(int32_t i, int32_t& local) const
{
    // The number counts from 1, hence the test with <= where get_layer, counting from 0, uses <.
    // With 2, 0 and 3 fluctuating layers, i = 4 becomes 2 after the first stack, stays 2 after the
    // second, and 2 <= 3 gives the third stack with local number 2.
    local = i;
    for (int32_t k = 0; k < count(); ++k) {
        const int32_t here = stack(k)->no_fluctuating_quantities();
        if (local <= here)
            return stack(k);
        local -= here;
    }
    return nullptr;
}

void Tlayer_stack_list::for_fluctuating(int32_t i, void (Tlayer_controller::*operation)(int32_t))
{
    int32_t local = 0;
    // A number beyond the last fluctuating layer does nothing and is not reported.
    if (Tlayer_controller* holder = fluctuating_stack(i, local))
        (holder->*operation)(local);
}

void Tlayer_stack_list::fl_hi_value(int32_t i)
{
    for_fluctuating(i, &Tlayer_controller::fl_hi_value);
}

void Tlayer_stack_list::fl_lo_value(int32_t i)
{
    for_fluctuating(i, &Tlayer_controller::fl_lo_value);
}

void Tlayer_stack_list::fl_original_value(int32_t i)
{
    for_fluctuating(i, &Tlayer_controller::fl_original_value);
}

QString Tlayer_stack_list::fl_variation_id(int32_t i)
{
    int32_t local = 0;
    Tlayer_controller* holder = fluctuating_stack(i, local);
    return holder ? holder->fl_variation_id(local) : QString();
}

void Tlayer_stack_list::fl_backup_values()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->fl_backup_values();
}

void Tlayer_stack_list::fl_random_values()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->fl_random_values();
}

void Tlayer_stack_list::fl_restore_values()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->fl_restore_values();
}

// Appends to info_string and keeps what the caller already collected in it.
void Tlayer_stack_list::fl_give_info(QString& info_string)
{
    for (int32_t k = 0; k < count(); ++k) {
        info_string += QStringLiteral("\n\r") + stack(k)->name();
        stack(k)->fl_give_info(info_string);
    }
}

// ---- Scripts ----

bool Tlayer_stack_list::evaluate_string(const QString& object, const QString& argument, float& number)
{
    auto* named = dynamic_cast<Tlayer_controller*>(object_from_name(object));
    // When no stack has the name, the request is not evaluated and number keeps its value.
    return named && named->evaluate_request(argument, number);
}

bool Tlayer_stack_list::object_command(const QString& object, const QString& command, list_operation)
{
    // Unlike evaluate_string, this does not look the stack up by name: each stack is handed both
    // the object and the command and decides for itself, until one accepts. The list operation is
    // not passed on.
    for (int32_t k = 0; k < count(); ++k)
        if (stack(k)->object_command(object, command))
            return true;
    return false;
}

void Tlayer_stack_list::save_object_data_to_workbook(int32_t index)
{
    if (Tlayer_controller* exported = stack(index))
        exported->export_data_to_workbook();
}

void Tlayer_stack_list::export_all_stacks_to_workbook()
{
    for (int32_t k = 0; k < count(); ++k)
        stack(k)->write_report(report_window, 1);
}

bool Tlayer_stack_list::show_pane_wizard(int32_t stack_index, int32_t layer_index)
{
    Tlayer_controller* shown = stack(stack_index - 1);
    if (!shown || layer_index < 1 || layer_index > shown->count())
        return false;
    shown->start_pane_wizard_for_indexed_layer(layer_index);
    return true;
}

bool Tlayer_stack_list::save_dns(int32_t stack_index, const QString& file_name)
{
    Tlayer_controller* written = stack(stack_index - 1);
    // The :: is needed: inside the class the plain name finds this member and hides the free
    // function that writes the sequence.
    return written && ::save_dns(*written, file_name);
}

bool Tlayer_stack_list::assign_selected_database_material_to_layer(int32_t stack_position, int32_t position)
{
    // Both positions count from 0 here, while show_pane_wizard and save_dns take a stack index
    // that counts from 1.
    Tlayer_controller* assigned = stack(stack_position);
    if (!assigned)
        return false;
    if (!DF_Database || DF_Database->selected_entry() < 0) {
        show_message(QStringLiteral("Select a material in the optical constant database first."));
        return false;
    }
    assigned->assign_material_to_layer(DF_Database->name_label->text(), position);
    return true;
}

bool Tlayer_stack_list::start_wizard_externally(const QString& layer_kind, void (Tlayer_controller::*start)())
{
    Tlayer_controller* first = stack(0);
    if (!first)
        return false;
    // Emptying can be refused; the wizard is then not started and the stack stays as it was.
    if (!first->delete_all())
        return false;
    // After emptying, the two halfspaces fill rows 1 and 2. With row 2 current, the new layer goes
    // in between them and takes row 2, where the wizard started next works on it.
    first->grid_row = 2;
    first->new_item(layer_kind);
    (first->*start)();
    return true;
}

bool Tlayer_stack_list::start_pane_wizard_externally()
{
    return start_wizard_externally(QStringLiteral("Thick layer"), &Tlayer_controller::start_pane_wizard);
}

bool Tlayer_stack_list::start_foil_wizard_externally()
{
    return start_wizard_externally(QStringLiteral("Thick layer"), &Tlayer_controller::start_foil_wizard);
}

bool Tlayer_stack_list::start_coating_wizard_externally()
{
    return start_wizard_externally(QStringLiteral("Glass coating (measured)"),
                                   &Tlayer_controller::start_glass_coating_wizard);
}

// ---- Stream ----

void Tlayer_stack_list::store_action(int32_t index, QIODevice& stream)
{
    if (Tlayer_controller* stored = stack(index))
        stored->store_config(stream);
}

void Tlayer_stack_list::load_action(int32_t index, QIODevice& stream)
{
    grid_row = 0;
    new_layer_stack();
    Tlayer_controller* loaded = stack(index);
    // The new stack must sit at index, so stacks have to be loaded in order from 0. A missing
    // stack raises an exception, because its data would stay unread and whatever follows in the
    // stream would be read from the wrong place.
    if (!loaded)
        throw std::runtime_error("Layer stack list stream holds a stack the list cannot create");
    loaded->load_config(stream);
    data_changed = true;
}

// ---- Drag and drop ----

void Tlayer_stack_list::gridEndDrag(QObject* target, int32_t x, int32_t y)
{
    Tlayer_controller* dragged = stack(grid_row - 1);
    if (!dragged || !target)
        return;
    // The tests from here on are independent, not alternatives: a target that fits several
    // interfaces gets each of the actions. For a label the search starts at its parent, and a
    // simulation and a field distribution are looked for separately.
    if (qobject_cast<QLabel*>(target)) {
        if (auto* simulation = nearest<simulation_stack_drop_target>(target->parent())) {
            simulation->use_layer_stack(*dragged);
            if (auto* luminescence = dynamic_cast<photoluminescence_stack_drop_target*>(simulation)) {
                luminescence->absorption_use_layer_stack(*dragged);
                // Tested after both the simulation and the absorption have taken the stack. When
                // it is false, the stack is neither prepared nor flipped, and the controls and
                // dependencies are not renewed here. Otherwise update_dependencies comes last, so
                // that it hands on the stack as flipped.
                if (configuration_still_ok) {
                    dragged->prepare_layer_list(true);
                    dragged->flip_simple_layer_stack();
                    luminescence->parameters_to_controls();
                    luminescence->update_dependencies();
                }
            }
        }
        if (auto* distribution = nearest<field_distribution_stack_drop_target>(target->parent()))
            distribution->use_layer_stack(*dragged);
    }
    if (auto* layer_list = grid_drop_target<layer_list_drop_target>(target)) {
        // The layer list is switched to this list first, so that the item added next refers to a
        // stack of the list it uses.
        layer_list->take_layer_stack_list(*this);
        layer_list->new_stack_item(*dragged, 1.0f);
    }
    if (auto* stack_window = grid_drop_target<stack_window_drop_target>(target))
        stack_window->include_layer_stack_at(x, y, *dragged);
    if (auto* view_list = grid_drop_target<view_list_stack_drop_target>(target))
        view_list->new_layer_stack_view(*dragged);
    if (dynamic_cast<engine_view_image_drop_target*>(target) && the_boss) {
        the_boss->create_view_element(QStringLiteral("Layer stack view"), dragged, x, y);
        the_boss->update_plot();
    }
}

bool Tlayer_stack_list::eventFilter(QObject* watched, QEvent* event)
{
    // The grid is tested first because its viewport is read from it. The gesture sees only
    // viewport events, and once it begins, true keeps the event from the grid, which would
    // otherwise handle the move as its own.
    if (grid && watched == grid->viewport() && drag_gesture_.begins(*event)) {
        drag_current_stack();
        return true;
    }
    return Tgeneric_list::eventFilter(watched, event);
}

void Tlayer_stack_list::drag_current_stack()
{
    // Runs before the stack's name is read, so the drag carries the name as stored.
    store_cell();
    const Tlayer_controller* dragged = stack(grid_row - 1);
    if (!dragged)
        return;
    const drag_end end = run_drag(*grid, layer_stack_drag_format, dragged->name().toUtf8());
    // The drop works on the stack of the current row, looked up again through grid_row; the
    // dragged name only serves windows that accept the format. A drag that ends over no widget
    // gives a null target and changes nothing.
    gridEndDrag(end.target, end.x, end.y);
}
