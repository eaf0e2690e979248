/*
 * Keeps an ordered, owned list of polymorphic objects and shows it as a table in which row r
 * stands for item r - 1, with row 0 as the header. Changes to the items go through the_list and
 * row_count and end in after_items_changed, which rebuilds the tree nodes and the grid. Deleting
 * on request first asks the list, the running works and the other items for consent. Reading a
 * stream holds back those updates with reading_stream_, sets replaced items aside and puts the
 * former state back if the read fails. Two object models share this code: old_model_ selects
 * widths, report layout and messages, and dynamic casts handle the items of either kind.
 */
#include "objects/generic_list.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/running_work.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/generic_complex_field.h"
#include "objects/fields/generic_xy_field.h"
#include "objects/fields/generic_y_field.h"
#include "objects/report_window_service.h"
#include "objects/stream_content_error.h"
#include "objects/type_name.h"

#include <QFile>
#include <QTreeWidgetItem>

#include <algorithm>
#include <exception>
#include <iterator>
#include <numeric>
#include <stdexcept>

namespace {
namespace generic_list_unit {

// Streams from this generation on hold the column widths.
constexpr long double column_widths_from = 2.13L;
// The older model takes stored column widths below this.
constexpr int32_t widest_stored_column = 500;
// Length of the type text in front of each stored item. It is fixed, so shorter names take the
// same room, and it doubles as the least size an item can have in a stream.
constexpr qint64 type_bytes = 31;

// Index 0 is the row-number column, so 117 and 281 belong to the name and type columns.
const std::vector<int32_t> form_column_widths{20, 117, 281};
const std::vector<int32_t> list_column_widths{30, 100, 100};

// What a list stream changes besides the items; a failed read puts it back.
struct list_state {
    QString name;
    window_geometry geometry;
    bool vis;
    bool direct_plot_on_paint;
    color_ref color_in_list;
    std::vector<std::vector<QString>> fitparameter_by_level;
    int32_t row_count;
    int32_t grid_row;
    int32_t grid_col;
    std::vector<int32_t> col_widths;
};

// Where the report puts the table: the older model one row higher, its date one column further
// left, and without the header of the row-number column.
struct report_layout {
    int header_row;
    int time_column;
    int32_t first_header_column;
};

// Table row r is written to sheet row r + header_row: item 0, in table row 1, lands in sheet row 4
// here and in sheet row 5 with list_report.
constexpr report_layout form_report{3, 4, 1};
constexpr report_layout list_report{4, 5, 0};

void debug_line(const QString& text)
{
    if (read_debug_info)
        message_board_message(text);
}

}  // namespace generic_list_unit
}  // namespace

// The two models are shown through their own classes, hence the casts; an object of neither kind
// is left alone. A form is also raised, because show() alone does not bring an already visible
// window to the front.
void show_object(generic_keldo_object& object)
{
    if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(&object)) {
        plain->show();
    } else if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(&object)) {
        form->show();
        form->raise();
    }
}

// Serves both the edited name cell and the way back after a failed read. The plain model needs its
// tree node refreshed separately after the name is set.
void rename_object(generic_keldo_object& object, const QString& new_name)
{
    if (auto* plain = dynamic_cast<nv_generic_keldo_object*>(&object)) {
        plain->set_object_name(new_name);
        plain->update_my_tree_node();
    } else {
        object.change_name(new_name);
    }
}

// ---- generic_list ----

generic_list::generic_list(bool old_model)
    : col_widths(old_model ? generic_list_unit::form_column_widths : generic_list_unit::list_column_widths),
      old_model_(old_model)
{
}

generic_list::~generic_list() = default;

// Returns null for an index outside the list, so callers can pass row - 1 without a check: the
// header row gives -1 and the blank row of an empty list gives 0, and both yield null. The list
// keeps ownership.
generic_keldo_object* generic_list::item(int32_t index) const
{
    return index >= 0 && index < count() ? the_list[size_t(index)].get() : nullptr;
}

// The column count follows from the widths, and the row-number column counts too: three widths
// make columns 0, 1 and 2.
void generic_list::set_columns(std::vector<int32_t> widths)
{
    col_count = int32_t(widths.size());
    col_widths = std::move(widths);
    table_changed();
}

// ---- The table ----

QString generic_list::column_name(int32_t column)
{
    switch (column) {
    case 1:
        return QStringLiteral("Name");
    case 2:
        return QStringLiteral("Type");
    default:
        return QString();
    }
}

// The number is the table row itself, counted from 1, not the index of the item.
QString generic_list::row_name(int32_t row)
{
    return row <= row_count ? integer_to_string(row, 3) : QString();
}

QString generic_list::cell_name(int32_t row, int32_t column)
{
    const generic_keldo_object* shown = item(row - 1);
    if (!shown)
        return QString();
    switch (column) {
    case 1:
        return shown->name();
    case 2:
        return shown->type_spec.text();
    default:
        return QString();
    }
}

// A row without an item, such as the blank one of an empty list, takes the button colour.
color_ref generic_list::cell_color(int32_t row, int32_t)
{
    const generic_keldo_object* shown = item(row - 1);
    return shown ? shown->color_in_list : button_face_colour;
}

void generic_list::save_color(color_ref colour, int32_t row)
{
    if (generic_keldo_object* coloured = item(row - 1)) {
        coloured->color_in_list = colour;
        repaint_table();
    }
}

// The column comes before the row here, the reverse of cell_name. Text for another column than the
// name, or for a row without an item, is dropped.
void generic_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    generic_keldo_object* renamed = item(row - 1);
    if (column != 1 || !renamed)
        return;
    rename_object(*renamed, text);
    repaint_table();
}

bool generic_list::cell_editable(int32_t row, int32_t column) const
{
    return column == 1 && item(row - 1) != nullptr;
}

// ---- Items ----

std::unique_ptr<generic_keldo_object> generic_list::make_item(const QString& type_text)
{
    // The text must match exactly, and the first matching kind wins. Several texts may create the
    // same class, which lets differently named stored types be read.
    const auto kind = std::find_if(item_kinds.begin(), item_kinds.end(),
                                   [&type_text](const list_item_kind& k) { return k.type_text == type_text; });
    if (kind == item_kinds.end())
        return nullptr;
    std::unique_ptr<generic_keldo_object> made = kind->create(list_object());
    // The item is equipped before it enters the list, so insert_item and the updates it starts
    // meet a prepared object.
    if (made)
        equip_item(*made);
    return made;
}

// An unknown type leaves the list as it was. load_action relies on this: it looks for the new item
// afterwards and takes its absence as failure.
void generic_list::new_item(const QString& type_text)
{
    std::unique_ptr<generic_keldo_object> made = make_item(type_text);
    if (!made) {
        show_message(QStringLiteral("Warning: Object of type ") + type_text + QStringLiteral(" could not be created!"));
        return;
    }
    insert_item(std::move(made));
}

void generic_list::insert_item(std::unique_ptr<generic_keldo_object> new_one)
{
    if (!new_one)
        return;
    const int32_t n = count();
    // A new item goes in front of the selected one, otherwise to the end. With three items, row 2
    // gives index 1, while row 0 or row 4 gives index 3.
    const int32_t at = grid_row >= 1 && grid_row <= n ? grid_row - 1 : n;
    the_list.insert(the_list.begin() + at, std::move(new_one));
    // row_count includes the header and is at least 2 outside a read, so the first item of an
    // empty list fills the blank row (1 + 1 is not above 2) and the second raises it to 3.
    if (count() + 1 > row_count)
        ++row_count;
    after_items_changed();
}

void generic_list::edit_item()
{
    if (generic_keldo_object* shown = item(grid_row - 1))
        show_object(*shown);
}

void generic_list::delete_item()
{
    // Existence is tested first, since items_may_go counts a missing item as agreed.
    if (!item(grid_row - 1) || !items_may_go({grid_row - 1}, QStringLiteral("Delete")))
        return;
    remove_item(grid_row - 1);
    // Keeps the selection on a table row. Deleting the third of three items lowers row_count from
    // 4 to 3 and moves the selection from 3 to 2.
    grid_row = std::min(grid_row, row_count - 1);
    after_items_changed();
}

// Goes past the consent that delete_item asks for, so the caller has to know that nothing still
// needs the item.
void generic_list::delete_item_no_question()
{
    if (!item(grid_row - 1))
        return;
    remove_item(grid_row - 1);
    after_items_changed();
}

void generic_list::delete_last_item_no_question()
{
    if (the_list.empty())
        return;
    remove_item(count() - 1);
    after_items_changed();
}

void generic_list::remove_item(int32_t index)
{
    // Moved out of the list first, so the object is destroyed on return, when the list and
    // row_count no longer include it. The index must be valid; the callers check it.
    std::unique_ptr<generic_keldo_object> doomed = std::move(the_list[size_t(index)]);
    the_list.erase(the_list.begin() + index);
    if (row_count > 2)
        --row_count;
}

// Frees without asking, which is why delete_all asks first. Two rows remain: the header and one
// blank row.
void generic_list::clear()
{
    free_items();
    row_count = 2;
    grid_row = 1;
    grid_col = 1;
    after_items_changed();
}

bool generic_list::delete_all()
{
    if (!every_item_may_go(QStringLiteral("Delete all")))
        return false;
    clear();
    return true;
}

// Consent is for the whole group: one refusal keeps them all, and nothing is removed here. An
// empty group is agreed to, so delete_all succeeds on an empty list.
bool generic_list::items_may_go(const std::vector<int32_t>& indexes, const QString& action)
{
    if (indexes.empty())
        return true;
    // The refuse_while calls return true when nothing is in the way and false when the action must
    // stop.
    if (!list_lets_items_go() || !refuse_while_object_held(list_object(), action))
        return false;
    // Items leaving together must not block each other: items_agree_to_deletion passes over those
    // noted here. If A objects to losing B, both can still go in one action.
    going_together_.clear();
    for (const int32_t index : indexes)
        going_together_.push_back(item(index));
    // The running works first, so that work holding one item refuses the whole before the model is
    // asked about the others.
    const auto not_held = [&](int32_t index) {
        const generic_keldo_object* asked = item(index);
        return !asked || refuse_while_object_or_part_held(*asked, action);
    };
    // Both rounds stop at the first refusal, so later items are not asked once one has said no.
    const bool agreed = std::all_of(indexes.begin(), indexes.end(), not_held) &&
                        std::all_of(indexes.begin(), indexes.end(), [&](int32_t index) { return item_may_go(index, action); });
    going_together_.clear();
    return agreed;
}

bool generic_list::every_item_may_go(const QString& action)
{
    std::vector<int32_t> indexes(static_cast<size_t>(item_count()));
    std::iota(indexes.begin(), indexes.end(), 0);
    return items_may_go(indexes, action);
}

// Takes the half-open range from first up to but not including end and hands ownership to the
// caller. The range must lie within the list; tree and table are not refreshed, so the caller has
// to do that.
std::vector<std::unique_ptr<generic_keldo_object>> generic_list::take_out_items(int32_t first, int32_t end)
{
    std::vector<std::unique_ptr<generic_keldo_object>> taken(std::make_move_iterator(the_list.begin() + first),
                                                            std::make_move_iterator(the_list.begin() + end));
    the_list.erase(the_list.begin() + first, the_list.begin() + end);
    row_count = std::max(count() + 1, 2);
    return taken;
}

// Replaces a range that may differ in length from what comes in: with five items, replacing 1 up
// to 3 by four gives seven items and a row_count of 8. No consent is asked, and the new items must
// not be null.
void generic_list::replace_items_by(int32_t first, int32_t end,
                                    std::vector<std::unique_ptr<generic_keldo_object>> coming)
{
    for (const std::unique_ptr<generic_keldo_object>& taken : coming)
        adopt(*taken);
    std::vector<std::unique_ptr<generic_keldo_object>> going = take_out_items(first, end);
    the_list.insert(the_list.begin() + first, std::make_move_iterator(coming.begin()),
                    std::make_move_iterator(coming.end()));
    row_count = std::max(count() + 1, 2);
    // The old items are destroyed only after the new ones stand in the list, from last to first,
    // and the tree is rebuilt after that.
    while (!going.empty()) {
        going.back().reset();
        going.pop_back();
    }
    after_items_changed();
}

// Makes this list the owner in the item's own terms. The unique_ptr in the_list still holds the
// object; this sets only the links back to the list.
void generic_list::adopt(generic_keldo_object& item)
{
    generic_keldo_object& list = list_object();
    if (auto* newer = dynamic_cast<nv_generic_keldo_object*>(&item)) {
        newer->owner = &list;
    } else if (auto* older = dynamic_cast<Tgeneric_keldo_object*>(&item)) {
        auto* form_owner = dynamic_cast<Tgeneric_keldo_object*>(&list);
        // The flags are passed on because setParent with a parent alone would drop the window type
        // and turn a separate window into a child widget.
        older->setParent(form_owner, older->windowFlags());
        // A form list is reached through the widget parent, so the second link stays null; a plain
        // list cannot be a widget parent and is named here instead.
        older->owner_object = form_owner ? nullptr : dynamic_cast<nv_generic_keldo_object*>(&list);
    }
}

bool generic_list::item_may_go(int32_t index, const QString& action)
{
    generic_keldo_object* doomed = item(index);
    // A missing item counts as agreed, a held one as refused; the comparison in the return tells
    // the two apart.
    if (!doomed || !refuse_while_object_or_part_held(*doomed, action))
        return doomed == nullptr;
    const uint64_t said_before = message_boxes_shown();
    if (list_object().can_this_object_be_deleted(doomed))
        return true;
    // The list's own text only when no holder said why.
    if (const QString text = deletion_refused_text(); !text.isEmpty() && message_boxes_shown() == said_before)
        show_message(text);
    return false;
}

// Frees from last to first. reset() empties the slot before the destructor runs, so during
// destruction the slot is still counted but holds null.
void generic_list::free_items()
{
    while (!the_list.empty()) {
        the_list.back().reset();
        the_list.pop_back();
    }
}

// An object that is not in the list leaves the selection unchanged. Index 2 selects row 3.
void generic_list::select_object(const generic_keldo_object* object)
{
    const auto found = std::find_if(the_list.begin(), the_list.end(),
                                    [object](const std::unique_ptr<generic_keldo_object>& i) { return i.get() == object; });
    if (found == the_list.end())
        return;
    grid_row = int32_t(found - the_list.begin()) + 1;
    table_changed();
}

// The selection follows the moved item: from row 3, indexes 2 and 1 are swapped and row 2 becomes
// selected. The first row has nothing above it and is left.
void generic_list::move_selected_item_up()
{
    const int32_t row = grid_row;
    if (row < 2 || row > count())
        return;
    std::swap(the_list[size_t(row - 1)], the_list[size_t(row - 2)]);
    grid_row = row - 1;
    after_items_changed();
}

void generic_list::move_selected_item_down()
{
    const int32_t row = grid_row;
    if (row < 1 || row >= count())
        return;
    std::swap(the_list[size_t(row - 1)], the_list[size_t(row)]);
    grid_row = row + 1;
    after_items_changed();
}

// Does nothing during a read, where each loaded item would otherwise rebuild the whole tree;
// read_list_stream refreshes once at its end.
void generic_list::after_items_changed()
{
    if (reading_stream_)
        return;
    rebuild_tree_children();
    table_changed();
}

// ---- Streams and files ----

void generic_list::store_action(int32_t index, QIODevice& stream)
{
    generic_keldo_object* stored = item(index);
    if (!stored)
        return;
    write_bytes(stream, stored->type_spec.bytes.data(), generic_list_unit::type_bytes);
    stored->store_config(stream);
}

void generic_list::load_action(int32_t index, QIODevice& stream)
{
    type_name stored_type;
    read_bytes(stream, stored_type.bytes.data(), generic_list_unit::type_bytes);
    // Row 0 makes insert_item append, so the new item lands at the index looked up below. A
    // selected row would put it further up and the wrong item would be loaded.
    grid_row = 0;
    new_item(stored_type.text());
    generic_keldo_object* loaded = item(index);
    // This exception is not a stream_content_error, so read_list_stream takes its full way back
    // rather than keeping the items read so far.
    if (!loaded)
        throw std::runtime_error(("List stream holds an item of type \"" + stored_type.text() +
                                  "\", which the list cannot create")
                                     .toStdString());
    // The item is already in the list while its content is read, so a stream_content_error leaves
    // it there as far as it got.
    loaded->load_config(stream);
}

qint64 generic_list::least_item_bytes() const
{
    return generic_list_unit::type_bytes;
}

void generic_list::store_column_widths(QIODevice& stream)
{
    // Brings the widths in line with the columns, adding zeros or cutting off; a negative count is
    // taken as none.
    col_widths.resize(size_t(std::max(col_count, 0)), 0);
    const size_t stored = std::min(col_widths.size(), size_t(std::max(stored_columns(), 0)));
    // The condition must mirror the one in read_column_widths, since a reader of an older
    // generation expects the item count right here.
    if (generation_at_least(program_object_version, generic_list_unit::column_widths_from))
        for (size_t i = 0; i < stored; ++i)
            write_int32(stream, col_widths[i]);
}

void generic_list::read_column_widths(QIODevice& stream, bool take)
{
    if (!generation_at_least(file_object_version, generic_list_unit::column_widths_from))
        return;
    col_widths.resize(size_t(std::max(col_count, 0)), 0);
    const size_t stored = std::min(col_widths.size(), size_t(std::max(stored_columns(), 0)));
    for (size_t i = 0; i < stored; ++i) {
        // Each width is read even when it is not taken, because the item count follows in the
        // stream. In the older model 499 is accepted, while 500 leaves the present width.
        const int32_t width = read_int32(stream);
        if (take && (!old_model_ || width < generic_list_unit::widest_stored_column))
            col_widths[i] = width;
    }
}

// The order is the format: widths, a 16-bit count, then the items, just as read_list_section reads
// them.
void generic_list::store_list_section(QIODevice& stream)
{
    store_column_widths(stream);
    write_int16(stream, static_cast<int16_t>(count()));
    for (int32_t i = 0; i < count(); ++i)
        store_action(i, stream);
}

// Loads or appends so that a failure leaves the list as before, apart from the
// stream_content_error case below. file_object_version must be set beforehand, as the width
// section depends on it.
void generic_list::read_list_stream(QIODevice& stream, bool appending)
{
    generic_keldo_object& self = list_object();
    const generic_list_unit::list_state before{self.name(),      self.object_geometry(),
                                               self.vis,         self.direct_plot_on_paint,
                                               self.color_in_list, self.fitparameter_by_level,
                                               row_count,        grid_row,
                                               grid_col,         col_widths};
    // The items a load replaces stay aside until the new ones are read.
    std::vector<std::unique_ptr<generic_keldo_object>> replaced;
    if (!appending)
        replaced.swap(the_list);
    // A rebuild of the list's node while the stream is read (a rename) frees the nodes of the items
    // set aside, which it no longer sees: they must not free them again.
    for (const std::unique_ptr<generic_keldo_object>& aside : replaced)
        aside->my_tree_node = nullptr;
    // Items below this index survive a failure: 0 for a load, whose old items are set aside, and
    // the former count for an append.
    const int32_t kept = count();

    reading_stream_ = true;
    try {
        load_base_section(stream);
        read_list_section(stream, appending);
        // An append takes over only items, so whatever follows the list section is left unread.
        if (!appending)
            read_behind_list_section(stream);
    } catch (const stream_content_error&) {
        // Content no class reads ends the stream, but what came before it is whole: the list keeps
        // the items read, the last as far as it was read, in place of those it had.
        reading_stream_ = false;
        // The read may have stopped before its own final count, so the rows are worked out again:
        // four items give 5.
        row_count = std::max(count() + 1, 2);
        self.update_my_tree_node();
        table_changed();
        throw;
    } catch (...) {
        reading_stream_ = false;
        while (count() > kept) {
            the_list.back().reset();
            the_list.pop_back();
        }
        if (!appending)
            the_list.swap(replaced);
        // The base section may already have renamed the list, so the old name goes back the usual
        // way and what displays it follows.
        rename_object(self, before.name);
        self.set_object_geometry(before.geometry);
        self.vis = before.vis;
        self.direct_plot_on_paint = before.direct_plot_on_paint;
        self.color_in_list = before.color_in_list;
        self.fitparameter_by_level = before.fitparameter_by_level;
        row_count = before.row_count;
        grid_row = before.grid_row;
        grid_col = before.grid_col;
        col_widths = before.col_widths;
        // Needs reading_stream_ to be off and the old items back in place; it then gives them new
        // tree nodes for the links cleared above.
        after_items_changed();
        throw;
    }
    reading_stream_ = false;
    // Only now, with the new content complete, can the old items go; up to here they were needed
    // for the way back.
    while (!replaced.empty()) {
        replaced.back().reset();
        replaced.pop_back();
    }

    self.update_my_tree_node();
    if (!appending && !old_model_)
        generic_list_unit::debug_line(QStringLiteral("              update tree node finished"));
    table_changed();
    after_list_read(appending);
}

void generic_list::read_list_section(QIODevice& stream, bool appending)
{
    using generic_list_unit::debug_line;
    const QString caption = list_object().name();
    if (!appending) {
        debug_line(old_model_ ? QStringLiteral("Loading ") + caption + u' ' +
                                    float_to_text_general(file_object_version, 15)
                              : QStringLiteral("               Before clear ..."));
        // read_list_stream has already set the old items aside, so this mainly resets rows and
        // selection; its tree and table updates are held back.
        clear();
        if (old_model_) {
            debug_line(QStringLiteral("Loading ") + caption + QStringLiteral(" after clear"));
            debug_line(caption + QStringLiteral(" rowcount ") + integer_to_string(row_count, 0));
        } else {
            debug_line(QStringLiteral("               Before reading col_widts ..."));
        }
    }

    read_column_widths(stream, !appending);

    if (!appending && old_model_)
        debug_line(QStringLiteral("Loading ") + caption + QStringLiteral("  before read n"));
    const int16_t n = read_int16(stream);
    // Refuses a count the rest of the stream cannot hold before any item is created: at 31 bytes
    // each, 100 items need 3100 bytes. A zero or negative count passes and loads nothing.
    if (n > 0 && n * least_item_bytes() > bytes_left(stream))
        throw stream_read_error();
    if (!appending)
        debug_line((old_model_ ? caption + QStringLiteral("    ") : QStringLiteral("              ")) +
                   QStringLiteral("Number of elements to be loaded: ") + integer_to_string(n, 0));

    const int32_t present = count();
    // Starts from the header alone while insert_item counts upwards; the final number is set from
    // the item count after the loop.
    row_count = 1;
    // Appended items follow those present: with three in the list, the first one read gets index
    // 3.
    for (int32_t k = 0; k < n; ++k)
        load_action(present + k, stream);
    if (!appending && !old_model_)
        debug_line(QStringLiteral("              all elements loaded"));
    row_count = std::max(count() + 1, 2);
    grid_row = 1;
    grid_col = 1;
}

void generic_list::append_objects(QIODevice& stream)
{
    read_list_stream(stream, true);
}

bool generic_list::append_action()
{
    const wait_cursor hourglass;
    const QString file_name = list_file();
    const QString failure = QStringLiteral("Error: Objects could not be appended from ") + file_name + u'!';
    QFile file(local_path(file_name));
    if (!file.open(QIODevice::ReadOnly)) {
        show_message(failure);
        return false;
    }
    try {
        // The generation stands in front of the list data and must be read first. A file newer
        // than the program is turned away before the list is touched.
        file_object_version = read_single(file);
        if (generation_above(file_object_version, program_object_version)) {
            show_message(QStringLiteral("Error: Object version in file younger than program version!"));
            return false;
        }
        append_objects(file);
    } catch (const std::exception&) {
        show_message(failure);
        return false;
    }
    return true;
}

void generic_list::append_objects_from_file()
{
    if (!choose_append_file())
        return;
    // The result is not needed, as a failure has already shown its message; the plot is updated
    // either way.
    append_action();
    list_object().update_plot();
}

// ---- Hooks and the list as a table ----

bool generic_list::evaluate_string(const QString&, const QString&, float& number)
{
    number = 0.0f;
    return false;
}

float generic_list::list_view_column_offset_fraction(int32_t column)
{
    // The row-number column takes no share. With col_count 3, column 1 starts at 0 and column 2 at
    // 0.5, each half the width; col_count must be above 1.
    return float(column - 1) / float(col_count - 1);
}

float generic_list::list_view_column_width_fraction(int32_t)
{
    return 1.0f / float(col_count - 1);
}

void generic_list::object_data_to_workbook()
{
    for (int32_t i = 0; i < count(); ++i)
        save_object_data_to_workbook(i);
}

// Under items_may_go the object to be deleted is itself among those going together, so it is not
// asked about its own deletion.
bool generic_list::items_agree_to_deletion(generic_keldo_object* the_object) const
{
    return std::all_of(the_list.begin(), the_list.end(), [this, the_object](const std::unique_ptr<generic_keldo_object>& i) {
        return std::find(going_together_.begin(), going_together_.end(), i.get()) != going_together_.end() ||
               i->delete_ok(the_object);
    });
}

void generic_list::report_table(report_window_service* window, uint8_t level)
{
    if (!window)
        return;
    const QString sheet = list_object().name();
    if (!window->select_sheet(sheet)) {
        window->create_sheet(sheet);
        window->select_sheet(sheet);
    }
    // Only level 1 writes the table; at other levels the sheet is selected, or created, and the
    // grid updated.
    if (level == 1) {
        const generic_list_unit::report_layout& at =
            old_model_ ? generic_list_unit::form_report : generic_list_unit::list_report;
        window->clear_sheet();
        window->write_cell_text(sheet, 1, 1, sheet);
        window->write_cell_text(sheet, 1, at.time_column, make_time_string());
        // Table columns count from 0 and sheet columns from 1, hence column + 1.
        for (int32_t column = at.first_header_column; column < col_count; ++column)
            window->write_cell_text(sheet, at.header_row, column + 1, column_name(column));
        for (int32_t row = 1; row < row_count; ++row) {
            window->write_cell_text(sheet, row + at.header_row, 1, row_name(row));
            for (int32_t column = 1; column < col_count; ++column)
                window->write_cell_text(sheet, row + at.header_row, column + 1, cell_name(row, column));
        }
    }
    window->grid_update();
}

void generic_list::rebuild_tree_children()
{
    QTreeWidgetItem* node = list_object().my_tree_node;
    if (!use_treeview || !node)
        return;
    const bool expanded = node->isExpanded();
    // The links are cleared before the nodes are deleted, so no item is left pointing at a freed
    // node.
    for (const std::unique_ptr<generic_keldo_object>& i : the_list)
        i->my_tree_node = nullptr;
    qDeleteAll(node->takeChildren());
    for (const std::unique_ptr<generic_keldo_object>& i : the_list)
        i->create_treeview_item(node);
    // Taking out the children loses the expanded state, and it can only be restored once there are
    // children again.
    node->setExpanded(expanded);
}

// Sets up the grid anew for changed rows, columns or selection, while repaint_table serves changes
// within cells. A list without a window skips both.
void generic_list::table_changed()
{
    if (reading_stream_)
        return;
    if (list_window* window = window_parts())
        window->set_grid();
}

void generic_list::repaint_table()
{
    if (list_window* window = window_parts())
        window->repaint_grid();
}

// ---- The two models ----

template class generic_list_impl<Tgeneric_keldo_object>;
// Explicit instantiation generates the members of the template for each base here, so its code has
// to compile for both models.
template class generic_list_impl<nv_generic_keldo_object>;

Tgeneric_list::Tgeneric_list(QWidget* owner) : generic_list_impl<Tgeneric_keldo_object>(owner)
{
    OpenDialog1.filter = QStringLiteral("Keldo 98 object|*.q98|All files|*.*");
    // Stored type texts are looked up here on loading, so changing or removing one makes streams
    // that contain it fail to load.
    item_kinds = {
        make_item_kind<Tgeneric_y_field>(QStringLiteral("Single data column field")),
        make_item_kind<Tgeneric_keldo_object>(QStringLiteral("Generic keldo object")),
        make_item_kind<Tgeneric_xy_field>(QStringLiteral("Field of (x,y)-data")),
        make_item_kind<Tgeneric_complex_field>(QStringLiteral("Field of complex numbers")),
        // The type text such an object stores.
        make_item_kind<Tgeneric_keldo_object>(QStringLiteral("Keldo object")),
    };
    build_list_window(*this, list_window_kind::form);
    attach(this);
}

list_window* Tgeneric_list::window_parts() const
{
    // The list is its own window in this model, so the result is not null. The cast is needed
    // because a const method hands out a window that callers change.
    return const_cast<Tgeneric_list*>(this);
}

void Tgeneric_list::dopaint()
{
    generic_list_impl<Tgeneric_keldo_object>::dopaint();
    repaint_grid();
}

void Tgeneric_list::translate_controls()
{
    generic_list_impl<Tgeneric_keldo_object>::translate_controls();
    translate_list_controls();
    // Items can be of either model; those that are not forms are passed over.
    for (const std::unique_ptr<generic_keldo_object>& i : the_list)
        if (auto* form = dynamic_cast<Tgeneric_keldo_object*>(i.get()))
            form->translate_controls();
}

bool Tgeneric_list::choose_append_file()
{
    // On cancel the caller stops before any file is opened, and the remembered file name stays as
    // it was.
    if (!OpenDialog1.execute_open())
        return false;
    ObjectSaveDialog.take(OpenDialog1.file_name);
    return true;
}
