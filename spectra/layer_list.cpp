/*
 * Keeps a table of layer stacks with a weight each, which a layer mix adds up. Rows count from 1
 * while the vector counts from 0, so row access goes through valid and then subtracts 1. The
 * entries only point to stacks held elsewhere: delete_ok refuses to give up a stack in use, and
 * files hold a stack's position in the layer stack list instead of its pointer. That list must
 * therefore be set before loading for the positions to be resolved.
 */
#include "spectra/layer_list.h"

#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "objects/grid_drag.h"

#include <QComboBox>
#include <QTableView>
#include <QToolButton>

#include <algorithm>

Tlayer_list::Tlayer_list(QWidget* owner) : entry_list(owner)
{
    setWindowTitle(QStringLiteral("Layer list"));
    type_spec = type_name(QStringLiteral("Layer list"));
    set_columns({20, 117, 100});
    New_button->hide();
    edit_button->hide();
    Type_selection->hide();
    accept_drags(*grid->viewport());
}

float Tlayer_list::get_weight(int32_t i)
{
    return valid(i) ? entries[size_t(i - 1)].weight : 0.0f;
}

QString Tlayer_list::get_stack_name(int32_t i)
{
    if (!valid(i))
        return QString();
    const Tlayer_controller* stack = entries[size_t(i - 1)].the_layer_stack;
    return QStringLiteral("Weight of ") + (stack ? stack->name() : QString());
}

void Tlayer_list::set_weight(int32_t i, float value)
{
    if (valid(i))
        entries[size_t(i - 1)].weight = value;
}

bool Tlayer_list::uses_stack(const generic_keldo_object* the_object) const
{
    return the_object && std::any_of(entries.begin(), entries.end(), [the_object](const tlayer_entry& entry) {
               return static_cast<const generic_keldo_object*>(entry.the_layer_stack) == the_object;
           });
}

void Tlayer_list::new_stack_item(Tlayer_controller& stack, float weight)
{
    // The position stays -1 until store_config looks it up.
    entries.push_back(tlayer_entry{&stack, weight, -1});
    entries_changed();
}

void Tlayer_list::new_item(const QString&)
{
    entries.push_back(tlayer_entry{});
    entries_changed();
}

QString Tlayer_list::column_name(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Name");
    case 2:
        return QStringLiteral("Weight");
    default:
        return QString();
    }
}

QString Tlayer_list::cell_name(int32_t row, int32_t column)
{
    if (!valid(row))
        return QString();
    const tlayer_entry& entry = entries[size_t(row - 1)];
    switch (column) {
    case 1:
        return entry.the_layer_stack ? entry.the_layer_stack->name() : QString();
    case 2:
        return single_to_string(entry.weight, 10, 4);
    default:
        return QString();
    }
}

void Tlayer_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    float value = 0.0f;
    // Only the weight column can be edited. The text is converted into a local value first, so one
    // that is no number leaves the weight as it was.
    if (column != 2 || !valid(row) || !number_from_string(text, value))
        return;
    entries[size_t(row - 1)].weight = value;
    repaint_table();
}

bool Tlayer_list::delete_ok(generic_keldo_object* the_object)
{
    if (!uses_stack(the_object))
        return true;
    show_message(QStringLiteral("Object cannot be deleted. It is used by the list ") + name() + u'.');
    return false;
}

void Tlayer_list::store_config(QIODevice& stream)
{
    Tgeneric_keldo_object::store_config(stream);
    store_column_widths(stream);
    write_int16(stream, static_cast<int16_t>(no_entries()));
    for (tlayer_entry& entry : entries) {
        // Looked up afresh at each store, since the position kept from loading may no longer fit
        // the list.
        entry.index = the_layer_stack_list ? the_layer_stack_list->layer_stack_position(entry.the_layer_stack) : -1;
        write_int32(stream, entry.index);
        write_single(stream, entry.weight);
    }
}

void Tlayer_list::load_config(QIODevice& stream)
{
    Tgeneric_keldo_object::load_config(stream);
    read_column_widths(stream, true);
    const int16_t n = read_int16(stream);
    constexpr qint64 entry_bytes = 8;
    // An entry takes 8 bytes, 4 for the position and 4 for the weight, so a count of 100 needs 800
    // bytes left. Checking first keeps a damaged count from causing a useless allocation.
    if (n < 0 || n * entry_bytes > bytes_left(stream))
        throw stream_read_error();
    // Read into a separate vector: if the stream fails midway, the present entries stay in place.
    std::vector<tlayer_entry> read(static_cast<size_t>(n));
    for (tlayer_entry& entry : read) {
        entry.index = read_int32(stream);
        entry.the_layer_stack = the_layer_stack_list ? the_layer_stack_list->stack(entry.index) : nullptr;
        entry.weight = read_single(stream);
        // The entry is kept with its weight, so the rows after it keep their numbers; the layer
        // mix passes over it.
        if (!entry.the_layer_stack)
            message_board_message(name() + QStringLiteral(": no layer stack number ") + QString::number(entry.index) +
                                  QStringLiteral(", the entry has no stack"));
    }
    entries = std::move(read);
    // The old cursor could lie beyond the end of the new list, so it returns to the first row.
    grid_row = 1;
    grid_col = 1;
    entries_changed();
}
